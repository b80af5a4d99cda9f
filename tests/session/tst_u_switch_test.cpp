#include "keys/u_keyboard_layout.h"
#include "session/u_key_route.h"
#include "session/u_switch_test.h"

#include "key_list_notation.h"
#include "key_step.h"
#include "xkb_keyboard.h"

#include <QTest>

namespace {

// Plays events separated by spaces on a tester: d65@1000 and u65@1008 are a
// key (or a mouse button, by its action code) going down and up at a time in
// ms, "r" after the time marks an automatic repeat (d65@1500r); "idle" is a
// second with nothing, "lost" the window losing the keys.
void Play(TSwitchTest& tester, const QString& events) {
    for (const QString& event : events.split(u' ', Qt::SkipEmptyParts)) {
        if (event == QStringLiteral("idle")) {
            tester.Idle();
            continue;
        }
        if (event == QStringLiteral("lost")) {
            tester.Lost();
            continue;
        }
        const TKeyStep key = ParseKeyStep(event);
        if (key.Down)
            tester.Down(key.Code, key.Time, key.Repeat);
        else
            tester.Up(key.Code, key.Time, key.Repeat);
    }
}

// Each line as plain text, " …" after one still open, lines joined by " / ".
QString Shown(const TKeyService& keys, const TSwitchTest& tester) {
    QStringList lines;
    for (const TSwitchLine& line : tester.Lines())
        lines.append(LinePlainText(LineParts(keys, line)) +
                     (line.Closed ? QString() : QStringLiteral(u" \u2026")));
    return lines.join(QStringLiteral(" / "));
}

TInputLists Inputs(const TKeyService& keys, const QString& jack4) {
    const QStringList texts = {
        QStringLiteral("[escape]"),
        QStringLiteral("{-shift}{h}{+shift}{i}"),
        QStringLiteral("{lmouse}{d125}{lmouse}{-ctrl}{-shift}{-tab}{ }{+tab}{+ctrl}{+shift}"),
        QStringLiteral("[play]"),
        QStringLiteral("{vol+}{vol+}{d500}{mute}"),
        QStringLiteral("{speed1}{-alt}{F4}{+alt}{speed3}{ }{speed5}"),
        jack4};
    TInputLists lists;
    for (qsizetype i = 0; i < texts.size(); ++i)
        keys.LoadKeyList(lists[size_t(i)], {texts[i], texts[i].startsWith(u'{')});
    return lists;
}

} // namespace

class TestSwitchTest : public QObject {
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void escapeTwice_data();
    void escapeTwice();
    void match_data();
    void match();
    void spokenLine_data();
    void spokenLine();
    void spokenNotesOnce();
    void routedAsTheEditorRecords_data();
    void routedAsTheEditorRecords();
};

void TestSwitchTest::lines_data() {
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("shown");
    QTest::addRow("characters") << "d72@1000 u72@1008 d73@1016 u73@1024 idle"
                                << "hi";
    QTest::addRow("with shift") << "d16@1000 d72@1008 u72@1016 u16@1024 d73@1032 u73@1040"
                                << u"Hi \u2026"_qs;
    QTest::addRow("shortcut") << "d17@1000 d67@1008 u67@1016 u17@1024 idle"
                              << "{ctrl+c}";
    QTest::addRow("special key") << "d27@1000 u27@1008 d13@1016 u13@1024 idle"
                                 << "{escape}{enter}";
    QTest::addRow("media key") << "d175@1000 u175@1008 d175@1016 u175@1024 d173@1516 u173@1524 idle"
                               << "{vol+}{vol+} (500 ms) {mute}";
    QTest::addRow("lone modifier") << "d16@1000 u16@1008 idle"
                                   << "{shift}";
    QTest::addRow("double click") << "d10001@1000 u10001@1008 d10001@1125 u10001@1133 idle"
                                  << "{lmouse-dblclick}";
    QTest::addRow("two clicks apart") << "d10001@1000 u10001@1008 d10001@1700 u10001@1708 idle"
                                      << "{lmouse} (700 ms) {lmouse}";
    QTest::addRow("hold across a release")
        << "d17@1000 d16@1004 d9@1008 d9@1600r u9@1630r d9@1630r u9@2808 u17@2812 u16@2816 idle"
        << "{ctrl+shift+tab} (held 1800 ms)";
    QTest::addRow("repeat as a release and a press at one moment")
        << "d65@1000 u65@1660 d65@1660 u65@1700 d65@1700 u65@2000 idle"
        << "a (held 1000 ms)";
    QTest::addRow("a press right after a hold") << "d65@1000 u65@1500 d66@1600 u66@1608 idle"
                                                << "a (held 500 ms) / b";
    QTest::addRow("still held") << "d65@1000 d65@1500r idle" << u"a (held) \u2026"_qs;
    QTest::addRow("a second apart") << "d65@1000 u65@1008 d66@2100 u66@2108 idle"
                                    << "a / b";
    QTest::addRow("ended by idle") << "d65@1000 u65@1008 idle d66@1200 u66@1208 idle"
                                   << "a / b";
    QTest::addRow("slower step shown")
        << "d65@1000 u65@1004 d66@1010 u66@1014 d67@1060 u67@1064 idle"
        << "ab (50 ms) c";
    QTest::addRow("lost while held") << "d65@1000 lost d66@1100 u66@1108 idle"
                                     << "a (held) / b";
    QTest::addRow("release of a key never seen") << "u65@1000 idle"
                                                 << "";
}

void TestSwitchTest::lines() {
    QFETCH(QString, events);
    QFETCH(QString, shown);
    TKeyService keys(TKeyNames::PC);
    TSwitchTest tester(keys);
    Play(tester, events);
    QCOMPARE(Shown(keys, tester), shown);
}

void TestSwitchTest::escapeTwice_data() {
    QTest::addColumn<QString>("events");
    QTest::addColumn<bool>("closes");
    QTest::addRow("twice") << "d27@1000 u27@1080 d27@1300" << true;
    QTest::addRow("once") << "d27@1000 u27@1080" << false;
    QTest::addRow("too far apart") << "d27@1000 u27@1080 d27@2300" << false;
    QTest::addRow("a key between") << "d27@1000 u27@1080 d65@1100 u65@1180 d27@1300" << false;
    QTest::addRow("held, repeating")
        << "d27@1000 u27@1660 d27@1660 u27@1700 d27@1700 u27@1800" << false;
    QTest::addRow("with control") << "d17@1000 d27@1010 u27@1080 d27@1300" << false;
}

void TestSwitchTest::escapeTwice() {
    QFETCH(QString, events);
    QFETCH(bool, closes);
    TKeyService keys(TKeyNames::PC);
    TSwitchTest tester(keys);
    Play(tester, events);
    QCOMPARE(tester.EscapeTwice(), closes);
}

void TestSwitchTest::match_data() {
    QTest::addColumn<QString>("jack4");
    QTest::addColumn<QString>("arrived");
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QString>("said");
    const QString hint =
        QStringLiteral(" Is the switch in play mode? Was the configuration saved?");
    QTest::addRow("single action") << ""
                                   << "escape" << false << "Left pedal";
    QTest::addRow("shifted character") << ""
                                       << "h@S|i" << false << "Middle pedal";
    QTest::addRow("delays and marks count for nothing")
        << ""
        << "lmouse|lmouse|tab@C,S" << false << "Right pedal";
    QTest::addRow("modifiers in another order")
        << ""
        << "lmouse|lmouse|tab@S,C" << false << "Right pedal";
    QTest::addRow("speeds count for nothing") << ""
                                              << "F4@A" << false << "Jack 3";
    QTest::addRow("media key") << ""
                               << "play" << false << "Jack 1";
    QTest::addRow("lone modifier") << "{shift}"
                                   << "shift@S" << false << "Jack 4";
    QTest::addRow("two inputs alike") << "[escape]"
                                      << "escape" << false << "Left pedal (the same as Jack 4)";
    QTest::addRow("first difference")
        << ""
        << "vol+|vol-|mute" << false
        << "Matches no input. Jack 2 would send {vol+} here (action 2, where {vol-} arrived)." +
               hint;
    QTest::addRow("another layout")
        << "{z}{o}{o}"
        << "y|o|o" << false
        << u"Matches no input. Jack 4 would send \u201Cz\u201D here (action 1, where \u201Cy\u201D "
           u"arrived)."_qs +
               hint;
    QTest::addRow("a modifier missing") << ""
                                        << "h|i" << false
                                        << u"Matches no input. Middle pedal would send "
                                           u"\u201CH\u201D here (action 1, where \u201Ch\u201D "
                                           u"arrived)."_qs +
                                               hint;
    QTest::addRow("stops short") << ""
                                 << "vol+" << false
                                 << "Matches no input. Jack 2 would go on with {vol+} (action 2)." +
                                        hint;
    QTest::addRow("goes on") << ""
                             << "vol+|vol+|mute|mute" << false
                             << "Matches no input. Jack 2 would stop before {mute} (action 4)." +
                                    hint;
    QTest::addRow("nothing in common") << ""
                                       << "F5" << false << "Matches no input." + hint;
    QTest::addRow("unsaved changes")
        << ""
        << "escape" << true
        << "Left pedal This window holds changes not saved yet: the switch still does what was "
           "saved.";
}

void TestSwitchTest::match() {
    QFETCH(QString, jack4);
    QFETCH(QString, arrived);
    QFETCH(bool, unsaved);
    QFETCH(QString, said);
    TKeyService keys(TKeyNames::PC);
    const TSwitchMatch match = MatchLine(KeyListFromNotation(keys, arrived), Inputs(keys, jack4));
    QCOMPARE(MatchSentences(keys, match, unsaved).join(u' '), said);
}

// The result first and in words, within the first 80 characters however
// long the line; where it parted from the nearest input after it, briefly,
// in words too.
void TestSwitchTest::spokenLine_data() {
    QTest::addColumn<QString>("jack4");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("said");
    QTest::addRow("a chord") << ""
                             << "d18@1000 d115@1008 u115@1016 u18@1024 idle"
                             << "Jack 3: Alt+F4.";
    QTest::addRow("nothing in common") << ""
                                       << "d116@1000 u116@1010 idle"
                                       << "Matches no input: F5 key.";
    QTest::addRow("parted") << ""
                            << "d175@1000 u175@1010 d174@1100 u174@1110 idle"
                            << "Matches no input: Volume Up key, 100 ms, Volume Down key. Jack 2 "
                               "would send Volume Up key at action 2.";
    QTest::addRow("stops short") << ""
                                 << "d175@1000 u175@1010 idle"
                                 << "Matches no input: Volume Up key. Jack 2 would go on with "
                                    "Volume Up key at action 2.";
    QTest::addRow("goes on") << "{F9}"
                             << "d120@1000 u120@1010 d121@1100 u121@1110 idle"
                             << "Matches no input: F9 key, 100 ms, F10 key. Jack 4 would stop "
                                "before F10 key at action 2.";
    QString many, events;
    for (int i = 0; i < 100; ++i) {
        many += QStringLiteral("{a}");
        events += QStringLiteral("d65@%1 u65@%2 ").arg(1000 + i * 20).arg(1010 + i * 20);
    }
    QTest::addRow("long") << many << events + "idle"
                          << "Jack 4: a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, and "
                             "82 more.";
}

void TestSwitchTest::spokenLine() {
    QFETCH(QString, jack4);
    QFETCH(QString, events);
    QFETCH(QString, said);
    TKeyService keys(TKeyNames::PC);
    TSwitchTest tester(keys);
    Play(tester, events);
    const TSwitchLine& line = tester.Lines().front();
    const TSwitchMatch match = MatchLine(line.Actions, Inputs(keys, jack4));
    const QString spoken = SpokenLine(keys, line, match);
    QCOMPARE(spoken, said);
    QVERIFY(spoken.indexOf(u'.') < SpokenResultLength);
}

// Said once a test, after the first result each fits; what is shown after
// every line stays.
void TestSwitchTest::spokenNotesOnce() {
    TKeyService keys(TKeyNames::PC);
    const TInputLists inputs = Inputs(keys, "");
    const TSwitchMatch matched = MatchLine(KeyListFromNotation(keys, "escape"), inputs);
    const TSwitchMatch none = MatchLine(KeyListFromNotation(keys, "F5"), inputs);
    const QString hint =
        QStringLiteral(" Is the switch in play mode? Was the configuration saved?");
    const QString unsaved = QStringLiteral(
        " This window holds changes not saved yet: the switch still does what was saved.");
    TSpokenNotes told;
    QCOMPARE(SpokenNotesOnce(matched, false, told), QString());
    QCOMPARE(SpokenNotesOnce(matched, true, told), unsaved);
    QCOMPARE(SpokenNotesOnce(matched, true, told), QString());
    QCOMPARE(SpokenNotesOnce(none, true, told), hint);
    QCOMPARE(SpokenNotesOnce(none, true, told), QString());
    TSpokenNotes fresh;
    QCOMPARE(SpokenNotesOnce(none, true, fresh), hint + unsaved);
    QVERIFY(MatchSentences(keys, none, true).join(u' ').endsWith(hint + unsaved));
}

// The tester takes key events by the editor's route: what a keyboard on the
// layout sends (AltGr, a dead key, the compose key, a typing tool's
// character) arrives as the keys the editor records, and matches the input
// that holds what the editor wrote.
void TestSwitchTest::routedAsTheEditorRecords_data() {
    QTest::addColumn<QString>("keyboard"); // the keymap the events come with
    QTest::addColumn<QString>("layout");   // the layout in use
    QTest::addColumn<QString>("events");   // as xkb_keyboard.h plays them
    QTest::addColumn<QString>("actions");
    QTest::addRow("german AltGr+Q") << "de"
                                    << "de"
                                    << "+108 +24 -24 -108"
                                    << "q@R";
    QTest::addRow("german dead acute, e") << "de"
                                          << "de"
                                          << "+21 -21 +26 -26"
                                          << "=|e";
    QTest::addRow("german compose, e, apostrophe") << "de:compose:ralt"
                                                   << "de"
                                                   << "+108 -108 +26 -26 +50 +51 -51 -50"
                                                   << "=|e";
    QTest::addRow("french compose, e, apostrophe") << "fr:compose:ralt"
                                                   << "fr"
                                                   << "+108 -108 +26 -26 +13 -13"
                                                   << "2";
    QTest::addRow("a typing tool's é on german") << "tool"
                                                 << "de"
                                                 << "+17 -17"
                                                 << "=|e";
    QTest::addRow("a typing tool's @ on german") << "tool"
                                                 << "de"
                                                 << "+18 -18"
                                                 << "q@R";
}

void TestSwitchTest::routedAsTheEditorRecords() {
    QFETCH(QString, keyboard);
    QFETCH(QString, layout);
    QFETCH(QString, events);
    QFETCH(QString, actions);
    TKeyService keys(TKeyNames::PC);
    keys.SetLayout(TKeyboardLayout::FromName(layout));

    TConfiguration document(keys);
    TEditSession session(keys, document);
    session.Begin(TPedalInput::jack4);
    session.SetMode(TActionMode::Macro);
    TKeyRoute editor(keys, session);
    TKeyboard typing(keyboard);
    Play(editor, typing, events);
    session.Done();
    const QString written = keys.KeyListToMacroText(document.InputList(TPedalInput::jack4)).Text;

    TSwitchTest tester(keys);
    TKeyRoute pad(keys, tester);
    TKeyboard pedal(keyboard);
    Play(pad, pedal, events, 1000);
    tester.Idle();
    QCOMPARE(tester.Lines().size(), size_t(1));
    const TKeyList& arrived = tester.Lines().front().Actions;
    QCOMPARE(KeyListNotation(arrived), actions);
    QCOMPARE(MatchLine(arrived, Inputs(keys, written)).Inputs,
             QList<TPedalInput>{TPedalInput::jack4});
}

QTEST_GUILESS_MAIN(TestSwitchTest)
#include "tst_u_switch_test.moc"
