#include "session/u_edit_session.h"

#include "session/u_edit_display.h"

#include "key_list_notation.h"
#include "key_step.h"
#include "scripted_questions.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const TSpecialAction* RowNamed(const QString& name) {
    for (const TSpecialAction& row : SpecialActions()) {
        if (QString::fromLatin1(row.Name) == name)
            return &row;
    }
    return nullptr;
}

// Plays steps separated by spaces on a session:
//   d65, u65        a key down or up by code; "@t" gives its timestamp, "r"
//                   marks it as an automatic repeat (d65@100, u65r)
//   m, s            Multiple Actions (Macro), Single Action
//   bs, clr         the Backspace and Clear buttons
//   int             something else than a key came between (a menu opened)
//   cmd             an editing command's chord was taken by its command
//   row:NAME        a special-actions row; yes / no answer its question
//   delay:MS        a delay of that length, as Delay... adds it
//   <, >, <<, >>    the insertion point one action left or right, to the
//                   start or the end (with a display to move it by)
// Returns false when a step asked a question that the next step did not answer.
bool Play(TEditSession& session, const QString& steps, TEditDisplay* display = nullptr) {
    static const QHash<QString, TPointMove> moves{{QStringLiteral("<"), TPointMove::Left},
                                                  {QStringLiteral(">"), TPointMove::Right},
                                                  {QStringLiteral("<<"), TPointMove::Start},
                                                  {QStringLiteral(">>"), TPointMove::End}};
    bool asking = false;
    for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
        if (asking) {
            if (step != QStringLiteral("yes") && step != QStringLiteral("no"))
                return false;
            session.AnswerDifferentPressRelease(step == QStringLiteral("yes"));
            asking = false;
        } else if (step.startsWith(QStringLiteral("delay:"))) {
            session.AddDelay(step.mid(6).toInt());
        } else if (moves.contains(step)) {
            Q_ASSERT(display);
            display->MovePoint(moves.value(step));
        } else if (step == QStringLiteral("m")) {
            session.SetMode(TActionMode::Macro);
        } else if (step == QStringLiteral("s")) {
            session.SetMode(TActionMode::Single);
        } else if (step == QStringLiteral("bs")) {
            session.Backspace();
        } else if (step == QStringLiteral("clr")) {
            session.Clear();
        } else if (step == QStringLiteral("int")) {
            session.Interrupt();
        } else if (step == QStringLiteral("cmd")) {
            session.CommandChord();
        } else if (step.startsWith(QStringLiteral("row:"))) {
            const TSpecialAction* row = RowNamed(step.mid(4));
            Q_ASSERT(row);
            asking = session.ChooseRow(*row) == TEditSession::TRowResult::AskDifferentPressRelease;
        } else {
            const TKeyStep key = ParseKeyStep(step);
            if (key.Down)
                session.KeyDown(key.Code, key.Time, key.Repeat);
            else
                session.KeyUp(key.Code, key.Time, key.Repeat);
        }
    }
    return !asking;
}

} // namespace

class TestEditSession : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void keyTaken_data();
    void keyTaken();
    void beginEmptiesAndBacksUp();
    void done_data();
    void done();
    void cancelRestores();
    void delayOfAnyLength_data();
    void delayOfAnyLength();
    void delayNotGivenChangesNothing();
    void endKeepsTheList();
    void loadingDoesNotTouchTheEdit();
    void nothingWhenIdle();
    void modifierLetters_data();
    void modifierLetters();
    void addKey_data();
    void addKey();
    void everyRowOfTheMenuTable();
    void inPlace_data();
    void inPlace();
    void inPlaceKeepsAndEnds();
    void pointWords_data();
    void pointWords();
};

// clang-format off
void TestEditSession::keys_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<bool>("macro");

    // Holding a key: however the platform repeats it, it is added once.
    QTest::addRow("repeats marked as such") << "m d65 d65r u65r d65r u65" << "a" << true;
    QTest::addRow("X11 pairs, same timestamps, unmarked")
        << "m d80@100 u80@600 d80@600 u80@633 d80@633 u80@666 d80@666 u80@900 d81@950 u81@990"
        << "p|q" << true;
    QTest::addRow("X11 pairs, only the release marked")
        << "m d80@100 u80r@600 d80@600 u80@900" << "p" << true;
    QTest::addRow("released and pressed again") << "m d65@100 u65@150 d65@400 u65@450" << "a|a" << true;

    // Ctrl+Alt+Shift+M taken by its command, its events in the orders they
    // arrive: a screen reader hands each press and release on only once it
    // has seen it (with no timestamp), while the chord is taken at once, and
    // the letter's press never comes.
    QTest::addRow("chord, as typed") << "m d17 d18 d16 cmd u77 u16 u18 u17" << "" << true;
    QTest::addRow("chord, Alt and Shift late") << "m d17 cmd d18 d16 u77 u16 u18 u17" << "" << true;
    QTest::addRow("chord, Shift late") << "m d17 d18 cmd d16 u77 u16 u18 u17" << "" << true;
    QTest::addRow("chord, all late") << "m cmd d17 d18 d16 u77 u16 u18 u17" << "" << true;
    QTest::addRow("chord, Shift up before the letter")
        << "m d17 cmd d18 d16 u16 u77 u18 u17" << "" << true;
    QTest::addRow("chord, modifiers up together, letter last")
        << "m cmd d17 d18 d16 u16 u17 u18 u77" << "" << true;
    QTest::addRow("chord, released as pressed, Shift late")
        << "m d17 d18 cmd d16 u17 u18 u16 u77" << "" << true;
    QTest::addRow("chord, released as pressed") << "m d17 d18 d16 cmd u17 u18 u16 u77" << "" << true;
    // Once all are up, a modifier on its own is an action again.
    QTest::addRow("chord, then Shift alone")
        << "m d17 cmd d18 d16 u77 u16 u18 u17 d16 u16" << "shift@S" << true;
    QTest::addRow("chord, then a shortcut")
        << "m d17 d18 d16 cmd u77 u16 u18 u17 d17 d67 u67 u17" << "c@C" << true;
    QTest::addRow("no timestamps: never a repeat") << "m d65 u65 d65 u65" << "a|a" << true;
    QTest::addRow("another key between the pair") << "m d65@100 u65@150 d66@150 u66@160" << "a|b" << true;
    QTest::addRow("modifier repeat takes back its lone entry")
        << "m d16@100 u16@500 d16@500 u16@533 d16@533 u16@700" << "shift@S" << true;
    QTest::addRow("held Shift repeating, then a key")
        << "m d16@100 u16@500 d16@500 d65@600 u65@650 u16@700" << "a@S" << true;

    // Modifiers.
    QTest::addRow("Control+C") << "m d17 d67 u67 u17" << "c@C" << true;
    QTest::addRow("lone Shift in a macro") << "m d16 u16" << "shift@S" << true;
    QTest::addRow("lone Shift as a single action") << "d16 u16" << "shift" << false;
    QTest::addRow("Shift, Control; Shift up first") << "m d16 d17 u16 u17" << "ctrl@C" << true;
    QTest::addRow("Shift, Control; Control up first") << "m d16 d17 u17 u16" << "ctrl@S,C" << true;
    QTest::addRow("Control released after a key adds nothing") << "m d17 d67 u67 u17 d68 u68"
                                                              << "c@C|d" << true;

    // Single and macro.
    QTest::addRow("single replaces and drops letters") << "d65 u65 d17 d67 u67 u17" << "c" << false;
    QTest::addRow("keys that act elsewhere are actions here")
        << "m d13 u13 d9 u9 d8 u8 d27 u27 d32 u32" << "enter|tab|bspace|escape|space" << true;
    QTest::addRow("Backspace button removes the last") << "m d65 u65 d66 u66 bs" << "a" << true;
    QTest::addRow("Backspace on nothing") << "m bs" << "" << true;
    QTest::addRow("Clear") << "m d65 u65 clr d66 u66" << "b" << true;
    QTest::addRow("switching mode clears") << "d65 u65 m" << "" << true;
    QTest::addRow("the same mode keeps") << "m d65 u65 m" << "a" << true;
    QTest::addRow("unknown key ignored") << "m d12 u12 d65 u65" << "a" << true;

    // The special actions.
    QTest::addRow("Cut from single") << "d65 u65 row:miCut" << "x@W" << true;
    QTest::addRow("Cut in a macro") << "m d65 u65 row:miCut" << "a|x@W" << true;
    QTest::addRow("Mute from a macro") << "m d65 u65 row:miVolMute" << "mute" << false;
    QTest::addRow("click with Shift held, single") << "d16 row:miLeftMouse u16" << "lmouse" << false;
    QTest::addRow("click with Shift held, macro") << "m d16 row:miLeftMouse u16" << "lmouse@S" << true;
    QTest::addRow("double click") << "row:miMouseDblClick" << "lmouse|d125|lmouse" << true;
    QTest::addRow("Snip to Clipboard") << "m row:miSnipFile" << "4@S,C,W" << true;
    QTest::addRow("a header does nothing") << "m d65 u65 row:mediaHeader" << "a" << true;
    QTest::addRow("press and release after Cut, Yes") << "row:miCut row:miDifPressRel yes" << "x@W!" << true;
    QTest::addRow("press and release after Cut, No") << "row:miCut row:miDifPressRel no" << "x@W|sep" << true;
    QTest::addRow("press and release after a plain click")
        << "m row:miLeftMouse row:miDifPressRel" << "lmouse|sep" << true;
    QTest::addRow("press and release first, from single") << "row:miDifPressRel" << "sep" << true;

    // Modifiers that change while the menu is open.
    QTest::addRow("Shift released in the menu") << "m d16 int u16 d65 u65" << "a" << true;
    QTest::addRow("Control pressed in the menu") << "m int d17 row:miLeftMouse u17" << "lmouse@C"
                                                 << true;
}
// clang-format on

void TestEditSession::keys() {
    QFETCH(QString, steps);
    QFETCH(QString, entries);
    QFETCH(bool, macro);
    TKeyService keys;
    TConfiguration document(keys);
    TEditSession session(keys, document);
    session.Begin(TPedalInput::jack1);
    QVERIFY(Play(session, steps));
    QCOMPARE(KeyListNotation(*session.List()), entries);
    QCOMPARE(session.Mode(), macro ? TActionMode::Macro : TActionMode::Single);
    QVERIFY(session.Editing());
}

// clang-format off
void TestEditSession::keyTaken_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("press");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("taken");
    QTest::addRow("a key down") << "" << true << 65 << true;
    QTest::addRow("an unknown key down") << "" << true << 12 << true;
    QTest::addRow("a modifier down passes") << "" << true << 16 << false;
    QTest::addRow("a key up passes") << "d65" << false << 65 << false;
    QTest::addRow("a lone modifier up") << "d16" << false << 16 << true;
    QTest::addRow("a modifier up after a key") << "d16 d65 u65" << false << 16 << false;
}
// clang-format on

void TestEditSession::keyTaken() {
    QFETCH(QString, before);
    QFETCH(bool, press);
    QFETCH(int, code);
    QFETCH(bool, taken);
    TKeyService keys;
    TConfiguration document(keys);
    TEditSession session(keys, document);
    session.Begin(TPedalInput::lpedal);
    QVERIFY(Play(session, before));
    QCOMPARE(press ? session.KeyDown(quint16(code)) : session.KeyUp(quint16(code)), taken);
}

void TestEditSession::beginEmptiesAndBacksUp() {
    TKeyService keys;
    TConfiguration document(keys);
    keys.LoadKeyList(document.InputList(TPedalInput::mpedal),
                     {QStringLiteral("{-win}{c}{+win}"), true});
    TEditSession session(keys, document);
    QSignalSpy state(&session, &TEditSession::StateChanged);
    session.Begin(TPedalInput::mpedal);
    QVERIFY(session.Editing());
    QCOMPARE(session.Input(), TPedalInput::mpedal);
    QCOMPARE(session.List()->Count(), 0);
    QCOMPARE(session.Mode(), TActionMode::Single);
    QCOMPARE(state.count(), 1);
    // The backup is what Done reports as the list before the edit.
    QString before;
    connect(&session, &TEditSession::Finished, this,
            [&before](TPedalInput, const TKeyList& list, const TKeyList&) {
                before = KeyListNotation(list) + (list.IsMacro() ? u'}' : u']');
            });
    QVERIFY(session.Done());
    QCOMPARE(before, QStringLiteral("c@W}"));
}

// clang-format off
void TestEditSession::done_data() {
    QTest::addColumn<QString>("before");  // the input's macro text
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("changed");
    QTest::addRow("typed the same again") << "[escape]" << "d27 u27" << false;
    QTest::addRow("the same keys, the other mode") << "[escape]" << "m d27 u27" << true;
    QTest::addRow("the same macro") << "{-win}{c}{+win}" << "m d91 d67 u67 u91" << false;
    QTest::addRow("another key") << "[escape]" << "d65 u65" << true;
    QTest::addRow("emptied") << "[escape]" << "" << true;
    QTest::addRow("empty stays empty") << "" << "" << false;
    QTest::addRow("a mark dropped") << "{-win}{-tab}{ }{+tab}{+win}" << "m d91 d9 u9 u91" << true;
}
// clang-format on

void TestEditSession::done() {
    QFETCH(QString, before);
    QFETCH(QString, steps);
    QFETCH(bool, changed);
    TKeyService keys;
    TConfiguration document(keys);
    keys.LoadKeyList(document.InputList(TPedalInput::lpedal), {before, before.startsWith(u'{')});
    TEditSession session(keys, document);
    session.Begin(TPedalInput::lpedal);
    QVERIFY(Play(session, steps));
    QList<TPedalInput> finished;
    connect(&session, &TEditSession::Finished, this,
            [&](TPedalInput input, const TKeyList& was, const TKeyList& now) {
                finished.append(input);
                QCOMPARE(KeyListNotation(now), KeyListNotation(document.InputList(input)));
                QVERIFY(was != now);
            });
    QCOMPARE(session.Done(), changed);
    QCOMPARE(finished, changed ? QList{TPedalInput::lpedal} : QList<TPedalInput>());
    QVERIFY(!session.Editing());
    QCOMPARE(session.Input(), TPedalInput::none);
    QCOMPARE(session.ModifierLetters(), QString());
}

void TestEditSession::cancelRestores() {
    TKeyService keys;
    TConfiguration document(keys);
    keys.LoadKeyList(document.InputList(TPedalInput::rpedal), {QStringLiteral("{a}{b}"), true});
    TEditSession session(keys, document);
    session.Begin(TPedalInput::rpedal);
    QVERIFY(Play(session, QStringLiteral("d67 u67")));
    session.Cancel();
    QCOMPARE(KeyListNotation(document.InputList(TPedalInput::rpedal)), QStringLiteral("a|b"));
    QVERIFY(document.InputList(TPedalInput::rpedal).IsMacro());
    QVERIFY(!session.Editing());
}

void TestEditSession::endKeepsTheList() {
    TKeyService keys;
    TConfiguration document(keys);
    keys.LoadKeyList(document.InputList(TPedalInput::rpedal), {QStringLiteral("[a]"), false});
    TEditSession session(keys, document);
    session.Begin(TPedalInput::rpedal);
    QVERIFY(Play(session, QStringLiteral("d66 u66")));
    session.End();
    QCOMPARE(KeyListNotation(document.InputList(TPedalInput::rpedal)), QStringLiteral("b"));
}

void TestEditSession::loadingDoesNotTouchTheEdit() {
    TKeyService keys;
    TConfiguration document(keys);
    TEditSession session(keys, document);
    session.Begin(TPedalInput::jack2);
    QVERIFY(Play(session, QStringLiteral("m d16")));
    TKeyList other;
    keys.LoadKeyList(other, {QStringLiteral("{-ctrl}{x}{+ctrl}"), true});
    QVERIFY(Play(session, QStringLiteral("d65 u65 u16")));
    QCOMPARE(KeyListNotation(*session.List()), QStringLiteral("a@S"));
}

void TestEditSession::delayOfAnyLength_data() {
    QTest::addColumn<QString>("before"); // steps played first
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rounded"); // what it became, 0 when not rounded
    QTest::addRow("1,125 ms") << "" << 1125 << "{d500}{d500}{d125}" << 0;
    QTest::addRow("a step") << "" << 125 << "{d125}" << 0;
    QTest::addRow("half a second") << "" << 500 << "{d500}" << 0;
    QTest::addRow("rounded up") << "" << 1100 << "{d500}{d500}{d125}" << 1125;
    QTest::addRow("rounded down") << "" << 1060 << "{d500}{d500}" << 1000;
    QTest::addRow("a minute") << "" << 60000 << QString("{d500}").repeated(120) << 0;
    QTest::addRow("after keys of a macro") << "m d65 u65" << 750 << "{a}{d500}{d125}{d125}" << 0;
    QTest::addRow("a single action becomes a macro") << "d65 u65" << 250 << "{d125}{d125}" << 0;
}

// The switch waits in steps of 125 and 500 ms: a delay asked for is made of
// them, the longer first, and a length between steps is told.
void TestEditSession::delayOfAnyLength() {
    QFETCH(QString, before);
    QFETCH(int, asked);
    QFETCH(QString, text);
    QFETCH(int, rounded);
    TKeyService keys;
    TConfiguration document(keys);
    TEditSession session(keys, document);
    session.Begin(TPedalInput::jack1);
    QVERIFY(Play(session, before));
    QSignalSpy rounding(&session, &TEditSession::DelayRounded);
    QSignalSpy changed(&session, &TEditSession::ListChanged);
    TScriptedQuestions questions;
    questions.ExpectNumber(TQuestion::DelayLength, asked);
    session.ChooseRow(*RowNamed(QStringLiteral("miDelay")), questions);
    QVERIFY(questions.AllAsked());
    QCOMPARE(questions.Asked, QStringList{"Delay from 125 to 60000 by 125, proposing 1000"});
    QCOMPARE(keys.KeyListToMacroText(*session.List()).Text, text);
    QVERIFY(session.List()->IsMacro());
    QCOMPARE(rounding.count(), rounded ? 1 : 0);
    if (rounded)
        QCOMPARE(rounding.front(), (QList<QVariant>{asked, rounded}));
    // The whole delay is one change of the list, after the mode's.
    QCOMPARE(changed.count(), before.startsWith(u'm') ? 1 : 2);
}

// Cancelled, the question leaves the edit as it was, its mode too.
void TestEditSession::delayNotGivenChangesNothing() {
    TKeyService keys;
    TConfiguration document(keys);
    TEditSession session(keys, document);
    session.Begin(TPedalInput::jack1);
    QVERIFY(Play(session, QStringLiteral("d65 u65")));
    TScriptedQuestions questions;
    questions.ExpectNumber(TQuestion::DelayLength, std::nullopt);
    session.ChooseRow(*RowNamed(QStringLiteral("miDelay")), questions);
    QVERIFY(questions.AllAsked());
    QCOMPARE(KeyListNotation(*session.List()), QStringLiteral("a"));
    QCOMPARE(session.Mode(), TActionMode::Single);
}

void TestEditSession::nothingWhenIdle() {
    TKeyService keys;
    TConfiguration document(keys);
    TEditSession session(keys, document);
    QSignalSpy changed(&session, &TEditSession::ListChanged);
    QVERIFY(!session.KeyDown(65));
    QVERIFY(!session.KeyUp(65));
    QVERIFY(!session.Backspace());
    QVERIFY(!session.AddKey(65, {}));
    QVERIFY(!session.Done());
    QCOMPARE(session.ChooseRow(*RowNamed(QStringLiteral("miCut"))), TEditSession::TRowResult::Done);
    QCOMPARE(changed.count(), 0);
    for (TPedalInput input : PedalInputs)
        QCOMPARE(document.InputList(input).Count(), 0);
}

// clang-format off
void TestEditSession::modifierLetters_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("letters");
    QTest::addRow("none") << "" << "";
    QTest::addRow("ctrl then shift") << "d17 d16" << "C,S";
    QTest::addRow("shift twice") << "d16 d16" << "S";
    QTest::addRow("shift down and up") << "d16 d16 u16" << "";
    QTest::addRow("shift and left shift") << "d16 d160" << "S,LS";
    QTest::addRow("left shift and shift") << "d160 d16" << "LS,S";
    QTest::addRow("right alt, AltGr") << "d165 d16" << "R,S";
    QTest::addRow("ctrl shift cmd") << "d17 d16 d91" << "C,S,W";
    QTest::addRow("right cmd and option") << "d92 d18" << "W,A";
    QTest::addRow("release in the middle") << "d17 d16 d18 u16" << "C,A";
    QTest::addRow("not in the table") << "d12 d17" << "C";
}
// clang-format on

void TestEditSession::modifierLetters() {
    QFETCH(QString, steps);
    QFETCH(QString, letters);
    TKeyService keys;
    TConfiguration document(keys);
    TEditSession session(keys, document);
    session.Begin(TPedalInput::jack3);
    QVERIFY(Play(session, QStringLiteral("m ") + steps));
    QCOMPARE(session.ModifierLetters(), letters);
    session.Clear();
    QCOMPARE(session.ModifierLetters(), QString());
}

// clang-format off
void TestEditSession::addKey_data() {
    QTest::addColumn<bool>("isMacro");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("after");
    QTest::addRow("macro appends with letters") << true << "b" << 65 << "S" << true << "b|a@S";
    QTest::addRow("single replaces, drops letters") << false << "b" << 65 << "S" << true << "a";
    QTest::addRow("unknown code") << true << "b" << 12 << "" << false << "b";
    QTest::addRow("action code") << true << "" << 10011 << "C" << true << "sep@C";
}
// clang-format on

void TestEditSession::addKey() {
    QFETCH(bool, isMacro);
    QFETCH(QString, before);
    QFETCH(int, code);
    QFETCH(QString, letters);
    QFETCH(bool, added);
    QFETCH(QString, after);
    TKeyService keys(TKeyNames::Mac);
    TConfiguration document(keys);
    TEditSession session(keys, document);
    session.Begin(TPedalInput::rpedal);
    document.InputList(TPedalInput::rpedal) = KeyListFromNotation(keys, before, isMacro);
    QCOMPARE(session.AddKey(quint16(code), TModifiers::FromLetters(letters)), added);
    QCOMPARE(KeyListNotation(document.InputList(TPedalInput::rpedal)), after);
}

// The table holds the rows of the menu, once each, every code in the key table.
void TestEditSession::everyRowOfTheMenuTable() {
    TKeyService keys;
    QStringList names;
    int actions = 0;
    for (const TSpecialAction& row : SpecialActions()) {
        QVERIFY(!names.contains(QString::fromLatin1(row.Name)));
        names.append(QString::fromLatin1(row.Name));
        if (row.Kind == TRowKind::Action) {
            ++actions;
            QVERIFY2(keys.FindKeyByCode(row.Code), row.Name);
        }
    }
    QCOMPARE(names.size(), 43);
    QCOMPARE(actions, 28);
}

// clang-format off
void TestEditSession::inPlace_data() {
    QTest::addColumn<QString>("before"); // the input's macro text
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<int>("point");
    QTest::addRow("kept, point at the end") << "{a}{b}" << "" << "a|b" << 2;
    QTest::addRow("at the end") << "{a}{b}" << "d67 u67" << "a|b|c" << 3;
    QTest::addRow("at the start") << "{a}{b}" << "<< d67 u67" << "c|a|b" << 1;
    QTest::addRow("in the middle") << "{vol+}{vol+}{d500}{mute}" << "< < d66 u66"
                                   << "vol+|vol+|b|d500|mute" << 3;
    QTest::addRow("a chord in the middle") << "{a}{b}" << "< d17 d67 u67 u17" << "a|c@C|b" << 2;
    QTest::addRow("Backspace in the middle") << "{a}{b}{c}" << "< bs" << "a|c" << 1;
    QTest::addRow("Backspace at the start") << "{a}{b}" << "<< bs" << "a|b" << 0;
    QTest::addRow("past the start") << "{a}" << "< < < d66 u66" << "b|a" << 1;
    QTest::addRow("past the end") << "{a}{b}" << "<< > > > d67 u67" << "a|b|c" << 3;
    QTest::addRow("a double click is one step") << "{a}{lmouse}{d125}{lmouse}{b}" << "< < d67 u67"
                                                << "a|c|lmouse|d125|lmouse|b" << 2;
    QTest::addRow("a run of delays is one step") << "{a}{d500}{d500}{d125}{b}" << "< < d67 u67"
                                                 << "a|c|d500|d500|d125|b" << 2;
    QTest::addRow("a delay inserted") << "{a}{b}" << "< delay:1125" << "a|d500|d500|d125|b" << 4;
    QTest::addRow("a special action inserted") << "{a}{b}" << "< row:miCut" << "a|x@W|b" << 2;
    QTest::addRow("a double click inserted") << "{a}{b}" << "< row:miMouseDblClick"
                                             << "a|lmouse|d125|lmouse|b" << 4;
    QTest::addRow("press and release marks the key before")
        << "{-ctrl}{x}{+ctrl}{b}" << "< row:miDifPressRel yes" << "x@C!|b" << 1;
    QTest::addRow("the other mode clears") << "{a}{b}" << "< s" << "" << 0;
    QTest::addRow("single: a key replaces") << "[a]" << "<< d66 u66" << "b" << 1;
    QTest::addRow("Clear, then keys at the end") << "{a}{b}" << "< clr d67 u67" << "c" << 1;
    QTest::addRow("modifier repeat takes back its entry in the middle")
        << "{a}{b}" << "< d16@100 u16@500 d16@500 u16@700" << "a|shift@S|b" << 2;
}
// clang-format on

void TestEditSession::inPlace() {
    QFETCH(QString, before);
    QFETCH(QString, steps);
    QFETCH(QString, entries);
    QFETCH(int, point);
    TKeyService keys;
    TConfiguration document(keys);
    keys.LoadKeyList(document.InputList(TPedalInput::jack2), {before, before.startsWith(u'{')});
    TEditSession session(keys, document);
    TEditDisplay display(keys, session);
    session.Begin(TPedalInput::jack2, TEditStart::Keep);
    QVERIFY(session.KeepsList());
    QVERIFY(Play(session, steps, &display));
    QCOMPARE(KeyListNotation(*session.List()), entries);
    QCOMPARE(session.Point(), qsizetype(point));
    // The point shows where the actions before it end.
    const QString shownBefore = point == 0 ? QString() : entries.section(u'|', 0, point - 1);
    QCOMPARE(
        display.PointOffset(),
        keys.KeyListToDisplayText(KeyListFromNotation(keys, shownBefore, session.List()->IsMacro()))
            .Text.size());
}

// Kept with its mode; Done tells only a change, Cancel brings it back, and
// Configure still starts empty.
void TestEditSession::inPlaceKeepsAndEnds() {
    TKeyService keys;
    TConfiguration document(keys);
    TKeyList& jack2 = document.InputList(TPedalInput::jack2);
    keys.LoadKeyList(jack2, {QStringLiteral("{a}{b}"), true});
    TEditSession session(keys, document);
    TEditDisplay display(keys, session);
    QStringList finished; // what each change was before
    connect(&session, &TEditSession::Finished, this,
            [&finished](TPedalInput, const TKeyList& was, const TKeyList&) {
                finished.append(KeyListNotation(was));
            });
    QSignalSpy moved(&display, &TEditDisplay::PointMoved);
    session.Begin(TPedalInput::jack2, TEditStart::Keep);
    QCOMPARE(session.Mode(), TActionMode::Macro);
    QVERIFY(!session.Done());
    QVERIFY(finished.isEmpty());

    session.Begin(TPedalInput::jack2, TEditStart::Keep);
    QVERIFY(Play(session, QStringLiteral("< < >> <<"), &display));
    QCOMPARE(moved.count(), 4);
    QVERIFY(Play(session, QStringLiteral("<"), &display)); // at the start already
    QCOMPARE(moved.count(), 4);
    QVERIFY(Play(session, QStringLiteral("d67 u67"), &display));
    session.Cancel();
    QCOMPARE(KeyListNotation(jack2), QStringLiteral("a|b"));

    session.Begin(TPedalInput::jack2, TEditStart::Keep);
    QVERIFY(Play(session, QStringLiteral("< bs"), &display));
    QVERIFY(session.Done());
    QCOMPARE(finished, QStringList{QStringLiteral("a|b")});
    QCOMPARE(KeyListNotation(jack2), QStringLiteral("b"));

    session.Begin(TPedalInput::jack2);
    QVERIFY(!session.KeepsList());
    QCOMPARE(session.List()->Count(), 0);
    QCOMPARE(session.Point(), 0);
}

// clang-format off
void TestEditSession::pointWords_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("words");
    QTest::addRow("empty") << "{}" << "" << "no action";
    QTest::addRow("at the end") << "{a}{F5}" << "" << "after F5 key, at the end";
    QTest::addRow("in the middle") << "{a}{F5}" << "<" << "after a, before F5 key";
    QTest::addRow("at the start") << "{a}{F5}" << "<<" << "at the start, before a";
    QTest::addRow("a double click") << "{lmouse}{d125}{lmouse}" << "<"
                                    << "at the start, before left mouse double click";
}
// clang-format on

void TestEditSession::pointWords() {
    QFETCH(QString, before);
    QFETCH(QString, steps);
    QFETCH(QString, words);
    TKeyService keys(TKeyNames::PC);
    TConfiguration document(keys);
    keys.LoadKeyList(document.InputList(TPedalInput::lpedal), {before, true});
    TEditSession session(keys, document);
    TEditDisplay display(keys, session);
    session.Begin(TPedalInput::lpedal, TEditStart::Keep);
    QVERIFY(Play(session, steps, &display));
    QCOMPARE(display.PointWords(), words);
}

QTEST_GUILESS_MAIN(TestEditSession)
#include "tst_u_edit_session.moc"
