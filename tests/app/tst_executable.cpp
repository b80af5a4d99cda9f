// The real program, started as a user starts it from a pedal drive: what it
// does with files it must not read, and under a file-size limit.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

class TestExecutable : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void specialFileIsRefusedNotRead_data();
    void specialFileIsRefusedNotRead();
    void fileSizeLimitDoesNotKill();
    void noReportOutsideAPedalDrive();
    void helpNamesTheProgram();

private:
    // Starts the program from a drive folder; fileSizeLimit 0 means none.
    void Start(rlim_t fileSizeLimit = 0);
    // Waits until the drive's Logs folder holds a report, or a few seconds.
    QStringList WaitForReports(const char* nameFilter = "*.txt");

    QTemporaryDir* Drive = nullptr;
    QProcess Program;
};

void TestExecutable::init() {
    Drive = new QTemporaryDir;
    QVERIFY(Drive->isValid());
    QVERIFY(QDir(Drive->path()).mkpath(QStringLiteral("active")));
    QVERIFY(QDir(Drive->path()).mkpath(QStringLiteral("Quillex.app/Contents/MacOS")));
    // The drive root comes from the path the program was started with.
    QVERIFY(QFile::link(QStringLiteral(QUILLEX_EXECUTABLE),
                        Drive->filePath(QStringLiteral("Quillex.app/Contents/MacOS/quillex"))));
}

void TestExecutable::cleanup() {
    Program.kill();
    Program.waitForFinished();
    Program.setWorkingDirectory(QString());
    delete Drive;
}

void TestExecutable::Start(rlim_t fileSizeLimit) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Program.setProcessEnvironment(environment);
    Program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Program.setChildProcessModifier([fileSizeLimit] {
        if (fileSizeLimit) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    Program.start(Drive->filePath(QStringLiteral("Quillex.app/Contents/MacOS/quillex")), {});
    QVERIFY(Program.waitForStarted());
}

QStringList TestExecutable::WaitForReports(const char* nameFilter) {
    const QDir logs(Drive->filePath(QStringLiteral("Logs")));
    QElapsedTimer waited;
    waited.start();
    QStringList reports;
    while (reports.isEmpty() && waited.elapsed() < 20000 && Program.state() == QProcess::Running) {
        QTest::qWait(50);
        reports = logs.entryList({QString::fromLatin1(nameFilter)}, QDir::Files | QDir::Hidden);
    }
    return reports;
}

void TestExecutable::specialFileIsRefusedNotRead_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("pipe") << "pipe";
    QTest::addRow("link to /dev/zero") << "zero";
    QTest::addRow("link to /dev/urandom") << "urandom";
}

// A pipe would block the program before any window; a device never ends. Both
// are refused at once with a report, and the program goes on to its window.
void TestExecutable::specialFileIsRefusedNotRead() {
    QFETCH(QString, kind);
    const QString pedals = Drive->filePath(QStringLiteral("active/pedals.txt"));
    if (kind == QStringLiteral("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(pedals).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/") + kind, pedals));
    Start();
    const QStringList reports = WaitForReports();
    QCOMPARE(reports.size(), 1);
    QFile report(Drive->filePath(QStringLiteral("Logs/")) + reports[0]);
    QVERIFY(report.open(QIODevice::ReadOnly));
    QVERIFY(report.readAll().contains("not a regular file"));
    QCOMPARE(Program.state(), QProcess::Running); // its error box is up
}

// The report does not fit under the limit: its write fails, and the program
// lives on to show the error instead of being killed by the signal.
void TestExecutable::fileSizeLimitDoesNotKill() {
    QVERIFY(QDir(Drive->path()).mkpath(QStringLiteral("active/pedals.txt")));
    // The folder made for the report, and taken away again, tells when the
    // write was tried.
    QFileSystemWatcher drive({Drive->path()});
    QSignalSpy changed(&drive, &QFileSystemWatcher::directoryChanged);
    Start(64);
    QVERIFY(changed.wait(20000));
    // Killed by the signal, it would be gone within moments of the write.
    QVERIFY(!Program.waitForFinished(1500));
    QCOMPARE(Program.state(), QProcess::Running);
    // The report that did not fit left nothing behind, not even its folder.
    QVERIFY(!QFileInfo::exists(Drive->filePath(QStringLiteral("Logs"))));
    QVERIFY(QFileInfo(Drive->filePath(QStringLiteral("active/pedals.txt"))).isDir());
}

// A copy that is not on a pedal drive, started from some folder on a file
// named relative to it that cannot be read: the error is shown, and no report
// lands beside the program or in that folder.
void TestExecutable::noReportOutsideAPedalDrive() {
    QTemporaryDir elsewhere;
    const QString program =
        elsewhere.filePath(QStringLiteral("Quillex.app/Contents/MacOS/quillex"));
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("Quillex.app/Contents/MacOS")));
    QVERIFY(QFile::link(QStringLiteral(QUILLEX_EXECUTABLE), program));
    const QString work = elsewhere.filePath(QStringLiteral("work"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("broken.txt")));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Program.setProcessEnvironment(environment);
    Program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Program.setWorkingDirectory(work);
    Program.start(program, {QStringLiteral("broken.txt")});
    QVERIFY(Program.waitForStarted());
    // Where a report went before, it was there within half a second.
    const QString besideProgram = elsewhere.filePath(QStringLiteral("Logs"));
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(besideProgram) && waited.elapsed() < 3000 &&
           Program.state() == QProcess::Running)
        QTest::qWait(50);
    QCOMPARE(Program.state(), QProcess::Running); // its error box is up
    QCOMPARE(
        QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        (QStringList{QStringLiteral("Quillex.app"), QStringLiteral("work")}));
    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("broken.txt")});
}

// Started by its full path, as from the drive, the help names the program
// as a person types it.
void TestExecutable::helpNamesTheProgram() {
    Program.start(Drive->filePath(QStringLiteral("Quillex.app/Contents/MacOS/quillex")),
                  {QStringLiteral("--help")});
    QVERIFY(Program.waitForFinished(20000));
    QCOMPARE(Program.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(Program.readAllStandardOutput());
    QVERIFY2(help.startsWith(QStringLiteral("Usage: quillex [options] [file]\n")),
             qPrintable(help));
}

QTEST_GUILESS_MAIN(TestExecutable)
#include "tst_executable.moc"
