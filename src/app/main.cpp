#include "app/command_line.h"
#include "app/u_form_keypress.h"
#include "config/u_const.h"
#include "config/u_drive_finder.h"
#include "config/u_log_files.h"
#include "keys/u_layout_choice.h"
#include "support/drive_chooser.h"
#include "support/user_dialog.h"
#include "support/when_shown.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

namespace {

// A copy that does not run from a pedal drive (an installed one) looks for
// the drive among the mounted volumes; with several it asks which one. False
// when none is connected and the program does not run from one (a drive has
// its "active" folder beside the program, whatever that folder holds).
bool FindTheDrive(bool mayAsk, QWidget* window) {
    // A window started from a menu has no working folder worth looking at.
    const TDriveFinding finding = FindPedalDrive({Locations().DriveRoot, {}, MountedPedalDrives});
    switch (finding.Found) {
    case TDriveFound::Program:
    case TDriveFound::ProgramFolder: return true;
    case TDriveFound::WorkingFolder:
    case TDriveFound::Mounted: UseDriveRoot(finding.Root); return true;
    case TDriveFound::Several:
        if (mayAsk) {
            if (const std::optional<QString> chosen = ChoosePedalDrive(finding.Drives, window))
                UseDriveRoot(*chosen);
        }
        return true;
    case TDriveFound::None: break;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // Past a file-size limit (a quota, a FAT drive's 4 GiB) a write must fail
    // and be reported like any other, not end the program with the edits.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const TCommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.Exit) {
        std::fputs(commandLine.Output.toLocal8Bit().constData(),
                   commandLine.ExitCode == 0 ? stdout : stderr);
        return commandLine.ExitCode;
    }

    QApplication application(argc, argv);
    NameApplication();
    InitLocations(arguments.value(0), QCoreApplication::applicationFilePath());
    SetErrorBoxHandler(
        [](const QString& message) { ShowErrorBox(QApplication::activeWindow(), message); });

    // Shown first: what opening the file asks is asked over it.
    TFormKeyPress window;
    if (const QString layout = ChosenLayoutName(); !layout.isEmpty())
        window.SetKeyboardLayout(layout, false);
    window.show();
    RunWhenShown(window, [&window, &commandLine] {
        const bool found = FindTheDrive(commandLine.File.isEmpty(), &window);
        if (!commandLine.File.isEmpty()) {
            window.LoadConfiguration(commandLine.File);
        } else if (found) {
            window.LoadConfiguration(Locations().PedalsFilePath);
        } else {
            // With no drive yet the window waits for one rather than asking
            // at once to create a file: the pedal is usually about to be
            // plugged in.
            window.WaitForPedalDrive();
        }
    });
    return QApplication::exec();
}
