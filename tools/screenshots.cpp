// Pictures of the windows as a person sees them, without a screen: the main
// window idle with the demo drive's configuration, with one row expanded and
// while an input is edited, the switch tester after a few presses, every kind
// of message dialog, and the About window.
#include "app/switch_pad.h"
#include "app/u_form_keypress.h"
#include "config/u_const.h"
#include "support/u_form_about.h"
#include "support/user_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

QString Output;

void Save(QWidget* window, const QString& name) {
    const QString path = QDir(Output).filePath(name + QStringLiteral(".png"));
    window->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Takes a picture of the dialog that the next call shows, then closes it.
void PictureOfNextDialog(const QString& name) {
    QTimer::singleShot(50, [name] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            Save(dialog, name);
            dialog->close();
        }
    });
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillex_screenshots DRIVE OUTPUT-FOLDER\n");
        return 2;
    }
    InitLocations(QString::fromLocal8Bit(argv[1]) +
                      QStringLiteral("/Quillex.app/Contents/MacOS/quillex"),
                  {});
    Output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(Output);

    TFormKeyPress window;
    window.resize(1106, 675); // as on a desktop screen, whatever the offscreen one is
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.LoadConfiguration(Locations().PedalsFilePath);
    Save(&window, QStringLiteral("main-window"));

    const auto button = [&window](const char* name) {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    QWidget* editing = window.findChild<QWidget*>(QStringLiteral("memoConfig"));
    button("bMoreRight")->click();
    Save(&window, QStringLiteral("main-window-expanded"));
    button("bMoreRight")->click();

    button("bJack4")->click();
    button("bMultipleKeys")->click();
    QTest::keyPress(editing, Qt::Key_Shift);
    QTest::keyClick(editing, Qt::Key_H, Qt::ShiftModifier);
    QTest::keyRelease(editing, Qt::Key_Shift);
    QTest::keyClick(editing, Qt::Key_I);
    QTest::keyPress(editing, Qt::Key_Control);
    QTest::keyClick(editing, Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(editing, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(editing, Qt::Key_Return);
    Save(&window, QStringLiteral("main-window-editing"));
    button("bCancel")->click();

    // The switch tester after four presses: the left pedal's Escape, jack 2's
    // volume and mute, a hold that no input makes, and typing that comes
    // close to the middle pedal's greeting.
    window.findChild<QAction*>(QStringLiteral("miTestSwitch"))->trigger();
    auto* pad = window.findChild<TSwitchPad*>();
    QWidget* lines = pad->findChild<QWidget*>(QStringLiteral("memoPadLines"));
    const auto pressEnds = [] { QTest::qWait(1100); };
    QTest::keyClick(lines, Qt::Key_Escape);
    pressEnds();
    QTest::keyClick(lines, Qt::Key_VolumeUp);
    QTest::keyClick(lines, Qt::Key_VolumeUp);
    QTest::qWait(500);
    QTest::keyClick(lines, Qt::Key_VolumeMute);
    pressEnds();
    QTest::keyPress(lines, Qt::Key_Control);
    QTest::keyPress(lines, Qt::Key_Shift, Qt::ControlModifier);
    QTest::keyPress(lines, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(600);
    QTest::keyRelease(lines, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(lines, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(lines, Qt::Key_Control, Qt::ControlModifier);
    pressEnds();
    QTest::keyPress(lines, Qt::Key_Shift);
    QTest::keyClick(lines, Qt::Key_H, Qt::ShiftModifier);
    QTest::keyRelease(lines, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(lines, Qt::Key_I);
    pressEnds();
    Save(pad, QStringLiteral("switch-pad"));
    pad->close();

    const struct {
        TDialogKind Kind;
        TDialogButtons Buttons;
        const char* Name;
        QString Caption;
        QString Message;
    } dialogs[] = {
        {TDialogKind::Warning, TDialogButton::Yes | TDialogButton::No, "dialog-warning",
         QStringLiteral("File"),
         QStringLiteral("Cannot open pedals.txt configuration file.\nCreate a new file?")},
        {TDialogKind::Error, TDialogButton::Ok, "dialog-error", QStringLiteral("Save"),
         QStringLiteral("Error saving configuration file: Error saving file: "
                        "/Volumes/FOOTSWITCH/active/pedals.txt, No space left on device")},
        {TDialogKind::Information, TDialogButton::Ok, "dialog-information",
         QStringLiteral("Information"),
         QStringLiteral("The foot switch's configuration was read.")},
        {TDialogKind::Question, TDialogButton::Yes | TDialogButton::No | TDialogButton::Cancel,
         "dialog-question", QStringLiteral("Apply changes"),
         QStringLiteral("Key modification in progress, apply changes?")},
    };
    for (const auto& dialog : dialogs) {
        PictureOfNextDialog(QString::fromLatin1(dialog.Name));
        ShowUserDialog(&window, dialog.Caption, dialog.Message, dialog.Kind, dialog.Buttons);
    }
    PictureOfNextDialog(QStringLiteral("about"));
    TFormAbout about;
    about.exec();
    return 0;
}
