#include "app/u_form_keypress.h"
#include "config/u_const.h"
#include "config/u_log_files.h"

#include <QApplication>
#include <QMessageBox>

#include <csignal>

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // Past a file-size limit (a quota, a FAT drive's 4 GiB) a write must fail
    // and be reported like any other, not end the program with the edits.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication application(argc, argv);
    InitLocations(QString::fromLocal8Bit(argv[0]), QCoreApplication::applicationFilePath());
    QApplication::setApplicationName(QStringLiteral("Quillex"));
    QApplication::setApplicationDisplayName(QStringLiteral("TD3 Quillex App (Mac)"));
    SetErrorBoxHandler([](const QString& message) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                              message);
    });

    TFormKeyPress window;
    window.show();
    return QApplication::exec();
}
