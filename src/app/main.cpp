#include "app/u_form_keypress.h"
#include "config/u_const.h"
#include "config/u_log_files.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[]) {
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
