#include "app/editing_keys.h"
#include "app/focus_frame.h"
#include "app/u_form_keypress.h"
#include "config/u_configuration.h"
#include "keys/u_key_service.h"
#include "support/contrast.h"

#include "accessibility_events.h"
#include "dialog_answerer.h"
#include "key_list_notation.h"
#include "keyboard.h"
#include "test_drive.h"
#include "window_parts.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFocusFrame>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

namespace {

// Tests count on these three inputs: the first has Escape as a single action, the second a macro
// that holds Command around c, the third nothing. Square brackets hold a single action and braces
// a macro.
const QByteArray Sample = "[lpedal]>[escape]\n"
                          "{mpedal}>{-win}{c}{+win}\n"
                          "[rpedal]>\n";

// The modifiers that turn a letter into an editing command. All three are needed and no fourth may
// be added, as commandsNeedAllThreeModifiers() checks.
constexpr Qt::KeyboardModifiers Chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

// Inputs are numbered from 1 as in Configure() and Memo(), hence the minus one. The result
// separates entries with "|" and puts held modifiers after "@", so "a|x@C,S" is a, then x with
// Control and Shift.
QString Entries(TFormKeyPress& window, int input) {
    return KeyListNotation(window.Document().InputList(PedalInputs[input - 1]));
}

// The interface stays in Qt's accessibility cache and is not deleted by the caller. The assertion
// stops a test that asks about an object without one.
QAccessibleInterface* Accessible(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    Q_ASSERT(face);
    return face;
}

} // namespace

class TestKeyboardAccess : public QObject {
    Q_OBJECT
private slots:
    // QTest calls initTestCase() once, and init() and cleanup() around each test or, for tests
    // with a table, around each row. No edit carries over from one row to the next.
    void initTestCase();
    void init();
    void cleanup();

    void editingCommandsByKey_data();
    void editingCommandsByKey();
    void commandChordAddsNoModifier();
    void commandsNeedAllThreeModifiers();
    void chordIntoTheMacro_data();
    void chordIntoTheMacro();
    void heldTypeNextKeyChordStaysOnce();
    void fileKeysWhenIdleOnly();
    void reprogramSaveAndExitByKeys();
    void tabOrderFollowsTheWindow();
    void returnClicksTheFocusedButton();
    void focusBackOnConfigureAfterCancel();
    void focusFrameFromStart();
    void boxesReadAndScrolledByKeys();

    void pressActionOfToggleButtons_data();
    void pressActionOfToggleButtons();
    void keyBindingsOfEditingButtons();
    void windowIsAFrame();
    void editingBoxNamesTheInput();
    void boxDescriptionTellsModified();
    void checkMessageNamesInputs();
    void menuHeadingsAreNotActions();
    void editHeardStepByStep();
    void macroReadInWords_data();
    void macroReadInWords();
    void caretReadAtItsAction_data();
    void caretReadAtItsAction();
    void selectionReadAsWholeActions();
    void wordKeysGoByAction_data();
    void wordKeysGoByAction();
    void longMacroReadLineByLine_data();
    void longMacroReadLineByLine();
    void specialKeyRunsToldApartWithoutColour();
    void addedKeysHeardInWords();
    void rowBoxToldOnlyWhatChanged_data();
    void rowBoxToldOnlyWhatChanged();
    void loneControlIsTheReadersWhileOneListens();
    void wordsOnlyForAListener();
    void windowActiveAgainAfterADialog();
    void saveWithNothingToSaveSaysSo();
    void keyPutInBetweenHeardOnce();
    void singleActionTellsWhatItLeftOut_data();
    void singleActionTellsWhatItLeftOut();

private:
    // A chord as a keyboard gives it: each modifier down in turn, the key,
    // then each modifier up.
    void PressChord(Qt::Key key) {
        // The modifiers passed include the key that is going down or coming up, on release as well
        // as on press. The modifier keys are really pressed, since recorded modifiers come from
        // those presses and not from the flags of the letter.
        Keys->Down(Qt::Key_Control, Qt::ControlModifier);
        Keys->Down(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
        Keys->Down(Qt::Key_Shift, Chord);
        Keys->Tap(key, Chord);
        Keys->Up(Qt::Key_Shift, Chord);
        Keys->Up(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
        Keys->Up(Qt::Key_Control, Qt::ControlModifier);
    }
    // The common starting point: input 1 being edited in macro mode with a and b recorded. The
    // document holds the entries during the edit already, so Entries() can be asked before Done.
    void EditLeftAsMacro() {
        Configure(Window, 1)->click();
        QVERIFY(Window->Session().Editing());
        // At once: keys typed right after the chord come after it.
        PressChord(Qt::Key_M);
        // Asked without any wait, so the chord has to act within the key event itself. A delayed
        // switch would record the next letters in the wrong mode.
        QCOMPARE(Window->Session().Mode(), TActionMode::Macro);
        Keys->Tap(Qt::Key_A);
        Keys->Tap(Qt::Key_B);
        QCOMPARE(Entries(*Window, 1), QStringLiteral("a|b"));
    }

    // Made in init() and deleted in cleanup(), after the window that was opened through it.
    TTestDrive* Drive = nullptr;
    std::unique_ptr<TFormKeyPress> Window;
    // Bound to one window by plain pointer. It has to be replaced whenever Window is, before the
    // next key is sent.
    std::unique_ptr<TKeyboard> Keys;
};

// These tests show the Mac's key names, as the key table has them.
void TestKeyboardAccess::initTestCase() {
    // Expected texts such as "Command+C" and "{return}" depend on this choice, which makes them
    // the same on whichever system runs the tests.
    SetDefaultKeyNames(TKeyNames::Mac);
}

void TestKeyboardAccess::init() {
    // The file is written before the window opens, so that the window starts with its contents.
    Drive = new TTestDrive;
    Drive->WritePedals(Sample);
    Window = Drive->OpenWindow();
    QVERIFY(Window);
    Window->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the focus checks would
    // fail for no reason of their own.
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    Keys = std::make_unique<TKeyboard>(Window.get());
}

void TestKeyboardAccess::cleanup() {
    // The keyboard goes before the window it points to, and the window before the drive it was
    // opened from.
    Keys.reset();
    Window.reset();
    delete Drive;
}

void TestKeyboardAccess::editingCommandsByKey_data() {
    // Each row starts from "a|b" in macro mode, presses one command chord and lists what is left:
    // whether the edit goes on, the entries, and whether the input is a macro.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<bool>("macro");
    QTest::addRow("backspace") << int(Qt::Key_B) << true << "a" << true;
    QTest::addRow("clear") << int(Qt::Key_E) << true << "" << true;
    // Switching to single action drops what was recorded. The next row shows that asking for the
    // mode already in force keeps "a|b".
    QTest::addRow("single action") << int(Qt::Key_S) << true << "" << false;
    QTest::addRow("macro kept") << int(Qt::Key_M) << true << "a|b" << true;
    QTest::addRow("done") << int(Qt::Key_D) << false << "a|b" << true;
    // Cancel brings back the input as the file had it, both its entry and its single action mode.
    QTest::addRow("cancel") << int(Qt::Key_C) << false << "escape" << false;
}

void TestKeyboardAccess::editingCommandsByKey() {
    QFETCH(int, key);
    QFETCH(bool, editing);
    QFETCH(QString, entries);
    QFETCH(bool, macro);
    EditLeftAsMacro();
    PressChord(Qt::Key(key));
    QCOMPARE(Window->Session().Editing(), editing);
    QCOMPARE(Entries(*Window, 1), entries);
    QCOMPARE(Window->Document().InputList(TPedalInput::lpedal).IsMacro(), macro);
    if (!editing) {
        // The keyboard goes on from the input that was programmed.
        QCOMPARE(QApplication::focusWidget(), Configure(Window, 1));
        // The marker shows a changed input, so of the two commands that end the edit just Done may
        // leave it visible.
        QCOMPARE(Marker(Window, 1)->isVisibleTo(Window.get()), key == Qt::Key_D);
    }
}

void TestKeyboardAccess::commandChordAddsNoModifier() {
    EditLeftAsMacro();
    // Released in another order, and the Special Actions menu shut again.
    Keys->Down(Qt::Key_Shift, Qt::ShiftModifier);
    // Here Shift goes down first and Control comes up first, the reverse of PressChord(), so the
    // command may not depend on one order.
    Keys->Down(Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    Keys->Down(Qt::Key_Alt, Chord);
    Keys->Tap(Qt::Key_B, Chord);
    Keys->Up(Qt::Key_Control, Chord);
    Keys->Up(Qt::Key_Alt, Qt::ShiftModifier | Qt::AltModifier);
    Keys->Up(Qt::Key_Shift, Qt::ShiftModifier);
    QCOMPARE(Entries(*Window, 1), QStringLiteral("a"));
    // The second look catches a modifier that would be recorded some time after its release.
    QTest::qWait(50);
    QCOMPARE(Entries(*Window, 1), QStringLiteral("a"));
    // What is captured today still is: a lone Shift, and Control+Shift+X.
    Keys->Down(Qt::Key_Shift, Qt::ShiftModifier);
    // Pressed and released with no key between, Shift becomes an entry of its own.
    Keys->Up(Qt::Key_Shift, Qt::ShiftModifier);
    Keys->Down(Qt::Key_Control, Qt::ControlModifier);
    Keys->Down(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    Keys->Tap(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    Keys->Up(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    Keys->Up(Qt::Key_Control, Qt::ControlModifier);
    // Shift alone gives "shift@S". In the combination Control and Shift add no entries of their
    // own and show up just as the modifiers of x.
    QCOMPARE(Entries(*Window, 1), QStringLiteral("a|shift@S|x@C,S"));
}

void TestKeyboardAccess::commandsNeedAllThreeModifiers() {
    EditLeftAsMacro();
    // Each of these three taps misses the exact set, the last by having Meta as well, so d is
    // recorded and not taken as Done. The entries are plain "d" because Tap() sends flags without
    // pressing the modifier keys.
    Keys->Tap(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    Keys->Tap(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    Keys->Tap(Qt::Key_D, Chord | Qt::MetaModifier);
    QTest::qWait(150); // nothing comes later either
    QVERIFY(Window->Session().Editing());
    QCOMPARE(Entries(*Window, 1), QStringLiteral("a|b|d|d|d"));
}

void TestKeyboardAccess::chordIntoTheMacro_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("entries");
    // The chord with K makes the next key part of the macro, even if that key would be a command.
    // The expected entries therefore hold the chord itself as one entry.
    QTest::addRow("done's chord") << int(Qt::Key_D) << "a|b|d@C,A,S";
    // The first press arms and the second is recorded. Reading the second as arming again would
    // leave "a|b".
    QTest::addRow("its own chord, twice") << int(Qt::Key_K) << "a|b|k@C,A,S";
    QTest::addRow("any other key") << int(Qt::Key_F5) << "a|b|F5";
}

void TestKeyboardAccess::chordIntoTheMacro() {
    QFETCH(int, key);
    QFETCH(QString, entries);
    EditLeftAsMacro();
    PressChord(Qt::Key_K);
    // Arming adds nothing by itself.
    QCOMPARE(Entries(*Window, 1), QStringLiteral("a|b"));
    // F5 is tapped without modifiers, to show that an ordinary key uses up the arming as well.
    if (key == Qt::Key_F5)
        Keys->Tap(Qt::Key_F5);
    else
        PressChord(Qt::Key(key));
    // Leaves time for a command that acts late. If D had still counted as Done, the edit would be
    // over by the next check.
    QTest::qWait(150);
    QVERIFY(Window->Session().Editing());
    QCOMPARE(Entries(*Window, 1), entries);
    // Once only: the chord is a command again.
    PressChord(Qt::Key_B);
    // One Backspace removes the recorded chord whole, and the fact that it does so proves the
    // arming is spent.
    QCOMPARE(Entries(*Window, 1), QStringLiteral("a|b"));
}

// Holding the chord down must neither record its repeats nor use up the arming, whichever key is
// let go first.
void TestKeyboardAccess::heldTypeNextKeyChordStaysOnce() {
    EditLeftAsMacro();
    Keys->Down(Qt::Key_Control, Qt::ControlModifier);
    Keys->Down(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    Keys->Down(Qt::Key_Shift, Chord);
    Keys->Down(Qt::Key_K, Chord);
    // A repeat comes as a release and a press, both flagged as automatic by the third argument.
    // Taken for a new press, the first one would be recorded as the awaited key.
    for (int i = 0; i < 3; ++i) { // as X11 repeats a held key
        Keys->Up(Qt::Key_K, Chord, true);
        Keys->Down(Qt::Key_K, Chord, true);
    }
    // The modifiers let go first, the key still repeating.
    Keys->Up(Qt::Key_Control, Chord);
    Keys->Up(Qt::Key_Alt, Qt::AltModifier | Qt::ShiftModifier);
    // With Control and Alt up, these repeats no longer match the chord. They still belong to the
    // same held key and must not end up in the macro as a k.
    Keys->Up(Qt::Key_K, Qt::ShiftModifier, true);
    Keys->Down(Qt::Key_K, Qt::ShiftModifier, true);
    // The one real release, without the repeat flag. After it a new press of K would count again.
    Keys->Up(Qt::Key_K, Qt::ShiftModifier);
    Keys->Up(Qt::Key_Shift, Qt::ShiftModifier);
    QCOMPARE(Entries(*Window, 1), QStringLiteral("a|b"));
    // Still waiting for the next key.
    PressChord(Qt::Key_D);
    QVERIFY(Window->Session().Editing());
    // D is recorded with its modifiers and the edit goes on, so the arming has outlasted the
    // repeats.
    QCOMPARE(Entries(*Window, 1), QStringLiteral("a|b|d@C,A,S"));
}

void TestKeyboardAccess::fileKeysWhenIdleOnly() {
    // While an input is edited, the file keys are the macro's.
    EditLeftAsMacro();
    // The letters appear in the entries without "@C", again because Control is given as a flag and
    // not pressed.
    Keys->Tap(Qt::Key_O, Qt::ControlModifier);
    Keys->Tap(Qt::Key_Q, Qt::ControlModifier);
    Keys->Tap(Qt::Key_F1);
    QTest::qWait(150);
    // A window still visible after the wait shows that Control+Q did not quit.
    QVERIFY(Window->isVisible());
    QCOMPARE(Entries(*Window, 1), QStringLiteral("a|b|o|q|F1"));
    // Cancelled and not applied, so the document is unchanged when the window is closed at the
    // end.
    PressChord(Qt::Key_C);
    QVERIFY(!Window->Session().Editing());

    // Idle, they are the window's.
    TDialogAnswerer answerer;
    // The answer is queued before the key that opens the dialog, so that it is ready when the
    // dialog appears.
    answerer.Then(TDialogAnswerer::Cancel());
    Keys->Tap(Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen[0].Name, QStringLiteral("pedalOpenDialog"));
    QVERIFY(QTest::qWaitForWindowActive(Window.get())); // the keyboard back on the window
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Keys->Tap(Qt::Key_F1);
    QTRY_VERIFY(answerer.AllAnswered());
    // Seen keeps the dialogs already answered, so the help message is at index 1.
    QCOMPARE(answerer.Seen.size(), 2);
    QCOMPARE(answerer.Seen[1].Message, QStringLiteral("Help file not found!"));
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    Keys->Tap(Qt::Key_Q, Qt::ControlModifier);
    // Closing is awaited and not checked at once, as it need not happen within the key event.
    QTRY_VERIFY(!Window->isVisible());
}

void TestKeyboardAccess::reprogramSaveAndExitByKeys() {
    QWidget* start = QApplication::focusWidget();
    QVERIFY(start);
    // The limit of 20 keeps a broken tab order from looping for ever. The comparison after it then
    // reports where the focus ended up.
    for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != Configure(Window, 3); ++tabs)
        Keys->Tap(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Configure(Window, 3));
    // Space presses a focused button in Qt, which here starts the edit of input 3 without a mouse.
    Keys->Tap(Qt::Key_Space);
    QVERIFY(Window->Session().Editing());
    Keys->Down(Qt::Key_Control, Qt::ControlModifier);
    Keys->Tap(Qt::Key_V, Qt::ControlModifier);
    // Control is really pressed and released around V. The input is in single action mode, and the
    // saved line checked below holds v alone.
    Keys->Up(Qt::Key_Control, Qt::ControlModifier);
    PressChord(Qt::Key_D);
    QVERIFY(!Window->Session().Editing());
    // Done puts the focus back on the button that began the edit, so the user can go on from the
    // same place.
    QCOMPARE(QApplication::focusWidget(), Configure(Window, 3));
    // Save is enabled by the change and disabled again once the file is written. Control+S relies
    // on this, since a disabled button's shortcut does nothing.
    QVERIFY(Button(Window, "bSave")->isEnabled());

    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Keys->Tap(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(answerer.AllAnswered());
    QVERIFY2(answerer.Seen[0].Message.startsWith(QStringLiteral("SAVE DONE.")),
             qPrintable(answerer.Seen[0].Message));
    // Read from the file itself, so it is the written line that counts and not the window's own
    // view of it.
    QVERIFY(Drive->ReadPedals().contains("[rpedal]>[v]"));
    QVERIFY(!Button(Window, "bSave")->isEnabled());
    QVERIFY(QTest::qWaitForWindowActive(Window.get())); // the keyboard back on the window
    Keys->Tap(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!Window->isVisible());
}

void TestKeyboardAccess::tabOrderFollowsTheWindow() {
    Button(Window, "bOpenFile")->setFocus();
    QStringList order;
    for (int i = 0; i < 30; ++i) {
        order.append(QApplication::focusWidget()->objectName());
        Keys->Tap(Qt::Key_Tab);
    }
    // bSave and the editing controls are disabled while idle.
    const QStringList expected = {
        "bOpenFile", "bSaveAs",    "bExit",      "bHelp",       "bJack3",    "bJack3Edit",
        "bJack1",    "bJack1Edit", "bJack4",     "bJack4Edit",  "bJack2",    "bJack2Edit",
        "bLeft",     "bLeftEdit",  "bMiddle",    "bMiddleEdit", "bRight",    "bRightEdit",
        "memoLeft",  "bMoreLeft",  "memoMiddle", "bMoreMiddle", "memoRight", "bMoreRight",
        "memoJack1", "bMoreJack1", "memoJack2",  "bMoreJack2",  "memoJack3", "bMoreJack3"};
    QCOMPARE(order, expected);
}

void TestKeyboardAccess::returnClicksTheFocusedButton() {
    // Return does not press a plain focused button in a window by Qt's own rules, as Space does,
    // so this is behaviour the window adds.
    Button(Window, "bHelp")->setFocus();
    Keys->Tap(Qt::Key_Return);
    QTRY_VERIFY(Menu(Window, "pmHelp")->isVisible());
    // An open menu takes the keyboard, so it is shut before the next key is meant for a button.
    Menu(Window, "pmHelp")->close();
    Configure(Window, 2)->setFocus();
    // Keypad Enter is a different Qt key from Return and has to work as well.
    Keys->Tap(Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(Window->Session().Editing());
    QCOMPARE(static_cast<int>(Window->Session().Input()), 2);
    // While editing, Return is a key of the macro.
    Keys->Tap(Qt::Key_Return);
    // The document calls the key "enter", while the box shows "{return}" under the Mac names.
    QCOMPARE(Entries(*Window, 2), QStringLiteral("enter"));
}

void TestKeyboardAccess::focusBackOnConfigureAfterCancel() {
    // The edit is ended by clicking another button, not by a chord, and the focus must still
    // return to the input edited. Inputs 6 and 4 are used so that a fixed target would be noticed.
    Configure(Window, 6)->click();
    Keys->Tap(Qt::Key_A);
    Button(Window, "bCancel")->click();
    QCOMPARE(QApplication::focusWidget(), Configure(Window, 6));
    Configure(Window, 4)->click();
    // Done with nothing recorded ends the edit in the same way.
    Button(Window, "bDone")->click();
    QCOMPARE(QApplication::focusWidget(), Configure(Window, 4));
}

void TestKeyboardAccess::focusFrameFromStart() {
    // The frame must be there before any key is pressed, so it is checked first on the focus the
    // window opened with.
    auto* frame = Window->findChild<QFocusFrame*>(QStringLiteral("FocusFrame"));
    QVERIFY(frame);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && focus->window() == Window.get());
    QCOMPARE(frame->widget(), focus);
    QVERIFY(frame->isVisible());
    // Around the control, not over it.
    QVERIFY(frame->geometry().contains(focus->geometry()));
    // A rectangle also contains itself, so the check above would pass for a frame of the same size
    // lying on the control.
    QVERIFY(frame->geometry() != focus->geometry());
    Keys->Tap(Qt::Key_Tab);
    // The one frame moves with the focus.
    QCOMPARE(frame->widget(), QApplication::focusWidget());
    // At least 3:1 against the white window and the grey of a box.
    QVERIFY(ContrastRatio(TFocusFrame::Color(), Qt::white) >= 3);
    QVERIFY(ContrastRatio(TFocusFrame::Color(), Memo(Window, 1)->palette().color(QPalette::Base)) >=
            3);
    // And drawn: the pixels just outside the control are the frame's.
    const QImage shot = Window->grab().toImage();
    // The frame's corner is turned into window coordinates, since the picture is of the whole
    // window. The point tested lies on the left edge, halfway down, away from the corners. Picture
    // pixels and window coordinates agree at a device pixel ratio of 1.
    const QPoint corner = frame->parentWidget()->mapTo(Window.get(), frame->geometry().topLeft());
    QCOMPARE(shot.pixelColor(corner + QPoint(0, frame->height() / 2)), TFocusFrame::Color());
}

void TestKeyboardAccess::boxesReadAndScrolledByKeys() {
    Window.reset();
    QByteArray words = "{jack2}>";
    for (int i = 0; i < 40; ++i)
        words += "{w}{o}{r}{d}{space}";
    Drive->WritePedals(words + '\n');
    Window = Drive->OpenWindow();
    Keys = std::make_unique<TKeyboard>(Window.get());
    TMacroBox* box = Memo(Window, 5);
    Configure(Window, 4)->setFocus();
    for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != box; ++tabs)
        Keys->Tap(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->verticalScrollBar()->value(), 0);
    Keys->Tap(Qt::Key_End, Qt::ControlModifier);
    QVERIFY(box->verticalScrollBar()->value() > 0);
    QCOMPARE(box->textCursor().position(), box->document()->characterCount() - 1);
    // Read, never changed.
    Keys->Tap(Qt::Key_X);
    Keys->Tap(Qt::Key_Backspace);
    QVERIFY(box->toPlainText().endsWith(QStringLiteral("word\u2423")));
    QCOMPARE(Entries(*Window, 5).count(u'|'), 199);
}

void TestKeyboardAccess::pressActionOfToggleButtons_data() {
    // The column macro is the mode expected after the press. The column editing says whether an
    // edit is already running when the button is pressed.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("macro");
    QTest::addRow("Configure") << "bJack2" << false << false;
    QTest::addRow("Multiple Actions") << "bMultipleKeys" << true << true;
    QTest::addRow("Single Action") << "bSingleKey" << true << false;
}

void TestKeyboardAccess::pressActionOfToggleButtons() {
    QFETCH(QString, name);
    QFETCH(bool, editing);
    QFETCH(bool, macro);
    // Each row has to begin in the opposite state, or the press would change nothing. The edit
    // goes into macro mode with an entry, and goes back to single action when macro mode is the
    // one to be pressed for.
    if (editing) {
        Configure(Window, 5)->click();
        Button(Window, "bMultipleKeys")->click();
        Keys->Tap(Qt::Key_A);
        if (macro)
            Button(Window, "bSingleKey")->click();
    }
    QAccessibleActionInterface* actions =
        Accessible(Button(Window, qPrintable(name)))->actionInterface();
    QVERIFY(actions);
    // Press has to come first, as the default action. Toggling changes a button's checked state
    // without emitting clicked(), so assistive software that used it would skip the click's work.
    QCOMPARE(actions->actionNames().first(), QAccessibleActionInterface::pressAction());
    QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(Window->Session().Editing());
    QCOMPARE(static_cast<int>(Window->Session().Input()), 5);
    QCOMPARE(Window->Session().Mode() == TActionMode::Macro, macro);
    QCOMPARE(Entries(*Window, 5), QString()); // the click's work: a fresh edit, or a mode switch
    // The interface is asked again after the press, and the button must now show as the chosen
    // one.
    QVERIFY(Accessible(Button(Window, qPrintable(name)))->state().checked);
}

void TestKeyboardAccess::keyBindingsOfEditingButtons() {
    const QString chord = QKeySequence(Chord).toString(QKeySequence::NativeText);
    for (const char* name : {"bDone", "bCancel", "bBackspace", "bClear", "bSingleKey",
                             "bMultipleKeys", "bSpecialAction"}) {
        QPushButton* button = Button(Window, name);
        QAccessibleActionInterface* actions = Accessible(button)->actionInterface();
        // What is announced as the key of a button comes from its real shortcut. The checks below
        // tie together the text, the shortcut and the tooltip, so that changing one of them alone
        // fails.
        const QStringList bindings =
            actions->keyBindingsForAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(bindings.size(), 1);
        QVERIFY2(bindings[0].startsWith(QStringLiteral("Ctrl+Alt+Shift+")),
                 qPrintable(bindings[0]));
        QCOMPARE(QKeySequence(bindings[0]), button->shortcut());
        // The key stands in brackets at the end of the tooltip, for example "(Ctrl+Alt+Shift+D)".
        QVERIFY2(button->toolTip().endsWith(u'(' + bindings[0] + u')'),
                 qPrintable(button->toolTip()));
    }
    // Compared with Qt's standard keys, which follow the platform. For Exit and Save As it is just
    // required that they have some key.
    QCOMPARE(Button(Window, "bSave")->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(Button(Window, "bOpenFile")->shortcut(), QKeySequence(QKeySequence::Open));
    QVERIFY(!Button(Window, "bExit")->shortcut().isEmpty());
    QVERIFY(!Button(Window, "bSaveAs")->shortcut().isEmpty());
    QCOMPARE(Action(Window, "miHelp")->shortcut(), QKeySequence(QKeySequence::HelpContents));
}

void TestKeyboardAccess::windowIsAFrame() {
    // The accessible name has to equal the title, so that the window is announced as it is
    // labelled.
    QAccessibleInterface* window = Accessible(Window.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), Window->windowTitle());
    // The only one: the line beside the menu's triangle is a separator.
    QCOMPARE(Accessible(Window->findChild<QFrame*>(QStringLiteral("shSpecialAction")))->role(),
             QAccessible::Separator);
}

// Short, as a reader says it at every visit; the mode and the keys that
// end the edit in its description until something is recorded. Nothing of
// an input edited before stays.
void TestKeyboardAccess::editingBoxNamesTheInput() {
    TMacroBox* box = Box(Window, "memoConfig");
    Configure(Window, 1)->click();
    QCOMPARE(Accessible(box)->text(QAccessible::Name),
             QStringLiteral("Programming the left pedal"));
    QCOMPARE(Accessible(box)->text(QAccessible::Description),
             QStringLiteral("single action mode. Done: Ctrl+Alt+Shift+D. Cancel: "
                            "Ctrl+Alt+Shift+C. Read back: Ctrl+Alt+Shift+R"));
    QVERIFY(!Accessible(box)->state().readOnly);
    PressChord(Qt::Key_M);
    Keys->Tap(Qt::Key_A);
    Keys->Tap(Qt::Key_F5);
    PressChord(Qt::Key_R);
    QCOMPARE(Accessible(box)->text(QAccessible::Description), QString());
    PressChord(Qt::Key_D);
    Configure(Window, 3)->click(); // nothing yet
    QCOMPARE(Accessible(box)->text(QAccessible::Name),
             QStringLiteral("Programming the right pedal"));
    QCOMPARE(Accessible(box)->text(QAccessible::Description),
             QStringLiteral("single action mode. Done: Ctrl+Alt+Shift+D. Cancel: "
                            "Ctrl+Alt+Shift+C. Read back: Ctrl+Alt+Shift+R"));
    QCOMPARE(Accessible(box)->text(QAccessible::Value), QString());
    Button(Window, "bCancel")->click();
    QCOMPARE(Accessible(box)->text(QAccessible::Name),
             QStringLiteral("The input being programmed"));
    QCOMPARE(Accessible(box)->text(QAccessible::Description), QString());
    // Tab on to the buttons: each tells its input as it is now.
    QCOMPARE(Accessible(Configure(Window, 3))->text(QAccessible::Description),
             QStringLiteral("no action"));
    QCOMPARE(Accessible(Configure(Window, 1))->text(QAccessible::Description),
             QStringLiteral("a, F5 key; modified"));
}

// A box and its Configure button tell what the input does, in words, and
// whether it was changed.
void TestKeyboardAccess::boxDescriptionTellsModified() {
    TMacroBox* box = Memo(Window, 3);
    QCOMPARE(Accessible(box)->text(QAccessible::Description), QStringLiteral("no action"));
    QCOMPARE(Accessible(Memo(Window, 2))->text(QAccessible::Description),
             QStringLiteral("Command+C"));
    Configure(Window, 3)->click();
    Keys->Tap(Qt::Key_X);
    Button(Window, "bDone")->click();
    QCOMPARE(Accessible(box)->text(QAccessible::Description), QStringLiteral("x; modified"));
    QCOMPARE(Accessible(Configure(Window, 3))->text(QAccessible::Description),
             QStringLiteral("x; modified"));
    QCOMPARE(Accessible(Memo(Window, 1))->text(QAccessible::Description),
             QStringLiteral("Escape key"));

    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    QVERIFY2(answerer.Seen[0].Message.startsWith(QStringLiteral("SAVE DONE.")),
             qPrintable(answerer.Seen[0].Message));
    QCOMPARE(Accessible(box)->text(QAccessible::Description), QStringLiteral("x"));
}

void TestKeyboardAccess::checkMessageNamesInputs() {
    Window.reset();
    Drive->WritePedals("[lpedal]>[escpe]\n{mpedal}>{c}\n{jack2}>{ctlr}{c}\n"
                       "[jack9]>[a]\n");
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Key(Qt::Key_Return));
    Window = Drive->OpenWindow();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Check"));
    QCOMPARE(answerer.Seen[0].Message,
             QStringLiteral("3 lines of this file will not be read as written by the pedal or by "
                            "this editor: Left Pedal, Jack 2, 1 other line. Saving will write "
                            "them as the boxes show."));
    const QString description = Accessible(Memo(Window, 1))->text(QAccessible::Description);
    // Heard in words: the file's item by its name, not its brackets.
    QVERIFY2(description.startsWith(QStringLiteral("no action; Check: Line 1: \u201Cescpe\u201D")),
             qPrintable(description));
    QCOMPARE(Window->findChild<QWidget*>(QStringLiteral("lblLeftCheck"))->accessibleDescription(),
             description.mid(QStringLiteral("no action; Check: ").size()));
    QCOMPARE(Accessible(Memo(Window, 2))->text(QAccessible::Description), QStringLiteral("c"));
}

void TestKeyboardAccess::menuHeadingsAreNotActions() {
    // Headings are told by their object names. They have to be disabled so that arrow keys and
    // screen readers do not offer them as choices, and bold so that the eye still finds them.
    QMenu* menu = Menu(Window, "pmSpecial");
    int headings = 0;
    for (QAction* action : menu->actions()) {
        if (action->objectName().endsWith(QStringLiteral("Header")) ||
            action->objectName() == QStringLiteral("commonResponse")) {
            ++headings;
            QVERIFY(!action->isEnabled());
            QVERIFY(action->font().bold());
        } else if (!action->isSeparator()) {
            QVERIFY(action->isEnabled());
        }
    }
    // A fixed count, so that a heading renamed out of the test above does not go unnoticed.
    QCOMPARE(headings, 5);
    // Drawn as dark as the rows, not greyed out.
    QCOMPARE(menu->palette().color(QPalette::Disabled, QPalette::Text),
             menu->palette().color(QPalette::Active, QPalette::Text));
}

// Each step of an edit is said once, as a notice a screen reader speaks:
// the actions as they are recorded, what Backspace removed, the mode, the
// recording read back. Done and Cancel take the keyboard to the input's
// Configure button, which tells what the input does now, and nothing more is
// said.
void TestKeyboardAccess::editHeardStepByStep() {
    const TAccessibilityEvents events(Window.get());
    QStringList heard;
    const auto hear = [&heard] {
        for (const QString& event : TAccessibilityEvents::Take())
            if (event.startsWith(QStringLiteral("notification")))
                heard.append(event);
    };
    Configure(Window, 1)->click();
    hear();
    QCOMPARE(heard, QStringList());
    PressChord(Qt::Key_M);
    for (const auto& [key, flag] : std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifier>>{
             {Qt::Key_A, Qt::NoModifier},
             {Qt::Key_F5, Qt::NoModifier},
             {Qt::Key_Space, Qt::NoModifier},
             {Qt::Key_Z, Qt::ShiftModifier}}) {
        if (flag == Qt::ShiftModifier)
            Keys->Chord(Qt::Key_Shift, flag, key);
        else
            Keys->Tap(key);
    }
    PressChord(Qt::Key_B);
    PressChord(Qt::Key_R);
    PressChord(Qt::Key_R); // the same words again: heard again
    PressChord(Qt::Key_D);
    hear();
    QCOMPARE(Accessible(Configure(Window, 1))->text(QAccessible::Description),
             QStringLiteral("a, F5 key, space; modified"));
    Configure(Window, 1)->click();
    Keys->Tap(Qt::Key_B);
    Keys->Tap(Qt::Key_C);
    PressChord(Qt::Key_E);
    PressChord(Qt::Key_C);
    hear();
    QCOMPARE(Accessible(Configure(Window, 1))->text(QAccessible::Description),
             QStringLiteral("a, F5 key, space; modified"));
    QCOMPARE(heard, (QStringList{
                        "notification [macro mode, several actions]",
                        "notification [a]",
                        "notification [F5 key]",
                        "notification [space]",
                        "notification [capital Z]",
                        "notification [removed capital Z]",
                        "notification [a, F5 key, space]",
                        "notification [a, F5 key, space]",
                        "notification [b]",
                        "notification [Single Action keeps one key: c, in place of b; choose "
                        "Multiple Actions to keep them all]",
                        "notification [cleared]",
                    }));
}

// Inside a box a screen reader reads the actions in words, where the eye
// reads the notation: typed "{F5}" and the F5 key look alike and are heard
// apart.
void TestKeyboardAccess::macroReadInWords_data() {
    // The same macro is read in both kinds of box, because they show it differently but must say
    // the same words.
    QTest::addColumn<bool>("editing");
    QTest::addRow("editing box") << true;
    QTest::addRow("row's box") << false;
}

void TestKeyboardAccess::macroReadInWords() {
    const TAccessibilityEvents listening; // words only for a listener
    QFETCH(bool, editing);
    Configure(Window, 1)->click();
    PressChord(Qt::Key_M);
    Keys->Tap(Qt::Key_A);
    Keys->Tap(Qt::Key_F5);
    Keys->Tap(Qt::Key_Space);
    Keys->Chord(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_BraceLeft);
    Keys->Chord(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_F);
    Keys->Tap(Qt::Key_5);
    Keys->Chord(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_BraceRight);
    if (!editing)
        PressChord(Qt::Key_D);
    TMacroBox* box = editing ? Box(Window, "memoConfig") : Memo(Window, 1);
    QCOMPARE(box->toPlainText(),
             editing ? QStringLiteral(u"a{F5}\u2423{F5}") : QStringLiteral("a{F5} {F5}"));
    const QString words = QStringLiteral("a, F5 key, space, left brace, capital F, 5, right brace");
    QAccessibleTextInterface* text = Accessible(box)->textInterface();
    QCOMPARE(text->characterCount(), words.size());
    QCOMPARE(text->text(0, text->characterCount()), words);
    QCOMPARE(text->text(3, 9), QStringLiteral("F5 key"));
    QCOMPARE(Accessible(box)->text(QAccessible::Value), words);
    // One action a word, whatever its length, up to the next.
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(5, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("F5 key, "));
    QCOMPARE(text->textAfterOffset(5, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("space, "));
    QCOMPARE(text->textBeforeOffset(5, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("a, "));
    QCOMPARE(text->textAtOffset(3, QAccessible::CharBoundary, &start, &end), QStringLiteral("F"));
    QCOMPARE(text->textAfterOffset(3, QAccessible::CharBoundary, &start, &end),
             QStringLiteral("5"));
}

// The caret anywhere in an action is read at the start of its words, and
// an offset in the words puts the caret at the start of the action.
void TestKeyboardAccess::caretReadAtItsAction_data() {
    // Positions count characters in the box and offsets count characters of the words. The third
    // action is at position 5 in "a{F5} b", after one character and four, and at offset 11 in the
    // words.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("offset");
    // "a{F5} b" read "a, F5 key, space, b"
    QTest::addRow("first") << 0 << 0 << 0;
    QTest::addRow("special key") << 1 << 1 << 3;
    QTest::addRow("inside it") << 3 << 1 << 3;
    QTest::addRow("space") << 5 << 5 << 11;
    QTest::addRow("last") << 6 << 6 << 18;
    // The end is a place of its own, one past the last word, at 7 in the box and 19 in the words.
    QTest::addRow("end") << 7 << 7 << 19;
}

void TestKeyboardAccess::caretReadAtItsAction() {
    const TAccessibilityEvents listening; // words only for a listener
    QFETCH(int, position);
    QFETCH(int, start);
    QFETCH(int, offset);
    Window.reset();
    Drive->WritePedals("{jack1}>{a}{F5}{space}{b}\n");
    Window = Drive->OpenWindow();
    TMacroBox* box = Memo(Window, 4);
    QCOMPARE(box->toPlainText(), QStringLiteral("a{F5} b"));
    QAccessibleTextInterface* text = Accessible(box)->textInterface();
    QTextCursor cursor(box->document());
    cursor.setPosition(position);
    box->setTextCursor(cursor);
    QCOMPARE(text->cursorPosition(), offset);
    text->setCursorPosition(0);
    text->setCursorPosition(offset);
    QCOMPARE(box->textCursor().position(), start);
    if (offset == text->characterCount())
        return;
    // Where the action shows on the screen, and back.
    const QRect shown = text->characterRect(offset);
    cursor.setPosition(start);
    QCOMPARE(shown.topLeft(), box->viewport()->mapToGlobal(box->cursorRect(cursor).topLeft()));
    QCOMPARE(text->offsetAtPoint(shown.center()), offset);
}

void TestKeyboardAccess::selectionReadAsWholeActions() {
    const TAccessibilityEvents listening; // words only for a listener
    Window.reset();
    Drive->WritePedals("{jack1}>{a}{F5}{space}{b}\n");
    Window = Drive->OpenWindow();
    TMacroBox* box = Memo(Window, 4);
    QAccessibleTextInterface* text = Accessible(box)->textInterface();
    // From inside "F5 key" to inside "space": both actions whole.
    text->setSelection(0, 4, 13);
    QCOMPARE(box->textCursor().selectedText(), QStringLiteral("{F5} "));
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end), QStringLiteral("F5 key, space"));
    QCOMPARE(text->selectionCount(), 1);
}

// Control+Right and Control+Left go from action to action, and a screen
// reader says the action at the caret.
void TestKeyboardAccess::wordKeysGoByAction_data() {
    // The columns from, to and anchor are positions in the box. Without Shift the anchor moves
    // along with the caret, with it the anchor stays at the start. The word is what is read at the
    // caret afterwards.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QString>("word");
    // "a{F5} b" read "a, F5 key, space, b"
    QTest::addRow("right") << 0 << int(Qt::Key_Right) << false << 1 << 1 << "F5 key, ";
    QTest::addRow("right from inside") << 3 << int(Qt::Key_Right) << false << 5 << 5 << "space, ";
    // At the end there is no next action, so the last one is read and not an empty text.
    QTest::addRow("right to the end") << 6 << int(Qt::Key_Right) << false << 7 << 7 << "b";
    // From inside an action the first step goes to its own start. From a start, as in the next
    // row, it goes to the action before.
    QTest::addRow("left from inside") << 3 << int(Qt::Key_Left) << false << 1 << 1 << "F5 key, ";
    QTest::addRow("left") << 5 << int(Qt::Key_Left) << false << 1 << 1 << "F5 key, ";
    QTest::addRow("left from the first") << 0 << int(Qt::Key_Left) << false << 0 << 0 << "a, ";
    QTest::addRow("shift selects") << 1 << int(Qt::Key_Right) << true << 5 << 1 << "space, ";
}

void TestKeyboardAccess::wordKeysGoByAction() {
    const TAccessibilityEvents listening; // words only for a listener
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, to);
    QFETCH(int, anchor);
    QFETCH(QString, word);
    Window.reset();
    Drive->WritePedals("{jack1}>{a}{F5}{space}{b}\n");
    Window = Drive->OpenWindow();
    Keys = std::make_unique<TKeyboard>(Window.get());
    TMacroBox* box = Memo(Window, 4);
    box->setFocus();
    QTextCursor cursor(box->document());
    cursor.setPosition(from);
    box->setTextCursor(cursor);
    const Qt::KeyboardModifiers held =
        shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    Keys->Down(Qt::Key_Control, Qt::ControlModifier);
    if (shift)
        Keys->Down(Qt::Key_Shift, held);
    Keys->Tap(Qt::Key(key), held);
    if (shift)
        Keys->Up(Qt::Key_Shift, held);
    Keys->Up(Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(box->textCursor().position(), to);
    QCOMPARE(box->textCursor().anchor(), anchor);
    QAccessibleTextInterface* text = Accessible(box)->textInterface();
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(text->cursorPosition(), QAccessible::WordBoundary, &start, &end),
             word);
}

// A long macro is read a line at a time, as the box shows its lines, and in
// full by going from line to line; its summary comes first.
void TestKeyboardAccess::longMacroReadLineByLine_data() {
    QTest::addColumn<bool>("editing");
    QTest::addRow("row's box") << false;
    QTest::addRow("editing box") << true;
}

void TestKeyboardAccess::longMacroReadLineByLine() {
    const TAccessibilityEvents listening; // words only for a listener
    QFETCH(bool, editing);
    Window.reset();
    Drive->WritePedals("{jack1}>" + QByteArray("{a}{F5}{space}{enter}").repeated(500) + '\n');
    Window = Drive->OpenWindow();
    TMacroBox* box = Memo(Window, 4);
    QVERIFY(Accessible(box)
                ->text(QAccessible::Description)
                .startsWith(QStringLiteral("2,000 actions: a, F5 key, space, Return key, a,")));
    QVERIFY(Accessible(box)->text(QAccessible::Description).size() < 250);
    if (editing) {
        // The same macro typed: an edit begins empty.
        Keys = std::make_unique<TKeyboard>(Window.get());
        Configure(Window, 4)->click();
        PressChord(Qt::Key_M);
        for (int i = 0; i < 500; ++i) {
            for (Qt::Key key : {Qt::Key_A, Qt::Key_F5, Qt::Key_Space, Qt::Key_Return})
                Keys->Tap(key);
        }
        box = Box(Window, "memoConfig");
        QCOMPARE(Entries(*Window, 4).count(u'|'), 1999);
    }
    QAccessibleTextInterface* text = Accessible(box)->textInterface();
    int start = -1;
    int end = -1;
    QString read = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, 0);
    QVERIFY2(editing ? read == QStringLiteral("a, ")
                     : read.startsWith(QStringLiteral("a, F5 key, space, Return key, a, F5 key,")),
             qPrintable(read));
    QStringList lines{read};
    int last = start;
    while (
        !(read = text->textAfterOffset(last, QAccessible::LineBoundary, &start, &end)).isEmpty()) {
        QCOMPARE(start, last + lines.last().size());
        lines.append(read);
        last = start;
    }
    // A line of words for each line the box shows, in words only; in the
    // editing box, for each action.
    QCOMPARE(lines.size(), editing ? qsizetype(box->ReadActions().size()) : MemoLineCount(box));
    for (const QString& line : std::as_const(lines)) {
        QVERIFY2(line.size() < 200 && !line.contains(u'{'), qPrintable(line));
        if (!editing)
            QCOMPARE(line.endsWith(u'\n'), &line != &lines.last());
    }
    QCOMPARE(lines.join(QString()), text->text(0, text->characterCount()));
    QCOMPARE(lines.join(QString()).count(QStringLiteral("F5 key")), 500);
    // And back.
    QCOMPARE(text->textBeforeOffset(last, QAccessible::LineBoundary, &start, &end),
             lines[lines.size() - 2]);
    if (editing) {
        // Focused, a reader reads the line at the caret: the action before
        // the point, not the line around it.
        QCOMPARE(
            text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
            QStringLiteral("Return key"));
        return;
    }
    // The caret put at a line's words is at the start of that line of the
    // box, and read back there.
    const int middle = int(lines.mid(0, lines.size() / 2).join(QString()).size());
    text->setCursorPosition(middle);
    QTextCursor lineStart = box->textCursor();
    lineStart.movePosition(QTextCursor::StartOfLine);
    QCOMPARE(box->textCursor().position(), lineStart.position());
    QVERIFY(box->textCursor().position() > 0);
    QCOMPARE(text->cursorPosition(), middle);
    QCOMPARE(text->textAtOffset(middle, QAccessible::LineBoundary, &start, &end),
             lines[lines.size() / 2]);
    text->setCursorPosition(0);
    // Focused, a reader reads the line where the caret is.
    QCOMPARE(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
             lines.first());
}

void TestKeyboardAccess::specialKeyRunsToldApartWithoutColour() {
    const TAccessibilityEvents listening; // words only for a listener
    // "{return}" typed character by character, then the Return key.
    Configure(Window, 1)->click();
    Button(Window, "bMultipleKeys")->click();
    Keys->Chord(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_BraceLeft);
    for (Qt::Key key : {Qt::Key_R, Qt::Key_E, Qt::Key_T, Qt::Key_U, Qt::Key_R, Qt::Key_N})
        Keys->Tap(key);
    Keys->Chord(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_BraceRight);
    Keys->Tap(Qt::Key_Return);
    TMacroBox* box = Box(Window, "memoConfig");
    QCOMPARE(box->toPlainText(), QStringLiteral("{return}{return}"));
    QAccessibleTextInterface* text = Accessible(box)->textInterface();
    const QString words = text->text(0, text->characterCount());
    const int special = int(words.lastIndexOf(QStringLiteral("Return key")));
    QVERIFY2(special > 0, qPrintable(words));
    int start = -1, end = -1;
    const QString typed = text->attributes(1, &start, &end);
    QVERIFY2(!typed.contains(QStringLiteral("underline")), qPrintable(typed));
    QCOMPARE(text->text(start, end), QStringLiteral("left brace"));
    const QString key = text->attributes(special + 2, &start, &end);
    QVERIFY2(key.contains(QStringLiteral("text-underline-type:single;")), qPrintable(key));
    QVERIFY(key.contains(QStringLiteral("color:rgb(")));
    QCOMPARE(text->text(start, end), QStringLiteral("Return key"));
    // Drawn underlined, beside the colour.
    QTextCursor cursor(box->document());
    cursor.setPosition(int(box->toPlainText().lastIndexOf(u'{')) + 2);
    QVERIFY(cursor.charFormat().fontUnderline());
    QVERIFY(TMacroBox::IsSpecialKey(cursor.charFormat()));
}

// What a screen reader is told while keys are added: the caret at the end
// of the words, each action said once, through a notice; what is taken away
// in words. Never the notation, nor a description changed to carry words.
void TestKeyboardAccess::addedKeysHeardInWords() {
    TMacroBox* box = Box(Window, "memoConfig");
    Configure(Window, 1)->click();
    PressChord(Qt::Key_M);
    Keys->Tap(Qt::Key_A);
    const TAccessibilityEvents events(box);
    Keys->Tap(Qt::Key_F5);
    Keys->Chord(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_BraceLeft);
    PressChord(Qt::Key_B);
    PressChord(Qt::Key_C);
    QCOMPARE(TAccessibilityEvents::Take(), (QStringList{
                                               "caret 9",
                                               "notification [F5 key]",
                                               "caret 21",
                                               "notification [left brace]",
                                               "notification [removed left brace]",
                                               "caret 9",
                                               "remove 9 [, left brace]",
                                               "remove 0 [a, F5 key]",
                                           }));
}

// An edit in place: the box named as it takes the keyboard; a key put in
// between said once, by the window, not again as text inserted; coming back to the box a reader
// reads the action just put in, before the point.
void TestKeyboardAccess::keyPutInBetweenHeardOnce() {
    Window.reset();
    Drive->WritePedals("{jack2}>{vol+}{vol+}{d500}{mute}\n");
    Window = Drive->OpenWindow();
    Keys = std::make_unique<TKeyboard>(Window.get());
    TMacroBox* box = Box(Window, "memoConfig");
    const TAccessibilityEvents events(box);
    Button(Window, "bJack2Edit")->click();
    // Focused before its caret moves: a reader told of the caret first takes
    // the box as focused and never says its name.
    QStringList told = TAccessibilityEvents::Take();
    const qsizetype focus = told.indexOf(QStringLiteral("focus"));
    QVERIFY2(focus >= 0, qPrintable(told.join(u'|')));
    for (qsizetype i = 0; i < focus; ++i)
        QVERIFY2(!told[i].startsWith(QStringLiteral("caret")), qPrintable(told.join(u'|')));
    PressChord(Qt::Key_Left);
    TAccessibilityEvents::Take();
    Keys->Tap(Qt::Key_F5);
    told = TAccessibilityEvents::Take();
    told.removeIf([](const QString& event) {
        return event.startsWith(QStringLiteral("caret")) ||
               event.startsWith(QStringLiteral("description"));
    });
    QCOMPARE(told, QStringList{"notification [F5 key]"});
    QCOMPARE(box->accessibleDescription(), QString());
    QAccessibleTextInterface* text = Accessible(box)->textInterface();
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
             QStringLiteral("F5 key, "));
    QCOMPARE(text->text(0, -1), QStringLiteral("Volume Up key, Volume Up key, delay 500 "
                                               "milliseconds, F5 key, Mute key"));
}

void TestKeyboardAccess::singleActionTellsWhatItLeftOut_data() {
    QTest::addColumn<bool>("chord"); // Ctrl+Left; else g, then i
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("told");
    QTest::addRow("a chord") << true << "left"
                             << "Single Action keeps one key: Left Arrow key. Control was not "
                                "kept; choose Multiple Actions to keep it";
    QTest::addRow("a second key") << false << "i"
                                  << "Single Action keeps one key: i, in place of g; choose "
                                     "Multiple Actions to keep them all";
}

// A single action keeps one key without modifiers: what it left out is
// shown above the editing box and said, never dropped in silence.
void TestKeyboardAccess::singleActionTellsWhatItLeftOut() {
    QFETCH(bool, chord);
    QFETCH(QString, entries);
    QFETCH(QString, told);
    Configure(Window, 1)->click();
    const TAccessibilityEvents events;
    if (chord) {
        Keys->Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Left);
    } else {
        Keys->Tap(Qt::Key_G);
        Keys->Tap(Qt::Key_I);
    }
    QCOMPARE(Entries(*Window, 1), entries);
    auto* status = WindowParts::Part<QLabel>(Window, "lblInfoConfig2");
    QCOMPARE(status->text(), told);
    // Whole, not cut at the panel's edge.
    QVERIFY(status->wordWrap() || status->fontMetrics().horizontalAdvance(told) <= status->width());
    QVERIFY(status->heightForWidth(status->width()) <= status->height());
    QStringList notifications = TAccessibilityEvents::Take().filter(QStringLiteral("notification"));
    QCOMPARE(notifications.constLast(), QStringLiteral("notification [") + told + u']');
    QCOMPARE(notifications.count(QStringLiteral("notification [") + told + u']'), 1);
    // Until the next key.
    Keys->Tap(Qt::Key_I);
    QVERIFY(WindowParts::Part<QLabel>(Window, "lblInfoConfig2")->text() != told);
}

// A row's box shown afresh tells only the actions that changed.
void TestKeyboardAccess::rowBoxToldOnlyWhatChanged_data() {
    QTest::addColumn<QList<int>>("keys"); // programmed over "a, b, c"
    QTest::addColumn<QString>("told");
    QTest::addRow("added at the end")
        << QList<int>{Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D} << "insert 7 [, d]";
    QTest::addRow("added at the start")
        << QList<int>{Qt::Key_X, Qt::Key_A, Qt::Key_B, Qt::Key_C} << "insert 0 [x, ]";
    QTest::addRow("taken from the middle") << QList<int>{Qt::Key_A, Qt::Key_C} << "remove 1 [, b]";
    QTest::addRow("taken from the start") << QList<int>{Qt::Key_B, Qt::Key_C} << "remove 0 [a, ]";
    QTest::addRow("one for another")
        << QList<int>{Qt::Key_A, Qt::Key_X, Qt::Key_C} << "update 1 [, b] [, x]";
}

void TestKeyboardAccess::rowBoxToldOnlyWhatChanged() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, told);
    const auto program = [this](const QList<int>& keys) {
        Configure(Window, 2)->click();
        PressChord(Qt::Key_M);
        for (int key : keys)
            Keys->Tap(Qt::Key(key));
        PressChord(Qt::Key_D);
    };
    TMacroBox* row = Memo(Window, 2);
    const TAccessibilityEvents events(row);
    program({Qt::Key_A, Qt::Key_B, Qt::Key_C});
    QCOMPARE(Accessible(row)->textInterface()->text(0, -1), QStringLiteral("a, b, c"));
    TAccessibilityEvents::Take();
    program(keys);
    QStringList changes = TAccessibilityEvents::Take();
    changes.removeIf([](const QString& event) {
        return event.startsWith(QStringLiteral("caret")) ||
               event.startsWith(QStringLiteral("description")) ||
               event.startsWith(QStringLiteral("notification"));
    });
    QCOMPARE(changes, QStringList{told});
}

// Control pressed alone stops a screen reader's speech: while one listens it
// is not recorded, the special-actions menu's row still is; without one it
// is the Control key.
void TestKeyboardAccess::loneControlIsTheReadersWhileOneListens() {
    TMacroBox* box = Box(Window, "memoConfig");
    Configure(Window, 1)->click();
    PressChord(Qt::Key_M);
    {
        const TAccessibilityEvents events(box);
        Keys->Tap(Qt::Key_Control);
        Keys->Tap(Qt::Key_A);
        QCOMPARE(box->toPlainText(), QStringLiteral("a"));
    }
    Keys->Tap(Qt::Key_Control);
    QCOMPARE(box->toPlainText(), QStringLiteral("a{ctrl}"));
}

// With nobody listening the boxes make no words; a screen reader starting
// finds them, in the boxes and in the edit; the keys still go by action.
void TestKeyboardAccess::wordsOnlyForAListener() {
    TMacroBox* row = Memo(Window, 2);
    TMacroBox* box = Box(Window, "memoConfig");
    Configure(Window, 1)->click();
    PressChord(Qt::Key_M);
    Keys->Tap(Qt::Key_F5);
    QVERIFY(!row->ReadActions().empty());
    QVERIFY(row->ReadActions().front().Words.isEmpty());
    QVERIFY(box->ReadActions().front().Words.isEmpty());
    const TAccessibilityEvents listening;
    QCOMPARE(row->ReadActions().front().Words, QStringLiteral("Command+C"));
    Keys->Tap(Qt::Key_A);
    QCOMPARE(Accessible(box)->textInterface()->text(0, -1), QStringLiteral("F5 key, a"));
}

// Where the platform gives the keys to no window once a dialog of the
// window closes, the window takes them back: a screen reader follows it.
void TestKeyboardAccess::windowActiveAgainAfterADialog() {
    Window->activateWindow();
    QTRY_VERIFY(Window->isActiveWindow());
    QDialog dialog(Window.get());
    dialog.show();
    dialog.activateWindow();
    QTRY_VERIFY(dialog.isActiveWindow());
    dialog.hide();
    QWindowSystemInterface::handleWindowActivated(nullptr);
    QWindowSystemInterface::flushWindowSystemEvents();
    QTRY_VERIFY(Window->isActiveWindow());
    // Another program taking the keys keeps them.
    QWindowSystemInterface::handleWindowActivated(nullptr);
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
    QVERIFY(!Window->isActiveWindow());
}

void TestKeyboardAccess::saveWithNothingToSaveSaysSo() {
    const TAccessibilityEvents events(Window.get());
    QVERIFY(!Button(Window, "bSave")->isEnabled());
    Keys->Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_S);
    QCOMPARE(TAccessibilityEvents::Take().filter(QStringLiteral("notification")),
             QStringList{"notification [Nothing to save: no changes since the file was read]"});
    Configure(Window, 1)->click();
    Keys->Tap(Qt::Key_F2);
    PressChord(Qt::Key_D);
    QVERIFY(Button(Window, "bSave")->isEnabled());
    TAccessibilityEvents::Take();
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Keys->Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_S);
    QVERIFY(answerer.AllAnswered());
    QVERIFY(TAccessibilityEvents::Take().filter(QStringLiteral("Nothing to save")).isEmpty());
}

// The widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestKeyboardAccess)
#include "tst_keyboard_access.moc"
