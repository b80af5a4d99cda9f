#include "config/u_const.h"
#include "config/u_log_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "file_contents.h"
#include "file_size_limit.h"

namespace {

void Touch(const QString& path, const QDateTime& modified) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old report\n");
    // Written out first: bytes still buffered would date the file anew when closed.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Hidden files are listed too, so ".hidden notes.txt" counts, while QDir::Files leaves out a
// folder even if its name ends in ".txt".
QStringList TxtFiles(const QString& folder) {
    QStringList names =
        QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden, QDir::Name);
    return names;
}

} // namespace

class TestLogFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reportLayout_data();
    void reportLayout();
    void firstFailureCreatesTheFolder();
    void unwritableDriveStillShowsTheBox();
    void noDriveNoReport();
    void reportThatDoesNotFitLeavesNothing_data();
    void reportThatDoesNotFitLeavesNothing();
    void reportOnAFullDriveLeavesNothing_data();
    void reportOnAFullDriveLeavesNothing();
    void pruneKeepsNewest_data();
    void pruneKeepsNewest();
    void sortIsOldestFirst();

private:
    // Made anew by init for each test and deleted by cleanup, which also removes the folder from
    // the disk.
    QTemporaryDir* Drive = nullptr;
    // The drive's path, ending in a slash, so names are appended to it directly.
    QString Root;
    // The messages in the order they were shown; a test compares the whole list, so a second box
    // would be noticed as well.
    QStringList ErrorBoxes;
};

// At start-up, before the drive is located, the locations are empty: a
// failure then shows its box and leaves no report, in the working folder
// least of all. (Only here, before any test sets them, are they empty.)
void TestLogFiles::initTestCase() {
    QCOMPARE(Locations().DriveRoot, QString());
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    // Declared after the temporary folder and therefore run before that folder is removed: the
    // process is back in its former folder by then, even if a check returns early.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    SetErrorBoxHandler([this](const QString& message) { ErrorBoxes.append(message); });
    LogException({QStringLiteral("OpenError"), QStringLiteral("gone")},
                 QStringLiteral("Error loading file: pedals.txt, gone"));
    // The handler captures this object, so it is taken out again once it has done its work.
    SetErrorBoxHandler({});
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(ErrorBoxes, QStringList{QStringLiteral("Error loading file: pedals.txt, gone")});
}

void TestLogFiles::init() {
    Drive = new QTemporaryDir;
    QVERIFY(Drive->isValid());
    Root = Drive->path() + u'/';
    QVERIFY(QDir().mkpath(Root + QStringLiteral("active")));
    // Only the path of the program matters here: the bundle itself is not created. The folder
    // holding Quillex.app becomes the drive's root, and "active" beside it marks it as a pedal
    // drive.
    InitLocations(Root + QStringLiteral("Quillex.app/Contents/MacOS/quillex"), {});
    // One test object serves all the tests, so messages of an earlier one, initTestCase included,
    // would still be in the list.
    ErrorBoxes.clear();
    SetErrorBoxHandler([this](const QString& message) { ErrorBoxes.append(message); });
}

void TestLogFiles::cleanup() {
    SetErrorBoxHandler({});
    delete Drive;
}

// clang-format off
void TestLogFiles::reportLayout_data() {
    QTest::addColumn<QString>("failureMessage");
    QTest::addColumn<QByteArray>("line5");
    QTest::addRow("with message") << QStringLiteral("No space left on device")
                                  << QByteArray("Exception message: No space left on device\n");
    // Without a message the label stays, with its trailing space, so the report keeps the same
    // number of lines.
    QTest::addRow("empty message") << QString() << QByteArray("Exception message: \n");
}
// clang-format on

void TestLogFiles::reportLayout() {
    QFETCH(QString, failureMessage);
    QFETCH(QByteArray, line5);
    // The 123 milliseconds are there to show that the report leaves them out: the expected time is
    // 14:05:09.
    const QDateTime when(QDate(2024, 1, 31), QTime(14, 5, 9, 123));
    const QByteArray report = BuildLogReport({QStringLiteral("WriteError"), failureMessage},
                                             QStringLiteral("Error saving file: /x, y"), when);
    const QByteArray rule(69, '-');
#if defined(Q_OS_MACOS)
    const QByteArray platform = "MacOS";
#elif defined(Q_OS_WIN)
    const QByteArray platform = "Windows";
#else
    const QByteArray platform = "Linux";
#endif
    QCOMPARE(report, "Error saving file: /x, y\n" + rule +
                         "\nCurrent date/time: 2024-01-31, 14:05:09\n"
                         "Exception class  : WriteError\n" +
                         line5 + rule + '\n' + platform + '\n');
}

// init creates only "active", so a "Logs" folder found here was made by LogException itself.
void TestLogFiles::firstFailureCreatesTheFolder() {
    LogException({QStringLiteral("OpenError"), QStringLiteral("gone")},
                 QStringLiteral("Error loading file: /p, gone"));
    const QStringList reports = TxtFiles(Root + QStringLiteral("Logs"));
    QCOMPARE(reports.size(), 1);
    // The size was compared first, and a failed QCOMPARE returns, so the first element exists
    // here.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{17}\\.txt$")).match(reports[0]).hasMatch());
    QCOMPARE(ErrorBoxes, QStringList{QStringLiteral("Error loading file: /p, gone")});
}

void TestLogFiles::unwritableDriveStillShowsTheBox() {
    // A regular file where the reports' folder should be: nothing can be created under it.
    QFile blocker(Root + QStringLiteral("Logs"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogException({QStringLiteral("OpenError"), QStringLiteral("x")}, QStringLiteral("message"));
    QCOMPARE(ErrorBoxes, QStringList{QStringLiteral("message")});
    QVERIFY(QFileInfo(Root + QStringLiteral("Logs")).isFile());
    // Sorted without regard to case, "active" comes before "Logs"; by character code the capital L
    // would come first. The full listing also shows that no report was put elsewhere on the drive.
    QCOMPARE(QDir(Root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name | QDir::IgnoreCase),
             (QStringList{QStringLiteral("active"), QStringLiteral("Logs")}));
}

// A copy started from a folder that is no pedal drive (no "active" beside
// it), on a file of its own: its failures are shown, and reported nowhere.
void TestLogFiles::noDriveNoReport() {
    const QString elsewhere = Root + QStringLiteral("elsewhere/");
    const QString work = Root + QStringLiteral("work");
    QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("Quillex.app/Contents/MacOS")));
    QVERIFY(QDir().mkpath(work));
    InitLocations(elsewhere + QStringLiteral("Quillex.app/Contents/MacOS/quillex"), {});
    // The root is set even though this is no pedal drive, so a root that isn't empty is not enough
    // for a report to be written.
    QCOMPARE(Locations().DriveRoot, elsewhere);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });

    LogException({QStringLiteral("OpenError"), QStringLiteral("gone")},
                 QStringLiteral("Error loading file: pedals.txt, gone"));
    QCOMPARE(ErrorBoxes, QStringList{QStringLiteral("Error loading file: pedals.txt, gone")});
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Quillex.app")});
    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestLogFiles::reportThatDoesNotFitLeavesNothing_data() {
    QTest::addColumn<int>("bytes");
    QTest::addRow("no byte fits") << 0;
    // In the layout checked by reportLayout, the message and the dashes already take 27 + 1 + 69 +
    // 1 = 98 bytes, so 64 bytes end within the dashes.
    QTest::addRow("part of it fits") << 64;
}

// A report is written whole or not at all: an empty or cut report would only
// take the little room left on the drive. Nor is the folder made for it left.
void TestLogFiles::reportThatDoesNotFitLeavesNothing() {
    QFETCH(int, bytes);
    const QString logs = Root + QStringLiteral("Logs");
    {
        const TFileSizeLimit limit{rlim_t(bytes)};
        LogException({QStringLiteral("WriteError"), QStringLiteral("full")},
                     QStringLiteral("Error saving file: /p, full"));
    }
    QVERIFY(!QFileInfo::exists(logs));
    QCOMPARE(QDir(Root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("active")});
    QCOMPARE(ErrorBoxes, QStringList{QStringLiteral("Error saving file: /p, full")});
}

void TestLogFiles::reportOnAFullDriveLeavesNothing_data() {
    QTest::addColumn<bool>("hasLogs");
    QTest::addRow("reports there before") << true;
    QTest::addRow("the first report") << false;
}

// The same on a drive that is really full, where creating a file still works.
void TestLogFiles::reportOnAFullDriveLeavesNothing() {
    QFETCH(bool, hasLogs);
    const QString drive = Root + QStringLiteral("full");
    QVERIFY(QDir().mkpath(drive));
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), drive}) != 0)
        QSKIP("no tmpfs can be mounted here");
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), drive});
    });
    QVERIFY(QDir().mkpath(drive + QStringLiteral("/active")));
    if (hasLogs)
        QVERIFY(QDir().mkpath(drive + QStringLiteral("/Logs")));
    InitLocations(drive + QStringLiteral("/Quillex.app/Contents/MacOS/quillex"), {});
    QFile filler(drive + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    filler.close();

    LogException({QStringLiteral("WriteError"), QStringLiteral("No space left on device")},
                 QStringLiteral("Error saving file: /p, No space left on device"));
    QCOMPARE(QFileInfo(drive + QStringLiteral("/Logs")).isDir(), hasLogs);
    QCOMPARE(
        QDir(drive + QStringLiteral("/Logs")).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList());
    QCOMPARE(ErrorBoxes,
             QStringList{QStringLiteral("Error saving file: /p, No space left on device")});
}

// clang-format off
void TestLogFiles::pruneKeepsNewest_data() {
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("daysAhead"); // of the old reports' dates
    QTest::addRow("99 old and the new one") << 99 << 100 << -10;
    QTest::addRow("100 old and the new one") << 100 << 100 << -10;
    QTest::addRow("120 old and the new one") << 120 << 100 << -10;
    QTest::addRow("100 dated in the future and the new one") << 100 << 100 << 365;
    QTest::addRow("150 dated in the future and the new one") << 150 << 100 << 365;
}
// clang-format on

// The report just written stays whatever the others' dates: it is the one
// that tells of this failure.
void TestLogFiles::pruneKeepsNewest() {
    QFETCH(int, existing);
    QFETCH(int, expected);
    QFETCH(int, daysAhead);
    const QString logs = Root + QStringLiteral("Logs/");
    QVERIFY(QDir().mkpath(logs + QStringLiteral("sub.txt")));
    const QDateTime base = QDateTime::currentDateTime().addDays(daysAhead);
    // The oldest entry of all is a foreign ".txt" file: it counts and goes first.
    Touch(logs + QStringLiteral(".hidden notes.txt"), base.addSecs(-60));
    for (int i = 1; i < existing; ++i)
        Touch(logs + QStringLiteral("report%1.txt").arg(i, 3, 10, QLatin1Char('0')),
              base.addSecs(i));
    Touch(logs + QStringLiteral("ancient.log"), base.addYears(-1));

    LogException({QStringLiteral("WriteError"), QStringLiteral("full")}, QStringLiteral("msg"));

    const QStringList left = TxtFiles(logs);
    QCOMPARE(left.size(), expected);
    const QStringList stamped = left.filter(QRegularExpression(QStringLiteral("^\\d{17}\\.txt$")));
    QCOMPARE(stamped.size(), 1);
    QVERIFY(ReadAll(logs + stamped[0]).startsWith("msg\n"));
    const int removed = existing + 1 - expected;
    QCOMPARE(left.contains(QStringLiteral(".hidden notes.txt")), removed == 0);
    for (int i = 1; i < existing; ++i)
        QCOMPARE(left.contains(QStringLiteral("report%1.txt").arg(i, 3, 10, QLatin1Char('0'))),
                 i >= removed);
    QVERIFY(QFileInfo(logs + QStringLiteral("ancient.log")).isFile());
    QVERIFY(QFileInfo(logs + QStringLiteral("sub.txt")).isDir());
}

void TestLogFiles::sortIsOldestFirst() {
    const QDateTime t(QDate(2024, 5, 1), QTime(12, 0));
    // Given as 30, 0 and 10 seconds, an order that is wrong both as it stands and reversed, so the
    // list has to be really sorted.
    TLogFiles files{{QStringLiteral("c"), t.addSecs(30)},
                    {QStringLiteral("a"), t},
                    {QStringLiteral("b"), t.addSecs(10)}};
    SortLogFiles(files);
    QCOMPARE(files[0].Name, QStringLiteral("a"));
    QCOMPARE(files[1].Name, QStringLiteral("b"));
    QCOMPARE(files[2].Name, QStringLiteral("c"));
}

QTEST_GUILESS_MAIN(TestLogFiles)
#include "tst_u_log_files.moc"
