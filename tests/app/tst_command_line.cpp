/*
 * Runs the command-line parser over a table of argument lists and checks the file, the exit flag,
 * the output and the exit code it gives back. parse_data fills the table and Qt Test calls parse
 * once for each row. A separate test names the application and reads the names back through Qt's
 * own getters, with expectations that differ between macOS and the other platforms.
 */
#include "app/command_line.h"

#include "config/u_const.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void windowTitlesAreTheirOwn();
};

// clang-format off
void TestCommandLine::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("exits");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addRow("nothing: the drive") << QStringList{} << "" << false << "" << 0;
    // The expected path is built from the current directory at run time, so the row holds wherever
    // the test is started.
    QTest::addRow("a file, made absolute")
        << QStringList{"pedals.txt"} << QDir::current().filePath("pedals.txt") << false << "" << 0;
    QTest::addRow("an absolute file") << QStringList{"/media/TD3/active/pedals.txt"}
                                      << "/media/TD3/active/pedals.txt" << false << "" << 0;
    QTest::addRow("version") << QStringList{"--version"} << "" << true << "quillex 1.2.0.0\n" << 0;
    QTest::addRow("short version") << QStringList{"-v"} << "" << true << "quillex 1.2.0.0\n" << 0;
    QTest::addRow("help") << QStringList{"--help"} << "" << true
                          << "Usage: quillex [options] [file]\n" << 0;
    // Wrong usage ends with exit code 2, while the version and help rows above also exit but with
    // 0.
    QTest::addRow("unknown option") << QStringList{"--frobnicate"} << "" << true
                                    << "Unknown option 'frobnicate'." << 2;
    QTest::addRow("two files") << QStringList{"a.txt", "b.txt"} << "" << true
                               << "Only one file can be opened." << 2;
}
// clang-format on

void TestCommandLine::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(bool, exits);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    // The program's own name goes first, as in the arguments a process receives, so the row's list
    // starts at the second place.
    const TCommandLine parsed =
        ParseCommandLine(QStringList{QStringLiteral("quillex")} + arguments);
    QCOMPARE(parsed.File, file);
    QCOMPARE(parsed.Exit, exits);
    // Only a piece of the output has to match: the help row gives its usage line and not the whole
    // help text.
    QVERIFY2(parsed.Output.contains(output), qPrintable(parsed.Output));
    QCOMPARE(parsed.ExitCode, exitCode);
}

// Outside macOS a display name would be appended to every window's title.
void TestCommandLine::windowTitlesAreTheirOwn() {
    // Qt Test runs the slots in the order they are declared, so the parse rows have run before
    // this call sets the process-wide names.
    NameApplication();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quillex"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.2.0.0"));
#if defined(Q_OS_MACOS)
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("TD3 Quillex App (Mac)"));
#else
    // Unset, it falls back to the application's name.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Quillex"));
    QCOMPARE(ApplicationTitle(), QStringLiteral("TD3 Quillex App (Linux)"));
    // The desktop entry's name, which Wayland takes as the window's app id.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("com.dorvane.Quillex"));
#endif
}

QTEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
