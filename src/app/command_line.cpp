/*
 * Turns the arguments into a TCommandLine value and gives Qt the program's names. Parsing prints
 * nothing and ends nothing itself: the first check that matches fills in the text and exit code,
 * and the caller acts on them.
 */
#include "app/command_line.h"

#include "config/u_const.h"
#include "quillex_version.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

TCommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quillex, the configuration editor of the Tredlon foot switch."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("A configuration file to open instead of the pedal drive's."),
        QStringLiteral("[file]"));

    TCommandLine result;
    // parse() only reports a failure, where process() would print and end the program itself. Bad
    // options end with code 2, help and version with 0.
    if (!parser.parse(arguments)) {
        result = {{}, true, parser.errorText() + u'\n', 2};
    } else if (parser.isSet(help)) {
        result = {{}, true, NameInUsage(parser.helpText(), QStringLiteral("quillex")), 0};
    } else if (parser.isSet(version)) {
        result = {{}, true, QStringLiteral("quillex " QUILLEX_VERSION "\n"), 0};
    } else if (parser.positionalArguments().size() > 1) {
        // Tested after help and version, so "--help a b" still shows the help and ends with 0.
        result = {{}, true, QStringLiteral("Only one file can be opened.\n"), 2};
    } else if (parser.positionalArguments().size() == 1) {
        // Made absolute against the current directory, so a later change of directory does not
        // matter. Whether the file exists is not checked here.
        result.File = QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
    }
    return result;
}

void NameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Quillex"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLEX_VERSION));
#if defined(Q_OS_MACOS)
    QGuiApplication::setApplicationDisplayName(ApplicationTitle());
#else
    // A Wayland desktop finds the menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.dorvane.Quillex"));
#endif
}
