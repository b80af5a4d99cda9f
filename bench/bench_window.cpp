// The main window with long macros, offscreen: filling one macro box, starting
// the window on configurations of 10,000 and 100,000 entries per input and on
// a 50 MB macro line, and the cost of one typed key as the edited macro grows
// from 10 to 10,000 entries (letters, and keys shown in red; 10,000 red keys
// are past what the editing box shows).
#include "app/macro_box.h"
#include "app/u_form_keypress.h"
#include "config/u_const.h"
#include "config/u_log_files.h"
#include "keys/u_edit_session.h"
#include "keys/u_key_service.h"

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

// One key typed into an edited macro of range(0) entries; range(1) 1 types a
// key that is shown in red (F5), 0 a letter. Keys are typed in bursts of ten,
// each taken away again before the next, so the macro stays within ten
// entries of its size.
void BM_TypeKey(benchmark::State& state) {
    const TDrive drive("[lpedal]>\n");
    TFormKeyPress window;
    window.show();
    window.LoadConfiguration(Locations().PedalsFilePath);
    UntilIdle(window);
    window.findChild<QPushButton*>(QStringLiteral("bLeft"))->click();
    window.findChild<QPushButton*>(QStringLiteral("bMultipleKeys"))->click();
    auto* editing = window.findChild<TMacroBox*>(QStringLiteral("memoConfig"));
    const bool red = state.range(1) != 0;
    const Qt::Key key = red ? Qt::Key_F5 : Qt::Key_A;
    const quint16 code = red ? 116 : 65;
    TEditSession& session = window.Session();
    for (qsizetype i = 0; i < state.range(0); ++i)
        session.AddKey(code, {});
    UntilIdle(window);
    constexpr int Burst = 10;
    int typed = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                        red ? QString() : QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier,
                          red ? QString() : QStringLiteral("a"));
        QApplication::sendEvent(editing, &press);
        QApplication::sendEvent(editing, &release);
        // As on a screen: the box laid out, and what changed painted as the
        // window's own update paints it.
        editing->document()->documentLayout()->documentSize();
        QCoreApplication::processEvents();
        if (++typed == Burst) {
            state.PauseTiming();
            {
                // One redraw for the whole burst taken away.
                const QSignalBlocker quiet(session);
                for (int i = 1; i < Burst; ++i)
                    session.Backspace();
            }
            session.Backspace();
            UntilIdle(window);
            typed = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_FillMacroBox)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowWithSevenMacros)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowWithHugeLine)->Arg(50)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeKey)->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);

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
