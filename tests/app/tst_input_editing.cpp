/*
 * Drives the pedal window through whole edits with simulated clicks and key events, then compares
 * the document's key lists, the boxes, the markers and the buttons with what is expected. Each
 * test starts from the same three-line pedal file, opens an edit with a Configure button, sends
 * keys and may end the edit with Done, Cancel or a dialog's answer. Most checks read two views of
 * one state: the list in compact notation and the text shown in the editing box. The events sent
 * by hand cover key repeats, menus and dialogs, where presses and releases don't reach the window
 * as plain pairs.
 */
#include "app/u_form_keypress.h"
#include "config/u_configuration.h"
#include "keys/u_key_service.h"
#include "support/dialog_icons.h"

#include "box_pixels.h"
#include "dialog_answerer.h"
#include "key_list_notation.h"
#include "keyboard.h"
#include "test_drive.h"
#include "window_parts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// The starting point that the expected values rest on: input 1 holds escape as a single action,
// input 2 a macro of one entry, c with the Win modifier, and input 3 nothing. The jacks have no
// line, so inputs 4 to 7 start empty as well.
const QByteArray Sample = "[lpedal]>[escape]\n"
                          "{mpedal}>{-win}{c}{+win}\n"
                          "[rpedal]>\n";

// Takes the input number counted from 1, as the session and the markers do, while PedalInputs is
// indexed from 0: input 4 reads PedalInputs[3], which is jack1. In the result "|" separates
// entries and "@" precedes the modifier letters kept with an entry, so "lmouse@C|a" is two
// entries, the first with Control. An empty list gives an empty string.
QString Entries(TFormKeyPress& window, int input) {
    return KeyListNotation(window.Document().InputList(PedalInputs[input - 1]));
}

} // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared here. A
// slot ending in _data is not a test of its own but fills the rows for the slot of the same name,
// and init() and cleanup() run around each row, so no row sees what another one typed.
class TestInputEditing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void x11RepeatsAddAHeldKeyOnce_data();
    void x11RepeatsAddAHeldKeyOnce();
    void heldKeyThatStartedTheEditAddsNothing_data();
    void heldKeyThatStartedTheEditAddsNothing();
    void modifiersChangedInTheMenuAreSeen();
    void modifiersInTheHelpMenuAndAboutAreNotKeys();
    void modifierPressedInADialogIsNoTapHere();
    void menuKeyOpensNoContextMenu();

    void configureStartsAnEmptySingleAction();
    void heldKeyAddedOnce();
    void controlCInMacroMode();
    void loneShift_data();
    void loneShift();
    void twoModifiersAddTheLastOne_data();
    void twoModifiersAddTheLastOne();
    void singleActionReplaces();
    void returnTabBackspaceAndEscapeAreCaptured();
    void backspaceButtonRemovesTheLast();
    void modeSwitchClears();
    void doneWithoutChange();
    void doneWithChange();
    void modeButtonsKeepTheLastEditsMode();
    void cancelRestoresListAndMode();
    void configureAgain_data();
    void configureAgain();
    void keysInADialogAreNotCaptured();
    void keysPassWhenIdle();
    void caretStaysHidden();
    void selectionGoesWhenAKeyIsAdded();
    void typedKeysShowAsTheBoxDrawnWhole();
    void unknownKeyIgnored();

private:
    // Owned by the fixture although it is a plain pointer: init() creates it and cleanup() deletes
    // it.
    TTestDrive* Drive = nullptr;
    std::unique_ptr<TFormKeyPress> Window;
    std::unique_ptr<TKeyboard> Keys;
};

// These tests show the Mac's key names, as the key table has them.
void TestInputEditing::initTestCase() {
    // Set once, before any window exists. The texts expected from the boxes depend on it: the
    // entry bspace is shown as {delete}, enter as {return}, and the Win modifier of the sample as
    // cmd.
    SetDefaultKeyNames(TKeyNames::Mac);
}

void TestInputEditing::init() {
    Drive = new TTestDrive;
    // The pedal file has to be written before the window opens, since the window's first contents
    // are taken from it.
    Drive->WritePedals(Sample);
    Window = Drive->OpenWindow();
    QVERIFY(Window);
    Keys = std::make_unique<TKeyboard>(Window.get());
}

void TestInputEditing::cleanup() {
    // Taken down in the reverse of the order in init(): the keyboard holds a plain pointer to the
    // window, and the window was opened from the drive.
    Keys.reset();
    Window.reset();
    delete Drive;
}

void TestInputEditing::configureStartsAnEmptySingleAction() {
    Button(Window, "bMiddle")->click();
    QVERIFY(Window->Session().Editing());
    QCOMPARE(static_cast<int>(Window->Session().Input()), 2);
    // An edit works on the document's own list, so starting one empties it at once and takes off
    // the macro mode the sample gave this pedal. The old contents come back only through Cancel or
    // an answer of No.
    QCOMPARE(Entries(*Window, 2), QString());
    QVERIFY(!Window->Document().InputList(TPedalInput::mpedal).IsMacro());
    QVERIFY(Button(Window, "bSingleKey")->isChecked());
    QVERIFY(Button(Window, "bMiddle")->isChecked());
    QCOMPARE(Label(Window, "lblPedal")->text(), QStringLiteral("Middle pedal"));
    QCOMPARE(Box(Window, "memoConfig")->palette().color(QPalette::Base), QColor(255, 255, 0));
    for (QPushButton* control :
         {Button(Window, "bBackspace"), Button(Window, "bClear"), Button(Window, "bCancel"),
          Button(Window, "bDone"), Button(Window, "bSpecialAction"), Button(Window, "bSingleKey"),
          Button(Window, "bMultipleKeys")})
        QVERIFY(control->isEnabled());
    // The macro boxes show what the inputs held until Done.
    QCOMPARE(Memo(Window, 2)->toPlainText(), QStringLiteral("{cmd+c}"));
}

// One hold may add one entry, however its repeats arrive. The last release, not marked as a
// repeat, ends the hold, so the tap after it is a new press and the list goes from "a" to "a|a".
void TestInputEditing::heldKeyAddedOnce() {
    Button(Window, "bJack1")->click();
    Button(Window, "bMultipleKeys")->click();
    Keys->Down(Qt::Key_A);
    // Auto-repeat, as some systems send it: presses alone, or release and press pairs.
    Keys->Down(Qt::Key_A, Qt::NoModifier, true);
    Keys->Up(Qt::Key_A, Qt::NoModifier, true);
    Keys->Down(Qt::Key_A, Qt::NoModifier, true);
    Keys->Up(Qt::Key_A);
    QCOMPARE(Entries(*Window, 4), QStringLiteral("a"));
    Keys->Tap(Qt::Key_A);
    QCOMPARE(Entries(*Window, 4), QStringLiteral("a|a"));
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(), QStringLiteral("aa"));
}

// Control is kept as a letter on the c entry and must not add an entry of its own when it is
// released. The empty modifier letters at the end show that nothing is still taken as held, which
// would otherwise mark the next key.
void TestInputEditing::controlCInMacroMode() {
    Button(Window, "bJack2")->click();
    Button(Window, "bMultipleKeys")->click();
    Keys->Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_C);
    QCOMPARE(Entries(*Window, 5), QStringLiteral("c@C"));
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(), QStringLiteral("{ctrl+c}"));
    QCOMPARE(Window->Session().ModifierLetters(), QString());
}

void TestInputEditing::loneShift_data() {
    QTest::addColumn<bool>("macro");
    QTest::addColumn<QString>("entries");
    QTest::addRow("macro keeps the letter") << true << "shift@S";
    QTest::addRow("single drops it") << false << "shift";
}

// A modifier pressed and released with no other key between counts as a key itself. The box also
// tells the modes apart: macro text stands in braces and a single action in brackets.
void TestInputEditing::loneShift() {
    QFETCH(bool, macro);
    QFETCH(QString, entries);
    Button(Window, "bJack3")->click();
    if (macro)
        Button(Window, "bMultipleKeys")->click();
    Keys->Tap(Qt::Key_Shift);
    QCOMPARE(Entries(*Window, 6), entries);
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(),
             macro ? QStringLiteral("{shift}") : QStringLiteral("[shift]"));
}

void TestInputEditing::twoModifiersAddTheLastOne_data() {
    QTest::addColumn<bool>("shiftFirstUp");
    QTest::addColumn<QString>("entries");
    QTest::addRow("shift released first") << true << "ctrl@C";
    QTest::addRow("control released first") << false << "ctrl@S,C";
}

// Two modifiers held together add one entry, for Control, which was pressed last. The letters
// depend on the order of release: with Shift up first only C is left, giving "ctrl@C", while with
// Control up first Shift is still down, giving "ctrl@S,C". The release of Shift adds nothing in
// either case.
void TestInputEditing::twoModifiersAddTheLastOne() {
    QFETCH(bool, shiftFirstUp);
    QFETCH(QString, entries);
    Button(Window, "bJack4")->click();
    Button(Window, "bMultipleKeys")->click();
    Keys->Down(Qt::Key_Shift);
    Keys->Down(Qt::Key_Control, Qt::ShiftModifier);
    if (shiftFirstUp) {
        Keys->Up(Qt::Key_Shift, Qt::ControlModifier);
        Keys->Up(Qt::Key_Control);
    } else {
        Keys->Up(Qt::Key_Control, Qt::ShiftModifier);
        Keys->Up(Qt::Key_Shift);
    }
    QCOMPARE(Entries(*Window, 7), entries);
    // Either way the file gets a plain Control tap.
    QCOMPARE(Window->Session()
                 .KeyService()
                 .KeyListToMacroText(Window->Document().InputList(TPedalInput::jack4))
                 .Text,
             QStringLiteral("{ctrl}"));
}

// A single action holds one key and no modifiers. The a is replaced rather than followed, and
// Control+C leaves only "c", where the same chord in a macro gives "c@C".
void TestInputEditing::singleActionReplaces() {
    Button(Window, "bLeft")->click();
    Keys->Tap(Qt::Key_A);
    Keys->Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_C);
    QCOMPARE(Entries(*Window, 1), QStringLiteral("c"));
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(), QStringLiteral("[c]"));
}

// These keys would normally move the focus, press a button, delete text or close something. During
// an edit each of them has to become an entry instead, so the checks at the end also look at the
// session and the focus.
void TestInputEditing::returnTabBackspaceAndEscapeAreCaptured() {
    Button(Window, "bRight")->click();
    Button(Window, "bMultipleKeys")->click();
    for (Qt::Key key :
         {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Space})
        Keys->Tap(key);
    QCOMPARE(Entries(*Window, 3), QStringLiteral("enter|tab|bspace|escape|space"));
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(),
             QStringLiteral(u"{return}{tab}{delete}{escape}\u2423"));
    // Nothing else happened: still editing, the focus still in the box.
    QVERIFY(Window->Session().Editing());
    QCOMPARE(QApplication::focusWidget(), Box(Window, "memoConfig"));
}

void TestInputEditing::backspaceButtonRemovesTheLast() {
    Button(Window, "bRight")->click();
    Button(Window, "bMultipleKeys")->click();
    Keys->Tap(Qt::Key_A);
    Keys->Tap(Qt::Key_B);
    Button(Window, "bBackspace")->click();
    QCOMPARE(Entries(*Window, 3), QStringLiteral("a"));
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(), QStringLiteral("a"));
    Button(Window, "bBackspace")->click();
    // The list is already empty here: the click before it took the a, the last of the two keys.
    // One more Backspace must leave it empty.
    Button(Window, "bBackspace")->click();
    QCOMPARE(Entries(*Window, 3), QString());
}

void TestInputEditing::modeSwitchClears() {
    Button(Window, "bRight")->click();
    Button(Window, "bMultipleKeys")->click();
    Keys->Tap(Qt::Key_A);
    Button(Window, "bMultipleKeys")->click(); // the mode already in force keeps the list
    QCOMPARE(Entries(*Window, 3), QStringLiteral("a"));
    Button(Window, "bSingleKey")->click();
    QCOMPARE(Entries(*Window, 3), QString());
    QVERIFY(Box(Window, "memoConfig")->toPlainText().isEmpty());
    // The mode in the document follows the button straight away, without waiting for Done.
    QVERIFY(!Window->Document().InputList(TPedalInput::rpedal).IsMacro());
    QVERIFY(Button(Window, "bSingleKey")->isChecked() &&
            !Button(Window, "bMultipleKeys")->isChecked());
}

void TestInputEditing::doneWithoutChange() {
    Button(Window, "bLeft")->click();
    // The edit started empty, so typing Escape rebuilds exactly what the file held. Done compares
    // the result with the list from before the edit, not with whether keys were typed, and so
    // finds no change.
    Keys->Tap(Qt::Key_Escape);
    Button(Window, "bDone")->click();
    QVERIFY(!Window->Session().Editing());
    QVERIFY(!Marker(Window, 1)->isVisible());
    QVERIFY(!Button(Window, "bSave")->isEnabled());
    QCOMPARE(Window->Document().Modified(), 0);
    QCOMPARE(Memo(Window, 1)->toPlainText(), QStringLiteral("[escape]"));
}

void TestInputEditing::doneWithChange() {
    Button(Window, "bLeft")->click();
    Keys->Tap(Qt::Key_F5);
    Button(Window, "bDone")->click();
    QVERIFY(Marker(Window, 1)->isVisible());
    QVERIFY(Button(Window, "bSave")->isEnabled());
    QCOMPARE(Memo(Window, 1)->toPlainText(), QStringLiteral("[F5]"));
    QVERIFY(!Button(Window, "bLeft")->isChecked());
    QCOMPARE(Box(Window, "memoConfig")->palette().color(QPalette::Base), QColor(246, 246, 246));
    QVERIFY(!Button(Window, "bDone")->isEnabled());
    QVERIFY(Label(Window, "lblPedal")->text().isEmpty());

    // The marker stays through a later edit that changes nothing.
    Button(Window, "bLeft")->click();
    // This edit ends with the F5 it began with, so it changes nothing itself. The input still
    // differs from the file, though, and so the marker and Save have to stay on.
    Keys->Tap(Qt::Key_F5);
    Button(Window, "bDone")->click();
    QVERIFY(Marker(Window, 1)->isVisible());
    QVERIFY(Button(Window, "bSave")->isEnabled());
}

// Idle, the disabled mode buttons show the mode of the edit that ended.
void TestInputEditing::modeButtonsKeepTheLastEditsMode() {
    Button(Window, "bJack3")->click();
    Button(Window, "bMultipleKeys")->click();
    Keys->Tap(Qt::Key_A);
    Keys->Tap(Qt::Key_B);
    Button(Window, "bDone")->click();
    QVERIFY(!Window->Session().Editing());
    QVERIFY(Button(Window, "bMultipleKeys")->isChecked());
    QVERIFY(!Button(Window, "bSingleKey")->isChecked());
    QVERIFY(!Button(Window, "bMultipleKeys")->isEnabled());
    QVERIFY(!Button(Window, "bSingleKey")->isEnabled());

    // The next edit starts as every edit does, in Single Action.
    Button(Window, "bLeft")->click();
    QVERIFY(Button(Window, "bSingleKey")->isChecked());
    QVERIFY(!Button(Window, "bMultipleKeys")->isChecked());
}

// The middle pedal was a macro and its edit began as a single action, so Cancel has two things to
// bring back: the entry with its modifier letter, "c@W", and the macro mode.
void TestInputEditing::cancelRestoresListAndMode() {
    Button(Window, "bMiddle")->click();
    Keys->Tap(Qt::Key_X);
    Button(Window, "bCancel")->click();
    QVERIFY(!Window->Session().Editing());
    QCOMPARE(Entries(*Window, 2), QStringLiteral("c@W"));
    QVERIFY(Window->Document().InputList(TPedalInput::mpedal).IsMacro());
    QVERIFY(!Marker(Window, 2)->isVisible());
    QVERIFY(!Button(Window, "bSave")->isEnabled());
}

void TestInputEditing::configureAgain_data() {
    // True clicks bLeft a second time and false clicks bJack1, which is input 4. The last column
    // is the number of the input being edited once the dialog is gone, so a 1 in a row for the
    // other input means that the first edit went on.
    QTest::addColumn<bool>("same");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("leftAfter");
    QTest::addColumn<int>("editing");
    QTest::addRow("same input, Yes") << true << "Yes"
                                     << "f6" << 1;
    QTest::addRow("same input, No") << true << "No"
                                    << "escape" << 1;
    QTest::addRow("same input, Cancel") << true << "Cancel"
                                        << "f6" << 1;
    QTest::addRow("other input, Yes") << false << "Yes"
                                      << "F6" << 4;
    QTest::addRow("other input, No") << false << "No"
                                     << "escape" << 4;
    QTest::addRow("other input, Cancel") << false << "Cancel"
                                         << "F6" << 1;
    // Closing the dialog without pressing a button has to count as Cancel.
    QTest::addRow("other input, closed") << false << "close"
                                         << "F6" << 1;
}

void TestInputEditing::configureAgain() {
    QFETCH(bool, same);
    QFETCH(QString, answer);
    QFETCH(QString, leftAfter);
    QFETCH(int, editing);
    Button(Window, "bLeft")->click();
    Keys->Tap(Qt::Key_F6);

    TDialogAnswerer answerer;
    // The answer must be set up before the click, because the click opens the dialog and returns
    // only after it has been answered.
    answerer.Then(answer == QStringLiteral("close") ? TDialogAnswerer::Close()
                                                    : TDialogAnswerer::Press(answer));
    (same ? Button(Window, "bLeft") : Button(Window, "bJack1"))->click();
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Apply changes"));
    QCOMPARE(answerer.Seen[0].Icon, DialogIcon(3).toImage()); // question
    QCOMPARE(answerer.Seen[0].Message,
             QStringLiteral("Key modification in progress, apply changes?"));
    QCOMPARE(answerer.Seen[0].Buttons,
             (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}));

    QVERIFY(Window->Session().Editing());
    QCOMPARE(static_cast<int>(Window->Session().Input()), editing);
    // Exactly one Configure button may be checked, the one of the input under edit. In the row
    // "other input, Cancel" the click lands on bJack1, yet the check has to be on input 1
    // afterwards and not on input 4.
    for (int input = 1; input <= 7; ++input)
        QCOMPARE(Configure(Window, input)->isChecked(), input == editing);
    const bool cancelled = answer == QStringLiteral("Cancel") || answer == QStringLiteral("close");
    if (cancelled) {
        QCOMPARE(Entries(*Window, 1), QStringLiteral("F6"));
        QCOMPARE(Box(Window, "memoConfig")->toPlainText(), QStringLiteral("[F6]"));
    } else {
        // The new edit starts empty; input 1 holds what the answer left there.
        QCOMPARE(Entries(*Window, editing), QString());
        // With the same input the new edit has already emptied input 1, so what the answer left
        // there can be read from the list only when another input was clicked. The memo below
        // serves both cases, as it keeps the stored text until the next Done.
        if (!same)
            QCOMPARE(Entries(*Window, 1), leftAfter);
        // Yes stores F6 over the sample's escape, which is a change and sets the marker. No puts
        // escape back, so input 1 matches the file again and has no marker.
        QCOMPARE(Marker(Window, 1)->isVisible(), answer == QStringLiteral("Yes"));
        QCOMPARE(Memo(Window, 1)->toPlainText(), answer == QStringLiteral("Yes")
                                                     ? QStringLiteral("[F6]")
                                                     : QStringLiteral("[escape]"));
    }
}

void TestInputEditing::keysInADialogAreNotCaptured() {
    Button(Window, "bLeft")->click();
    Keys->Tap(Qt::Key_A);
    TDialogAnswerer answerer;
    // Runs while the dialog is open. In Single Action a captured B or Escape would replace the a,
    // so finding "a" afterwards shows that neither reached the edit. Escape acts as the dialog's
    // Cancel, which keeps input 1 under edit.
    answerer.Then([](QWidget* dialog) {
        QTest::keyClick(dialog, Qt::Key_B);
        QTest::keyClick(dialog, Qt::Key_Escape); // the dialog's own Cancel
    });
    Button(Window, "bJack2")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(Entries(*Window, 1), QStringLiteral("a"));
    QCOMPARE(static_cast<int>(Window->Session().Input()), 1);
}

void TestInputEditing::keysPassWhenIdle() {
    QVERIFY(!Window->Session().Editing());
    Keys->Tap(Qt::Key_A);
    Keys->Tap(Qt::Key_Shift);
    // The counts are those of the sample: one entry each for the left and middle pedals and none
    // elsewhere. The middle pedal counts as one because its Win press and release are kept as a
    // letter on c.
    for (TPedalInput input : PedalInputs)
        QCOMPARE(Window->Document().InputList(input).Count(),
                 input == TPedalInput::lpedal || input == TPedalInput::mpedal ? 1 : 0);
    QCOMPARE(Window->Session().ModifierLetters(), QString());
}

void TestInputEditing::caretStaysHidden() {
    Button(Window, "bJack1")->click();
    Keys->Tap(Qt::Key_A);
    QCOMPARE(QApplication::focusWidget(), Box(Window, "memoConfig"));
    QCOMPARE(Box(Window, "memoConfig")->cursorWidth(), 0);
    // The focus leaves the box and comes back, so the width is checked after a fresh focus event
    // too and not only after the edit's start.
    Button(Window, "bDone")->setFocus();
    Box(Window, "memoConfig")->setFocus();
    QCOMPARE(Box(Window, "memoConfig")->cursorWidth(), 0);
    // Just after "[a]", which is three characters: even unseen, the caret belongs at the end.
    QCOMPARE(Box(Window, "memoConfig")->textCursor().position(), 3);
}

// Text selected with the mouse, then a key typed: the selection goes and the
// box shows the end, where the key was added.
void TestInputEditing::selectionGoesWhenAKeyIsAdded() {
    Button(Window, "bJack1")->click();
    Button(Window, "bMultipleKeys")->click();
    TMacroBox* editing = Box(Window, "memoConfig");
    // Sixty times "{F5}" makes 240 characters, enough to wrap past the height of the box so that
    // there is something to scroll. The selection from 5 to 30 and the scroll to the top then put
    // both the caret and the view far from the end.
    for (int key = 0; key < 60; ++key)
        Keys->Tap(Qt::Key_F5);
    QTextCursor selection = editing->textCursor();
    selection.setPosition(5);
    selection.setPosition(30, QTextCursor::KeepAnchor);
    editing->setTextCursor(selection);
    editing->verticalScrollBar()->setValue(0);
    Keys->Tap(Qt::Key_A);
    QVERIFY(!editing->textCursor().hasSelection());
    QVERIFY(editing->textCursor().atEnd());
    QVERIFY(editing->toPlainText().endsWith(QStringLiteral("{F5}a")));
    // Without this check the next one would also pass in a box too short to scroll, where the
    // value and the maximum are both 0.
    QVERIFY(editing->verticalScrollBar()->value() > 0);
    QCOMPARE(editing->verticalScrollBar()->value(), editing->verticalScrollBar()->maximum());
}

// Letters, red keys and spaces shown as "␣" (a glyph the window's face
// may lack), past several line ends: after each key the box on screen is the
// box drawn whole.
void TestInputEditing::typedKeysShowAsTheBoxDrawnWhole() {
    Button(Window, "bJack4")->click();
    Button(Window, "bMultipleKeys")->click();
    const TMacroBox& editing = *Box(Window, "memoConfig");
    const Qt::Key pattern[] = {Qt::Key_A,  Qt::Key_B,  Qt::Key_F5,    Qt::Key_Space, Qt::Key_W,
                               Qt::Key_F5, Qt::Key_F5, Qt::Key_Space, Qt::Key_Space, Qt::Key_I};
    for (int key = 0; key < 150; ++key) {
        // The first 45 keys make one unbroken run of letters, and the pattern then goes on from
        // its sixth key, since 45 % 10 is 5. Comparing after every key, and not just at the end,
        // catches a wrong partial repaint that a later one would cover.
        Keys->Tap(key < 45 ? Qt::Key_A : pattern[key % 10]);
        // Lets the pending repaint happen, so that the comparison sees what the key just typed
        // left on screen.
        QCoreApplication::processEvents();
        QCOMPARE(OnScreen(editing), DrawnAfresh(editing));
    }
    // Makes sure that the text really went past several line ends, without which the comparisons
    // would prove little.
    QVERIFY(MemoLineCount(&editing) > 4);
}

void TestInputEditing::unknownKeyIgnored() {
    Button(Window, "bJack1")->click();
    Button(Window, "bMultipleKeys")->click();
    Keys->Tap(Qt::Key_A);
    Keys->Tap(Qt::Key_Menu); // no such key in the table
    QCOMPARE(Entries(*Window, 4), QStringLiteral("a"));
    QVERIFY(Window->Session().Editing());
}

// The events a held key makes on X11: release and press pairs of one
// timestamp, marked as repeats or not, the press sometimes in a later batch.
void TestInputEditing::x11RepeatsAddAHeldKeyOnce_data() {
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("laterBatch");
    QTest::addRow("unmarked pairs") << false << false;
    QTest::addRow("unmarked, press in a later batch") << false << true;
    QTest::addRow("marked pairs") << true << false;
}

// Space held on a Configure button: the button is pressed by the first of
// the repeats' releases, and the presses that follow belong to that key, not
// to the edit. Return held after it closed a dialog presses no button.
void TestInputEditing::heldKeyThatStartedTheEditAddsNothing_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("marked");
    QTest::addRow("Space, unmarked pairs") << Qt::Key_Space << false;
    QTest::addRow("Return, marked pairs") << Qt::Key_Return << true;
}

void TestInputEditing::heldKeyThatStartedTheEditAddsNothing() {
    QFETCH(Qt::Key, key);
    QFETCH(bool, marked);
    QPushButton* configure = Button(Window, "bJack1");
    configure->setFocus();
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    const quint32 scanCode = key == Qt::Key_Space ? 65 : 36;
    // Looks up the focus widget anew for each event, because the focus moves during the test: once
    // Space has started the edit, the remaining repeats go to the editing box and not to the
    // button. The events are built by hand to control the timestamp and the repeat mark.
    const auto send = [&](QEvent::Type type, quint64 time, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, text, repeat);
        event.setTimestamp(time);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    quint64 time = 1000;
    // Only Space is first pressed here. Return went down earlier, in the dialog it closed, so the
    // window's first sight of it is a release without a press.
    if (key == Qt::Key_Space)
        send(QEvent::KeyPress, time, false);
    // The pairs fall at 1033, 1066, 1099, 1132 and 1165, and the real release comes at 1215 with
    // no press at its time. For Space the release at 1033 starts the edit, so all five presses
    // that follow reach a running edit and still must not add a space.
    for (int repeat = 0; repeat < 5; ++repeat) {
        time += 33;
        send(QEvent::KeyRelease, time, marked);
        send(QEvent::KeyPress, time, marked);
    }
    send(QEvent::KeyRelease, time + 50, false);
    if (key == Qt::Key_Space) {
        QVERIFY(Window->Session().Editing());
        QCOMPARE(Box(Window, "memoConfig")->toPlainText(), QString());
    } else {
        QVERIFY(!Window->Session().Editing());
    }
}

void TestInputEditing::x11RepeatsAddAHeldKeyOnce() {
    QFETCH(bool, marked);
    QFETCH(bool, laterBatch);
    Button(Window, "bJack1")->click();
    Button(Window, "bMultipleKeys")->click();
    // Within a pair the release and the press get the same time, which is what tells an unmarked
    // repeat from a key let go and struck again.
    const auto send = [](QEvent::Type type, Qt::Key key, quint32 scanCode, const QString& text,
                         quint64 time, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, text, repeat);
        event.setTimestamp(time);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    quint64 time = 1000;
    for (auto [key, scanCode, text] : {std::tuple{Qt::Key_P, 33u, QStringLiteral("p")},
                                       std::tuple{Qt::Key_Q, 24u, QStringLiteral("q")}}) {
        send(QEvent::KeyPress, key, scanCode, text, time, false);
        // P goes down at 1000, repeats from 1033 to 1660 and is let go at 1710. Q starts at 1910.
        // Twenty unmarked pairs look like twenty more taps unless their times are compared, yet
        // each key may add one entry only.
        for (int repeat = 0; repeat < 20; ++repeat) {
            time += 33;
            send(QEvent::KeyRelease, key, scanCode, text, time, marked);
            // Handles whatever the release left pending before its press arrives. The release must
            // not be taken as the end of the hold even then.
            if (laterBatch)
                QCoreApplication::processEvents();
            send(QEvent::KeyPress, key, scanCode, text, time, marked);
        }
        time += 50;
        send(QEvent::KeyRelease, key, scanCode, text, time, false);
        time += 200;
    }
    QCOMPARE(Entries(*Window, 4), QStringLiteral("p|q"));
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(), QStringLiteral("pq"));
}

void TestInputEditing::modifiersChangedInTheMenuAreSeen() {
    Button(Window, "bJack2")->click();
    Button(Window, "bMultipleKeys")->click();
    QMenu* menu = Menu(Window, "pmSpecial");
    // Shift goes down in the window and comes up while the menu is open.
    Keys->Down(Qt::Key_Shift);
    // The click returns with the menu still open, so the test can send key events to the menu
    // itself.
    Button(Window, "bSpecialAction")->click();
    QVERIFY(menu->isVisible());
    QTest::keyRelease(menu, Qt::Key_Shift);
    // Control goes down while the menu is open and holds for the click.
    QTest::keyPress(menu, Qt::Key_Control);
    // Triggered while Control is still down. The entry gets C from the press the menu received and
    // no S, since the release of Shift was seen there too.
    Action(Window, "miLeftMouse")->trigger();
    // Triggering the action from code doesn't close the menu as a mouse click on it would.
    menu->close();
    // Control has been used with the mouse action, so its release adds no entry, and the a typed
    // next carries no letter.
    Keys->Up(Qt::Key_Control, Qt::ControlModifier);
    Keys->Tap(Qt::Key_A);
    QCOMPARE(Entries(*Window, 5), QStringLiteral("lmouse@C|a"));
}

// Only the special-actions menu takes held modifiers: what is typed in the
// Help menu or the About window is not the macro's.
void TestInputEditing::modifiersInTheHelpMenuAndAboutAreNotKeys() {
    Button(Window, "bJack2")->click();
    Button(Window, "bMultipleKeys")->click();
    Keys->Tap(Qt::Key_A);
    QMenu* menu = Menu(Window, "pmHelp");
    Button(Window, "bHelp")->click();
    QVERIFY(menu->isVisible());
    // A modifier that got through would show either as an entry of its own or as a letter on the b
    // typed afterwards.
    for (Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control}) {
        QTest::keyPress(menu, modifier);
        QTest::keyRelease(menu, modifier);
    }
    menu->close();
    Keys->Tap(Qt::Key_B);
    QCOMPARE(Entries(*Window, 5), QStringLiteral("a|b"));

    // Held since before the menu opened and let go in it: no longer held,
    // and not an action of its own.
    Keys->Down(Qt::Key_Shift);
    Button(Window, "bHelp")->click();
    QVERIFY(menu->isVisible());
    QTest::keyRelease(menu, Qt::Key_Shift);
    menu->close();
    Keys->Tap(Qt::Key_C);
    QCOMPARE(Entries(*Window, 5), QStringLiteral("a|b|c"));

    TDialogAnswerer answerer;
    answerer.Then([](QWidget* about) {
        QTest::keyClick(about, Qt::Key_Shift);
        QTest::keyClick(about, Qt::Key_Control);
        // Return would show up as an enter entry if the window's keys were captured.
        QTest::keyClick(about, Qt::Key_Return);
    });
    Action(Window, "miAbout")->trigger();
    QVERIFY(answerer.AllAnswered());
    Keys->Tap(Qt::Key_D);
    QCOMPARE(Entries(*Window, 5), QStringLiteral("a|b|c|d"));
    QVERIFY(Window->Session().Editing());
}

// Shift tapped, then pressed again in a dialog and let go once back: the
// dialog came between, so the release is no second tap.
void TestInputEditing::modifierPressedInADialogIsNoTapHere() {
    Button(Window, "bJack4")->click();
    Button(Window, "bMultipleKeys")->click();
    Keys->Tap(Qt::Key_Shift);
    TDialogAnswerer answerer;
    answerer.Then([](QWidget* about) {
        // Pressed but not released here, so the main window later gets a release whose press it
        // never saw.
        QTest::keyPress(about, Qt::Key_Shift);
        QTest::keyClick(about, Qt::Key_Return);
    });
    Action(Window, "miAbout")->trigger();
    QVERIFY(answerer.AllAnswered());
    // The release is sent with ShiftModifier set, yet it must leave no second shift entry, and the
    // d after it must have no S.
    Keys->Up(Qt::Key_Shift, Qt::ShiftModifier);
    Keys->Tap(Qt::Key_D);
    QCOMPARE(Entries(*Window, 7), QStringLiteral("shift@S|d"));
}

void TestInputEditing::menuKeyOpensNoContextMenu() {
    Button(Window, "bLeft")->click();
    TMacroBox* editing = Box(Window, "memoConfig");
    Keys->Tap(Qt::Key_Menu);
    // Sends the keyboard's request for a context menu directly to the viewport, in addition to the
    // Menu key itself, so that both ways to a menu are tried.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              editing->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editing->viewport(), &request);
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activePopupWidget());
    // Holds for each macro box in the window, not just the one being edited. With this policy Qt
    // doesn't pass the request on to the parent widget either, as it would with NoContextMenu.
    for (TMacroBox* box : Window->findChildren<TMacroBox*>())
        QCOMPARE(box->contextMenuPolicy(), Qt::PreventContextMenu);
    QVERIFY(Window->Session().Editing());
}

// Supplies main() with the application object that the widgets need. The .moc file is included
// after it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestInputEditing)
#include "tst_input_editing.moc"
