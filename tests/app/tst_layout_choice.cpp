/*
 * Drives the pedal window through its menu actions, buttons and simulated keys to check that a
 * chosen keyboard layout alters what is displayed while the pedals stay stored by key place. Each
 * test writes or opens a pedal file on its own TTestDrive, opens a window on it, picks a layout
 * and compares the text shown with the file or the document. The chosen layout's name is kept in
 * settings that outlive a window, so it is the one state the tests share, and it is cleared before
 * each of them.
 */
#include "app/keyboard_choice.h"
#include "app/u_form_keypress.h"
#include "config/u_configuration.h"

#include "keyboard.h"
#include "test_drive.h"
#include "window_parts.h"

#include <QMenu>
#include <QStandardPaths>
#include <QTest>

namespace {

// The window on a drive, editing the left pedal with the keys shown for a
// German keyboard.
std::unique_ptr<TFormKeyPress> EditingGerman(const TTestDrive& drive) {
    drive.WritePedals("[lpedal]>[escape]\n");
    auto window = drive.OpenWindow();
    // A window that failed to open is returned as null, so callers check it before use.
    if (window) {
        Action(window, "miLayout_de")->trigger();
        Configure(window, 1)->click();
    }
    return window;
}

} // namespace

// QtTest runs the private slots by name: initTestCase once, init before each test and each data
// row, and a _data slot to supply the rows of the test it is named after.
class TestLayoutChoice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void boxesShowTheChosenLayout_data();
    void boxesShowTheChosenLayout();
    void theComputersIsFirstAndChecked();
    void choiceKeptForTheNextStart();
    void editShowsTheLayoutAndSavesPlaces();
    void menuShortcutsFollowTheLetters();
};

void TestLayoutChoice::initTestCase() {
    // The choice is kept in the settings of a test user, not the real one's.
    QStandardPaths::setTestModeEnabled(true);
}

void TestLayoutChoice::init() {
    // An empty name stands for the computer's own layout, the same value that choosing
    // miLayout_computer stores.
    KeepChosenLayoutName(QString());
}

void TestLayoutChoice::boxesShowTheChosenLayout_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("pedals");
    QTest::addColumn<QString>("shown");

    // The file names keys by their US places. On a German keyboard the Y place types z and the Z
    // place types y, and {-shift} to {+shift} holds Shift down, so the second {y} gives Z: "zyZ".
    QTest::addRow("german") << "miLayout_de" << QByteArray("{lpedal}>{y}{z}{-shift}{y}{+shift}\n")
                            << "zyZ";
    QTest::addRow("french") << "miLayout_fr" << QByteArray("[lpedal]>[q]\n") << "[a]";
    // The = place is a dead acute on a German keyboard: it shows nothing alone and joins the
    // following e into one character.
    QTest::addRow("german dead acute and e")
        << "miLayout_de" << QByteArray("{lpedal}>{=}{e}\n") << QStringLiteral(u"é");
    QTest::addRow("swiss french") << "miLayout_ch_fr" << QByteArray("{lpedal}>{y}{obrack}\n")
                                  << QStringLiteral(u"zè");
    // Expecting "yzY" relies on the test computer's layout having y and z at their US places.
    QTest::addRow("back to the computer's")
        << "miLayout_computer" << QByteArray("{lpedal}>{y}{z}{-shift}{y}{+shift}\n") << "yzY";
}

void TestLayoutChoice::boxesShowTheChosenLayout() {
    QFETCH(QString, action);
    QFETCH(QByteArray, pedals);
    QFETCH(QString, shown);

    TTestDrive drive;
    drive.WritePedals(pedals);
    const auto window = drive.OpenWindow();
    QVERIFY(window);
    // German is chosen first so that the last row really switches back, and the German rows choose
    // a layout already in force, which must stay checked.
    Action(window, "miLayout_de")->trigger();
    Action(window, action.toLatin1().constData())->trigger();
    QCOMPARE(Memo(window, 1)->toPlainText(), shown);
    QVERIFY(Action(window, action.toLatin1().constData())->isChecked());
    // A layout chosen for another computer is named in the title.
    QCOMPARE(window->windowTitle().contains(QStringLiteral(" keyboard")),
             action != QStringLiteral("miLayout_computer"));
    // What is shown changed, not the file nor the document.
    QCOMPARE(drive.ReadPedals(), pedals);
    QVERIFY(!Button(window, "bSave")->isEnabled());
}

void TestLayoutChoice::theComputersIsFirstAndChecked() {
    TTestDrive drive;
    drive.WritePedals("[lpedal]>[q]\n");
    const auto window = drive.OpenWindow();
    QVERIFY(window);
    const QList<QAction*> rows = Menu(window, "pmLayout")->actions();
    QVERIFY(rows.first()->text().startsWith(QStringLiteral("The computer's")));
    QVERIFY(rows.first()->isChecked());
    QStringList captions;
    for (QAction* row : rows)
        captions << row->text();
    for (const char* caption :
         {"English (US)", "English (UK)", "German", "French", "Spanish", "Italian", "Swiss German",
          "Swiss French", "Danish", "Finnish", "Norwegian", "Swedish"})
        QVERIFY2(captions.contains(QLatin1String(caption)), caption);
}

void TestLayoutChoice::choiceKeptForTheNextStart() {
    TTestDrive drive;
    drive.WritePedals("[lpedal]>[q]\n");
    {
        // The inner scope destroys the first window, so only the stored name carries the choice to
        // the second.
        const auto window = drive.OpenWindow();
        QVERIFY(window);
        Action(window, "miLayout_fr")->trigger();
    }
    QCOMPARE(ChosenLayoutName(), QStringLiteral("fr"));
    const auto window = drive.OpenWindow();
    QVERIFY(window);
    // The test hands the stored name to the new window itself, so this does not show that opening
    // a window restores it.
    window->SetKeyboardLayout(ChosenLayoutName(), false);
    QCOMPARE(Memo(window, 1)->toPlainText(), QStringLiteral("[a]"));
    QVERIFY(Action(window, "miLayout_fr")->isChecked());
    QCOMPARE(window->windowTitle(), QStringLiteral(u"Tredlon Quillex App \u2014 French keyboard"));

    Action(window, "miLayout_computer")->trigger();
    QCOMPARE(ChosenLayoutName(), QString());
}

// Keys typed while the layout is shown: recorded by their places, shown as
// the layout types them, in the editing box and after Done.
void TestLayoutChoice::editShowsTheLayoutAndSavesPlaces() {
    TTestDrive drive;
    const auto window = EditingGerman(drive);
    QVERIFY(window);
    Button(window, "bMultipleKeys")->click();
    TKeyboard keyboard(window.get());
    // Taps name the US place: Y shows z, Z shows y, and Y under Shift shows Z.
    keyboard.Tap(Qt::Key_Y);
    keyboard.Tap(Qt::Key_Z);
    keyboard.Down(Qt::Key_Shift);
    keyboard.Tap(Qt::Key_Y, Qt::ShiftModifier);
    keyboard.Up(Qt::Key_Shift, Qt::ShiftModifier);
    QCOMPARE(Box(window, "memoConfig")->toPlainText(), QStringLiteral("zyZ"));
    Button(window, "bDone")->click();
    QCOMPARE(Memo(window, 1)->toPlainText(), QStringLiteral("zyZ"));
    const TKeyService keys;
    // The document must hold the places pressed, not the letters shown, or the pedal would type
    // something else on that keyboard.
    QCOMPARE(keys.KeyListToMacroText(window->Document().InputList(TPedalInput::lpedal)).Text,
             QStringLiteral("{y}{z}{-shift}{y}{+shift}"));
}

void TestLayoutChoice::menuShortcutsFollowTheLetters() {
    TTestDrive drive;
    const auto window = EditingGerman(drive);
    QVERIFY(window);
    Action(window, "miUndo")->trigger();
    // Undo is the key that types "z": on a German keyboard, the Y place.
    QCOMPARE(Box(window, "memoConfig")->toPlainText(), QStringLiteral("{win+z}"));
    Button(window, "bDone")->click();
    // Only the key code of the first item is compared here; the modifier is covered by the text
    // check above.
    QCOMPARE(window->Document().InputList(TPedalInput::lpedal).Items(0).KeyCode, quint16('Y'));
}

QTEST_MAIN(TestLayoutChoice)
#include "tst_layout_choice.moc"
