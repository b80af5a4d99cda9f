#include "config/u_file_service.h"
#include "config/u_log_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "file_contents.h"

#include <sys/stat.h>

#include "file_size_limit.h"

using TPedals = QList<TPedalText>;
// Needed for these types to travel through test data columns. With the element type declared,
// QList<TPedalText> can be used as a column as well.
Q_DECLARE_METATYPE(TPedalText)
Q_DECLARE_METATYPE(TChangedInputs)

namespace {

// Copies the service's range into a list, so that QCOMPARE can set it against a row's expected
// list.
TPedals PedalsOf(const TFileService& service) {
    return TPedals(service.Pedals().begin(), service.Pedals().end());
}

// One default entry for each input, which is what an input that no line names is expected to have.
TPedals EmptyPedals() {
    return TPedals(PedalInputCount);
}

// Takes the list by value and returns the changed copy, so calls can be nested and the caller's
// list stays as it was. The position in the list is the enumerator's value less one.
TPedals With(TPedals pedals, TPedalInput input, const QString& text, bool isMacro) {
    pedals[static_cast<int>(input) - 1] = {text, isMacro};
    return pedals;
}

// driveRoot must end with a separator, since "Logs" is appended as is. A missing Logs folder gives
// an empty list, so the result also serves to show that nothing was reported.
QStringList LogReports(const QString& driveRoot) {
    return QDir(driveRoot + QStringLiteral("Logs")).entryList(QDir::Files);
}

} // namespace

class TestFileService : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so no row
    // sees files left by another.
    void init();
    void cleanup();

    void splitLines_data();
    void splitLines();
    void load_data();
    void load();
    void loadFixtureWithCrLfAndMixedCase();
    void loadFailure_data();
    void loadFailure();
    void save_data();
    void save();
    void saveWithoutLoadedLinesWritesSevenLines();
    void loadAndSaveKeepsOtherLinesByteForByte();
    void saveFailureKeepsOldFile_data();
    void saveFailureKeepsOldFile();
    void saveOnAFullDrive();
    void saveLargerThanAConfigurationIsRefused_data();
    void saveLargerThanAConfigurationIsRefused();
    void setFile();
    void relativePathIsTheWorkingFolders();
    void isValidFollowsTheDrive();
    void linesFromElsewhereKeepTheTarget();
    void digestIsOfTheBytesReadAndWritten();
    void saveSyncsTheFolderAfterTheRename();
    void failedFolderSyncIsAFailedSave();
    void folderSyncForReal();

private:
    // Owned here and made anew for each run, because a QTemporaryDir stands for one folder during
    // its whole life; deleting it removes the folder with its content.
    QTemporaryDir* Drive = nullptr;
    // Ends with a slash; the tests append relative names to it directly.
    QString Root;
    // Copied from the locations in init(), so a later InitLocations() within a test does not
    // change it.
    QString PedalsPath;
    // Messages in the order they were reported. Comparing the whole list also proves that an error
    // was shown once and not twice.
    QStringList ErrorBoxes;
};

void TestFileService::init() {
    Drive = new QTemporaryDir;
    QVERIFY(Drive->isValid());
    Root = Drive->path() + u'/';
    // The folder must be there beforehand: a target in a folder that does not exist is refused, as
    // setFile() checks.
    QVERIFY(QDir().mkpath(Root + QStringLiteral("active")));
    // The executable need not exist. Its last four parts are dropped, which leaves the temporary
    // folder as the drive root.
    InitLocations(Root + QStringLiteral("Quillex.app/Contents/MacOS/quillex"), {});
    QCOMPARE(Locations().DriveRoot, Root);
    PedalsPath = Locations().PedalsFilePath;
    ErrorBoxes.clear();
    SetErrorBoxHandler([this](const QString& message) { ErrorBoxes.append(message); });
}

// The handler is dropped first, since it refers to this object and, in one test, to locals that
// are gone by now. Runs after a failed test as well.
void TestFileService::cleanup() {
    SetErrorBoxHandler({});
    delete Drive;
    Drive = nullptr;
}

// clang-format off
void TestFileService::splitLines_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QByteArray>>("lines");
    // Empty content has no lines at all, not one empty line, and a final line end closes the last
    // line without opening another.
    QTest::addRow("nothing") << QByteArray() << QList<QByteArray>{};
    QTest::addRow("no line end") << QByteArray("abc") << QList<QByteArray>{"abc"};
    QTest::addRow("LF") << QByteArray("a\nb\n") << QList<QByteArray>{"a", "b"};
    QTest::addRow("CR LF") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
    QTest::addRow("lone CR") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"};
    // Traced: the first CR ends "a", the second ends an empty line, LF ends "b", CR LF together
    // end an empty line, and "c" has no line end.
    QTest::addRow("mixed") << QByteArray("a\r\rb\n\r\nc") << QList<QByteArray>{"a", "", "b", "", "c"};
    // Only CR followed by LF is a pair. In the reverse order LF ends "a" and CR ends an empty
    // line.
    QTest::addRow("LF CR is two ends") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    QTest::addRow("blank lines") << QByteArray("\n\n") << QList<QByteArray>{"", ""};
}
// clang-format on

void TestFileService::splitLines() {
    QFETCH(QByteArray, content);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(SplitLines(content).ToList(), lines);
    // Read in pieces, a line end may be cut anywhere, a CR LF included.
    for (qsizetype piece = 1; piece <= 3; ++piece) {
        // The first piece takes every length from 0 to the whole content, the rest follows in
        // steps of 1 to 3 bytes. For "a\r\nb\r\n" a first piece of 2 bytes ends in CR and the next
        // begins with LF, which must still count as one line end. A length of 0 also feeds an
        // empty piece.
        for (qsizetype first = 0; first <= content.size(); ++first) {
            TLines split;
            TLineSplitter splitter(split);
            splitter.Feed(QByteArrayView(content).first(first));
            for (qsizetype at = first; at < content.size(); at += piece)
                splitter.Feed(
                    QByteArrayView(content).sliced(at).first(std::min(piece, content.size() - at)));
            // Must come after the last Feed(): a final line without a line end, such as "abc", is
            // only known to be complete here.
            splitter.Finish();
            QCOMPARE(split.ToList(), lines);
        }
    }
}

// clang-format off
void TestFileService::load_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<TPedals>("expected");
    // Counts every line, also blank ones and those that name no input, because all of them are
    // held for the next save.
    QTest::addColumn<qsizetype>("lineCount");

    const TPedals none = EmptyPedals();
    QTest::addRow("zero bytes") << QByteArray() << none << qsizetype(0);
    QTest::addRow("LF") << QByteArray("[lpedal]>[escape]\n{mpedal}>{a}{b}\n")
                        << With(With(none, TPedalInput::lpedal, "[escape]", false),
                                TPedalInput::mpedal, "{a}{b}", true)
                        << qsizetype(2);
    QTest::addRow("CR LF") << QByteArray("[jack1]>[a]\r\n{jack2}>{escape}{escape}\r\n")
                           << With(With(none, TPedalInput::jack1, "[a]", false),
                                   TPedalInput::jack2, "{escape}{escape}", true)
                           << qsizetype(2);
    // The two CRs in a row enclose a blank line, hence three lines for two inputs.
    QTest::addRow("lone CR") << QByteArray("[jack3]>[a]\r\r[jack4]>[b]")
                             << With(With(none, TPedalInput::jack3, "[a]", false),
                                     TPedalInput::jack4, "[b]", false)
                             << qsizetype(3);
    // Tags are recognised in either case, and the text is held in lower case.
    QTest::addRow("upper-case tag and text")
        << QByteArray("[LPEDAL]>[ESCAPE]") << With(none, TPedalInput::lpedal, "[escape]", false)
        << qsizetype(1);
    // Whatever single character follows the tag is skipped, so "x" does as well as ">".
    QTest::addRow("separator not examined")
        << QByteArray("[lpedal]x[escape]\n") << With(none, TPedalInput::lpedal, "[escape]", false)
        << qsizetype(1);
    // With nothing after the tag the text is empty, but the kind of bracket still decides whether
    // the input is a macro.
    QTest::addRow("tag only, tag and separator")
        << QByteArray("[lpedal]\n{jack1}>\n")
        << With(With(none, TPedalInput::lpedal, "", false), TPedalInput::jack1, "", true)
        << qsizetype(2);
    // The later line replaces the text but does not take back the macro mark set by the braces of
    // the earlier one: "b" with true.
    QTest::addRow("several lines: last text, braces stick")
        << QByteArray("{rpedal}>a\n[rpedal]>b\n") << With(none, TPedalInput::rpedal, "b", true)
        << qsizetype(2);
    // None of the five lines names an input: a space comes before the tag, jack10 is not jack1,
    // one line is blank, one is a note, and the last tag is never closed.
    QTest::addRow("other names and a tag after a space")
        << QByteArray(" [lpedal]>[a]\n[jack10]>x\n\nnote\n[lpedal\n") << none << qsizetype(5);
    // The two bytes form one UTF-8 character and are skipped together. Skipping one byte would
    // leave the other at the front of the text.
    QTest::addRow("separator of two bytes")
        << QByteArray("[lpedal]\xc3\xa9[escape]\n") << With(none, TPedalInput::lpedal, "[escape]", false)
        << qsizetype(1);
    QTest::addRow("separator of three bytes")
        << QByteArray("{rpedal}\xe2\x86\x92{a}{b}\n") << With(none, TPedalInput::rpedal, "{a}{b}", true)
        << qsizetype(1);
    // 0xE9 announces a three-byte sequence, but "{" cannot continue it. Only that byte is skipped,
    // or the text would lose its brace.
    QTest::addRow("separator a Latin-1 byte")
        << QByteArray("{jack1}\xe9{a}\n") << With(none, TPedalInput::jack1, "{a}", true)
        << qsizetype(1);
    // 0xE2 is skipped alone because its sequence is incomplete; the 0x86 left over is not valid by
    // itself and becomes U+FFFD at the start of the text.
    QTest::addRow("separator a cut sequence: one byte")
        << QByteArray("{jack3}\xe2\x86{a}\n")
        << With(none, TPedalInput::jack3, QStringLiteral(u"\ufffd{a}"), true) << qsizetype(1);
    QTest::addRow("capitals only folded in the tag")
        << QByteArray("[JACK4]\xc3\x89\xc3\x89" "A\n")
        << With(none, TPedalInput::jack4, QStringLiteral(u"\u00e9a"), false) << qsizetype(1);
    // The mark's three bytes stand before the bracket, so the tag is not at the start of the line;
    // the line is held but sets no pedal.
    QTest::addRow("byte-order mark: not an input line")
        << QByteArray("\xef\xbb\xbf[lpedal]>[a]\n") << none << qsizetype(1);
    QTest::addRow("non-ASCII text lower-cased")
        << QByteArray("[jack2]>\xc3\x89T\xc3\x89\n")
        << With(none, TPedalInput::jack2, QStringLiteral(u"\u00e9t\u00e9"), false)
        << qsizetype(1);
}
// clang-format on

void TestFileService::load() {
    QFETCH(QByteArray, content);
    QFETCH(TPedals, expected);
    QFETCH(qsizetype, lineCount);
    WriteAll(PedalsPath, content);

    TFileService service;
    // Starts with a text, so the comparison after the load proves that success clears it.
    QString error = QStringLiteral("stale");
    service.LoadFile(PedalsPath, error);
    QCOMPARE(error, QString());
    QCOMPARE(PedalsOf(service), expected);
    QCOMPARE(service.Lines().Count(), lineCount);
    for (const QByteArrayView line : service.Lines())
        QVERIFY(!line.contains('\r') && !line.contains('\n'));
    QCOMPARE(service.GetFullPath(), PedalsPath);
    QVERIFY(service.IsValid());
    QVERIFY(ErrorBoxes.isEmpty());
}

// Covers repeated inputs in a file with CR LF ends: the last text counts, and rpedal remains a
// macro although its final text is in square brackets. The held lines keep the capitals of the
// file, while the pedal texts are lower-cased.
void TestFileService::loadFixtureWithCrLfAndMixedCase() {
    TFileService service;
    QString error;
    service.LoadFile(QStringLiteral(QUILLEX_TEST_DATA "/crlf_mixed_case_repeated.txt"), error);
    QCOMPARE(error, QString());
    TPedals expected = With(EmptyPedals(), TPedalInput::lpedal, "[f1]", false);
    expected = With(expected, TPedalInput::rpedal, "[c]", true);
    QCOMPARE(PedalsOf(service), expected);
    QCOMPARE(service.Lines().Count(), 5);
    QCOMPARE(service.Lines().ToList()[0], QByteArray("[LPEDAL]X[ESCAPE]"));
}

// clang-format off
void TestFileService::loadFailure_data() {
    // name is relative to the drive root, why is a part of the message, and kind is the class
    // named in the log report.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("kind");
    QTest::addRow("missing file") << QStringLiteral("active/missing.txt")
                                  << QStringLiteral("No such file or directory") << "OpenError";
    QTest::addRow("folder in place of the file")
        << QStringLiteral("active/folder.txt") << QStringLiteral("not a regular file")
        << "OpenError";
    // Opening a pipe for reading normally waits until somebody writes to it, so a load that did
    // not refuse it could hang.
    QTest::addRow("pipe") << QStringLiteral("active/fifo.txt") << QStringLiteral("not a regular file")
                          << "OpenError";
    // Reading from this device never reaches an end, so the refusal has to rest on the kind of
    // file, not on its size or content.
    QTest::addRow("link to an endless device") << QStringLiteral("active/zero.txt")
                                               << QStringLiteral("not a regular file") << "OpenError";
    QTest::addRow("larger than 64 MiB") << QStringLiteral("active/huge.txt")
                                        << QStringLiteral("larger than 64 MiB") << "ResourceError";
}
// clang-format on

void TestFileService::loadFailure() {
    QFETCH(QString, name);
    QFETCH(QString, why);
    QFETCH(QString, kind);
    // All the obstacles are set up for every row and the row picks one by name; only missing.txt
    // is never created.
    QVERIFY(QDir().mkpath(Root + QStringLiteral("active/folder.txt")));
    QCOMPARE(mkfifo(QFile::encodeName(Root + QStringLiteral("active/fifo.txt")).constData(), 0600),
             0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), Root + QStringLiteral("active/zero.txt")));
    {
        // Sparse: takes no room on the drive.
        QFile huge(Root + QStringLiteral("active/huge.txt"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // One byte above the limit.
        QVERIFY(huge.resize(MaxConfigurationBytes + 1));
    }
    WriteAll(PedalsPath, "[lpedal]>[escape]\nnote\n");

    TFileService service;
    QString error;
    // A good load comes first, so that there is something the failing load could damage.
    service.LoadFile(PedalsPath, error);
    QCOMPARE(error, QString());
    QVERIFY(!service.LoadFailed());

    const QString path = Root + name;
    service.LoadFile(path, error);
    QVERIFY2(error.startsWith(QStringLiteral("Error loading file: ") + path + QStringLiteral(", ")),
             qPrintable(error));
    QVERIFY2(error.contains(why), qPrintable(error));
    // The path moves on to the file that failed while pedals and lines stay those of the earlier
    // one. LoadFailed() is the mark that the two do not belong together.
    QCOMPARE(service.GetFullPath(), path);
    QVERIFY(service.LoadFailed());
    QCOMPARE(service.Pedal(TPedalInput::lpedal).Text, QStringLiteral("[escape]"));
    // What is held is still the configuration on screen, not part of the other file.
    QCOMPARE(service.Lines().Bytes(), QByteArray("[lpedal]>[escape]\nnote\n"));
    QCOMPARE(ErrorBoxes, QStringList{error});

    const QStringList reports = LogReports(Root);
    QCOMPARE(reports.size(), 1);
    const QByteArray report = ReadAll(Root + QStringLiteral("Logs/") + reports[0]);
    // The report's first line is the very message that was shown, so the two can be matched.
    QVERIFY(report.startsWith(QByteArray(error.toUtf8() + '\n')));
    QVERIFY(report.contains(QByteArray("Exception class  : " + kind.toUtf8() + '\n')));

    // Loading it again once it is right clears the mark.
    service.LoadFile(PedalsPath, error);
    QVERIFY(!service.LoadFailed());
}

// clang-format off
void TestFileService::save_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<TPedals>("pedals");
    QTest::addColumn<TChangedInputs>("changed");
    QTest::addColumn<QByteArray>("after");

    // Shared by the rows: lpedal is a macro, rpedal and jack4 have plain texts, and the other four
    // inputs are empty.
    TPedals edited = With(EmptyPedals(), TPedalInput::lpedal, "{a}", true);
    edited = With(edited, TPedalInput::rpedal, "[b]", false);
    edited = With(edited, TPedalInput::jack4, "[c]", false);

    // The flags follow the order lpedal, mpedal, rpedal, jack1 to jack4. A file without lines gets
    // all seven inputs, flagged or not: mpedal is false here and is still written.
    QTest::addRow("zero-byte file gets seven lines")
        << QByteArray() << edited << TChangedInputs{true, false, true, false, false, false, true}
        << QByteArray("{lpedal}>{a}\n[mpedal]>\n[rpedal]>[b]\n[jack1]>\n[jack2]>\n"
                      "[jack3]>\n[jack4]>[c]\n");
    // Only a tag at the very start of a line makes it an input line, so " [lpedal]>y" and
    // "[jack10]>x" survive. A rewritten line gets a lower-case tag, the bracket kind of the pedal
    // and ">" whatever stood there before. jack4 has a text but neither a line nor a flag, so it
    // does not appear.
    QTest::addRow("rewritten in place, other lines kept")
        << QByteArray("note\n[RPEDAL]x[OLD]\n\n[jack10]>x\n [lpedal]>y\n[lpedal]>[old]\n")
        << edited << TChangedInputs{}
        << QByteArray("note\n[rpedal]>[b]\n\n[jack10]>x\n [lpedal]>y\n{lpedal}>{a}\n");
    QTest::addRow("input without a line stays without one")
        << QByteArray("[lpedal]>[x]\n[rpedal]>[y]\n") << edited << TChangedInputs{}
        << QByteArray("{lpedal}>{a}\n[rpedal]>[b]\n");
    // rpedal is flagged too but has a line, so it is replaced there and not appended again. mpedal
    // is flagged with an empty text and still gets a line. "note" had no line end and gets one,
    // otherwise the first appended line would run into it.
    QTest::addRow("changed inputs without a line appended in input order")
        << QByteArray("[rpedal]>[y]\nnote") << edited
        << TChangedInputs{true, true, true, false, false, false, true}
        << QByteArray("[rpedal]>[b]\nnote\n{lpedal}>{a}\n[mpedal]>\n[jack4]>[c]\n");
    // Both lines receive the same text, so a reload gives the same pedal whichever of them counts.
    // TChangedInputs{true} flags lpedal only.
    QTest::addRow("two lines of one input both replaced")
        << QByteArray("[lpedal]>[x]\nnote\n{lpedal}>{y}\n") << edited << TChangedInputs{true}
        << QByteArray("{lpedal}>{a}\nnote\n{lpedal}>{a}\n");
    // A save ends every line with LF, also the lines it otherwise keeps and a last line that had
    // no end.
    QTest::addRow("CR LF and a missing final line end")
        << QByteArray("[rpedal]>[x]\r\nnote\r\n[jack4]>[y]") << edited << TChangedInputs{}
        << QByteArray("[rpedal]>[b]\nnote\n[jack4]>[c]\n");
}
// clang-format on

void TestFileService::save() {
    QFETCH(QByteArray, before);
    QFETCH(TPedals, pedals);
    QFETCH(TChangedInputs, changed);
    QFETCH(QByteArray, after);
    WriteAll(PedalsPath, before);

    TFileService service;
    QString error;
    service.LoadFile(PedalsPath, error);
    QCOMPARE(error, QString());
    // The pedals are set after the load, because loading replaces them with what the file says.
    for (TPedalInput input : PedalInputs)
        service.SetPedal(input, pedals[InputIndex(input)]);
    // Marks the file as new, so the check after the save shows that a successful save takes the
    // mark away.
    service.StartNew();
    QVERIFY(service.SaveFile(error, changed));
    QCOMPARE(error, QString());
    QCOMPARE(ReadAll(PedalsPath), after);
    QVERIFY(!service.IsNewFile());
    // The held lines are now those just written, so a second save starts from them and not from
    // the old content.
    QCOMPARE(service.Lines().Bytes(), after);
    QVERIFY(LogReports(Root).isEmpty());
}

// No load takes place: SetFile() only chooses the target, which counts as new because no file is
// there. With no lines held, a save writes all seven inputs, as for an empty file.
void TestFileService::saveWithoutLoadedLinesWritesSevenLines() {
    TFileService service;
    QVERIFY(service.SetFile(PedalsPath));
    QVERIFY(service.IsNewFile());
    QString error;
    QVERIFY(service.SaveFile(error));
    QCOMPARE(
        ReadAll(PedalsPath),
        QByteArray("[lpedal]>\n[mpedal]>\n[rpedal]>\n[jack1]>\n[jack2]>\n[jack3]>\n[jack4]>\n"));
}

// A save composes input lines anew even when nothing was changed, so the fixture has to hold them
// in the form a save writes; only then can the whole file be compared byte for byte.
void TestFileService::loadAndSaveKeepsOtherLinesByteForByte() {
    const QByteArray original =
        ReadAll(QStringLiteral(QUILLEX_TEST_DATA "/notes_kept_byte_for_byte.txt"));
    QVERIFY(!original.isEmpty());
    WriteAll(PedalsPath, original);

    TFileService service;
    QString error;
    service.LoadFile(PedalsPath, error);
    QCOMPARE(error, QString());
    QVERIFY(service.SaveFile(error));
    QCOMPARE(ReadAll(PedalsPath), original);
}

// clang-format off
void TestFileService::saveFailureKeepsOldFile_data() {
    // Two points of failure: with a full drive the write starts and breaks off, and with the
    // folder gone there is nowhere to write.
    QTest::addColumn<bool>("fullDrive");
    QTest::addRow("drive full while writing") << true;
    QTest::addRow("folder gone") << false;
}
// clang-format on

void TestFileService::saveFailureKeepsOldFile() {
    QFETCH(bool, fullDrive);
    // Large enough that the write cannot fit under the limit below.
    const QByteArray original = "[lpedal]>[escape]\n" + QByteArray(64 * 1024, 'n') + "\n";
    QString path = PedalsPath;
    // A folder of its own is used, so that removing it leaves the drive root in place and the log
    // report can still be written there.
    if (!fullDrive) {
        QVERIFY(QDir().mkpath(Root + QStringLiteral("gone")));
        path = Root + QStringLiteral("gone/pedals.txt");
    }
    WriteAll(path, original);

    TFileService service;
    QString error;
    service.LoadFile(path, error);
    QCOMPARE(error, QString());
    service.SetPedal(TPedalInput::lpedal, {QStringLiteral("[f1]"), false});

    // While the error box is open the half-written file must be gone already.
    QStringList filesWhileBoxOpen;
    // Takes the place of the handler from init(), so it has to fill ErrorBoxes itself. It refers
    // to locals of this test and is replaced by cleanup() once they are gone.
    SetErrorBoxHandler([&](const QString& message) {
        ErrorBoxes.append(message);
        filesWhileBoxOpen = QDir(Root + QStringLiteral("active")).entryList(QDir::Files);
    });
    bool saved = true;
    if (fullDrive) {
        // 16 KiB against a little over 64 KiB of content: the write breaks off part of the way,
        // while the short log report still fits. The object is confined to this block, so the
        // checks below run without it.
        TFileSizeLimit limit(16 * 1024);
        saved = service.SaveFile(error);
    } else {
        QVERIFY(QDir(Root + QStringLiteral("gone")).removeRecursively());
        saved = service.SaveFile(error);
    }
    QVERIFY(!saved);
    QVERIFY2(error.startsWith(QStringLiteral("Error saving file: ") + path + QStringLiteral(", ")),
             qPrintable(error));
    QCOMPARE(ErrorBoxes, QStringList{error});
    // The failed save must not alter the mark: the file was loaded, so it is not new.
    QVERIFY(!service.IsNewFile());
    // With the folder removed there is no old file left to compare, so these checks are for the
    // full drive only.
    if (fullDrive) {
        QCOMPARE(ReadAll(path), original);
        QCOMPARE(filesWhileBoxOpen, QStringList{QStringLiteral("pedals.txt")});
        QCOMPARE(QDir(Root + QStringLiteral("active")).entryList(QDir::Files),
                 QStringList{QStringLiteral("pedals.txt")});
        // The cause of the failing write, not what closing the file said after it.
        QVERIFY2(error.endsWith(QStringLiteral("File too large")), qPrintable(error));
    }
    const QStringList reports = LogReports(Root);
    QCOMPARE(reports.size(), 1);
    const QByteArray report = ReadAll(Root + QStringLiteral("Logs/") + reports[0]);
    QVERIFY(report.startsWith(error.toUtf8()));
    // Either text would mean that the cause was asked for when the file no longer held it, for
    // instance after a reset.
    QVERIFY2(!report.contains("NoError") && !report.contains("Unknown error"), report.constData());
}

void TestFileService::saveLargerThanAConfigurationIsRefused_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("saved");
    // 1 MB on each of jack 2's lines: 70 of them would pass 64 MiB.
    QTest::addRow("63 lines, written") << 63 << true;
    QTest::addRow("70 lines, refused") << 70 << false;
}

// Every line of an input is written with its text: a file of many lines of
// one input with a long macro would grow past what any load reads back. It
// is refused whole, before anything is built or written.
void TestFileService::saveLargerThanAConfigurationIsRefused() {
    QFETCH(int, lines);
    QFETCH(bool, saved);
    QByteArray original = "# notes\n[lpedal]>[escape]\n";
    for (int i = 0; i < lines; ++i)
        original += "{jack2}>{a}\n";
    WriteAll(PedalsPath, original);
    TFileService service;
    QString error;
    service.LoadFile(PedalsPath, error);
    QCOMPARE(error, QString());
    QString macro;
    while (macro.size() < 1024 * 1024)
        macro += QStringLiteral("{a}");
    service.SetPedal(TPedalInput::jack2, {macro, true});

    QCOMPARE(service.SaveFile(error), saved);
    if (saved) {
        QCOMPARE(error, QString());
        QCOMPARE(service.Lines().Count(), lines + 2);
        QCOMPARE(ReadAll(PedalsPath).size(), service.Lines().Bytes().size());
        return;
    }
    QCOMPARE(error, QStringLiteral("Error saving file: ") + PedalsPath +
                        QStringLiteral(", every line of an input is written with its whole text, "
                                       "and those of jack2 would make the file larger than 64 "
                                       "MiB, the most a pedal configuration may hold; nothing "
                                       "was written"));
    QCOMPARE(ReadAll(PedalsPath), original);
    QCOMPARE(service.Lines().Bytes(), original);
    QCOMPARE(ErrorBoxes, QStringList{error});
    QCOMPARE(LogReports(Root).size(), 1);
}

// A real full drive: a small memory file system, when this machine lets the
// test mount one.
void TestFileService::saveOnAFullDrive() {
    // Declared before the unmount guard, so it is destroyed after it: the file system is detached
    // before the folder is removed.
    QTemporaryDir mountPoint;
    const QString drive = mountPoint.path();
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=256k"), QStringLiteral("tmpfs"), drive}) != 0)
        QSKIP("no tmpfs can be mounted here");
    // Set up only once the mount has succeeded, and run on every way out, including a failed
    // check. The option -l detaches the file system even if something still has it in use.
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), drive});
    });
    // Moves the drive root to the mounted file system, so the log report also has to find room
    // there. The init() before the next test sets the locations again.
    InitLocations(drive + QStringLiteral("/Quillex.app/Contents/MacOS/quillex"), {});
    QVERIFY(QDir().mkpath(drive + QStringLiteral("/active")));
    const QString path = drive + QStringLiteral("/active/pedals.txt");
    // More than half the drive: the new copy cannot fit beside the old one.
    const QByteArray original = "[lpedal]>[escape]\n" + QByteArray(150 * 1024, 'n') + "\n";
    WriteAll(path, original);

    TFileService service;
    QString error;
    service.LoadFile(path, error);
    QCOMPARE(error, QString());
    service.SetPedal(TPedalInput::lpedal, {QStringLiteral("[f1]"), false});
    QVERIFY(!service.SaveFile(error));
    QVERIFY2(error.endsWith(QStringLiteral("No space left on device")), qPrintable(error));
    QCOMPARE(ReadAll(path), original);
    QCOMPARE(QDir(drive + QStringLiteral("/active")).entryList(QDir::Files),
             QStringList{QStringLiteral("pedals.txt")});

    // The report goes to the same full drive. There is room for it once the partial copy has been
    // removed: the old file takes about 150 of 256 KiB.
    const QStringList reports = QDir(drive + QStringLiteral("/Logs")).entryList(QDir::Files);
    QCOMPARE(reports.size(), 1);
    const QByteArray report = ReadAll(drive + QStringLiteral("/Logs/") + reports[0]);
    QVERIFY(report.startsWith(error.toUtf8()));
    QVERIFY(report.contains("Exception message: No space left on device\n"));
    QVERIFY2(report.contains("Exception class  : ResourceError\n"), report.constData());
}

void TestFileService::setFile() {
    TFileService service;
    // A refused target leaves the service as it was, with no path and no new mark.
    QVERIFY(!service.SetFile(QString()));
    QVERIFY(!service.SetFile(Root + QStringLiteral("nowhere/pedals.txt")));
    QCOMPARE(service.GetFullPath(), QString());
    QVERIFY(!service.IsNewFile());

    WriteAll(PedalsPath, "[lpedal]>[a]\n");
    QVERIFY(service.SetFile(PedalsPath));
    QCOMPARE(service.GetFullPath(), Root + QStringLiteral("active/pedals.txt"));
    QVERIFY(!service.IsNewFile());

    // A name that does not exist yet is accepted if its folder does, and this is what makes the
    // file new. An existing file, as above, is not.
    QVERIFY(service.SetFile(Root + QStringLiteral("active/other.txt")));
    QVERIFY(service.IsNewFile());
    QCOMPARE(service.GetFullPath(), Root + QStringLiteral("active/other.txt"));
}

// As CheckFileExists takes a relative path, so do loading and saving: in the
// working folder, not at the top of the file system.
void TestFileService::relativePathIsTheWorkingFolders() {
    const QString work = Root + QStringLiteral("active");
    WriteAll(PedalsPath, "[lpedal]>[escape]\n");
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    // The working folder belongs to the whole process. The guard also puts it back before
    // cleanup() removes the folder it points to.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });

    TFileService service;
    QString error;
    QVERIFY(TFileService::CheckFileExists(QStringLiteral("pedals.txt")));
    service.LoadFile(QStringLiteral("pedals.txt"), error);
    QCOMPARE(error, QString());
    // The path is held in absolute form, so a later change of the working folder does not move the
    // target.
    QCOMPARE(service.GetFullPath(), PedalsPath);
    QCOMPARE(service.Pedal(TPedalInput::lpedal).Text, QStringLiteral("[escape]"));

    // Changing the target keeps the loaded lines, so the save below writes the same content under
    // the new name.
    QVERIFY(service.SetFile(QStringLiteral("copy.txt")));
    QVERIFY(service.IsNewFile());
    QCOMPARE(service.GetFullPath(), work + QStringLiteral("/copy.txt"));
    QVERIFY(service.SaveFile(error));
    QCOMPARE(ReadAll(work + QStringLiteral("/copy.txt")), QByteArray("[lpedal]>[escape]\n"));
    QVERIFY(!service.SetFile(QStringLiteral("nowhere/copy.txt")));

    // A failure names the path as given and reports on the drive.
    QVERIFY(QDir().mkpath(work + QStringLiteral("/folder.txt")));
    service.LoadFile(QStringLiteral("folder.txt"), error);
    QVERIFY2(error.startsWith(QStringLiteral("Error loading file: folder.txt, not a regular file")),
             qPrintable(error));
    QCOMPARE(service.GetFullPath(), work + QStringLiteral("/folder.txt"));
    QCOMPARE(ErrorBoxes, QStringList{error});
    QCOMPARE(LogReports(Root).size(), 1);
}

// IsValid() looks at the drive on each call, so removing the file turns it false without another
// load. StartNew() makes it true again although there is no file, since a new configuration does
// not have one yet.
void TestFileService::isValidFollowsTheDrive() {
    TFileService service;
    QVERIFY(!service.IsValid());
    QVERIFY(!TFileService::CheckFileExists(QString()));
    QVERIFY(!TFileService::CheckFileExists(PedalsPath));

    WriteAll(PedalsPath, "");
    QVERIFY(TFileService::CheckFileExists(PedalsPath));
    QString error;
    service.LoadFile(PedalsPath, error);
    QVERIFY(service.IsValid());
    QVERIFY(QFile::remove(PedalsPath));
    QVERIFY(!service.IsValid());
    service.StartNew();
    QVERIFY(service.IsValid());
}

// Lines given rather than read (a text from the command line) are read as a
// file's would be; the target stays, and a save writes them there.
void TestFileService::linesFromElsewhereKeepTheTarget() {
    WriteAll(PedalsPath, "[lpedal]>[a]\n");
    TFileService service;
    QString error;
    service.LoadFile(PedalsPath, error);
    QCOMPARE(error, QString());

    // Line ends are dropped in splitting, so the held bytes come back with LF, but the capitals
    // stay. They disappear only in the saved file, where the input line is composed from the
    // pedal's lower-case text.
    service.LoadLines(SplitLines("note\r\n{JACK2}>{B}\n"));
    QCOMPARE(PedalsOf(service), With(EmptyPedals(), TPedalInput::jack2, "{b}", true));
    QCOMPARE(service.Lines().Bytes(), QByteArray("note\n{JACK2}>{B}\n"));
    QCOMPARE(service.GetFullPath(), PedalsPath);
    QVERIFY(!service.IsNewFile());
    QVERIFY(service.SaveFile(error));
    QCOMPARE(ReadAll(PedalsPath), QByteArray("note\n{jack2}>{b}\n"));
}

// What the file holds is known by its fingerprint, from a load (CR LF and
// all, not the lines as split) and from a save; a target chosen rather than
// read has none.
void TestFileService::digestIsOfTheBytesReadAndWritten() {
    const QByteArray original = "# notes\r\n[LPEDAL]>[ESCAPE]\r\n";
    WriteAll(PedalsPath, original);
    TFileService service;
    QString error;
    QCOMPARE(service.Digest(), QByteArray());
    service.LoadFile(PedalsPath, error);
    QCOMPARE(service.Digest(), ContentDigest(original));
    QVERIFY(service.SaveFile(error));
    QCOMPARE(service.Digest(), ContentDigest(ReadAll(PedalsPath)));
    QVERIFY(service.Digest() != ContentDigest(original));
}

// The folder is synced once the new file has its name: not before the
// rename (the new name would still be only in the cache), and for the folder
// that holds the file.
void TestFileService::saveSyncsTheFolderAfterTheRename() {
    WriteAll(PedalsPath, "[lpedal]>[a]\n");
    QStringList synced;
    QByteArray heldWhenSynced;
    QStringList entriesWhenSynced;
    // Stands in for the real sync and looks at the folder at the moment it is called; std::nullopt
    // reports success. Finding the new content and only pedals.txt proves that the rename is over
    // and no partial file is left.
    SetFolderSync([&](const QString& folder) -> std::optional<TFailure> {
        synced.append(folder);
        heldWhenSynced = ReadAll(PedalsPath);
        entriesWhenSynced = QDir(folder).entryList(QDir::Files);
        return std::nullopt;
    });
    // An empty function brings back the real step. Without it, later saves would call a lambda
    // whose captured locals no longer exist.
    const auto restore = qScopeGuard([] { SetFolderSync({}); });
    TFileService service;
    QString error;
    service.LoadFile(PedalsPath, error);
    service.SetPedal(TPedalInput::lpedal, {QStringLiteral("[b]"), false});
    QVERIFY(service.SaveFile(error));
    QCOMPARE(synced, QStringList{Root + QStringLiteral("active/")});
    QCOMPARE(heldWhenSynced, QByteArray("[lpedal]>[b]\n"));
    QCOMPARE(entriesWhenSynced, QStringList{QStringLiteral("pedals.txt")});

    // A save that fails before the rename has nothing to sync.
    synced.clear();
    QVERIFY(QFile::remove(PedalsPath));
    // A folder now has the name of the target, and a file cannot be renamed over a folder, so the
    // save must fail before the sync.
    QVERIFY(QDir().mkpath(PedalsPath));
    QVERIFY(!service.SaveFile(error));
    QCOMPARE(synced, QStringList());
}

void TestFileService::failedFolderSyncIsAFailedSave() {
    WriteAll(PedalsPath, "[lpedal]>[a]\n");
    SetFolderSync([](const QString& folder) -> std::optional<TFailure> {
        return TFailure{QStringLiteral("SyncError"),
                        folder + QStringLiteral(": Input/output error")};
    });
    const auto restore = qScopeGuard([] { SetFolderSync({}); });
    TFileService service;
    QString error;
    service.LoadFile(PedalsPath, error);
    service.StartNew(); // kept, as after any failed save
    service.SetPedal(TPedalInput::lpedal, {QStringLiteral("[b]"), false});
    QVERIFY(!service.SaveFile(error));
    QCOMPARE(error, QStringLiteral("Error saving file: ") + PedalsPath + QStringLiteral(", ") +
                        Root + QStringLiteral("active/: Input/output error"));
    QCOMPARE(ErrorBoxes, QStringList{error});
    QCOMPARE(LogReports(Root).size(), 1);
    QVERIFY(ReadAll(Root + QStringLiteral("Logs/") + LogReports(Root)[0])
                .contains("Exception class  : SyncError\n"));
    QVERIFY(service.IsNewFile());
    // The new content is in place all the same, and known as this program's.
    QCOMPARE(ReadAll(PedalsPath), QByteArray("[lpedal]>[b]\n"));
    QCOMPARE(service.Digest(), ContentDigest("[lpedal]>[b]\n"));
}

// The real step, on a real folder: it succeeds there, and fails with its own
// text where there is no folder.
void TestFileService::folderSyncForReal() {
    // An empty optional means success. The saves further down run with the real step too, since no
    // hook is set here.
    QCOMPARE(SyncFolder(Root + QStringLiteral("active/")).has_value(), false);
    WriteAll(PedalsPath, "[lpedal]>[a]\n");
    TFileService service;
    QString error;
    service.LoadFile(PedalsPath, error);
    QVERIFY(service.SaveFile(error));
    QCOMPARE(error, QString());

    // A folder that cannot be opened comes back as a value with class and text, in the form that
    // the save puts into its message and the log report.
    const std::optional<TFailure> missing = SyncFolder(Root + QStringLiteral("nowhere/"));
    QVERIFY(missing);
    QCOMPARE(missing->ClassName, QStringLiteral("SyncError"));
    QCOMPARE(missing->Message, QStringLiteral("the folder ") + Root +
                                   QStringLiteral("nowhere/ could not be synced to the drive: No "
                                                  "such file or directory"));
}

// No window system is needed: error boxes go to the handler set in init().
QTEST_GUILESS_MAIN(TestFileService)
#include "tst_u_file_service.moc"
