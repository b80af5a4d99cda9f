#include "app/u_form_keypress.h"
#include "config/u_file_service.h"
#include "keys/u_key_service.h"
#include "support/dialog_icons.h"

#include "dialog_answerer.h"
#include "key_list_notation.h"
#include "keyboard.h"
#include "test_drive.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

const QByteArray Sample = "[lpedal]>[escape]\n"
                          "{mpedal}>{-win}{c}{+win}\n"
                          "[rpedal]>\n";

QString Entries(TFormKeyPress& window, int input) {
    return KeyListNotation(*window.KeyService->InputList(input));
}

} // namespace

class TestInputEditing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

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
    void cancelRestoresListAndMode();
    void configureAgain_data();
    void configureAgain();
    void keysInADialogAreNotCaptured();
    void keysPassWhenIdle();
    void caretStaysHidden();
    void unknownKeyIgnored();

private:
    TTestDrive* Drive = nullptr;
    std::unique_ptr<TFormKeyPress> Window;
    std::unique_ptr<TKeyboard> Keys;
};

void TestInputEditing::init() {
    Drive = new TTestDrive;
    Drive->WritePedals(Sample);
    Window = Drive->OpenWindow();
    QVERIFY(Window);
    Keys = std::make_unique<TKeyboard>(Window.get());
}

void TestInputEditing::cleanup() {
    Keys.reset();
    Window.reset();
    delete Drive;
}

void TestInputEditing::configureStartsAnEmptySingleAction() {
    Window->bMiddle->click();
    QVERIFY(Window->Editing);
    QCOMPARE(Window->KeyService->CurrentInput, 2);
    QCOMPARE(Entries(*Window, 2), QString());
    QVERIFY(!Window->KeyService->InputList(2)->IsMacro);
    QVERIFY(Window->bSingleKey->isChecked());
    QVERIFY(Window->bMiddle->isChecked());
    QCOMPARE(Window->lblPedal->text(), QStringLiteral("Middle pedal"));
    QCOMPARE(Window->memoConfig->palette().color(QPalette::Base), QColor(255, 255, 0));
    for (QPushButton* control : {Window->bBackspace, Window->bClear, Window->bCancel, Window->bDone,
                                 Window->bSpecialAction, Window->bSingleKey, Window->bMultipleKeys})
        QVERIFY(control->isEnabled());
    // The macro boxes show what the inputs held until Done.
    QCOMPARE(Window->Inputs[2].Memo->toPlainText(), QStringLiteral("{cmd+c}"));
}

void TestInputEditing::heldKeyAddedOnce() {
    Window->bJack1->click();
    Window->bMultipleKeys->click();
    Keys->Down(Qt::Key_A);
    // Auto-repeat, as some systems send it: presses alone, or release and press pairs.
    Keys->Down(Qt::Key_A, Qt::NoModifier, true);
    Keys->Up(Qt::Key_A, Qt::NoModifier, true);
    Keys->Down(Qt::Key_A, Qt::NoModifier, true);
    Keys->Up(Qt::Key_A);
    QCOMPARE(Entries(*Window, 4), QStringLiteral("a"));
    Keys->Tap(Qt::Key_A);
    QCOMPARE(Entries(*Window, 4), QStringLiteral("a|a"));
    QCOMPARE(Window->memoConfig->toPlainText(), QStringLiteral("aa"));
}

void TestInputEditing::controlCInMacroMode() {
    Window->bJack2->click();
    Window->bMultipleKeys->click();
    Keys->Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_C);
    QCOMPARE(Entries(*Window, 5), QStringLiteral("c@C"));
    QCOMPARE(Window->memoConfig->toPlainText(), QStringLiteral("{ctrl+c}"));
    QCOMPARE(Window->KeyService->ModifierLetters(), QString());
}

void TestInputEditing::loneShift_data() {
    QTest::addColumn<bool>("macro");
    QTest::addColumn<QString>("entries");
    QTest::addRow("macro keeps the letter") << true << "shift@S";
    QTest::addRow("single drops it") << false << "shift";
}

void TestInputEditing::loneShift() {
    QFETCH(bool, macro);
    QFETCH(QString, entries);
    Window->bJack3->click();
    if (macro)
        Window->bMultipleKeys->click();
    Keys->Tap(Qt::Key_Shift);
    QCOMPARE(Entries(*Window, 6), entries);
    QCOMPARE(Window->memoConfig->toPlainText(),
             macro ? QStringLiteral("{shift}") : QStringLiteral("[shift]"));
}

void TestInputEditing::twoModifiersAddTheLastOne_data() {
    QTest::addColumn<bool>("shiftFirstUp");
    QTest::addColumn<QString>("entries");
    QTest::addRow("shift released first") << true << "ctrl@C";
    QTest::addRow("control released first") << false << "ctrl@S,C";
}

void TestInputEditing::twoModifiersAddTheLastOne() {
    QFETCH(bool, shiftFirstUp);
    QFETCH(QString, entries);
    Window->bJack4->click();
    Window->bMultipleKeys->click();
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
    QCOMPARE(Window->KeyService->KeyListToMacroText(Window->KeyService->InputList(7)).Text,
             QStringLiteral("{ctrl}"));
}

void TestInputEditing::singleActionReplaces() {
    Window->bLeft->click();
    Keys->Tap(Qt::Key_A);
    Keys->Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_C);
    QCOMPARE(Entries(*Window, 1), QStringLiteral("c"));
    QCOMPARE(Window->memoConfig->toPlainText(), QStringLiteral("[c]"));
}

void TestInputEditing::returnTabBackspaceAndEscapeAreCaptured() {
    Window->bRight->click();
    Window->bMultipleKeys->click();
    for (Qt::Key key :
         {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Space})
        Keys->Tap(key);
    QCOMPARE(Entries(*Window, 3), QStringLiteral("enter|tab|bspace|escape|space"));
    QCOMPARE(Window->memoConfig->toPlainText(),
             QStringLiteral(u"{return}{tab}{delete}{escape}\u2423"));
    // Nothing else happened: still editing, the focus still in the box.
    QVERIFY(Window->Editing);
    QCOMPARE(QApplication::focusWidget(), Window->memoConfig);
}

void TestInputEditing::backspaceButtonRemovesTheLast() {
    Window->bRight->click();
    Window->bMultipleKeys->click();
    Keys->Tap(Qt::Key_A);
    Keys->Tap(Qt::Key_B);
    Window->bBackspace->click();
    QCOMPARE(Entries(*Window, 3), QStringLiteral("a"));
    QCOMPARE(Window->memoConfig->toPlainText(), QStringLiteral("a"));
    Window->bBackspace->click();
    Window->bBackspace->click();
    QCOMPARE(Entries(*Window, 3), QString());
}

void TestInputEditing::modeSwitchClears() {
    Window->bRight->click();
    Window->bMultipleKeys->click();
    Keys->Tap(Qt::Key_A);
    Window->bMultipleKeys->click(); // the mode already in force keeps the list
    QCOMPARE(Entries(*Window, 3), QStringLiteral("a"));
    Window->bSingleKey->click();
    QCOMPARE(Entries(*Window, 3), QString());
    QVERIFY(Window->memoConfig->toPlainText().isEmpty());
    QVERIFY(!Window->KeyService->InputList(3)->IsMacro);
    QVERIFY(Window->bSingleKey->isChecked() && !Window->bMultipleKeys->isChecked());
}

void TestInputEditing::doneWithoutChange() {
    Window->bLeft->click();
    Keys->Tap(Qt::Key_Escape);
    Window->bDone->click();
    QVERIFY(!Window->Editing);
    QVERIFY(!Window->Inputs[1].Marker->isVisible());
    QVERIFY(!Window->bSave->isEnabled());
    QCOMPARE(Window->Modified, 0);
    QCOMPARE(Window->Inputs[1].Memo->toPlainText(), QStringLiteral("[escape]"));
}

void TestInputEditing::doneWithChange() {
    Window->bLeft->click();
    Keys->Tap(Qt::Key_F5);
    Window->bDone->click();
    QVERIFY(Window->Inputs[1].Marker->isVisible());
    QVERIFY(Window->bSave->isEnabled());
    QCOMPARE(Window->Inputs[1].Memo->toPlainText(), QStringLiteral("[F5]"));
    QVERIFY(!Window->bLeft->isChecked());
    QCOMPARE(Window->memoConfig->palette().color(QPalette::Base), QColor(246, 246, 246));
    QVERIFY(!Window->bDone->isEnabled());
    QVERIFY(Window->lblPedal->text().isEmpty());

    // The marker stays through a later edit that changes nothing.
    Window->bLeft->click();
    Keys->Tap(Qt::Key_F5);
    Window->bDone->click();
    QVERIFY(Window->Inputs[1].Marker->isVisible());
    QVERIFY(Window->bSave->isEnabled());
}

void TestInputEditing::cancelRestoresListAndMode() {
    Window->bMiddle->click();
    Keys->Tap(Qt::Key_X);
    Window->bCancel->click();
    QVERIFY(!Window->Editing);
    QCOMPARE(Entries(*Window, 2), QStringLiteral("c@W"));
    QVERIFY(Window->KeyService->InputList(2)->IsMacro);
    QVERIFY(!Window->Inputs[2].Marker->isVisible());
    QVERIFY(!Window->bSave->isEnabled());
}

void TestInputEditing::configureAgain_data() {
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
    QTest::addRow("other input, closed") << false << "close"
                                         << "F6" << 1;
}

void TestInputEditing::configureAgain() {
    QFETCH(bool, same);
    QFETCH(QString, answer);
    QFETCH(QString, leftAfter);
    QFETCH(int, editing);
    Window->bLeft->click();
    Keys->Tap(Qt::Key_F6);

    TDialogAnswerer answerer;
    answerer.Then(answer == QStringLiteral("close") ? TDialogAnswerer::Close()
                                                    : TDialogAnswerer::Press(answer));
    (same ? Window->bLeft : Window->bJack1)->click();
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Apply changes"));
    QCOMPARE(answerer.Seen[0].Icon, DialogIcon(3).toImage()); // question
    QCOMPARE(answerer.Seen[0].Message,
             QStringLiteral("Key modification in progress, apply changes?"));
    QCOMPARE(answerer.Seen[0].Buttons,
             (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}));

    QVERIFY(Window->Editing);
    QCOMPARE(Window->KeyService->CurrentInput, editing);
    for (int input = 1; input <= 7; ++input)
        QCOMPARE(Window->Inputs[input].Configure->isChecked(), input == editing);
    const bool cancelled = answer == QStringLiteral("Cancel") || answer == QStringLiteral("close");
    if (cancelled) {
        QCOMPARE(Entries(*Window, 1), QStringLiteral("F6"));
        QCOMPARE(Window->memoConfig->toPlainText(), QStringLiteral("[F6]"));
    } else {
        // The new edit starts empty; input 1 holds what the answer left there.
        QCOMPARE(Entries(*Window, editing), QString());
        if (!same)
            QCOMPARE(Entries(*Window, 1), leftAfter);
        QCOMPARE(Window->Inputs[1].Marker->isVisible(), answer == QStringLiteral("Yes"));
        QCOMPARE(Window->Inputs[1].Memo->toPlainText(), answer == QStringLiteral("Yes")
                                                            ? QStringLiteral("[F6]")
                                                            : QStringLiteral("[escape]"));
    }
}

void TestInputEditing::keysInADialogAreNotCaptured() {
    Window->bLeft->click();
    Keys->Tap(Qt::Key_A);
    TDialogAnswerer answerer;
    answerer.Then([](QWidget* dialog) {
        QTest::keyClick(dialog, Qt::Key_B);
        QTest::keyClick(dialog, Qt::Key_Escape); // the dialog's own Cancel
    });
    Window->bJack2->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(Entries(*Window, 1), QStringLiteral("a"));
    QCOMPARE(Window->KeyService->CurrentInput, 1);
}

void TestInputEditing::keysPassWhenIdle() {
    QVERIFY(!Window->Editing);
    Keys->Tap(Qt::Key_A);
    Keys->Tap(Qt::Key_Shift);
    for (int input = 1; input <= 7; ++input)
        QCOMPARE(Window->KeyService->InputList(input)->Count(), input == 1 || input == 2 ? 1 : 0);
    QCOMPARE(Window->KeyService->HeldModifiers.Count(), 0);
}

void TestInputEditing::caretStaysHidden() {
    Window->bJack1->click();
    Keys->Tap(Qt::Key_A);
    QCOMPARE(QApplication::focusWidget(), Window->memoConfig);
    QCOMPARE(Window->memoConfig->cursorWidth(), 0);
    Window->bDone->setFocus();
    Window->memoConfig->setFocus();
    QCOMPARE(Window->memoConfig->cursorWidth(), 0);
    QCOMPARE(Window->memoConfig->textCursor().position(), 3);
}

void TestInputEditing::unknownKeyIgnored() {
    Window->bJack1->click();
    Window->bMultipleKeys->click();
    Keys->Tap(Qt::Key_A);
    Keys->Tap(Qt::Key_Menu); // no such key in the table
    QCOMPARE(Entries(*Window, 4), QStringLiteral("a"));
    QVERIFY(Window->Editing);
}

QTEST_MAIN(TestInputEditing)
#include "tst_input_editing.moc"
