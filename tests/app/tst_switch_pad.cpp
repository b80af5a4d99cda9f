#include "app/switch_pad.h"
#include "app/u_form_keypress.h"
#include "config/u_configuration.h"
#include "keys/u_keyboard_layout.h"
#include "session/u_editor.h"

#include "accessibility_events.h"
#include "keyboard.h"
#include "switch_keys.h"
#include "test_drive.h"
#include "window_parts.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <limits>

// The switch tester as a person uses it: opened from the window, the switch's
// events sent into it, the input that sent them named.
class TestSwitchPad : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void madeOnFirstUse();
    void demoInputsNamed_data();
    void demoInputsNamed();
    void matchingNothing();
    void lineToldToScreenReaders();
    void longLineToldShortly();
    void resultsReadAgainByArrows();
    void linesAddedNotRewritten();
    void unsavedChangesSaid();
    void openingHeardBriefly();
    void keysGoNowhereElse();
    void escapeTwiceCloses();
    void escapeTestedThenCloseSaysNothing();
    void closeButton();
    void linesShownByTheLayoutInUse();

private:
    TSwitchPad* OpenPad();
    QTextEdit* Lines() const { return WindowParts::Part<QTextEdit>(Pad, "memoPadLines"); }
    // What a screen reader was told since the last call, a notice a line.
    QStringList Heard() {
        QStringList heard;
        for (const QString& event : TAccessibilityEvents::Take()) {
            if (event.startsWith(QStringLiteral("notification [")))
                heard.append(event.mid(14).chopped(1));
        }
        return heard;
    }
    // The last line and what it matched, once it ended.
    QString Said() {
        const QStringList heard = Heard();
        if (!heard.isEmpty())
            LastSaid = heard.last();
        return LastSaid;
    }

    std::unique_ptr<TAccessibilityEvents> Events;
    QString LastSaid;

    TTestDrive* Drive = nullptr;
    std::unique_ptr<TFormKeyPress> Window;
    TSwitchPad* Pad = nullptr;
};

void TestSwitchPad::init() {
    Drive = new TTestDrive;
    QFile demo(QStringLiteral(QUILLEX_DEMO_PEDALS));
    QVERIFY(demo.open(QIODevice::ReadOnly));
    Drive->WritePedals(demo.readAll());
    Window = Drive->OpenWindow();
    QVERIFY(Window);
    Events = std::make_unique<TAccessibilityEvents>();
    LastSaid.clear();
}

void TestSwitchPad::cleanup() {
    Events.reset();
    Window.reset();
    Pad = nullptr;
    delete Drive;
}

// The computer switched to German while the test is open: the lines show
// the keys as German keyboards print them.
void TestSwitchPad::linesShownByTheLayoutInUse() {
    QVERIFY(OpenPad());
    TKeyList list;
    list.SetMacro(true);
    for (quint16 code : {quint16('Y'), quint16('Z')})
        list.Add(TKey(code));
    TSwitchKeys(Lines()).Press(list);
    QTRY_VERIFY(!Said().isEmpty());
    const QString before = Lines()->toPlainText();
    QVERIFY2(before.startsWith(QStringLiteral(u"yz\n")), qPrintable(before));
    Window->Editor().SetComputerLayout(TKeyboardLayout::FromName(QStringLiteral("de")));
    const QString after = Lines()->toPlainText();
    QVERIFY2(after.startsWith(QStringLiteral(u"zy\n")), qPrintable(after));
    QVERIFY2(after.contains(QStringLiteral(u"where \u201Cz\u201D arrived")), qPrintable(after));
}

TSwitchPad* TestSwitchPad::OpenPad() {
    Window->activateWindow();
    if (!QTest::qWaitFor([this] { return Window->isActiveWindow(); }))
        return nullptr;
    QTest::keyClick(Window.get(), Qt::Key_T, Qt::ControlModifier);
    Pad = Window->findChild<TSwitchPad*>();
    if (!Pad)
        return nullptr;
    // The offscreen platform leaves the window that had the keys active.
    Pad->activateWindow();
    if (!QTest::qWaitFor([this] { return Pad->isActiveWindow(); }))
        return nullptr;
    // A press ends as soon as the events stop, not a second later.
    WindowParts::Part<QTimer>(Pad, "tmrPadIdle")->setInterval(0);
    WindowParts::Part<QTimer>(Pad, "tmrPadHoldEnd")->setInterval(0);
    WindowParts::Part<QTimer>(Pad, "tmrPadDraw")->setInterval(0);
    return Pad;
}

void TestSwitchPad::madeOnFirstUse() {
    QVERIFY(!Window->findChild<TSwitchPad*>());
    QMenu* help = Menu(Window, "pmHelp");
    QCOMPARE(help->actions().size(), 4);
    QAction* test = help->actions().at(2);
    QCOMPARE(test->objectName(), QStringLiteral("miTestSwitch"));
    QCOMPARE(test->text(), QStringLiteral("Test the switch"));
    QVERIFY(OpenPad());
    QVERIFY(Pad->isVisible());
    QCOMPARE(QApplication::focusWidget(), Lines());
    QVERIFY(Pad->findChild<QLabel*>(QStringLiteral("lblPadPrompt"))
                ->text()
                .contains(QStringLiteral("Press a pedal or a switch")));
}

void TestSwitchPad::demoInputsNamed_data() {
    QTest::addColumn<TPedalInput>("input");
    QTest::addColumn<QString>("caption");
    for (TPedalInput input : PedalInputs) {
        if (input != TPedalInput::jack4) // the demo leaves it empty
            QTest::addRow("%s", InputName(input).data()) << input << InputCaption(input);
    }
}

void TestSwitchPad::demoInputsNamed() {
    QFETCH(TPedalInput, input);
    QFETCH(QString, caption);
    QVERIFY(OpenPad());
    TSwitchKeys pedal(Lines());
    pedal.Press(Window->Document().InputList(input));
    // Said when the press ended, and shown.
    QTRY_VERIFY2(Said().startsWith(caption + u": "), qPrintable(Said()));
    QVERIFY2(Said().size() <= SpokenResultLength, qPrintable(Said()));
    QVERIFY2(Lines()->toPlainText().contains(u"\u2714 " + caption),
             qPrintable(Lines()->toPlainText()));
    QVERIFY(!Window->Document().Modified());
}

void TestSwitchPad::matchingNothing() {
    QVERIFY(OpenPad());
    TKeyList list;
    list.SetMacro(true);
    for (quint16 code : {KeyCode::VolumeUp, KeyCode::VolumeDown, KeyCode::Mute})
        list.Add(TKey(code));
    TSwitchKeys pedal(Lines());
    pedal.Press(list);
    // In words, never the notation; the question once a test.
    const QString hint = QStringLiteral("Is the switch in play mode? Was the configuration saved?");
    const QString result = QStringLiteral("Matches no input: Volume Up key, Volume Down key, Mute "
                                          "key. Jack 2 would send Volume Up key at action 2.");
    QTRY_COMPARE(Said(), result + u' ' + hint);
    Heard();
    pedal.Press(list);
    QTRY_COMPARE(Said(), result);
    QCOMPARE(Lines()->toPlainText().count(hint), 2);
}

// Each line is said once, as it ends: by the next press, or by the pause
// after it; the result first. The same result again is told again.
void TestSwitchPad::lineToldToScreenReaders() {
    QVERIFY(OpenPad());
    Heard();
    TSwitchKeys pedal(Lines());
    // Events are taken as they come, timers only run between presses.
    pedal.Press(Window->Document().InputList(TPedalInput::jack2));
    QCOMPARE(Heard(), QStringList());
    pedal.Press(Window->Document().InputList(TPedalInput::lpedal));
    QCOMPARE(Heard(), QStringList{"Jack 2: Volume Up key, Volume Up key, 509 ms, Mute key."});
    QTRY_COMPARE(Said(), QStringLiteral("Left pedal: Escape key."));
    pedal.Press(Window->Document().InputList(TPedalInput::jack2));
    QStringList again;
    QTRY_VERIFY(!(again += Heard()).isEmpty());
    QCOMPARE(again, QStringList{"Jack 2: Volume Up key, Volume Up key, 509 ms, Mute key."});
}

// A long macro's result is told, its name and first actions within the
// first 80 characters, and how many more it holds.
void TestSwitchPad::longLineToldShortly() {
    TKeyList list;
    list.SetMacro(true);
    for (int i = 0; i < 40; ++i)
        for (quint16 code :
             {quint16('A'), quint16(KeyCode::F1 + 4), KeyCode::Space, KeyCode::Return})
            list.Add(TKey(code));
    Window->Document().InputList(TPedalInput::jack3) = list;
    QVERIFY(OpenPad());
    TSwitchKeys(Lines()).Press(list);
    QTRY_VERIFY(!Said().isEmpty());
    QVERIFY2(Said().startsWith(QStringLiteral("Jack 3: a, F5 key, space, Enter key, a,")),
             qPrintable(Said()));
    QVERIFY2(Said().endsWith(QStringLiteral(" more.")), qPrintable(Said()));
    QVERIFY2(Said().size() <= SpokenResultLength, qPrintable(Said()));
}

// Up and Down go through the results, each said again; they are not tested.
void TestSwitchPad::resultsReadAgainByArrows() {
    QVERIFY(OpenPad());
    TKeyboard keys(Pad);
    keys.Tap(Qt::Key_Down);
    QCOMPARE(Heard(), QStringList{"No results yet"});
    TSwitchKeys pedal(Lines());
    pedal.Press(Window->Document().InputList(TPedalInput::jack2));
    pedal.Press(Window->Document().InputList(TPedalInput::lpedal));
    QTRY_COMPARE(Said(), QStringLiteral("Left pedal: Escape key."));
    keys.Tap(Qt::Key_Up);
    keys.Tap(Qt::Key_Up); // the first: said again
    keys.Tap(Qt::Key_Down);
    QCOMPARE(Heard(), (QStringList{"Jack 2: Volume Up key, Volume Up key, 509 ms, Mute key.",
                                   "Jack 2: Volume Up key, Volume Up key, 509 ms, Mute key.",
                                   "Left pedal: Escape key."}));
    QCOMPARE(Lines()->document()->blockCount(), 2);
    QVERIFY(!Lines()->toPlainText().contains(QStringLiteral("{up}")));
}

// What was shown stays: a press adds its line, and changes only its own.
void TestSwitchPad::linesAddedNotRewritten() {
    QVERIFY(OpenPad());
    TSwitchKeys pedal(Lines());
    pedal.Press(Window->Document().InputList(TPedalInput::lpedal));
    QTRY_COMPARE(Said(), QStringLiteral("Left pedal: Escape key."));
    const QTextBlock first = Lines()->document()->firstBlock();
    const QString firstText = first.text();
    int changedFrom = std::numeric_limits<int>::max();
    connect(Lines()->document(), &QTextDocument::contentsChange, this,
            [&changedFrom](int at, int, int) { changedFrom = std::min(changedFrom, at); });
    pedal.Press(Window->Document().InputList(TPedalInput::jack2));
    QTRY_COMPARE(Lines()->document()->blockCount(), 2);
    QCOMPARE(Lines()->document()->firstBlock().text(), firstText);
    QVERIFY2(changedFrom >= firstText.size(), qPrintable(QString::number(changedFrom)));
}

void TestSwitchPad::unsavedChangesSaid() {
    Window->Document().MarkChanged(TPedalInput::jack4);
    QVERIFY(OpenPad());
    const QString note = QStringLiteral("the switch still does what was saved");
    const QString result = QStringLiteral("Jack 1: Play Pause key.");
    TSwitchKeys(Lines()).Press(Window->Document().InputList(TPedalInput::jack1));
    QTRY_VERIFY2(Said().startsWith(result) && Said().contains(note), qPrintable(Said()));
    // Once a test: not after each result, and again in the next test.
    Heard();
    TSwitchKeys(Lines()).Press(Window->Document().InputList(TPedalInput::jack1));
    QTRY_COMPARE(Said(), result);
    Pad->close();
    QVERIFY(OpenPad());
    TSwitchKeys(Lines()).Press(Window->Document().InputList(TPedalInput::jack1));
    QTRY_VERIFY2(Said().contains(note), qPrintable(Said()));
}

// A screen reader reads the dialog's texts as it opens, each time: what
// they tell in a breath, not the whole desktop note.
void TestSwitchPad::openingHeardBriefly() {
    QVERIFY(OpenPad());
    qsizetype heard = Pad->windowTitle().size();
    for (const QLabel* label : Pad->findChildren<QLabel*>()) {
        QVERIFY(label->isVisible());
        heard += label->accessibleName().isEmpty() ? label->text().size()
                                                   : label->accessibleName().size();
    }
    QVERIFY2(heard <= 180, qPrintable(QString::number(heard)));
}

// Chords of the window's commands, Tab and the editing keys are the switch's
// here: nothing opens, no focus moves, no input changes.
void TestSwitchPad::keysGoNowhereElse() {
    QVERIFY(OpenPad());
    TKeyboard keys(Pad);
    keys.Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_O);
    keys.Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_T);
    keys.Tap(Qt::Key_Tab);
    keys.Tap(Qt::Key_F1);
    keys.Tap(Qt::Key_Return);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(QApplication::focusWidget(), Lines());
    QVERIFY(Pad->isVisible());
    // Events without a time get the clock's: a busy machine may show a gap.
    const QString shown =
        Lines()->toPlainText().remove(QRegularExpression(QStringLiteral(" \\d+ ms ")));
    QVERIFY2(shown.startsWith(QStringLiteral("{ctrl+o}{ctrl+t}{tab}{F1}{enter}")),
             qPrintable(shown));
    QVERIFY(!Window->Document().Modified());
    // Nor to an input method, which would keep dead keys and the compose
    // key's sequences from the pad.
    // Asked as the platform's input context asks.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
    QVERIFY(!query.value(Qt::ImEnabled).toBool());
}

void TestSwitchPad::escapeTwiceCloses() {
    QVERIFY(OpenPad());
    TKeyboard keys(Pad);
    keys.Tap(Qt::Key_Escape);
    QVERIFY(Pad->isVisible());
    QVERIFY(Label(Pad, "lblPadStatus")->text().contains(QStringLiteral("Escape again")));
    keys.Tap(Qt::Key_Escape);
    QVERIFY(!Pad->isVisible());
    // Opened again, it starts afresh.
    QVERIFY(OpenPad());
    QVERIFY(Lines()->toPlainText().isEmpty());
}

// One Escape is tested as any key; a second closes the test, and the first
// is not told as a result.
void TestSwitchPad::escapeTestedThenCloseSaysNothing() {
    QVERIFY(OpenPad());
    TKeyboard keys(Pad);
    keys.Tap(Qt::Key_Escape);
    keys.Tap(Qt::Key_Escape);
    QVERIFY(!Pad->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(Heard(), QStringList());
    // Opened again, nothing of before is said.
    QVERIFY(OpenPad());
    QCOMPARE(Heard(), QStringList());
    keys.Tap(Qt::Key_Escape);
    QTRY_COMPARE(Said(), QStringLiteral("Left pedal: Escape key."));
}

void TestSwitchPad::closeButton() {
    QVERIFY(OpenPad());
    QTest::mouseClick(Button(Pad, "bPadClose"), Qt::LeftButton);
    QVERIFY(!Pad->isVisible());
    QVERIFY(Lines()->toPlainText().isEmpty());
}

QTEST_MAIN(TestSwitchPad)
#include "tst_switch_pad.moc"
