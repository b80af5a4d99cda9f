// The main window with long macros, offscreen: filling one macro box, starting
// the window on configurations of 10,000 and 100,000 entries per input and on
// a 50 MB macro line, and the cost of one typed key as the edited macro grows
// from 10 to 10,000 entries (letters, and keys shown in red; 10,000 red keys
// are past what the editing box shows), alone and typing along.
#include "app/macro_box.h"
#include "app/u_form_keypress.h"
#include "config/u_const.h"
#include "config/u_log_files.h"
#include "keys/u_key_service.h"
#include "session/u_edit_session.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include <benchmark/benchmark.h>

#include "temporary_drive.h"

#include <memory>

namespace {

// A macro of entries as people type them: letters, now and then a shortcut,
// a named key or a click.
QByteArray MixedMacro(qsizetype entries) {
    const QByteArray pieces[] = {"{h}",
                                 "{e}",
                                 "{l}",
                                 "{l}",
                                 "{o}",
                                 "{space}",
                                 "{-win}{c}{+win}",
                                 "{enter}",
                                 "{lmouse}",
                                 "{-shift}{a}{+shift}"};
    QByteArray macro;
    macro.reserve(entries * 6);
    for (qsizetype i = 0; i < entries; ++i)
        macro += pieces[i % 10];
    return macro;
}

// A pedal drive in a temporary folder holding the given configuration.
struct TDrive {
    explicit TDrive(const QByteArray& pedals) {
        QFile file(Locations().PedalsFilePath);
        if (file.open(QIODevice::WriteOnly))
            file.write(pedals);
    }
    TTemporaryDrive Drive;
};

// Up and idle: shown, every pending event handled, every box laid out.
void UntilIdle(QWidget& window) {
    QCoreApplication::processEvents();
    for (TMacroBox* box : window.findChildren<TMacroBox*>())
        MemoLineCount(box);
    window.repaint();
}

void BM_FillMacroBox(benchmark::State& state) {
    TKeyService keys;
    TKeyList list;
    keys.LoadKeyList(list, {QString::fromLatin1(MixedMacro(state.range(0))), true});
    TMacroBox box(nullptr, false);
    box.resize(450, 43);
    box.show();
    for (auto _ : state) {
        box.ClearText();
        box.ShowText(keys.KeyListToDisplayText(list, TMacroBox::ShownLength));
        MemoLineCount(&box);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WindowWithSevenMacros(benchmark::State& state) {
    const QByteArray macro = MixedMacro(state.range(0));
    QByteArray pedals;
    for (const char* tag :
         {"{lpedal}>", "{mpedal}>", "{rpedal}>", "{jack1}>", "{jack2}>", "{jack3}>", "{jack4}>"})
        pedals += tag + macro + '\n';
    const TDrive drive(pedals);
    for (auto _ : state) {
        TFormKeyPress window;
        window.show();
        window.LoadConfiguration(Locations().PedalsFilePath);
        UntilIdle(window);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 7);
}

void BM_WindowWithHugeLine(benchmark::State& state) {
    const qsizetype bytes = state.range(0) << 20;
    QByteArray pedals = "{jack1}>";
    pedals.reserve(bytes + 16);
    while (pedals.size() + 4 < bytes)
        pedals += "{a}";
    pedals += '\n';
    const TDrive drive(pedals);
    for (auto _ : state) {
        TFormKeyPress window;
        window.show();
        window.LoadConfiguration(Locations().PedalsFilePath);
        UntilIdle(window);
    }
    state.SetBytesProcessed(state.iterations() * pedals.size());
}

// The main window editing the left pedal's macro, grown to entries keys
// (F5, shown in red, or the letter a), idle.
class TEditingWindow {
public:
    TEditingWindow(qsizetype entries, bool red, const QString& layout = {})
        : Key(red ? Qt::Key_F5 : Qt::Key_A), Text(red ? QString() : QStringLiteral("a")) {
        if (!layout.isEmpty())
            Window.SetKeyboardLayout(layout, false);
        Window.show();
        Window.LoadConfiguration(Locations().PedalsFilePath);
        UntilIdle(Window);
        Window.findChild<QPushButton*>(QStringLiteral("bLeft"))->click();
        Window.findChild<QPushButton*>(QStringLiteral("bMultipleKeys"))->click();
        Editing = Window.findChild<TMacroBox*>(QStringLiteral("memoConfig"));
        for (qsizetype i = 0; i < entries; ++i)
            Window.Session().AddKey(red ? 116 : 65, {});
        UntilIdle(Window);
    }

    // As on a screen: the key down and up, the box laid out, and what changed
    // painted as the window's own update paints it.
    void Type() {
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
        QApplication::sendEvent(Editing, &press);
        QApplication::sendEvent(Editing, &release);
        Editing->document()->documentLayout()->documentSize();
        QCoreApplication::processEvents();
    }

    // Takes the last keys away with one redraw, and waits until idle.
    void TakeBack(int keys) {
        TEditSession& session = Window.Session();
        {
            const QSignalBlocker quiet(session);
            for (int i = 1; i < keys; ++i)
                session.Backspace();
        }
        session.Backspace();
        UntilIdle(Window);
    }

private:
    const TDrive Drive{"[lpedal]>\n"};
    TFormKeyPress Window;
    TMacroBox* Editing = nullptr;
    Qt::Key Key;
    QString Text;
};

// One key typed into an edited macro of range(0) entries; range(1) 1 types a
// key that is shown in red (F5), 0 a letter. Keys are typed in bursts of ten,
// each taken away again before the next, so the macro stays within ten
// entries of its size.
void BM_TypeKey(benchmark::State& state) {
    TEditingWindow window(state.range(0), state.range(1) != 0);
    constexpr int Burst = 10;
    int typed = 0;
    for (auto _ : state) {
        window.Type();
        if (++typed == Burst) {
            state.PauseTiming();
            window.TakeBack(Burst);
            typed = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Typing along: sixty keys one after another into a macro of range(0)
// entries, so that the ends of lines they reach count as often as they come
// (every 12 red keys, every 50 letters or so); "per key" is the time of one.
// With a layout, the keys are shown as it types them.
void TypeLine(benchmark::State& state, const QString& layout) {
    TEditingWindow window(state.range(0), state.range(1) != 0, layout);
    constexpr int Keys = 60;
    for (auto _ : state) {
        for (int key = 0; key < Keys; ++key)
            window.Type();
        state.PauseTiming();
        window.TakeBack(Keys);
        state.ResumeTiming();
    }
    state.counters["per key"] =
        benchmark::Counter(double(state.iterations()) * Keys,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TypeLine(benchmark::State& state) {
    TypeLine(state, {});
}

void BM_TypeLineGerman(benchmark::State& state) {
    TypeLine(state, QStringLiteral("de"));
}

} // namespace

BENCHMARK(BM_FillMacroBox)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowWithSevenMacros)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowWithHugeLine)->Arg(50)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeKey)->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeLine)->ArgsProduct({{10, 1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeLineGerman)
    ->ArgsProduct({{10, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetErrorBoxHandler([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
