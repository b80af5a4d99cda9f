#include "app/u_form_keypress.h"
#include "config/u_configuration.h"
#include "keys/u_keyboard_layout.h"
#include "keys/u_layout_choice.h"
#include "keys/u_layout_list.h"
#include "session/u_editor.h"

#include "keyboard.h"
#include "test_drive.h"
#include "window_parts.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// The rows of the layout dialog, read when it opens; then the one of that
// name is chosen by the keyboard (empty: the computer's), or with none the
// dialog is cancelled.
QStringList ChooseLayout(const std::unique_ptr<TFormKeyPress>& window,
                         const std::optional<QString>& name) {
    QStringList rows;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstLayouts"));
        auto* search = dialog->findChild<QLineEdit*>(QStringLiteral("edtLayoutSearch"));
        QVERIFY(list && search);
        for (int row = 0; row < list->count(); ++row) {
            rows.append(list->item(row)->text());
            if (list->item(row)->data(Qt::UserRole).toString() == name)
                list->setCurrentRow(row);
        }
        QTest::keyClick(search, name ? Qt::Key_Return : Qt::Key_Escape);
    });
    Action(window, "miKeyboardLayout")->trigger();
    return rows;
}

// The window on a drive, editing the left pedal with the keys shown for a
// German keyboard.
std::unique_ptr<TFormKeyPress> EditingGerman(const TTestDrive& drive) {
    drive.WritePedals("[lpedal]>[escape]\n");
    auto window = drive.OpenWindow();
    if (window) {
        ChooseLayout(window, QStringLiteral("de"));
        Configure(window, 1)->click();
    }
    return window;
}

} // namespace

class TestLayoutChoice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void boxesShowTheChosenLayout_data();
    void boxesShowTheChosenLayout();
    void everyLayoutAndVariantTheComputersFirst();
    void cancelledKeepsTheLayout();
    void theComputersSwitchedWhileRunning();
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
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QByteArray>("pedals");
    QTest::addColumn<QString>("shown");

    QTest::addRow("german") << "de" << QByteArray("{lpedal}>{y}{z}{-shift}{y}{+shift}\n") << "zyZ";
    QTest::addRow("french") << "fr" << QByteArray("[lpedal]>[q]\n") << "[a]";
    QTest::addRow("german dead acute and e")
        << "de" << QByteArray("{lpedal}>{=}{e}\n") << QStringLiteral(u"é");
    QTest::addRow("swiss french") << "ch(fr)" << QByteArray("{lpedal}>{y}{obrack}\n")
                                  << QStringLiteral(u"zè");
    QTest::addRow("a variant: german without dead keys")
        << "de(nodeadkeys)" << QByteArray("{lpedal}>{=}{e}\n") << QStringLiteral(u"´e");
    QTest::addRow("french afnor") << "fr(afnor)" << QByteArray("[lpedal]>[q]\n") << "[a]";
    QTest::addRow("back to the computer's")
        << "" << QByteArray("{lpedal}>{y}{z}{-shift}{y}{+shift}\n") << "yzY";
}

void TestLayoutChoice::boxesShowTheChosenLayout() {
    QFETCH(QString, layout);
    QFETCH(QByteArray, pedals);
    QFETCH(QString, shown);

    TTestDrive drive;
    drive.WritePedals(pedals);
    const auto window = drive.OpenWindow();
    QVERIFY(window);
    ChooseLayout(window, QStringLiteral("de"));
    ChooseLayout(window, layout);
    QCOMPARE(Memo(window, 1)->toPlainText(), shown);
    QCOMPARE(ChosenLayoutName(), layout);
    // A layout chosen for another computer is named in the title.
    QCOMPARE(window->windowTitle().contains(QStringLiteral(" keyboard")), !layout.isEmpty());
    // What is shown changed, not the file nor the document.
    QCOMPARE(drive.ReadPedals(), pedals);
    QVERIFY(!Button(window, "bSave")->isEnabled());
}

// The list is xkeyboard-config's, which the test compares with the rows
// the window offers.
void TestLayoutChoice::everyLayoutAndVariantTheComputersFirst() {
    TTestDrive drive;
    drive.WritePedals("[lpedal]>[q]\n");
    const auto window = drive.OpenWindow();
    QVERIFY(window);
    const QStringList rows = ChooseLayout(window, std::nullopt);
    QVERIFY(!rows.isEmpty());
    QVERIFY2(rows.first().startsWith(QStringLiteral("The computer's (")), qPrintable(rows.first()));
    QCOMPARE(rows.size(), InstalledLayouts().size() + 1);
    for (const char* row :
         {"English (US) \u2014 us", "German \u2014 de",
          "German (no dead keys) \u2014 de(nodeadkeys)", "French (AZERTY, AFNOR) \u2014 fr(afnor)",
          "French (Switzerland) \u2014 ch(fr)"})
        QVERIFY2(rows.contains(QString::fromUtf8(row)), row);
}

void TestLayoutChoice::cancelledKeepsTheLayout() {
    TTestDrive drive;
    drive.WritePedals("[lpedal]>[q]\n");
    const auto window = drive.OpenWindow();
    QVERIFY(window);
    ChooseLayout(window, QStringLiteral("fr"));
    ChooseLayout(window, std::nullopt);
    QCOMPARE(Memo(window, 1)->toPlainText(), QStringLiteral("[a]"));
    QCOMPARE(ChosenLayoutName(), QStringLiteral("fr"));
}

// The person switches the computer to the German group of its us,de keymap
// while the window runs: the boxes and the editing box show it at once, and
// keys go on being recorded by their places; a layout chosen stays.
void TestLayoutChoice::theComputersSwitchedWhileRunning() {
    TTestDrive drive;
    drive.WritePedals("{lpedal}>{y}{z}\n[mpedal]>[escape]\n");
    const auto window = drive.OpenWindow();
    QVERIFY(window);
    const auto computer = TKeyboardLayout::FromName(QStringLiteral("us,de"));
    QVERIFY(computer);
    window->Editor().SetComputerLayout(computer);
    Configure(window, 2)->click();
    Button(window, "bMultipleKeys")->click();
    TKeyboard keyboard(window.get());
    keyboard.Tap(Qt::Key_Y);
    QCOMPARE(Memo(window, 1)->toPlainText(), QStringLiteral("yz"));
    QCOMPARE(Box(window, "memoConfig")->toPlainText(), QStringLiteral("y"));

    window->Editor().SetComputerLayout(computer->InGroup(1));
    QCOMPARE(Memo(window, 1)->toPlainText(), QStringLiteral("zy"));
    QCOMPARE(Box(window, "memoConfig")->toPlainText(), QStringLiteral("z"));
    // The edited input's box shows what it held till the edit ends.
    QCOMPARE(Memo(window, 2)->toPlainText(), QStringLiteral("[escape]"));
    // The computer's is not named in the title: it is the one in use.
    QVERIFY(!window->windowTitle().contains(QStringLiteral("keyboard")));
    Button(window, "bDone")->click();
    const TKeyService keys;
    QCOMPARE(keys.KeyListToMacroText(window->Document().InputList(TPedalInput::mpedal)).Text,
             QStringLiteral("{y}"));

    ChooseLayout(window, QStringLiteral("fr"));
    window->Editor().SetComputerLayout(computer);
    QCOMPARE(Memo(window, 1)->toPlainText(), QStringLiteral("yw"));
}

void TestLayoutChoice::choiceKeptForTheNextStart() {
    TTestDrive drive;
    drive.WritePedals("[lpedal]>[q]\n");
    {
        const auto window = drive.OpenWindow();
        QVERIFY(window);
        ChooseLayout(window, QStringLiteral("fr"));
    }
    QCOMPARE(ChosenLayoutName(), QStringLiteral("fr"));
    const auto window = drive.OpenWindow();
    QVERIFY(window);
    window->SetKeyboardLayout(ChosenLayoutName(), false);
    QCOMPARE(Memo(window, 1)->toPlainText(), QStringLiteral("[a]"));
    QCOMPARE(window->windowTitle(), QStringLiteral(u"Tredlon Quillex App \u2014 French keyboard"));

    ChooseLayout(window, QString());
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
