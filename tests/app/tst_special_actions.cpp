#include "app/menu_search.h"
#include "app/u_form_keypress.h"
#include "keys/u_key_service.h"

#include "dialog_answerer.h"
#include "key_list_notation.h"
#include "keyboard.h"
#include "test_drive.h"
#include "window_parts.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

class TestSpecialActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void effects_data();
    void effects();
    void differentPressRelease_data();
    void differentPressRelease();
    void delayOfAnyLength();
    void menuOpensAtTheButton();
    void menuStaysOpenForLateModifiers();
    void typingInTheMenuFindsARow_data();
    void typingInTheMenuFindsARow();
    void pcNamesInMenuAndBoxes();

private:
    QAction* Row(const QString& name) const;
    // Created in init and deleted in cleanup, after the window that was opened from it.
    TTestDrive* Drive = nullptr;
    std::unique_ptr<TFormKeyPress> Window;
};

// These tests show the Mac's key names, as the key table has them.
void TestSpecialActions::initTestCase() {
    SetDefaultKeyNames(TKeyNames::Mac);
}

void TestSpecialActions::init() {
    Drive = new TTestDrive;
    // The file has to be there before the window opens. Without it the window asks whether to
    // create one, and no answer is queued here.
    Drive->WritePedals("[lpedal]>[escape]\n");
    Window = Drive->OpenWindow();
    // When this check fails, Qt Test skips the test slot, so the slots can use Window without
    // checking it again.
    QVERIFY(Window);
}

void TestSpecialActions::cleanup() {
    // The window goes first, while the drive it works on still exists.
    Window.reset();
    delete Drive;
}

// Looks the row up by object name, as captions can change with the key names. It asks the current
// Window on each call, so it also works after a test has replaced the window. The result is null
// when no row has the name.
QAction* TestSpecialActions::Row(const QString& name) const {
    for (QAction* action : Menu(Window, "pmSpecial")->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// clang-format off
void TestSpecialActions::rows_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("kind"); // separator, header, or the row's tag
    const QList<QStringList> rows = {
        {"separator0_1", "", "separator"}, {"mouseHeader", "MOUSE ACTIONS", "header"},
        {"separator0_2", "", "separator"}, {"miLeftMouse", "Left Mouse Click", "3"},
        {"miMouseDblClick", "Left Mouse Double Click", "1"}, {"miMiddleMouse", "Middle Mouse Click", "3"},
        {"miRightMouse", "Right Mouse Click", "3"}, {"separator1_1", "", "separator"},
        {"editingHeader", "EDITING TOOLS", "header"}, {"separator1_2", "", "separator"},
        {"miCut", "Cut", "1"}, {"miCopy", "Copy", "1"}, {"miPaste", "Paste", "1"},
        {"miSelectAll", "Select All", "1"}, {"miUndo", "Undo", "1"},
        {"separator2_1", "", "separator"}, {"mediaHeader", "MEDIA CONTROLS", "header"},
        {"separator2_2", "", "separator"}, {"miVolMute", "Mute", "2"},
        {"miVolPlus", "Volume Up", "2"}, {"miVolMin", "Volume Down", "2"},
        {"miPlay", "Play/Pause", "2"}, {"miPrev", "Previous Track", "2"},
        {"miNext", "Next Track", "2"}, {"separator3_1", "", "separator"},
        {"commonHeader", "COMMONLY USED SHORTCUTS", "header"}, {"separator3_2", "", "separator"},
        {"miWebFwd", "Web Browser Forward", "1"}, {"miWebBack", "Web Browser Back", "1"},
        {"miCmdTab", "Cmd + Tab", "1"}, {"miSnipClip", "Snip to File", "1"},
        {"miSnipFile", "Snip to Clipboard", "1"}, {"miForceQuit", "Force Quit", "1"},
        {"separator4_1", "", "separator"}, {"commonResponse", "PEDAL RESPONSE", "header"},
        {"separator4_2", "", "separator"}, {"miSpeed1", "Slow Output (speed1)", "1"},
        {"miSpeed3", "Default Output (speed3)", "1"}, {"miSpeed5", "Fast Output (speed5)", "1"},
        {"mi125", "Short Delay (125ms)", "1"}, {"mi500", "Long Delay (500ms)", "1"},
        {"miDelay", "Delay...", "1"}, {"miDifPressRel", "Different Press && Release", "1"},
    };
    for (int i = 0; i < rows.size(); ++i)
        QTest::addRow("%d %s", i + 1, qPrintable(rows[i][0])) << i << rows[i][0] << rows[i][1] << rows[i][2];
}
// clang-format on

void TestSpecialActions::rows() {
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, kind);
    const QList<QAction*> actions = Menu(Window, "pmSpecial")->actions();
    QCOMPARE(actions.size(), 43);
    QAction* action = actions[index];
    QCOMPARE(action->objectName(), name);
    QCOMPARE(action->isSeparator(), kind == QStringLiteral("separator"));
    if (kind != QStringLiteral("separator"))
        QCOMPARE(action->text(), caption);
    QCOMPARE(action->font().bold(), kind == QStringLiteral("header"));
    // Each action row holds its row of the table, whose mode change is the tag.
    if (kind != QStringLiteral("separator") && kind != QStringLiteral("header")) {
        const TSpecialAction& row = SpecialActions()[action->data().toLongLong()];
        QCOMPARE(QString::fromLatin1(row.Name), name);
        const TModeChange tags[] = {TModeChange::None, TModeChange::ToMacro, TModeChange::ToSingle,
                                    TModeChange::Keep};
        QCOMPARE(row.Mode, tags[kind.toInt()]);
    }
}

void TestSpecialActions::effects_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("startMacro");
    QTest::addColumn<bool>("shiftHeld");
    // In this notation "|" stands between entries and "@" comes before the modifiers: W is shown
    // as cmd, S as shift, C as ctrl and A as opt. So "a|4@S,W" is shown as a{shift+cmd+4}.
    QTest::addColumn<QString>("entries");
    QTest::addColumn<bool>("macro");
    QTest::addColumn<QString>("shown");

    // Each edit starts with "a" typed in the given mode.
    QTest::addRow("Cut from single") << "miCut" << false << false << "x@W" << true << "{cmd+x}";
    // In a macro the action goes after the "a" already typed. From single mode, as in the row
    // before, the "a" is replaced and the list becomes a macro holding the action alone.
    QTest::addRow("Cut in macro") << "miCut" << true << false << "a|x@W" << true << "a{cmd+x}";
    QTest::addRow("Copy") << "miCopy" << true << false << "a|c@W" << true << "a{cmd+c}";
    QTest::addRow("Paste") << "miPaste" << true << false << "a|v@W" << true << "a{cmd+v}";
    QTest::addRow("Select All") << "miSelectAll" << true << false << "a|a@W" << true << "a{cmd+a}";
    QTest::addRow("Undo") << "miUndo" << true << false << "a|z@W" << true << "a{cmd+z}";
    // The opposite change: a media key cannot join a macro, so the "a" is dropped, the list falls
    // back to single mode and the text gets square brackets.
    QTest::addRow("Mute from macro") << "miVolMute" << true << false << "mute" << false << "[mute]";
    QTest::addRow("Volume Up") << "miVolPlus" << false << false << "vol+" << false << "[vol+]";
    QTest::addRow("Volume Down") << "miVolMin" << false << false << "vol-" << false << "[vol-]";
    QTest::addRow("Play") << "miPlay" << false << false << "play" << false << "[play]";
    QTest::addRow("Previous") << "miPrev" << false << false << "prev" << false << "[prev]";
    QTest::addRow("Next") << "miNext" << false << false << "next" << false << "[next]";
    // Mouse clicks keep the mode they find. Held Shift counts only in a macro: here it is left
    // out, while the next row records it as lmouse@S.
    QTest::addRow("Left click single, Shift held")
        << "miLeftMouse" << false << true << "lmouse" << false << "[lmouse]";
    QTest::addRow("Left click macro, Shift held")
        << "miLeftMouse" << true << true << "a|lmouse@S" << true << "a{shift+lmouse}";
    QTest::addRow("Middle click") << "miMiddleMouse" << true << false << "a|mmouse" << true
                                  << "a{mmouse}";
    QTest::addRow("Right click") << "miRightMouse" << false << false << "rmouse" << false
                                 << "[rmouse]";
    // One choice adds three entries, a click, a 125 ms delay and a click, which the box draws as a
    // single {lmouse-dblclick}.
    QTest::addRow("Double click") << "miMouseDblClick" << false << false << "lmouse|d125|lmouse"
                                  << true << "{lmouse-dblclick}";
    QTest::addRow("Forward") << "miWebFwd" << true << false << "a|right@W" << true
                             << "a{cmd+right}";
    QTest::addRow("Back") << "miWebBack" << true << false << "a|left@W" << true << "a{cmd+left}";
    QTest::addRow("Cmd + Tab") << "miCmdTab" << true << false << "a|tab@W" << true << "a{cmd+tab}";
    QTest::addRow("Snip to File") << "miSnipClip" << true << false << "a|4@S,W" << true
                                  << "a{shift+cmd+4}";
    QTest::addRow("Snip to Clipboard")
        << "miSnipFile" << true << false << "a|4@S,C,W" << true << "a{shift+ctrl+cmd+4}";
    QTest::addRow("Force Quit") << "miForceQuit" << true << false << "a|escape@W,A" << true
                                << "a{cmd+opt+escape}";
    QTest::addRow("speed1") << "miSpeed1" << true << false << "a|speed1" << true << "a{speed1}";
    QTest::addRow("speed3") << "miSpeed3" << false << false << "speed3" << true << "{speed3}";
    QTest::addRow("speed5") << "miSpeed5" << true << false << "a|speed5" << true << "a{speed5}";
    QTest::addRow("125 ms") << "mi125" << true << false << "a|d125" << true << "a{d125}";
    QTest::addRow("500 ms") << "mi500" << true << false << "a|d500" << true << "a{d500}";
    QTest::addRow("a header does nothing") << "mediaHeader" << true << false << "a" << true << "a";
}

void TestSpecialActions::effects() {
    QFETCH(QString, row);
    QFETCH(bool, startMacro);
    QFETCH(bool, shiftHeld);
    QFETCH(QString, entries);
    QFETCH(bool, macro);
    QFETCH(QString, shown);
    TKeyboard keys(Window.get());
    Button(Window, "bJack1")->click();
    // The mode is chosen before the first key, so that "a" is already typed in the mode the row
    // asks for.
    if (startMacro)
        Button(Window, "bMultipleKeys")->click();
    keys.Tap(Qt::Key_A);
    // Shift goes down only after "a", which therefore stays without a modifier, and is held until
    // the action has run.
    if (shiftHeld)
        keys.Down(Qt::Key_Shift);
    QAction* action = Row(row);
    QVERIFY(action);
    action->trigger();
    if (shiftHeld)
        keys.Up(Qt::Key_Shift);
    // Read without clicking bDone first: the edit is expected to reach the document's own list as
    // it is made.
    const TKeyList* list = &Window->Document().InputList(TPedalInput::jack1);
    QCOMPARE(KeyListNotation(*list), entries);
    QCOMPARE(list->IsMacro(), macro);
    // The button has to follow a mode change that came from the menu and not from a click on it.
    QCOMPARE(Button(Window, "bMultipleKeys")->isChecked(), macro);
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(), shown);
}

void TestSpecialActions::differentPressRelease_data() {
    QTest::addColumn<QString>("before"); // rows chosen first, in macro mode unless "single"
    QTest::addColumn<QString>("answer"); // empty: no question
    QTest::addColumn<QString>("entries");
    QTest::addRow("after Cut, Yes") << "miCut"
                                    << "Yes"
                                    << "x@W!";
    // Yes merges the mark into the last action, written x@W!. No, like closing the dialog, adds it
    // as an entry of its own, written sep.
    QTest::addRow("after Cut, No") << "miCut"
                                   << "No"
                                   << "x@W|sep";
    QTest::addRow("after Cut, closed") << "miCut"
                                       << "close"
                                       << "x@W|sep";
    QTest::addRow("after a plain click") << "miLeftMouse"
                                         << ""
                                         << "lmouse|sep";
    QTest::addRow("after speed1") << "miSpeed1"
                                  << ""
                                  << "speed1|sep";
    QTest::addRow("on an empty list") << ""
                                      << ""
                                      << "sep";
    // The mark needs a macro, so the "b" typed in single mode is replaced and the list becomes a
    // macro with only the mark.
    QTest::addRow("first choice in single mode") << "single"
                                                 << ""
                                                 << "sep";
}

void TestSpecialActions::differentPressRelease() {
    QFETCH(QString, before);
    QFETCH(QString, answer);
    QFETCH(QString, entries);
    TKeyboard keys(Window.get());
    Button(Window, "bJack2")->click();
    if (before == QStringLiteral("single")) {
        keys.Tap(Qt::Key_B);
    } else {
        Button(Window, "bMultipleKeys")->click();
        if (!before.isEmpty())
            Row(before)->trigger();
    }
    // The answer must be waiting before the trigger, as the question is asked while trigger()
    // runs. Made after the earlier row was chosen, the answerer sees only what this choice asks.
    TDialogAnswerer answerer;
    if (answer == QStringLiteral("close"))
        answerer.Then(TDialogAnswerer::Close());
    else if (!answer.isEmpty())
        answerer.Then(TDialogAnswerer::Press(answer));
    Row(QStringLiteral("miDifPressRel"))->trigger();

    if (answer.isEmpty()) {
        QVERIFY(answerer.Seen.isEmpty());
    } else {
        QCOMPARE(answerer.Seen.size(), 1);
        QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Different Press & Release"));
        QCOMPARE(answerer.Seen[0].Message,
                 QStringLiteral("Add \"Different Press & Release\" to current macro?"));
        QCOMPARE(answerer.Seen[0].Buttons,
                 (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    }
    QCOMPARE(KeyListNotation(Window->Document().InputList(TPedalInput::jack2)), entries);
    QVERIFY(Window->Document().InputList(TPedalInput::jack2).IsMacro());
    if (answer == QStringLiteral("Yes"))
        QCOMPARE(Box(Window, "memoConfig")->toPlainText(), QStringLiteral(u"{cmd+x+{\u2423}}"));
}

// Delay... asks for milliseconds in a dialog typed into as a person would;
// the switch's delays are saved, the boxes show one wait (its space a no-break
// one, which the box gives back as a space: not a typed one).
void TestSpecialActions::delayOfAnyLength() {
    Button(Window, "bJack1")->click();
    TDialogAnswerer answerer;
    answerer.Then([](QWidget* dialog) {
        auto* box = dialog->findChild<QSpinBox*>(QStringLiteral("edtNumber"));
        QVERIFY(box);
        QCOMPARE(box->accessibleName(), QStringLiteral("Delay"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("1125"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    Row(QStringLiteral("miDelay"))->trigger();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Delay"));
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(), QStringLiteral("{1.125 s}"));
    QVERIFY(Button(Window, "bMultipleKeys")->isChecked());
    Button(Window, "bDone")->click();
    QCOMPARE(Box(Window, "memoJack1")->toPlainText(), QStringLiteral("{1.125 s}"));

    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    QVERIFY(Drive->ReadPedals().contains("{jack1}>{d500}{d500}{d125}\n"));
}

void TestSpecialActions::menuOpensAtTheButton() {
    // The menu's button stays disabled until an input has been chosen for editing.
    QVERIFY(!Button(Window, "bSpecialAction")->isEnabled());
    Button(Window, "bLeft")->click();
    QVERIFY(Button(Window, "bSpecialAction")->isEnabled());
    QTest::mouseClick(Button(Window, "bSpecialAction"), Qt::LeftButton);
    QTRY_VERIFY(Menu(Window, "pmSpecial")->isVisible());
    Menu(Window, "pmSpecial")->close();
}

// The keys of the chord that opened it may reach the menu late, a screen
// reader handing them on after it has seen them: the menu stays open until
// a row is chosen or Escape.
void TestSpecialActions::menuStaysOpenForLateModifiers() {
    Button(Window, "bLeft")->click();
    QTest::mouseClick(Button(Window, "bSpecialAction"), Qt::LeftButton);
    QMenu* menu = Menu(Window, "pmSpecial");
    QTRY_VERIFY(menu->isVisible());
    for (const auto& [key, modifiers] :
         std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Control, Qt::ControlModifier},
             {Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier},
             {Qt::Key_Shift, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier}}) {
        QTest::keyPress(menu, key, modifiers);
        QVERIFY(menu->isVisible());
    }
    for (Qt::Key key : {Qt::Key_Alt, Qt::Key_Shift, Qt::Key_Control}) {
        QTest::keyRelease(menu, key);
        QVERIFY(menu->isVisible());
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    QVERIFY(!menu->isVisible());
}

void TestSpecialActions::typingInTheMenuFindsARow_data() {
    QTest::addColumn<QString>("typed");   // "<" takes a character back
    QTest::addColumn<QString>("row");     // where the keyboard is then
    QTest::addColumn<QString>("missed");  // the text no caption held, if any
    QTest::addColumn<QString>("entries"); // after Return; empty: not chosen
    QTest::addRow("a word's start") << "mu"
                                    << "miVolMute"
                                    << ""
                                    << "mute";
    QTest::addRow("in capitals") << "MUTE"
                                 << "miVolMute"
                                 << ""
                                 << "mute";
    QTest::addRow("the first that holds it") << "pa"
                                             << "miPaste"
                                             << ""
                                             << "v@W";
    QTest::addRow("inside a caption, with a space") << "volume d"
                                                    << "miVolMin"
                                                    << ""
                                                    << "vol-";
    QTest::addRow("an ampersand") << "s & r"
                                  << "miDifPressRel"
                                  << ""
                                  << "";
    QTest::addRow("a character too many") << "copyx"
                                          << "miCopy"
                                          << "copyx"
                                          << "c@W";
    QTest::addRow("taken back") << "volume u<d"
                                << "miVolMin"
                                << ""
                                << "vol-";
}

// Typing while the menu is open goes to the row whose caption holds the
// text; Return chooses it.
void TestSpecialActions::typingInTheMenuFindsARow() {
    QFETCH(QString, typed);
    QFETCH(QString, row);
    QFETCH(QString, missed);
    QFETCH(QString, entries);
    Button(Window, "bJack1")->click();
    QTest::mouseClick(Button(Window, "bSpecialAction"), Qt::LeftButton);
    QMenu* menu = Menu(Window, "pmSpecial");
    QTRY_VERIFY(menu->isVisible());
    auto* search = menu->findChild<TMenuSearch*>();
    QVERIFY(search);
    QSignalSpy notFound(search, &TMenuSearch::NotFound);
    for (const QChar character : typed) {
        if (character == u'<') {
            QTest::keyClick(menu, Qt::Key_Backspace);
        } else if (character.isUpper()) {
            // Shift held for a capital is no Shift of the macro.
            QTest::keyPress(menu, Qt::Key_Shift, Qt::ShiftModifier);
            QTest::keyClicks(menu, QString(character), Qt::ShiftModifier);
            QTest::keyRelease(menu, Qt::Key_Shift);
        } else {
            QTest::keyClicks(menu, QString(character));
        }
    }
    QCOMPARE(KeyListNotation(Window->Document().InputList(TPedalInput::jack1)), QString());
    QVERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction()->objectName(), row);
    QCOMPARE(notFound.count(), missed.isEmpty() ? 0 : 1);
    if (!missed.isEmpty())
        QCOMPARE(notFound.front().at(0).toString(), missed);
    if (entries.isEmpty()) {
        menu->close();
        return;
    }
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(KeyListNotation(Window->Document().InputList(TPedalInput::jack1)), entries);
}

// Off the Mac, the names printed on PC keyboards; the file says the same.
void TestSpecialActions::pcNamesInMenuAndBoxes() {
    Window.reset();
    SetDefaultKeyNames(TKeyNames::PC);
    Window = Drive->OpenWindow();
    // Put back before the first check that could end the test, so a failure leaves no PC names for
    // later tests. The open window is expected to keep the names it started with.
    SetDefaultKeyNames(TKeyNames::Mac);
    QVERIFY(Window);
    QCOMPARE(Row(QStringLiteral("miCmdTab"))->text(), QStringLiteral("Win + Tab"));
    QCOMPARE(Row(QStringLiteral("miCut"))->text(), QStringLiteral("Cut"));

    TKeyboard keys(Window.get());
    Button(Window, "bLeft")->click();
    Button(Window, "bMultipleKeys")->click();
    Row(QStringLiteral("miCmdTab"))->trigger();
    Row(QStringLiteral("miForceQuit"))->trigger();
    keys.Tap(Qt::Key_Backspace);
    keys.Tap(Qt::Key_Delete);
    keys.Tap(Qt::Key_Return);
    const QString shown = QStringLiteral("{win+tab}{win+alt+escape}{backspace}{delete}{enter}");
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(), shown);
    Button(Window, "bDone")->click();
    QCOMPARE(Memo(Window, 1)->toPlainText(), shown);
    // The file spells a chord out as presses, key and releases, so {win+alt+escape} becomes
    // {-win}{-alt}{escape}{+win}{+alt}. It also has its own word for a key: {bspace} where the box
    // shows {backspace}.
    QCOMPARE(Window->Session()
                 .KeyService()
                 .KeyListToMacroText(Window->Document().InputList(TPedalInput::lpedal))
                 .Text,
             QStringLiteral("{-win}{tab}{+win}{-win}{-alt}{escape}{+win}{+alt}{bspace}{delete}"
                            "{enter}"));
}

// The class is declared in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(TestSpecialActions)
#include "tst_special_actions.moc"
