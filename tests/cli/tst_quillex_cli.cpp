// quillex-cli run as a user runs it, on temporary files.
#include "config/u_configuration.h"
#include "config/u_quiet_file.h"
#include "keys/u_key_service.h"

#include "random_key_list.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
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

TRun Finished(QProcess& cli) {
    cli.waitForFinished(20000);
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

// What the command line finds for the computer's keyboard: no display, the
// desktop set to a layout (by default US, as the tests' texts are).
QProcessEnvironment Desktop(const QString& layout = QStringLiteral("us"),
                            const QString& variant = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "XKB_DEFAULT_LAYOUT", "XKB_DEFAULT_VARIANT"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XKB_DEFAULT_LAYOUT"), layout);
    if (!variant.isEmpty())
        environment.insert(QStringLiteral("XKB_DEFAULT_VARIANT"), variant);
    return environment;
}

TRun Run(const QStringList& arguments, const QString& workingFolder = {},
         const QProcessEnvironment& environment = Desktop()) {
    QProcess cli;
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(workingFolder);
    cli.start(QStringLiteral(QUILLEX_CLI), arguments);
    return Finished(cli);
}

// One line on standard error, and nothing else said.
bool OneErrorLine(const TRun& run) {
    return run.Err.startsWith(QStringLiteral("quillex-cli: ")) && run.Err.count(u'\n') == 1 &&
           run.Err.endsWith(u'\n');
}

// Mixes what a rewrite could damage: CRLF line ends, a comment, a cleared input, a note, and a
// lone \xe9 byte that is not valid UTF-8, so decoding and encoding the file again would show. The
// four jacks have no line at all.
const QByteArray Clean = "# my pedals\r\n[lpedal]>[escape]\r\n{mpedal}>{-win}{c}{+win}\r\n"
                         "[rpedal]>\r\nnote: keep me \xe9\r\n";
const QByteArray Typos = "# typos\n[lpedal]>[escpe]\n{mpedal}>{-win}{c}{+win}\n{jack1}>{ctlr}{c}\n";

} // namespace

class TestQuillexCli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void helpAndVersion();
    void eachCommandHasHelp_data();
    void eachCommandHasHelp();
    void keys_data();
    void keys();
    void show();
    void showJson();
    void showWithALayout();
    void showByTheComputersLayout_data();
    void showByTheComputersLayout();
    void showMarksKeysHeldAcrossTheSeparator();
    void check();
    void checkRepeatedLines_data();
    void checkRepeatedLines();
    void get();
    void setWritesWhatTheEditorWould();
    void setTexts_data();
    void setTexts();
    void setRefusesBadText();
    void setKeepsTheSidesOfOtherInputs();
    void setRefusesWhenOtherLinesWouldChange();
    void setGoesAheadOverLinesKeptAsTheyAre();
    void typeTexts_data();
    void typeTexts();
    void typeOnTheDriveFound();
    void errors_data();
    void errors();
    void relativePathsAreTheWorkingFolders();
    void insideAPedalDrive_data();
    void insideAPedalDrive();
    void outsideAnyDrive_data();
    void outsideAnyDrive();
    void setOnFilesTheProgramSaved();
    void setOnTheSavedCorpus_data();
    void setOnTheSavedCorpus();
    void twoSetsAtOnceLoseNothing();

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
    QVERIFY(help.Out.contains(QStringLiteral("set [FILE] INPUT TEXT")));
    QVERIFY(help.Out.contains(QStringLiteral("Exit status: 0 done")));
    QCOMPARE(Run({QStringLiteral("-h")}).Out, help.Out);
}

void TestQuillexCli::eachCommandHasHelp_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QString>("option");
    QTest::addRow("show") << "show"
                          << "show [FILE]"
                          << "--json";
    QTest::addRow("check") << "check"
                           << "check [FILE]"
                           << "";
    QTest::addRow("get") << "get"
                         << "get [FILE] INPUT"
                         << "";
    QTest::addRow("set") << "set"
                         << "set [FILE] INPUT TEXT"
                         << "--force";
    QTest::addRow("type") << "type"
                          << "type INPUT TEXT [FILE]"
                          << "--layout";
    QTest::addRow("keys") << "keys"
                          << "keys"
                          << "--layout";
}

void TestQuillexCli::eachCommandHasHelp() {
    QFETCH(QString, command);
    QFETCH(QString, usage);
    QFETCH(QString, option);
    for (const QStringList& arguments : {QStringList{command, QStringLiteral("--help")},
                                         QStringList{QStringLiteral("-h"), command}}) {
        const TRun run = Run(arguments);
        QCOMPARE(run.Exit, 0);
        QVERIFY2(
            run.Out.startsWith(QStringLiteral("Usage: quillex-cli [options] ") + usage + u'\n'),
            qPrintable(run.Out));
        QVERIFY(run.Out.contains(QStringLiteral("Exit status:")));
        QVERIFY(option.isEmpty() || run.Out.contains(option));
        QVERIFY(run.Err.isEmpty());
    }
}

void TestQuillexCli::keys_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("line"); // one of the lines listed
    QTest::addRow("a key") << QStringList() << "{escape}\tescape\tEscape key";
    QTest::addRow("a function key") << QStringList() << "{F5}\tF5\tF5 key";
    QTest::addRow("a delay") << QStringList() << "{d500}\td500\tdelay 500 milliseconds";
    QTest::addRow("a layout's name for the key") << QStringList{"--layout=de"} << "{y}\tz\tY key";
}

// Every key name once, with the name shown and the words a screen reader says.
void TestQuillexCli::keys() {
    QFETCH(QStringList, options);
    QFETCH(QString, line);
    const TRun run = Run(QStringList{QStringLiteral("keys")} + options);
    QCOMPARE(run.Exit, 0);
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    const TKeyService service;
    QSet<QString> tokens;
    for (const TKeyRow& key : service.KeyTable())
        tokens.insert(key.Token);
    QCOMPARE(lines.size(), tokens.size());
    QVERIFY2(lines.contains(line), qPrintable(run.Out));
    for (const QString& each : lines)
        QCOMPARE(each.count(u'\t'), 2);
}

// The keys are named as the running platform's keyboards print them.
#if defined(Q_OS_MACOS)
#define COMMAND_C "{cmd+c}"
#else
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
    const TRun german =
        Run({QStringLiteral("show"), QStringLiteral("--layout"), QStringLiteral("de"), Path});
    QCOMPARE(german.Exit, 0);
    QVERIFY2(german.Out.startsWith(QStringLiteral("lpedal\tmacro\tzyZ{F5}\n")),
             qPrintable(german.Out));
    const TRun french = Run({QStringLiteral("show"), QStringLiteral("--layout=fr"), Path});
    QVERIFY2(french.Out.contains(QStringLiteral("mpedal\tsingle\t[a]\n")), qPrintable(french.Out));
    // A variant, by the name the window's list shows.
    const TRun afnor = Run({QStringLiteral("show"), QStringLiteral("--layout=fr(afnor)"), Path});
    QVERIFY2(afnor.Out.startsWith(QStringLiteral("lpedal\tmacro\tywY{F5}\nmpedal\tsingle\t[a]\n")),
             qPrintable(afnor.Out));
    // The file keeps its places whatever is shown.
    QCOMPARE(
        Run({QStringLiteral("get"), QStringLiteral("--layout=de"), Path, QStringLiteral("lpedal")})
            .Out,
        QStringLiteral("{y}{z}{-shift}{y}{+shift}{F5}\n"));
}

void TestQuillexCli::showByTheComputersLayout_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("note");
    QTest::addRow("german") << "de"
                            << "" << QStringLiteral(u"lpedal\tmacro\tzyZé\n") << "";
    QTest::addRow("german without dead keys")
        << "de"
        << "nodeadkeys" << QStringLiteral(u"lpedal\tmacro\tzyZ´e\n") << "";
    QTest::addRow("french") << "fr"
                            << ""
                            << "lpedal\tmacro\tywY=e\n"
                            << "";
    QTest::addRow("not installed")
        << "xx-nowhere"
        << ""
        << "lpedal\tmacro\tyzY=e\n"
        << "quillex-cli: note: the desktop's keyboard layout \"xx-nowhere\" is not installed: keys "
           "are shown as on US keyboards\n";
}

// Without --layout, as the computer's keyboard types the keys.
void TestQuillexCli::showByTheComputersLayout() {
    QFETCH(QString, layout);
    QFETCH(QString, variant);
    QFETCH(QString, shown);
    QFETCH(QString, note);
    WriteAll(Path, "{lpedal}>{y}{z}{-shift}{y}{+shift}{=}{e}\n");
    const TRun run = Run({QStringLiteral("show"), Path}, {}, Desktop(layout, variant));
    QCOMPARE(run.Exit, 0);
    QVERIFY2(run.Out.startsWith(shown), qPrintable(run.Out));
    QCOMPARE(run.Err, note);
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

void TestQuillexCli::check() {
    const TRun clean = Run({QStringLiteral("check"), Path});
    QCOMPARE(clean.Exit, 0);
    QCOMPARE(clean.Out, Path + QStringLiteral(": nothing to report; the pedal and the editor read "
                                              "every line as written\n"));
    WriteAll(Path, Typos);
    const TRun run = Run({QStringLiteral("check"), Path});
    QCOMPARE(run.Exit, 1);
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(Path + QStringLiteral(":2: lpedal: no key is called \"escpe\"")),
             qPrintable(lines[0]));
    QVERIFY(lines[1].startsWith(Path + QStringLiteral(":4: jack1: ")));
}

// clang-format off
void TestQuillexCli::checkRepeatedLines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("said"); // in the one line it prints
    const QString clean = "nothing to report; the pedal and the editor read every line as written";
    QTest::addRow("a clean file") << Clean << 0 << clean;
    QTest::addRow("the same line twice") << QByteArray("[lpedal]>[a]\n[lpedal]>[a]\n") << 0 << clean;
    QTest::addRow("the same line apart, three times")
        << QByteArray("{jack1}>{b}\n# note\n{jack1}>{b}\n[lpedal]>[a]\n{jack1}>{b}\n") << 0 << clean;
    QTest::addRow("a repeat with other keys") << QByteArray("{jack1}>{b}\n{jack1}>{c}\n") << 1
        << ":1: jack1: a second line for jack1: the last one (line 2) is read";
    QTest::addRow("a repeat in the other mode") << QByteArray("[jack1]>[b]\n{jack1}>{b}\n") << 1
        << ":1: jack1: a second line for jack1";
}
// clang-format on

// A line written again as it is changes nothing (the editor's Save writes an
// input's every line so); one that differs is a finding.
void TestQuillexCli::checkRepeatedLines() {
    QFETCH(QByteArray, file);
    QFETCH(int, exit);
    QFETCH(QString, said);
    WriteAll(Path, file);
    const TRun run = Run({QStringLiteral("check"), Path});
    QCOMPARE(run.Exit, exit);
    QCOMPARE(run.Out.count(u'\n'), 1);
    QVERIFY2(run.Out.startsWith(Path) && run.Out.contains(said), qPrintable(run.Out));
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

// clang-format off
void TestQuillexCli::setTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line"); // jack3's, written; empty: refused
    QTest::addColumn<QString>("error");
    QTest::addRow("a macro") << "{-ctrl}{c}{+ctrl}" << QByteArray("{jack3}>{-ctrl}{c}{+ctrl}") << "";
    QTest::addRow("a single action") << "[escape]" << QByteArray("[jack3]>[escape]") << "";
    QTest::addRow("the empty text: an empty macro") << "" << QByteArray("{jack3}>") << "";
    QTest::addRow("an empty single action") << "[]" << QByteArray("[jack3]>") << "";
    QTest::addRow("a key named as the table does") << "{F5}" << QByteArray("{jack3}>{F5}") << "";
    QTest::addRow("a key named in lower case") << "[f5]" << QByteArray("[jack3]>[F5]") << "";
    QTest::addRow("keys of one side and AltGr") << "{-lshift}{a}{+lshift}{-ralt}{-rshift}{q}{+ralt}{+rshift}"
        << QByteArray("{jack3}>{-lshift}{a}{+lshift}{-ralt}{-rshift}{q}{+ralt}{+rshift}") << "";
    QTest::addRow("a letter in capitals") << "{a}{G}" << QByteArray()
        << "\"{G}\" is no key name: key names are written as 'quillex-cli keys' lists them, here \"g\"; a capital is typed with shift: {-shift}{g}{+shift}; nothing was written";
    QTest::addRow("a single letter in capitals") << "[G]" << QByteArray() << "\"[G]\" is no key name";
    QTest::addRow("a word in capitals") << "{ESCAPE}" << QByteArray() << "\"{ESCAPE}\" is no key name";
    QTest::addRow("an unknown key") << "{a}{ctlr}" << QByteArray()
        << "the text is refused at \"{ctlr}\": no key is called \"ctlr\"; nothing was written";
    QTest::addRow("an unknown single action") << "[foo]" << QByteArray() << "at \"[foo]\": no key is called \"foo\"";
    QTest::addRow("an empty item at the end") << "{a}{}" << QByteArray() << "at \"{}\": an empty item at the end";
    QTest::addRow("no item") << "escape" << QByteArray() << "\"escape\" is no macro text";
    // As show prints it.
    QTest::addRow("shown: a shortcut") << "{ctrl+c}" << QByteArray("{jack3}>{-ctrl}{c}{+ctrl}") << "";
    QTest::addRow("shown: typed text") << "Git st{enter}"
        << QByteArray("{jack3}>{-shift}{g}{+shift}{i}{t}{space}{s}{t}{enter}") << "";
    QTest::addRow("shown: a key held until release") << "{ctrl+a+{ }}"
        << QByteArray("{jack3}>{-ctrl}{-a}{ }{+a}{+ctrl}") << "";
    QTest::addRow("shown: a double click") << "{lmouse-dblclick}{d500}"
        << QByteArray("{jack3}>{lmouse}{d125}{lmouse}{d500}") << "";
    QTest::addRow("shown: as show printed it") << "Hello TD3!{ctrl+v}{enter}"
        << QByteArray("{jack3}>{-shift}{h}{+shift}{e}{l}{l}{o}{space}{-shift}{t}{d}{+shift}{3}"
                      "{-shift}{1}{+shift}{-ctrl}{v}{+ctrl}{enter}") << "";
    QTest::addRow("shown: a run of delays") << "a{1.125\u00a0s}b"
        << QByteArray("{jack3}>{a}{d500}{d500}{d125}{b}") << "";
    QTest::addRow("shown: a run of delays, typed") << "a{1.125 s}"
        << QByteArray("{jack3}>{a}{d500}{d500}{d125}") << "";
    QTest::addRow("shown: a character no key types") << "caf\u00e9" << QByteArray()
        << "the text is refused at \"\u00e9\": no key types it; nothing was written";
}
// clang-format on

// Each text is written as the editor writes it, or refused with what is
// wrong quoted, the file untouched.
void TestQuillexCli::setTexts() {
    QFETCH(QString, text);
    QFETCH(QByteArray, line);
    QFETCH(QString, error);
    const TRun run = Run({QStringLiteral("set"), Path, QStringLiteral("jack3"), text});
    if (line.isEmpty()) {
        QCOMPARE(run.Exit, 2);
        QVERIFY2(OneErrorLine(run) && run.Err.contains(error), qPrintable(run.Err));
        QCOMPARE(ReadAll(Path), Clean);
        return;
    }
    QCOMPARE(run.Exit, 0);
    QVERIFY(run.Err.isEmpty());
    QByteArray expected = Clean;
    expected.replace("\r\n", "\n");
    QCOMPARE(ReadAll(Path), expected + line + '\n');
    QCOMPARE(Run({QStringLiteral("check"), Path}).Exit, 0);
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
    QVERIFY2(OneErrorLine(refused), qPrintable(refused.Err));
    QVERIFY(refused.Err.contains(QStringLiteral(":4: jack1: ")));
    QVERIFY(!refused.Err.contains(QStringLiteral(":2: lpedal")));
    QCOMPARE(ReadAll(Path), Typos);
    const TRun forced = Run({QStringLiteral("set"), QStringLiteral("--force"), Path,
                             QStringLiteral("lpedal"), QStringLiteral("[escape]")});
    QCOMPARE(forced.Exit, 0);
    QCOMPARE(ReadAll(Path),
             QByteArray("# typos\n[lpedal]>[escape]\n{mpedal}>{-win}{c}{+win}\n{jack1}>{c}\n"));
    QCOMPARE(Run({QStringLiteral("check"), Path}).Exit, 0);
}

// Keys held on one side in other inputs are written back as read when one
// input is set.
void TestQuillexCli::setKeepsTheSidesOfOtherInputs() {
    const QByteArray sides = "{lpedal}>{-lshift}{a}{+lshift}{-ralt}{q}{+ralt}\n"
                             "{mpedal}>{-rctrl}{-lalt}{x}{+rctrl}{+lalt}\n";
    WriteAll(Path, sides);
    const TRun run = Run({QStringLiteral("set"), Path, QStringLiteral("jack1"),
                          QStringLiteral("{-ralt}{e}{+ralt}")});
    QCOMPARE(run.Exit, 0);
    QCOMPARE(ReadAll(Path), sides + "{jack1}>{-ralt}{e}{+ralt}\n");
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

// clang-format off
void TestQuillexCli::typeTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("layout"); // empty: none named
    QTest::addColumn<QByteArray>("line"); // jack1's, written; empty: refused
    QTest::addColumn<QString>("out");     // what it prints; when refused, the error
    QTest::addRow("capitals with shift, on de") << "Dear Sir," << "de"
        << QByteArray("{jack1}>{-shift}{d}{+shift}{e}{a}{r}{space}{-shift}{s}{+shift}{i}{r}{,}") << "Dear Sir,";
    // The switch sends places: the German z is where the US keyboard has y.
    QTest::addRow("a key elsewhere on de") << "Zoo" << "de"
        << QByteArray("{jack1}>{-shift}{y}{+shift}{o}{o}") << "Zoo";
    QTest::addRow("the US keyboard by default") << "git status\n" << ""
        << QByteArray("{jack1}>{g}{i}{t}{space}{s}{t}{a}{t}{u}{s}{enter}") << "git status{enter}";
    QTest::addRow("a character of its own key, on fr") << "\u00E7a" << "fr"
        << QByteArray("{jack1}>{9}{q}") << "\u00E7a";
    QTest::addRow("an accent by its dead key, on fr") << "\u00EA" << "fr"
        << QByteArray("{jack1}>{obrack}{e}") << "\u00EA";
    QTest::addRow("AltGr, on de") << "me@x" << "de"
        << QByteArray("{jack1}>{m}{e}{-ralt}{q}{+ralt}{x}") << "me@x";
    QTest::addRow("nothing: an empty macro") << "" << "de" << QByteArray("{jack1}>") << "";
    QTest::addRow("a character no key types") << "Gar\u00E7on" << "us" << QByteArray()
        << "\"\u00E7\" cannot be typed: no key of the English (US) keyboard types it; nothing was written";
    QTest::addRow("no such layout") << "a" << "xx" << QByteArray() << "no keyboard layout \"xx\"";
}
// clang-format on

// A text is written as the keys that type it on the layout, as set writes a
// macro; a character the layout cannot type is refused, quoted, the file
// untouched.
void TestQuillexCli::typeTexts() {
    QFETCH(QString, text);
    QFETCH(QString, layout);
    QFETCH(QByteArray, line);
    QFETCH(QString, out);
    QStringList arguments{QStringLiteral("type"), QStringLiteral("jack1"), text, Path};
    if (!layout.isEmpty())
        arguments << QStringLiteral("--layout") << layout;
    const TRun run = Run(arguments);
    if (line.isEmpty()) {
        QCOMPARE(run.Exit, 2);
        QVERIFY2(OneErrorLine(run) && run.Err.contains(out), qPrintable(run.Err));
        QCOMPARE(ReadAll(Path), Clean);
        return;
    }
    QCOMPARE(run.Exit, 0);
    QVERIFY2(run.Err.isEmpty(), qPrintable(run.Err));
    QByteArray expected = Clean;
    expected.replace("\r\n", "\n");
    QCOMPARE(ReadAll(Path), expected + line + '\n');
    // What it now types, shown as the layout types it.
    QCOMPARE(run.Out, out + u'\n');
    QCOMPARE(Run({QStringLiteral("check"), Path}).Exit, 0);
}

// Without a file, the drive the working folder is on, as for set.
void TestQuillexCli::typeOnTheDriveFound() {
    const QString drive = Folder->filePath(QStringLiteral("TD3"));
    QVERIFY(QDir().mkpath(drive + QStringLiteral("/active")));
    WriteAll(drive + QStringLiteral("/active/pedals.txt"), Clean);
    const TRun typed = Run({QStringLiteral("type"), QStringLiteral("jack2"), QStringLiteral("Hi"),
                            QStringLiteral("--layout"), QStringLiteral("de")},
                           drive + QStringLiteral("/active"));
    QCOMPARE(typed.Exit, 0);
    QCOMPARE(Run({QStringLiteral("get"), QStringLiteral("jack2")}, drive).Out,
             QStringLiteral("{-shift}{h}{+shift}{i}\n"));
}

void TestQuillexCli::errors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addRow("missing file") << QStringList{"show", "missing.txt"} << "no such file";
    QTest::addRow("unknown input") << QStringList{"get", "pedals.txt", "jack9"} << "no input";
    QTest::addRow("unknown command") << QStringList{"frob"} << "no command";
    QTest::addRow("unknown option") << QStringList{"--frob"} << "Unknown option 'frob'.";
    QTest::addRow("a folder") << QStringList{"check", "folder"} << "not a regular file";
    QTest::addRow("a pipe") << QStringList{"show", "fifo"} << "not a regular file";
    QTest::addRow("missing text") << QStringList{"set", "pedals.txt", "lpedal"}
                                  << "set takes [FILE] INPUT TEXT (see quillex-cli set --help)";
    QTest::addRow("too many arguments")
        << QStringList{"check", "pedals.txt", "x"} << "check takes [FILE]";
    QTest::addRow("no command") << QStringList{} << "a command is needed";
    QTest::addRow("unknown layout")
        << QStringList{"show", "--layout", "xx", "pedals.txt"} << "no keyboard layout \"xx\"";
}

void TestQuillexCli::errors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QVERIFY(QDir(Folder->path()).mkpath(QStringLiteral("folder")));
    QCOMPARE(mkfifo(QFile::encodeName(Folder->filePath(QStringLiteral("fifo"))).constData(), 0600),
             0);
    for (QString& argument : arguments) {
        if (argument.endsWith(QStringLiteral(".txt")) || argument == QStringLiteral("folder") ||
            argument == QStringLiteral("fifo"))
            argument = Folder->filePath(argument);
    }
    const TRun run = Run(arguments);
    QCOMPARE(run.Exit, 2);
    QVERIFY2(OneErrorLine(run) && run.Err.contains(error), qPrintable(run.Err));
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

void TestQuillexCli::insideAPedalDrive_data() {
    QTest::addColumn<QString>("where");
    QTest::addRow("its top folder") << "";
    QTest::addRow("its active folder") << "active";
    QTest::addRow("a folder below it") << "Logs/old";
}

// Every command finds the drive the working folder is on, set included.
void TestQuillexCli::insideAPedalDrive() {
    QFETCH(QString, where);
    const QString drive = Folder->filePath(QStringLiteral("TD3"));
    const QString pedals = drive + QStringLiteral("/active/pedals.txt");
    QVERIFY(QDir().mkpath(drive + QStringLiteral("/active")));
    QVERIFY(QDir().mkpath(drive + QStringLiteral("/Logs/old")));
    WriteAll(pedals, Clean);
    const QString work = where.isEmpty() ? drive : drive + u'/' + where;

    const TRun shown = Run({QStringLiteral("show")}, work);
    QCOMPARE(shown.Exit, 0);
    QVERIFY(shown.Out.startsWith(QStringLiteral("lpedal\tsingle\t[escape]\n")));
    const TRun checked = Run({QStringLiteral("check")}, work);
    QCOMPARE(checked.Exit, 0);
    QVERIFY2(checked.Out.startsWith(pedals + QStringLiteral(": nothing to report")),
             qPrintable(checked.Out));
    const TRun set =
        Run({QStringLiteral("set"), QStringLiteral("jack1"), QStringLiteral("[a]")}, work);
    QCOMPARE(set.Exit, 0);
    QCOMPARE(Run({QStringLiteral("get"), QStringLiteral("jack1")}, work).Out,
             QStringLiteral("[a]\n"));
    QVERIFY(ReadAll(pedals).endsWith("\n[jack1]>[a]\n"));
}

void TestQuillexCli::outsideAnyDrive_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");
    QTest::addRow("set") << QStringList{"set", "jack1", "[a]"} << "quillex-cli set FILE INPUT TEXT";
    QTest::addRow("get") << QStringList{"get", "jack1"} << "quillex-cli get FILE INPUT";
    QTest::addRow("show") << QStringList{"show"} << "quillex-cli show FILE";
    QTest::addRow("check") << QStringList{"check"} << "quillex-cli check FILE";
}

// Without a file and on no drive: said so, with how to name the file, and
// nothing written.
void TestQuillexCli::outsideAnyDrive() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    const QString work = Folder->filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    const TRun run = Run(arguments, work);
    if (run.Err.contains(QStringLiteral("several pedal drives")) || run.Exit == 0)
        QSKIP("this machine has a pedal drive mounted");
    QCOMPARE(run.Exit, 2);
    QCOMPARE(run.Err, QStringLiteral("quillex-cli: no pedal drive found: none is mounted, and the "
                                     "working folder is not on one; name the file: ") +
                          usage + u'\n');
    QVERIFY(run.Out.isEmpty());
    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// Whatever the window saved (lines of one input repeated, notes, line ends
// of another system read before), the command line goes on from it.
void TestQuillexCli::setOnFilesTheProgramSaved() {
    const TKeyService keys;
    QRandomGenerator random(34);
    const QByteArray notes[] = {"# notes", "", "note: keep me", " [lpedal]>[a]", "{jack9}>{b}"};
    // Nothing else writes the files here: this process's own load and save
    // need not wait for a writer.
    SetPauseForOthers([](int) {});
    const auto restore = qScopeGuard([] { SetPauseForOthers({}); });
    for (int round = 0; round < 15; ++round) {
        QByteArray before;
        for (TPedalInput input : PedalInputs) {
            for (int line = random.bounded(3); line > 0; --line)
                before += TFileService::BuildPedalLine({QStringLiteral("[a]"), false}, input) +
                          (random.bounded(2) ? "\r\n" : "\n");
            before += notes[random.bounded(5)] + '\n';
        }
        WriteAll(Path, before);
        TConfiguration document(keys);
        QString error;
        QCOMPARE(document.Load(Path, error), TConfiguration::TLoad::Loaded);
        for (TPedalInput input : PedalInputs) {
            document.InputList(input) =
                RandomKeyList(keys, random, {.SingleOdds = 3, .MaxCount = 6, .AsTyped = true});
            if (random.bounded(2))
                document.MarkChanged(input);
        }
        QVERIFY2(document.Save(error), qPrintable(error));
        const QByteArray saved = ReadAll(Path);

        const TRun run = Run({QStringLiteral("set"), Path, QStringLiteral("jack2"),
                              QStringLiteral("{-shift}{h}{+shift}{i}")});
        QVERIFY2(run.Exit == 0, qPrintable(run.Err + QString::fromUtf8(saved)));
        // Nothing to report but the notes that look like input lines.
        const TRun checked = Run({QStringLiteral("check"), Path});
        for (const QString& line : checked.Out.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(line.contains(QStringLiteral("nothing to report")) ||
                         line.contains(QStringLiteral("saving keeps it as it is")),
                     qPrintable(line));
        QCOMPARE(Run({QStringLiteral("get"), Path, QStringLiteral("jack2")}).Out,
                 QStringLiteral("{-shift}{h}{+shift}{i}\n"));
    }
}

void TestQuillexCli::setOnTheSavedCorpus_data() {
    QTest::addColumn<QString>("name");
    const QDir corpus(QStringLiteral(QUILLEX_TEST_DATA "/saved_by_quillex"));
    const QStringList names = corpus.entryList({QStringLiteral("*.txt")}, QDir::Files);
    QVERIFY(names.size() >= 10);
    for (const QString& name : names)
        QTest::addRow("%s", qPrintable(name)) << corpus.filePath(name);
}

// Every file the program's own Save wrote: check finds nothing that saving
// changes, and set writes what the editor's Save writes.
void TestQuillexCli::setOnTheSavedCorpus() {
    QFETCH(QString, name);
    const QByteArray saved = ReadAll(name);
    WriteAll(Path, saved);
    const TRun checked = Run({QStringLiteral("check"), Path});
    QVERIFY2(checked.Exit == 0 || !checked.Out.contains(QStringLiteral("saving writes")),
             qPrintable(checked.Out));
    const QString text = QStringLiteral("{-shift}{h}{+shift}{i}");
    const TRun run = Run({QStringLiteral("set"), Path, QStringLiteral("jack2"), text});
    QVERIFY2(run.Exit == 0, qPrintable(run.Err));

    // What the editor's Save writes of the same change.
    SetPauseForOthers([](int) {});
    const auto restore = qScopeGuard([] { SetPauseForOthers({}); });
    const QString editor = Folder->filePath(QStringLiteral("editor.txt"));
    WriteAll(editor, saved);
    const TKeyService keys;
    TConfiguration document(keys);
    QString error;
    QCOMPARE(document.Load(editor, error), TConfiguration::TLoad::Loaded);
    keys.LoadKeyList(document.InputList(TPedalInput::jack2), {text, true});
    document.MarkChanged(TPedalInput::jack2);
    QVERIFY2(document.Save(error), qPrintable(error));
    QCOMPARE(ReadAll(Path), ReadAll(editor));
}

// Two at the same moment, on different inputs: both say they wrote, and both
// did; a change is never lost while its set says it was made.
void TestQuillexCli::twoSetsAtOnceLoseNothing() {
    for (int round = 0; round < 10; ++round) {
        WriteAll(Path, Clean);
        QProcess first;
        QProcess second;
        first.start(QStringLiteral(QUILLEX_CLI),
                    {QStringLiteral("set"), Path, QStringLiteral("jack1"), QStringLiteral("[a]")});
        second.start(QStringLiteral(QUILLEX_CLI),
                     {QStringLiteral("set"), Path, QStringLiteral("jack2"), QStringLiteral("[b]")});
        const TRun one = Finished(first);
        const TRun two = Finished(second);
        QVERIFY2(one.Exit == 0 && two.Exit == 0, qPrintable(one.Err + two.Err));
        const QByteArray after = ReadAll(Path);
        QVERIFY2(after.contains("\n[jack1]>[a]\n") && after.contains("\n[jack2]>[b]\n"),
                 after.constData());
    }
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestQuillexCli)
#include "tst_quillex_cli.moc"
