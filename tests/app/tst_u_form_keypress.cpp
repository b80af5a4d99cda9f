#include "app/u_form_keypress.h"
#include "config/u_configuration.h"
#include "keys/u_key_service.h"
#include "support/dialog_icons.h"

#include "dialog_answerer.h"
#include "test_drive.h"
#include "url_catcher.h"
#include "window_parts.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

namespace {

// Covers the main ways of drawing an input: a named single key, a macro with a capital, a space
// and a chord, a double click followed by a speed, and a plain letter. The jacks after jack1 are
// left out, so their boxes start empty.
const QByteArray Sample = "# the pedals of the test drive\n"
                          "[lpedal]>[escape]\n"
                          "{mpedal}>{-shift}{h}{+shift}{i}{space}{-win}{c}{+win}\n"
                          "{rpedal}>{lmouse}{d125}{lmouse}{speed1}\n"
                          "[jack1]>[a]\n";

// Which characters of a box are drawn in red.
QString RedMask(const QPlainTextEdit* box) {
    QString mask;
    QTextCursor cursor(box->document());
    // A Qt document counts its closing paragraph mark as a character, so an empty box has a count
    // of 1 and gives an empty mask. Breaks between paragraphs do get a mark, which keeps the mask
    // in step with toPlainText().
    const int length = box->document()->characterCount() - 1;
    for (int position = 0; position < length; ++position) {
        cursor.setPosition(position + 1); // the format of the character before
        // A red dark enough to read on the boxes' backgrounds.
        mask += cursor.charFormat().foreground().color() == QColor(200, 0, 0) ? u'r' : u'.';
    }
    return mask;
}

// A box like the editing box, drawn afresh from the whole list being edited.
struct TFreshBox {
    // Font and size decide where lines break, so both are copied. Make this box after the editing
    // box has its final size, as later changes are not followed.
    explicit TFreshBox(const TMacroBox* editing) {
        Box.setFont(editing->font());
        Box.resize(editing->size());
        Box.show();
    }
    // Only for use while an edit is under way, since it reads the session's list. The reference is
    // to the one Box, which the next call clears and draws again.
    const TMacroBox& DrawnFrom(TEditSession& session) {
        Box.ClearText();
        Box.ShowText(
            session.KeyService().KeyListToDisplayText(*session.List(), TMacroBox::ShownLength));
        return Box;
    }
    TMacroBox Box{nullptr, true};
};

} // namespace

// There is no init or cleanup here. Tests keep the drive and window as locals, with the window
// declared after the drive so that it is destroyed first.
class TestFormKeyPress : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controlsInPlace_data();
    void controlsInPlace();
    void startWithFile();
    void startWithoutFile_data();
    void startWithoutFile();
    void startWithUnreadableFile();
    void failedLoadKeepsTheBoxes();
    void failedLoadShowsThePathAsItIs();
    void highlightsExactlyTheRanges();
    void spacesVisibleOnlyWhileEditing();
    void showMore();
    void showMoreCollapsesTheOtherRow();
    void showMoreStopsAtTheWindowsBottom();
    void hugeMacroShownCutAndSavedWhole();
    void editingBoxDrawnAsAFreshBoxWould();
    void editingBoxPastWhatItShows();
    void windowSize_data();
    void windowSize();
    void frameInside_data();
    void frameInside();
    void windowFitsTheScreen();
    void help_data();
    void help();
    void helpWithoutAViewerSaysWhereTheGuideIs();
    void about();
    void exitClosesTheWindow();
};

// clang-format off
// These tests show the Mac's key names, as the key table has them.
void TestFormKeyPress::initTestCase() {
    SetDefaultKeyNames(TKeyNames::Mac);
}

void TestFormKeyPress::controlsInPlace_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // The panels stand side by side: the second starts at 598, where the first ends, and 598 + 488
    // makes 1086, 20 less than the full window width of 1106 in windowSize_data.
    QTest::addRow("pnlLeft") << "pnlLeft" << QRect(0, 0, 598, 675);
    QTest::addRow("pnlRight") << "pnlRight" << QRect(598, 0, 488, 675);
    // Qt gives a widget's geometry relative to its parent, so these positions are not window
    // coordinates for controls inside a panel.
    QTest::addRow("bOpenFile") << "bOpenFile" << QRect(10, 55, 132, 25);
    QTest::addRow("bSave") << "bSave" << QRect(154, 55, 92, 25);
    QTest::addRow("bHelp") << "bHelp" << QRect(478, 55, 92, 25);
    QTest::addRow("Image1") << "Image1" << QRect(14, 121, 556, 503);
    QTest::addRow("bJack3") << "bJack3" << QRect(14, 256, 72, 25);
    QTest::addRow("bJack2") << "bJack2" << QRect(498, 310, 72, 25);
    QTest::addRow("bMiddle") << "bMiddle" << QRect(259, 450, 72, 25);
    QTest::addRow("bMultipleKeys") << "bMultipleKeys" << QRect(217, 32, 152, 25);
    QTest::addRow("bSpecialAction") << "bSpecialAction" << QRect(371, 32, 114, 25);
    QTest::addRow("shSpecialAction") << "shSpecialAction" << QRect(464, 33, 1, 23);
    QTest::addRow("memoConfig") << "memoConfig" << QRect(7, 61, 478, 61);
    QTest::addRow("bDone") << "bDone" << QRect(402, 128, 75, 27);
    QTest::addRow("memoLeft") << "memoLeft" << QRect(7, 180, 450, 43);
    QTest::addRow("memoJack4") << "memoJack4" << QRect(7, 602, 450, 43);
    QTest::addRow("bMoreJack1") << "bMoreJack1" << QRect(460, 398, 19, 24);
    QTest::addRow("lblJack2Modified") << "lblJack2Modified" << QRect(64, 446, 64, 21);
}
// clang-format on

void TestFormKeyPress::controlsInPlace() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TTestDrive drive;
    drive.WritePedals(Sample);
    const auto window = drive.OpenWindow();
    // Searched for as a plain QWidget, so that one test serves panels, buttons, text boxes and
    // labels alike.
    auto* control = window->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), geometry);
}

void TestFormKeyPress::startWithFile() {
    TTestDrive drive;
    drive.WritePedals(Sample);
    // No answer is queued: with a readable file, opening the window must not ask or report
    // anything.
    TDialogAnswerer answerer;
    const auto window = drive.OpenWindow();
    QVERIFY(answerer.Seen.isEmpty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Tredlon Quillex App"));
    QCOMPARE(Label(window, "lblFileName")->text(), drive.PedalsPath());
    // Inputs are numbered from 1: left, middle and right pedal, then the jacks, so jack1 is 4 and
    // jack2 is 5.
    QCOMPARE(Memo(window, 1)->toPlainText(), QStringLiteral("[escape]"));
    // Shift around a letter is drawn as the capital, not as a chord, while cmd with a letter is
    // drawn in braces.
    QCOMPARE(Memo(window, 2)->toPlainText(), QStringLiteral("Hi {cmd+c}"));
    QCOMPARE(Memo(window, 3)->toPlainText(), QStringLiteral("{lmouse-dblclick}{speed1}"));
    QCOMPARE(Memo(window, 4)->toPlainText(), QStringLiteral("[a]"));
    QCOMPARE(Memo(window, 5)->toPlainText(), QString());
    QVERIFY(!Button(window, "bSave")->isEnabled());
    // Loading a file starts no edit: bDone stays disabled and the editing box is empty and grey
    // until an input is chosen.
    QVERIFY(!window->Session().Editing());
    QVERIFY(!Button(window, "bDone")->isEnabled());
    QVERIFY(Box(window, "memoConfig")->toPlainText().isEmpty());
    QCOMPARE(Box(window, "memoConfig")->palette().color(QPalette::Base), QColor(246, 246, 246));
    // The height of a collapsed row, which the showMore tests below compare against as 43.
    QCOMPARE(Memo(window, 1)->DefaultHeight(), 43);
    for (int input = 1; input <= 7; ++input) {
        QVERIFY(!Marker(window, input)->isVisible());
        QVERIFY(!Configure(window, input)->isChecked());
    }
}

void TestFormKeyPress::startWithoutFile_data() {
    // Yes starts a new configuration under a placeholder name. No leaves the window open with no
    // file name and no new file.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("isNewFile");
    QTest::addRow("No") << "No"
                        << "" << false;
    QTest::addRow("Yes") << "Yes"
                         << "[New file]" << true;
}

void TestFormKeyPress::startWithoutFile() {
    QFETCH(QString, answer);
    QFETCH(QString, fileName);
    QFETCH(bool, isNewFile);
    TTestDrive drive;
    TDialogAnswerer answerer;
    // Queued before the window is opened, because the question comes up during OpenWindow().
    answerer.Then(TDialogAnswerer::Press(answer));
    const auto window = drive.OpenWindow();
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("File"));
    QCOMPARE(answerer.Seen[0].Icon, DialogIcon(0).toImage()); // warning
    QCOMPARE(answerer.Seen[0].Message,
             QStringLiteral("Cannot open pedals.txt configuration file.\nCreate a new file?"));
    QCOMPARE(answerer.Seen[0].Buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    QCOMPARE(Label(window, "lblFileName")->text(), fileName);
    QCOMPARE(window->Document().IsNewFile(), isNewFile);
    QVERIFY(!Button(window, "bSave")->isEnabled());
    for (int input = 1; input <= 7; ++input)
        QVERIFY(Memo(window, input)->toPlainText().isEmpty());
    // Holds for both answers: Yes creates the configuration in memory only, and nothing is on the
    // drive until it is saved.
    QVERIFY(!QFileInfo::exists(drive.PedalsPath()));
}

void TestFormKeyPress::startWithUnreadableFile() {
    TTestDrive drive;
    QVERIFY(QDir().mkpath(drive.PedalsPath())); // a folder where the file should be
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    const auto window = drive.OpenWindow();
    // The failure report's error box, then the window's own message.
    QCOMPARE(drive.ErrorBoxes.size(), 1);
    // Only the start is compared, up to the comma after the path. The reason that follows is left
    // open.
    QVERIFY(drive.ErrorBoxes[0].startsWith(QStringLiteral("Error loading file: ") +
                                           drive.PedalsPath() + QStringLiteral(", ")));
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Load file"));
    QCOMPARE(answerer.Seen[0].Icon, DialogIcon(1).toImage()); // error
    QCOMPARE(answerer.Seen[0].Message, drive.ErrorBoxes[0]);
    QCOMPARE(answerer.Seen[0].Buttons, QStringList{QStringLiteral("OK")});
    // One failed load leaves one report, even though the user is told of it in two boxes.
    QCOMPARE(drive.Reports().size(), 1);
    QVERIFY(Label(window, "lblFileName")->text().isEmpty());
    for (int input = 1; input <= 7; ++input)
        QVERIFY(Memo(window, input)->toPlainText().isEmpty());
}

void TestFormKeyPress::failedLoadShowsThePathAsItIs() {
    TTestDrive drive;
    // The ampersand is the point of this test: Qt can take a single one in a text as the sign of a
    // shortcut letter, which would change the path shown.
    const QString root = drive.Root + QStringLiteral("Tom & Jerry/");
    // From here on PedalsPath() lies under the new root, so this has to come before the folder is
    // made. mkpath also creates the missing parent folders.
    UseDriveRoot(root);
    QVERIFY(QDir().mkpath(drive.PedalsPath())); // a folder where the file should be
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    const auto window = drive.OpenWindow();
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Load file"));
    QVERIFY2(answerer.Seen[0].Message.startsWith(QStringLiteral("Error loading file: ") + root +
                                                 QStringLiteral("active/pedals.txt, ")),
             qPrintable(answerer.Seen[0].Message));
}

void TestFormKeyPress::failedLoadKeepsTheBoxes() {
    TTestDrive drive;
    drive.WritePedals(Sample);
    const auto window = drive.OpenWindow();
    // A folder cannot be read as a file, whatever its name ends in, so loading it must fail.
    const QString folder = drive.Root + QStringLiteral("active/folder.txt");
    QVERIFY(QDir().mkpath(folder));
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    QVERIFY(!window->LoadConfiguration(folder));
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(Memo(window, 1)->toPlainText(), QStringLiteral("[escape]"));
    // The old configuration is still whole, with its four entries: H, i, space and cmd+c.
    QCOMPARE(window->Document().InputList(TPedalInput::mpedal).Count(), 4);
    // The file name is cleared although the boxes keep their content.
    QVERIFY(Label(window, "lblFileName")->text().isEmpty());
}

void TestFormKeyPress::highlightsExactlyTheRanges() {
    TTestDrive drive;
    drive.WritePedals(Sample);
    const auto window = drive.OpenWindow();
    QCOMPARE(RedMask(Memo(window, 1)), QStringLiteral("rrrrrrrr"));
    QCOMPARE(RedMask(Memo(window, 2)), QStringLiteral("...rrrrrrr"));
    QCOMPARE(RedMask(Memo(window, 3)), QString(17 + 8, u'r'));
    QCOMPARE(RedMask(Memo(window, 4)), QStringLiteral("..."));

    // Redrawn from another list, no red is left behind where it no longer belongs.
    Configure(window, 1)->click();
    Button(window, "bMultipleKeys")->click();
    QVERIFY(window->Session().AddKey(65, {}));
    QVERIFY(window->Session().AddKey(9, TModifiers::FromLetters(u"W")));
    Button(window, "bDone")->click();
    QCOMPARE(Memo(window, 1)->toPlainText(), QStringLiteral("a{cmd+tab}"));
    QCOMPARE(RedMask(Memo(window, 1)), QStringLiteral(".rrrrrrrrr"));
}

void TestFormKeyPress::spacesVisibleOnlyWhileEditing() {
    TTestDrive drive;
    drive.WritePedals("{lpedal}>{a}{space}{b}\n");
    const auto window = drive.OpenWindow();
    QCOMPARE(Memo(window, 1)->toPlainText(), QStringLiteral("a b"));
    Button(window, "bMiddle")->click();
    Button(window, "bMultipleKeys")->click();
    QVERIFY(window->Session().AddKey(65, {}));
    QVERIFY(window->Session().AddKey(32, {}));
    QVERIFY(window->Session().AddKey(9, {}));
    QCOMPARE(Box(window, "memoConfig")->toPlainText(), QStringLiteral(u"a\u2423{tab}"));
    QCOMPARE(RedMask(Box(window, "memoConfig")), QStringLiteral("..rrrrr"));
    QCOMPARE(Box(window, "memoConfig")->textCursor().position(), 7);
}

void TestFormKeyPress::showMore() {
    TTestDrive drive;
    // Each pair is drawn as "{F1} ", five characters, so 60 pairs make about 300 characters and 14
    // pairs about 70. The checks at the end make sure this gives at least three lines and at most
    // two.
    QByteArray longMacro = "{jack1}>";
    for (int i = 0; i < 60; ++i)
        longMacro += "{f1}{space}";
    QByteArray mediumMacro = "{jack2}>";
    for (int i = 0; i < 14; ++i)
        mediumMacro += "{f1}{space}";
    drive.WritePedals("[lpedal]>[escape]\n" + longMacro + '\n' + mediumMacro + '\n');
    const auto window = drive.OpenWindow();

    const QColor collapsed = Memo(window, 1)->DefaultColor();
    // These are the one-line left pedal, the long jack1, the medium jack2 and an input that the
    // file leaves empty.
    for (int input : {1, 4, 5, 7}) {
        TMacroBox* box = Memo(window, input);
        const int lines = MemoLineCount(box);
        QTest::mouseClick(More(window, input), Qt::LeftButton);
        // A line takes 20 pixels, and a row grows only if its text needs more than 43. Two lines
        // need 40 and stay collapsed, while three need 60 and expand. A row that does not grow
        // keeps its colour too.
        if (lines * 20 > 43) {
            QCOMPARE(box->height(), lines * 20);
            QCOMPARE(box->palette().color(QPalette::Base), QColor(255, 255, 200));
        } else {
            QCOMPARE(box->height(), 43);
            QCOMPARE(box->palette().color(QPalette::Base), collapsed);
        }
        // A second click always ends in the collapsed state, whether or not the first one changed
        // anything.
        QTest::mouseClick(More(window, input), Qt::LeftButton);
        QCOMPARE(box->height(), 43);
        QCOMPARE(box->palette().color(QPalette::Base), collapsed);
    }
    // The threshold is exercised on both sides.
    QCOMPARE(MemoLineCount(Memo(window, 1)), 1);
    QVERIFY(MemoLineCount(Memo(window, 7)) <= 1);
    QVERIFY(MemoLineCount(Memo(window, 4)) >= 3);
    QVERIFY(MemoLineCount(Memo(window, 5)) <= 2);
}

void TestFormKeyPress::showMoreCollapsesTheOtherRow() {
    TTestDrive drive;
    QByteArray longMacro;
    // Both rows get a macro long enough to expand, so the first one shrinks because the other was
    // opened and not for want of text.
    for (int i = 0; i < 60; ++i)
        longMacro += "{f2}{space}";
    drive.WritePedals("{lpedal}>" + longMacro + "\n{mpedal}>" + longMacro + '\n');
    const auto window = drive.OpenWindow();
    TMacroBox* left = Memo(window, 1);
    TMacroBox* middle = Memo(window, 2);
    More(window, 1)->click();
    QVERIFY(left->height() > 43);
    More(window, 2)->click();
    QCOMPARE(left->height(), 43);
    QCOMPARE(left->palette().color(QPalette::Base), Memo(window, 1)->DefaultColor());
    QVERIFY(middle->height() > 43);
    // An expanded box stays expanded when its text is drawn again.
    QVERIFY(window->LoadConfiguration(drive.PedalsPath()));
    QVERIFY(middle->height() > 43);
}

void TestFormKeyPress::showMoreStopsAtTheWindowsBottom() {
    TTestDrive drive;
    // Each of the 60,000 letters is replaced by "{a}", giving one macro of 60,000 actions, far
    // more text than the panel has room for.
    drive.WritePedals("{lpedal}>" + QByteArray(3 * 20000, 'a').replace("a", "{a}") + '\n');
    const auto window = drive.OpenWindow();
    TMacroBox* box = Memo(window, 1);
    More(window, 1)->click();
    QVERIFY(box->height() > 43);
    // To the bottom of the window's content, which scrolls on a small screen.
    QWidget* panel = box->parentWidget();
    // The box grows down to 4 pixels above the panel's lower edge and no further.
    QCOMPARE(box->y() + box->height(), panel->height() - 4);
    // The scroll bar is allowed here because the text does not fit. Collapsing the row turns it
    // off again.
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(box->verticalScrollBar()->value(), 0); // from its start
    More(window, 1)->click();
    QCOMPARE(box->height(), 43);
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Shown up to what a person can read, with a count of the rest; the key list
// and the saved file keep everything.
void TestFormKeyPress::hugeMacroShownCutAndSavedWhole() {
    QByteArray macro;
    // Nine letters and then one function key, ten thousand times over: 90,000 plain letters and
    // 10,000 keys drawn in braces.
    for (int i = 0; i < 100000; ++i)
        macro += i % 10 == 9 ? "{f5}" : "{a}";
    const QByteArray content = "# huge\n{jack2}>" + macro + "\n[lpedal]>[escape]\n";
    TTestDrive drive;
    drive.WritePedals(content);
    const auto window = drive.OpenWindow();
    QCOMPARE(window->Document().InputList(TPedalInput::jack2).Count(), 100000);
    const QString shown = Memo(window, 5)->toPlainText();
    // The 100 characters to spare are for the closing note that counts the actions left out.
    QVERIFY2(shown.size() < TMacroBox::ShownLength + 100,
             qPrintable(QString::number(shown.size())));
    QVERIFY(shown.startsWith(QStringLiteral("aaaaaaaaa{F5}aaaaaaaaa{F5}")));
    QVERIFY(shown.endsWith(QStringLiteral(" more actions not shown")));
    // The closing note is cut off before counting, as its own words contain the letter "a" and
    // would be taken for shown entries.
    const QString body = shown.section(QStringLiteral(u" \u2026 "), 0, 0);
    const qsizetype shownEntries = body.count(u'a') + body.count(QStringLiteral("{F5}"));
    // The number is written with the locale's digit grouping, so the expected text has to be built
    // the same way.
    QVERIFY(shown.contains(QStringLiteral(u" \u2026 ") + QLocale().toString(100000 - shownEntries) +
                           QStringLiteral(" more actions not shown")));

    Button(window, "bLeft")->click();
    // The left pedal is in single mode, so F6 replaces escape. The huge macro is not touched by
    // the edit.
    QTest::keyClick(Box(window, "memoConfig"), Qt::Key_F6);
    Button(window, "bDone")->click();
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(window, "bSave")->click();
    QByteArray expected = content;
    // Saving must change just two things: the edited line, and the spelling of the function keys,
    // which are written with a capital F. The comment line and the order of the lines stay.
    expected.replace("[lpedal]>[escape]", "[lpedal]>[F6]");
    QCOMPARE(drive.ReadPedals(), expected.replace("{f5}", "{F5}"));
}

// Keys typed one by one draw the editing box as drawing the whole list in a
// fresh box would, through Backspace, marks and double clicks.
void TestFormKeyPress::editingBoxDrawnAsAFreshBoxWould() {
    TTestDrive drive;
    drive.WritePedals(Sample);
    const auto window = drive.OpenWindow();
    Button(window, "bJack3")->click();
    Button(window, "bMultipleKeys")->click();
    TMacroBox* editing = Box(window, "memoConfig");
    TFreshBox fresh(editing);
    TEditSession& session = window->Session();
    // A failing QCOMPARE returns from this lambda only and not from the test, which is why the
    // loops ask currentTestFailed() after each call.
    const auto check = [&] {
        const TMacroBox& drawn = fresh.DrawnFrom(session);
        QCOMPARE(editing->toPlainText(), drawn.toPlainText());
        QCOMPARE(RedMask(editing), RedMask(&drawn));
        // Each paragraph is one line as shown: none wraps again once the
        // scroll bar is there.
        QCOMPARE(MemoLineCount(editing), editing->document()->blockCount());
    };
    // From an empty box, letters first, which break anywhere: lines must
    // break as they do once the box scrolls.
    Button(window, "bClear")->click();
    for (int letter = 0; letter < 200; ++letter) {
        // A press and a release for each letter, as typing does, so the box is drawn in small
        // steps and compared after every key.
        session.KeyDown(65);
        session.KeyUp(65);
        check();
        if (QTest::currentTestFailed())
            return;
    }
    // Enough to fill several lines, so that lines break where a fresh box
    // breaks them.
    const quint16 keys[] = {65, 32, 9, 66, 13, 27, 67, 116, 81, 10001};
    // Six rounds of ten keys on top of the 200 letters. One-character entries and long ones in
    // braces take turns at the end of a line.
    for (int round = 0; round < 6; ++round) {
        for (quint16 key : keys) {
            session.KeyDown(key);
            session.KeyUp(key);
            check();
            if (QTest::currentTestFailed())
                return;
        }
    }
    // Makes sure the text really did wrap. With a single line the comparisons above would say
    // nothing about line breaks.
    QVERIFY(editing->document()->blockCount() > 3);
    Button(window, "bBackspace")->click();
    check();
    // Adds several entries that are drawn as one, so the drawing cannot simply append a piece of
    // text for each entry.
    Action(window, "miMouseDblClick")->trigger();
    check();
    Action(window, "miCopy")->trigger();
    TDialogAnswerer answerer;
    // Copy is a chord, so choosing the mark after it asks a question. Yes merges the mark into the
    // chord, as the last check shows.
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("Yes")));
    Action(window, "miDifPressRel")->trigger();
    check();
    QVERIFY(editing->toPlainText().endsWith(QStringLiteral("{cmd+c+{\u2423}}")));
}

// Keys typed past what the editing box shows: it counts those not shown, as a
// fresh box would, and keeps showing its end.
void TestFormKeyPress::editingBoxPastWhatItShows() {
    TTestDrive drive;
    drive.WritePedals(Sample);
    const auto window = drive.OpenWindow();
    Button(window, "bJack1")->click();
    Button(window, "bMultipleKeys")->click();
    TMacroBox* editing = Box(window, "memoConfig");
    TEditSession& session = window->Session();
    // As many four-character keys as fill the shown length. Three more are added below, so the
    // first comparison expects three that are not shown.
    const qsizetype shownKeys = TMacroBox::ShownLength / 4; // "{F5}"
    for (qsizetype key = 0; key < shownKeys + 3; ++key)
        session.AddKey(116, {});
    TFreshBox fresh(editing);
    for (int more : {3, 4, 5}) {
        QCOMPARE(editing->toPlainText(), fresh.DrawnFrom(session).toPlainText());
        QVERIFY(editing->toPlainText().endsWith(
            QStringLiteral(u"{F5} \u2026 %1 more actions not shown").arg(more)));
        // The cursor and the scroll bar both have to be at the end, or the user would type without
        // seeing the count change.
        QVERIFY(editing->textCursor().atEnd());
        QCOMPARE(editing->verticalScrollBar()->value(), editing->verticalScrollBar()->maximum());
        // One more hidden key, to match the next value of the loop.
        session.AddKey(116, {});
    }
}

void TestFormKeyPress::windowSize_data() {
    // Width and height are treated separately. A side that fits the window's 1106 x 675 is used in
    // full; otherwise it is the screen's side less 20. So 1024 x 768 gives 1004 x 675.
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addRow("1024 wide") << QSize(1024, 768) << QSize(1004, 675);
    QTest::addRow("1280 x 800") << QSize(1280, 800) << QSize(1106, 675);
    QTest::addRow("800 x 600") << QSize(800, 600) << QSize(780, 580);
    // The boundary: a screen of exactly the window's size still counts as large enough, while one
    // pixel less in the next row takes off 20.
    QTest::addRow("exactly the window") << QSize(1106, 675) << QSize(1106, 675);
    QTest::addRow("one short each way") << QSize(1105, 674) << QSize(1085, 654);
    // Free areas of laptop screens, a 48-pixel panel taken.
    QTest::addRow("1366 x 768 at 125%%") << QSize(1093, 566) << QSize(1073, 546);
    // QTest::addRow takes a printf format, so a percent sign in a row's name has to be doubled.
    QTest::addRow("1280 x 800 at 150%%") << QSize(853, 485) << QSize(833, 465);
    QTest::addRow("1920 x 1080 at 2x") << QSize(960, 492) << QSize(940, 472);
}

void TestFormKeyPress::windowSize() {
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QCOMPARE(WindowSizeForScreen(screen), window);
}

// The frame a window manager put round the window, as openbox at 1366 x 768 and
// 125% does: the client sized to the free area, the title bar above it.
void TestFormKeyPress::frameInside_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    // A 1366 x 768 screen at 125% scale, its sides divided by 1.25 and rounded.
    const QRect screen(0, 0, 1093, 614);
    QTest::addRow("inside") << QRect(10, 10, 1075, 590) << screen << QRect(10, 10, 1075, 590);
    QTest::addRow("over the bottom")
        << QRect(10, 10, 1075, 614) << screen << QRect(10, 0, 1075, 614);
    // A side longer than the free area is first cut to it, here 700 to 614, and then the frame is
    // moved inside, here from y 10 to 0.
    QTest::addRow("taller than the area")
        << QRect(10, 10, 1075, 700) << screen << QRect(10, 0, 1075, 614);
    // The free area need not start at 0: the width is cut to 1045 and the left edge becomes 48,
    // while the height and y already fit and stay.
    QTest::addRow("over the right, a panel on the left")
        << QRect(100, 5, 1075, 500) << QRect(48, 0, 1045, 614) << QRect(48, 5, 1045, 500);
    // Only the position changes here: the frame moves down to 32 and keeps its size.
    QTest::addRow("above the top panel")
        << QRect(10, 0, 800, 500) << QRect(0, 32, 1093, 582) << QRect(10, 32, 800, 500);
}

void TestFormKeyPress::frameInside() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(FrameInside(frame, available), fitted);
}

void TestFormKeyPress::windowFitsTheScreen() {
    TTestDrive drive;
    drive.WritePedals(Sample);
    const auto window = drive.OpenWindow();
    // The expected size is worked out from the screen the test runs on, so the test does not
    // depend on its dimensions.
    QCOMPARE(window->size(), WindowSizeForScreen(window->screen()->availableGeometry().size()));
}

void TestFormKeyPress::help_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("opened");
    // With both guides on the drive the first one is opened. The second is used only when the
    // first is absent, as the next row shows.
    QTest::addRow("both") << QStringList{"TD3 Config App Help.pdf", "TD3 Quillex App Help.pdf"}
                          << "TD3 Config App Help.pdf";
    QTest::addRow("only Quillex") << QStringList{"TD3 Quillex App Help.pdf"}
                                  << "TD3 Quillex App Help.pdf";
    QTest::addRow("neither") << QStringList{} << "";
}

void TestFormKeyPress::help() {
    QFETCH(QStringList, present);
    QFETCH(QString, opened);
    TTestDrive drive;
    drive.WritePedals(Sample);
    for (const QString& name : present)
        WriteAll(drive.Root + name, "%PDF-1.4\n");
    const auto window = drive.OpenWindow();
    Button(window, "bSingleKey")->setFocus();

    TUrlCatcher catcher(QStringLiteral("file"));
    TDialogAnswerer answerer;
    if (opened.isEmpty())
        answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(window, "bHelp")->click();
    QVERIFY(Menu(window, "pmHelp")->isVisible());
    QCOMPARE(Menu(window, "pmHelp")->pos(), Button(window, "bHelp")->mapToGlobal(QPoint(0, 0)));
    QCOMPARE(Menu(window, "pmHelp")->actions(),
             (QList<QAction*>{Action(window, "miHelp"), Action(window, "miAbout"),
                              Action(window, "miTestSwitch"), Action(window, "miKeyboardLayout")}));
    Action(window, "miHelp")->trigger();
    Menu(window, "pmHelp")->close();

    if (opened.isEmpty()) {
        QVERIFY(catcher.Opened.isEmpty());
        QCOMPARE(answerer.Seen.size(), 1);
        QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Help"));
        QCOMPARE(answerer.Seen[0].Message, QStringLiteral("Help file not found!"));
        QCOMPARE(answerer.Seen[0].Icon, DialogIcon(0).toImage()); // warning
        QCOMPARE(answerer.Seen[0].Buttons, QStringList{QStringLiteral("OK")});
    } else {
        QCOMPARE(catcher.Opened, QList<QUrl>{QUrl::fromLocalFile(drive.Root + opened)});
        QVERIFY(answerer.Seen.isEmpty());
    }
}

// The offscreen platform has no program to open documents with, as a
// desktop without a PDF viewer.
void TestFormKeyPress::helpWithoutAViewerSaysWhereTheGuideIs() {
    TTestDrive drive;
    const QString root = drive.Root + QStringLiteral("Tom & Jerry/");
    // The folder has to exist before WritePedals() puts the file in it, and the root has to be
    // switched before that call as well.
    QVERIFY(QDir().mkpath(root + QStringLiteral("active")));
    UseDriveRoot(root);
    drive.WritePedals(Sample);
    const QString guide = root + QStringLiteral("TD3 Quillex App Help.pdf");
    WriteAll(guide, "%PDF-1.4\n");
    const auto window = drive.OpenWindow();
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Action(window, "miHelp")->trigger();
    // Checked first, so that Seen is not indexed when no message came up.
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Help"));
    QCOMPARE(answerer.Seen[0].Message,
             QStringLiteral("No program to open the help file was found. The file is here:\n") +
                 guide);
    QCOMPARE(answerer.Seen[0].Icon, DialogIcon(0).toImage()); // warning
    QCOMPARE(answerer.Seen[0].Buttons, QStringList{QStringLiteral("OK")});
}

void TestFormKeyPress::about() {
    TTestDrive drive;
    drive.WritePedals(Sample);
    // Written before the window opens, and after the drive is made, so that Locations() gives a
    // path on the test drive.
    WriteAll(Locations().VersionFilePath, "TD3\nFirmware V4.2\n");
    const auto window = drive.OpenWindow();
    // An edit is started on purpose, to show further down that the about box does not end it.
    Button(window, "bJack1")->click();
    QString firmware;
    TDialogAnswerer answerer;
    // The label is read while the box still exists, and Return then closes it so that trigger()
    // can return. The text is kept outside the function because the comparison comes after that.
    answerer.Then([&firmware](QWidget* about) {
        firmware = about->findChild<QLabel*>(QStringLiteral("lblFirmware"))->text();
        QTest::keyClick(about, Qt::Key_Return);
    });
    Action(window, "miAbout")->trigger();
    QVERIFY(answerer.AllAnswered());
    // Only the number is taken from the version file's second line: "Firmware V4.2" is shown as
    // 4.2.
    QCOMPARE(firmware, QStringLiteral(u"Pedal \u2013 Firmware version : 4.2"));
    // The edit goes on untouched.
    QVERIFY(window->Session().Editing());
    QCOMPARE(static_cast<int>(window->Session().Input()), 4);
}

void TestFormKeyPress::exitClosesTheWindow() {
    TTestDrive drive;
    drive.WritePedals(Sample);
    const auto window = drive.OpenWindow();
    // Exit only closes the window. The object still belongs to the local pointer, so it can be
    // asked whether it is visible.
    Button(window, "bExit")->click();
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(TestFormKeyPress)
#include "tst_u_form_keypress.moc"
