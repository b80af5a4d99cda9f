// quillex-cli run as a user runs it, on temporary files.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "file_contents.h"

#include <sys/stat.h>

namespace {

// Exit starts at -1 and keeps that value for a run that did not end normally. The tests expect 0,
// 1 or 2, so a crash cannot pass for a result.
struct TRun {
    int Exit = -1;
    QString Out;
    QString Err;
};

// Starts the program at the path compiled in as QUILLEX_CLI, waits up to 20 seconds and collects
// both streams. The arguments go over as a list, with no shell between, so braces, brackets and
// ">" arrive as they are written here. With no workingFolder the program runs in the test's own
// folder.
TRun Run(const QStringList& arguments, const QString& workingFolder = {}) {
    QProcess cli;
    cli.setWorkingDirectory(workingFolder);
    cli.start(QStringLiteral(QUILLEX_CLI), arguments);
    cli.waitForFinished(20000);
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

// Mixes what a rewrite could damage: CRLF line ends, a comment, a cleared input, a note, and a
// lone \xe9 byte that is not valid UTF-8, so decoding and encoding the file again would show. The
// four jacks have no line at all.
const QByteArray Clean = "# my pedals\r\n[lpedal]>[escape]\r\n{mpedal}>{-win}{c}{+win}\r\n"
                         "[rpedal]>\r\nnote: keep me \xe9\r\n";
const QByteArray Typos = "# typos\n[lpedal]>[escpe]\n{mpedal}>{-win}{c}{+win}\n{jack1}>{ctlr}{c}\n";

} // namespace

// QTest calls init() before and cleanup() after each test function, and around each data row of
// errors(), so no test sees a file another one changed.
class TestQuillexCli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void helpAndVersion();
    void show();
    void showJson();
    void showWithALayout();
    void showMarksKeysHeldAcrossTheSeparator();
    void check();
    void get();
    void setWritesWhatTheEditorWould();
    void setRefusesBadText();
    void setRefusesWhenOtherLinesWouldChange();
    void setGoesAheadOverLinesKeptAsTheyAre();
    void errors_data();
    void errors();
    void relativePathsAreTheWorkingFolders();

private:
    // Owned by the test object: made in init(), deleted in cleanup().
    QTemporaryDir* Folder = nullptr;
    QString Path;
};

// Each test starts with Clean in Path. A test that needs other content overwrites the file before
// its first run.
void TestQuillexCli::init() {
    Folder = new QTemporaryDir;
    Path = Folder->filePath(QStringLiteral("pedals.txt"));
    WriteAll(Path, Clean);
}

// Runs after a failed check too, since QCOMPARE and QVERIFY only return from the test function.
// Deleting the QTemporaryDir removes the folder with everything in it.
void TestQuillexCli::cleanup() {
    delete Folder;
    Folder = nullptr;
}

void TestQuillexCli::helpAndVersion() {
    const TRun version = Run({QStringLiteral("--version")});
    QCOMPARE(version.Exit, 0);
    QCOMPARE(version.Out, QStringLiteral("quillex-cli 1.2.0.0\n"));
    const TRun help = Run({QStringLiteral("--help")});
    QCOMPARE(help.Exit, 0);
    // Named as it is typed, not by the path it was started with.
    QVERIFY2(help.Out.startsWith(QStringLiteral("Usage: quillex-cli [options] command\n")),
             qPrintable(help.Out));
    QVERIFY(help.Out.contains(QStringLiteral("set FILE INPUT TEXT")));
    QCOMPARE(Run({QStringLiteral("-h")}).Out, help.Out);
}

// The keys are named as the running platform's keyboards print them.
#if defined(Q_OS_MACOS)
#define COMMAND_C "{cmd+c}"
#else
// A macro and not a constant, so that it joins the literals beside it at compile time inside
// QStringLiteral. Only the shown name depends on the platform: the file says {-win} on both.
#define COMMAND_C "{win+c}"
#endif

void TestQuillexCli::show() {
    const TRun run = Run({QStringLiteral("show"), Path});
    QCOMPARE(run.Exit, 0);
    // Skipping empty parts drops the piece after the last newline, so the size is the number of
    // inputs shown.
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    // Three pedals and four jacks are listed, although Clean has lines for the pedals only.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QStringLiteral("lpedal\tsingle\t[escape]"));
    QCOMPARE(lines[1], QStringLiteral("mpedal\tmacro\t" COMMAND_C));
    // An input without a line is shown as a single action with no keys. The tab before the empty
    // text stays, so each line has three fields.
    QCOMPARE(lines[6], QStringLiteral("jack4\tsingle\t"));
}

void TestQuillexCli::showWithALayout() {
    WriteAll(Path, "{lpedal}>{y}{z}{-shift}{y}{+shift}{F5}\n[mpedal]>[q]\n");
    // The layout decides what a key's place prints: on a German keyboard the places called y and z
    // print z and y, and y under shift prints Z. F5 prints no character and stays in braces, which
    // gives zyZ{F5}.
    const TRun german =
        Run({QStringLiteral("show"), QStringLiteral("--layout"), QStringLiteral("de"), Path});
    QCOMPARE(german.Exit, 0);
    QVERIFY2(german.Out.startsWith(QStringLiteral("lpedal\tmacro\tzyZ{F5}\n")),
             qPrintable(german.Out));
    // Also covers the other spelling of the option, with "=". The place called q prints a on a
    // French keyboard.
    const TRun french = Run({QStringLiteral("show"), QStringLiteral("--layout=fr"), Path});
    QVERIFY2(french.Out.contains(QStringLiteral("mpedal\tsingle\t[a]\n")), qPrintable(french.Out));
    // The file keeps its places whatever is shown.
    QCOMPARE(
        Run({QStringLiteral("get"), QStringLiteral("--layout=de"), Path, QStringLiteral("lpedal")})
            .Out,
        QStringLiteral("{y}{z}{-shift}{y}{+shift}{F5}\n"));
}

void TestQuillexCli::showJson() {
    const TRun run = Run({QStringLiteral("show"), QStringLiteral("--json"), Path});
    QCOMPARE(run.Exit, 0);
    // Output that is not JSON parses to a null document, whose array is empty, so the size check
    // below catches that as well.
    const QJsonArray inputs = QJsonDocument::fromJson(run.Out.toUtf8()).array();
    QCOMPARE(inputs.size(), 7);
    const QJsonObject middle = inputs[1].toObject();
    QCOMPARE(middle[QStringLiteral("input")].toString(), QStringLiteral("mpedal"));
    QCOMPARE(middle[QStringLiteral("macroText")].toString(), QStringLiteral("{-win}{c}{+win}"));
    QCOMPARE(middle[QStringLiteral("displayText")].toString(), QStringLiteral(COMMAND_C));
    // The pair 0, 7 spans the whole display text. {win+c} and {cmd+c} are both seven characters
    // long, so one expected value serves both platforms.
    QCOMPARE(middle[QStringLiteral("highlights")].toArray(), (QJsonArray{QJsonArray{0, 7}}));
}

// A key held until the input is released shows its mark with modifiers and
// without; the file keeps its bytes.
void TestQuillexCli::showMarksKeysHeldAcrossTheSeparator() {
    // Three cases around the { } separator: a key held alone, a key held under ctrl, and a key
    // held after a plain tap of x. In the last, x is shown before the braces and not inside them.
    const QByteArray held = "{lpedal}>{-a}{ }{+a}\n{mpedal}>{-ctrl}{-a}{ }{+a}{+ctrl}\n"
                            "{rpedal}>{x}{-tab}{ }{+tab}\n";
    WriteAll(Path, held);
    const TRun run = Run({QStringLiteral("show"), Path});
    QCOMPARE(run.Exit, 0);
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QStringLiteral("lpedal\tmacro\t{a+{ }}"));
    QCOMPARE(lines[1], QStringLiteral("mpedal\tmacro\t{ctrl+a+{ }}"));
    QCOMPARE(lines[2], QStringLiteral("rpedal\tmacro\tx{tab+{ }}"));
    QCOMPARE(Run({QStringLiteral("get"), Path, QStringLiteral("lpedal")}).Out,
             QStringLiteral("{-a}{ }{+a}\n"));
    // Sets an input that has no line yet, so the three held lines have to pass through a whole
    // load and save unchanged, with the new line after them.
    QCOMPARE(Run({QStringLiteral("set"), Path, QStringLiteral("jack1"), QStringLiteral("[escape]")})
                 .Exit,
             0);
    QCOMPARE(ReadAll(Path), held + "[jack1]>[escape]\n");
}

// Covers two exit codes: 0 for a file with nothing to report and 1 for one with findings. A file
// that cannot be read gives 2, which errors() checks.
void TestQuillexCli::check() {
    QCOMPARE(Run({QStringLiteral("check"), Path}).Exit, 0);
    WriteAll(Path, Typos);
    const TRun run = Run({QStringLiteral("check"), Path});
    QCOMPARE(run.Exit, 1);
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // A finding starts with the path as it was given, the line number counted from 1, and the
    // input. Only the start is compared, as the message goes on after the key's name.
    QVERIFY2(lines[0].startsWith(Path + QStringLiteral(":2: lpedal: no key is called \"escpe\"")),
             qPrintable(lines[0]));
    QVERIFY(lines[1].startsWith(Path + QStringLiteral(":4: jack1: ")));
}

void TestQuillexCli::get() {
    // The input is typed in capitals to show that its case does not matter. The answer is the
    // file's own text, not the {win+c} form that show prints.
    const TRun run = Run({QStringLiteral("get"), Path, QStringLiteral("MPEDAL")});
    QCOMPARE(run.Exit, 0);
    QCOMPARE(run.Out, QStringLiteral("{-win}{c}{+win}\n"));
}

// The bytes of the editor's Save: other lines kept byte for byte (their ends
// written as LF, as the editor writes them), an input without a line added.
void TestQuillexCli::setWritesWhatTheEditorWould() {
    // jack4 has no line in Clean, so its line goes to the end. The program prints the short form
    // {ctrl+c}, while the file gets the press, the tap and the release.
    const TRun run = Run({QStringLiteral("set"), Path, QStringLiteral("jack4"),
                          QStringLiteral("{-ctrl}{c}{+ctrl}")});
    QCOMPARE(run.Exit, 0);
    QCOMPARE(run.Out, QStringLiteral("{ctrl+c}\n"));
    QCOMPARE(ReadAll(Path),
             QByteArray("# my pedals\n[lpedal]>[escape]\n{mpedal}>{-win}{c}{+win}\n"
                        "[rpedal]>\nnote: keep me \xe9\n{jack4}>{-ctrl}{c}{+ctrl}\n"));
    // Now an input that has a line: it is replaced where it stands. The newlines on both sides of
    // the text searched for make it match a whole line.
    QCOMPARE(
        Run({QStringLiteral("set"), Path, QStringLiteral("lpedal"), QStringLiteral("[F5]")}).Exit,
        0);
    QVERIFY(ReadAll(Path).contains("\n[lpedal]>[F5]\n"));
}

void TestQuillexCli::setRefusesBadText() {
    const TRun run =
        Run({QStringLiteral("set"), Path, QStringLiteral("lpedal"), QStringLiteral("{ctlr}")});
    QCOMPARE(run.Exit, 2);
    QVERIFY2(run.Err.contains(QStringLiteral("no key is called \"ctlr\"")), qPrintable(run.Err));
    // Compared with the CRLF ends still in place: a refused set must not write the file at all, as
    // even an otherwise unchanged save would turn them into LF.
    QCOMPARE(ReadAll(Path), Clean);
    // A key name without brackets or braces is refused too, although the key itself exists.
    QCOMPARE(
        Run({QStringLiteral("set"), Path, QStringLiteral("lpedal"), QStringLiteral("escape")}).Exit,
        2);
    QCOMPARE(ReadAll(Path), Clean);
}

void TestQuillexCli::setRefusesWhenOtherLinesWouldChange() {
    WriteAll(Path, Typos);
    const TRun refused =
        Run({QStringLiteral("set"), Path, QStringLiteral("lpedal"), QStringLiteral("[escape]")});
    QCOMPARE(refused.Exit, 2);
    QVERIFY(refused.Err.contains(QStringLiteral(":4: jack1: ")));
    QVERIFY(!refused.Err.contains(QStringLiteral(":2: lpedal")));
    QCOMPARE(ReadAll(Path), Typos);
    // With --force the loss is accepted: {jack1}>{ctlr}{c} becomes {jack1}>{c}, and the check at
    // the end finds nothing more to report.
    const TRun forced = Run({QStringLiteral("set"), QStringLiteral("--force"), Path,
                             QStringLiteral("lpedal"), QStringLiteral("[escape]")});
    QCOMPARE(forced.Exit, 0);
    QCOMPARE(ReadAll(Path),
             QByteArray("# typos\n[lpedal]>[escape]\n{mpedal}>{-win}{c}{+win}\n{jack1}>{c}\n"));
    QCOMPARE(Run({QStringLiteral("check"), Path}).Exit, 0);
}

// A line not read as an input's is written back as it is: no reason to refuse.
void TestQuillexCli::setGoesAheadOverLinesKeptAsTheyAre() {
    // One tag stands after a space and one names an input that does not exist. Check reports both
    // and exits with 1, yet set succeeds, because saving loses nothing of them.
    const QByteArray kept = "# kept\n [jack2]>[a]\n{jack5}>{b}\n[lpedal]>[a]\n";
    WriteAll(Path, kept);
    QCOMPARE(Run({QStringLiteral("check"), Path}).Exit, 1);
    const TRun run =
        Run({QStringLiteral("set"), Path, QStringLiteral("lpedal"), QStringLiteral("[escape]")});
    QCOMPARE(run.Exit, 0);
    QCOMPARE(ReadAll(Path), QByteArray("# kept\n [jack2]>[a]\n{jack5}>{b}\n[lpedal]>[escape]\n"));
}

// The file names here are bare: errors() puts the temporary folder before them, since that folder
// is not known until init() has run. The second column is a part of the message, not all of it.
void TestQuillexCli::errors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addRow("missing file") << QStringList{"show", "missing.txt"} << "no such file";
    QTest::addRow("unknown input") << QStringList{"get", "pedals.txt", "jack9"} << "no input";
    QTest::addRow("unknown command") << QStringList{"frob"} << "no command";
    QTest::addRow("unknown option") << QStringList{"--frob"} << "Unknown option 'frob'.";
    QTest::addRow("a folder") << QStringList{"check", "folder"} << "not a regular file";
    QTest::addRow("a pipe") << QStringList{"show", "fifo"} << "not a regular file";
    QTest::addRow("missing text") << QStringList{"set", "pedals.txt", "lpedal"} << "arguments";
    QTest::addRow("unknown layout")
        << QStringList{"show", "--layout", "xx", "pedals.txt"} << "no keyboard layout \"xx\"";
}

void TestQuillexCli::errors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QVERIFY(QDir(Folder->path()).mkpath(QStringLiteral("folder")));
    // Opening a pipe that nobody writes to blocks, so the program has to look at the file's type
    // first. Otherwise this row would wait until Run() gives up.
    QCOMPARE(mkfifo(QFile::encodeName(Folder->filePath(QStringLiteral("fifo"))).constData(), 0600),
             0);
    for (QString& argument : arguments) {
        if (argument.endsWith(QStringLiteral(".txt")) || argument == QStringLiteral("folder") ||
            argument == QStringLiteral("fifo"))
            argument = Folder->filePath(argument);
    }
    const TRun run = Run(arguments);
    QCOMPARE(run.Exit, 2);
    QVERIFY2(run.Err.startsWith(QStringLiteral("quillex-cli: ")) && run.Err.contains(error),
             qPrintable(run.Err));
    // Errors go to standard error alone, so a script reading the output never takes a message for
    // a result.
    QVERIFY(run.Out.isEmpty());
}

// A file named as a person types it, from the folder they are in: read
// there, its failure told on standard error, and nothing left behind.
void TestQuillexCli::relativePathsAreTheWorkingFolders() {
    QVERIFY(QDir(Folder->path()).mkpath(QStringLiteral("folder")));
    const TRun shown = Run({QStringLiteral("show"), QStringLiteral("pedals.txt")}, Folder->path());
    QCOMPARE(shown.Exit, 0);
    QVERIFY2(shown.Out.startsWith(QStringLiteral("lpedal\tsingle\t[escape]\n")),
             qPrintable(shown.Out));

    // The name is typed relative, but the message gives the full path, which shows which folder it
    // was resolved against.
    const TRun failed = Run({QStringLiteral("check"), QStringLiteral("folder")}, Folder->path());
    QCOMPARE(failed.Exit, 2);
    QVERIFY2(failed.Err.startsWith(QStringLiteral("quillex-cli: Error loading file: ") +
                                   Folder->filePath(QStringLiteral("folder")) +
                                   QStringLiteral(", not a regular file")),
             qPrintable(failed.Err));
    // Hidden entries are listed too, so a leftover lock or temporary file would show. QDir sorts
    // by name, which fixes the order expected here.
    QCOMPARE(QDir(Folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("folder"), QStringLiteral("pedals.txt")}));
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestQuillexCli)
#include "tst_quillex_cli.moc"
