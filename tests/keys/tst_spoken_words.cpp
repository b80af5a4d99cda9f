#include "config/u_configuration.h"
#include "keys/u_key_codes.h"
#include "keys/u_key_service.h"
#include "keys/u_special_actions.h"
#include "keys/u_spoken_words.h"
#include "session/u_edit_session.h"

#include <QTest>

#include <limits>

namespace {

// What a screen reader is given for a macro text, action by action.
QString Spoken(const TKeyService& keys, const QString& text) {
    TKeyList list;
    // The first character decides the kind: an opening brace means a macro, and other text, such
    // as [F5], is loaded as a single action.
    keys.LoadKeyList(list, {text, text.startsWith(u'{')});
    QStringList words;
    for (const TSpokenItem& item : keys.KeyListToDisplayText(list).Spoken)
        words.append(item.Words);
    return words.join(QStringLiteral(", "));
}

} // namespace

class TestSpokenWords : public QObject {
    Q_OBJECT
private slots:
    void macros_data();
    void macros();
    void everyKeyHasWords();
    void everyMenuRow_data();
    void everyMenuRow();
    void rowPlaces_data();
    void rowPlaces();
    void itemsCoverTheDisplay_data();
    void itemsCoverTheDisplay();
    void spokenItems_data();
    void spokenItems();
    void summary_data();
    void summary();
};

// clang-format off
void TestSpokenWords::macros_data() {
    QTest::addColumn<bool>("mac");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    QTest::addRow("letters and keys") << false << "{a}{F5}{space}{b}" << "a, F5 key, space, b";
    QTest::addRow("capital") << false << "{-shift}{z}{+shift}" << "capital Z";
    QTest::addRow("shifted digit") << false << "{-shift}{1}{+shift}" << "exclamation mark";
    QTest::addRow("single key") << false << "[F5]" << "F5 key";
    // As a single action the space bar is named as a key, while in a macro it is said as the
    // character it types.
    QTest::addRow("single space") << false << "[space]" << "Space key";
    QTest::addRow("single letter") << false << "[a]" << "a";
    QTest::addRow("return, PC") << false << "{enter}" << "Enter key";
    QTest::addRow("return, Mac") << true << "{enter}" << "Return key";
    QTest::addRow("shortcut, PC") << false << "{-win}{c}{+win}" << "Windows+C";
    QTest::addRow("shortcut, Mac") << true << "{-win}{c}{+win}" << "Command+C";
    QTest::addRow("two modifiers") << false << "{-ctrl}{-shift}{tab}{+shift}{+ctrl}" << "Control+Shift+Tab";
    QTest::addRow("double click") << false << "{lmouse}{d125}{lmouse}" << "left mouse double click";
    QTest::addRow("delay and speed") << false << "{d500}{speed1}" << "delay 500 milliseconds, slow output, speed 1";
    QTest::addRow("media") << false << "[vol+]" << "Volume Up key";
    QTest::addRow("punctuation") << false << "{=}{hyphen}{obrack}" << "equals sign, hyphen, left bracket";
    QTest::addRow("keypad") << false << "{kp5}{kpmult}" << "Keypad 5 key, Keypad Multiply key";
    // The separator is said in two ways: as "held until release" when the press and release of a
    // enclose it, and as a step of its own when it follows a plain {a}.
    QTest::addRow("held until release") << false << "{-a}{ }{+a}" << "a, held until release";
    QTest::addRow("press, then release") << false << "{a}{ }{b}" << "a, then on release, b";
    // These keys type the characters {F5} one after another and are said as such. The key itself
    // is said as "F5 key", so a listener can tell the two apart.
    QTest::addRow("typed braces") << false << "{-shift}{obrack}{+shift}{-shift}{f}{+shift}{5}{-shift}{cbrack}{+shift}"
                                  << "left brace, capital F, 5, right brace";
}
// clang-format on

void TestSpokenWords::macros() {
    QFETCH(bool, mac);
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    const TKeyService keys(mac ? TKeyNames::Mac : TKeyNames::PC);
    QCOMPARE(Spoken(keys, text), spoken);
}

// No key of the vocabulary is read out in the notation's braces and
// abbreviations: a key is named with "key", an action by what it does.
void TestSpokenWords::everyKeyHasWords() {
    for (TKeyNames names : {TKeyNames::PC, TKeyNames::Mac}) {
        const TKeyService keys(names);
        for (const TKeyRow& key : keys.KeyTable()) {
            for (bool macro : {false, true}) {
                TKeyList list;
                list.SetMacro(macro);
                list.Add(TKey(key.KeyCode));
                const std::vector<TSpokenItem> items = keys.KeyListToDisplayText(list).Spoken;
                QCOMPARE(items.size(), size_t(1));
                const QString& words = items.front().Words;
                const QString where = key.Token + u' ' + words;
                QVERIFY2(!words.isEmpty(), qPrintable(where));
                // A key that types a character is said as that character.
                if (!key.UnshiftedChar.isEmpty() &&
                    (macro || key.UnshiftedChar.front().isLetterOrNumber()))
                    continue;
                QVERIFY2(!words.contains(u'{') && !words.contains(u'['), qPrintable(where));
                QVERIFY2(words.endsWith(QStringLiteral(" key")) ||
                             key.KeyCode >= KeyCode::FirstAction,
                         qPrintable(where));
                // Spelled out, not the notation's abbreviation.
                QVERIFY2(!words.startsWith(key.DisplayName + u' ') || key.DisplayName.size() > 3 ||
                             key.DisplayName.startsWith(u'F') || key.DisplayName == u"end" ||
                             key.DisplayName == u"tab",
                         qPrintable(where));
            }
        }
    }
}

void TestSpokenWords::everyMenuRow_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("spoken");
    const QStringList expected = {
        "miLeftMouse=left mouse click",
        "miMouseDblClick=left mouse double click",
        "miMiddleMouse=middle mouse click",
        "miRightMouse=right mouse click",
        "miCut=Windows+X",
        "miCopy=Windows+C",
        "miPaste=Windows+V",
        "miSelectAll=Windows+A",
        "miUndo=Windows+Z",
        "miVolMute=Mute key",
        "miVolPlus=Volume Up key",
        "miVolMin=Volume Down key",
        "miPlay=Play Pause key",
        "miPrev=Previous Track key",
        "miNext=Next Track key",
        "miWebFwd=Windows+Right Arrow",
        "miWebBack=Windows+Left Arrow",
        "miCmdTab=Windows+Tab",
        "miSnipClip=Shift+Windows+4",
        "miSnipFile=Shift+Control+Windows+4",
        "miForceQuit=Windows+Alt+Escape",
        "miSpeed1=slow output, speed 1",
        "miSpeed3=default output, speed 3",
        "miSpeed5=fast output, speed 5",
        "mi125=delay 125 milliseconds",
        "mi500=delay 500 milliseconds",
        "miDelay=delay 1.125 seconds",
        "miDifPressRel=a, then on release",
    };
    for (const QString& row : expected)
        QTest::addRow("%s", qPrintable(row.section(u'=', 0, 0)))
            << row.section(u'=', 0, 0) << row.section(u'=', 1);
    // Every row that adds something is in the table.
    qsizetype actions = 0;
    for (const TSpecialAction& action : SpecialActions())
        actions += action.Kind == TRowKind::Action;
    QCOMPARE(actions, expected.size());
}

// The words said when a row of the special-actions menu is chosen in an edit.
void TestSpokenWords::everyMenuRow() {
    QFETCH(QString, row);
    QFETCH(QString, spoken);
    const TKeyService keys(TKeyNames::PC);
    TConfiguration document(keys);
    TEditSession session(keys, document);
    session.Begin(TPedalInput::lpedal);
    if (row == u"miDifPressRel") {
        session.SetMode(TActionMode::Macro);
        QVERIFY(session.AddKey(KeyCode::A, {}));
    }
    for (const TSpecialAction& action : SpecialActions()) {
        if (QLatin1String(action.Name) != row)
            continue;
        const TEditSession::TRowResult result = session.ChooseRow(action);
        if (result == TEditSession::TRowResult::AskDifferentPressRelease)
            session.AnswerDifferentPressRelease(false);
        else if (result == TEditSession::TRowResult::AskDelay)
            session.AddDelay(1125);
    }
    QStringList words;
    for (const TSpokenItem& item : keys.KeyListToDisplayText(*session.List()).Spoken)
        words.append(item.Words);
    QCOMPARE(words.join(QStringLiteral(", ")), spoken);
}

void TestSpokenWords::rowPlaces_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("place");
    QTest::addRow("first") << "miLeftMouse"
                           << "Mouse actions, 1 of 4";
    QTest::addRow("last of a group") << "miRightMouse"
                                     << "Mouse actions, 4 of 4";
    QTest::addRow("after a heading") << "miCut"
                                     << "Editing tools, 1 of 5";
    QTest::addRow("media") << "miNext"
                           << "Media controls, 6 of 6";
    QTest::addRow("last row") << "miDifPressRel"
                              << "Pedal response, 7 of 7";
    QTest::addRow("a heading has none") << "mouseHeader"
                                        << ", 0 of 0";
}

// Where a menu row stands, said with it: the headings cannot be chosen.
void TestSpokenWords::rowPlaces() {
    QFETCH(QString, row);
    QFETCH(QString, place);
    const auto rows = SpecialActions();
    for (qsizetype index = 0; index < qsizetype(rows.size()); ++index) {
        if (QLatin1String(rows[index].Name) != row)
            continue;
        const TRowPlace found = SpecialActionPlace(index);
        QCOMPARE(
            QStringLiteral("%1, %2 of %3").arg(found.Group).arg(found.Position).arg(found.Count),
            place);
        return;
    }
    // Reached when the name matches no row; without it such a test would pass with nothing
    // compared.
    QFAIL("no such row");
}

// Each spoken item names the stretch of the display that shows it, in order,
// covering it whole: a reader moving through the box goes action by action.
// Without words, where each action shows all the same; for a text only
// printed, nothing of them (a 50 MB macro would take hundreds of MB more).
void TestSpokenWords::itemsCoverTheDisplay_data() {
    QTest::addColumn<int>("actions");
    QTest::addRow("words") << int(TKeyService::TActions::Words);
    QTest::addRow("places") << int(TKeyService::TActions::Places);
    QTest::addRow("nothing") << int(TKeyService::TActions::None);
}

void TestSpokenWords::itemsCoverTheDisplay() {
    QFETCH(int, actions);
    const auto parts = TKeyService::TActions(actions);
    const TKeyService keys(TKeyNames::PC);
    TKeyList list;
    keys.LoadKeyList(list, {QStringLiteral("{a}{F5}{lmouse}{d125}{lmouse}{-ctrl}{c}{+ctrl}{-shift}"
                                           "{b}{+shift}{ }{d500}"),
                            true});
    const TDisplayText display =
        keys.KeyListToDisplayText(list, std::numeric_limits<qsizetype>::max(), parts);
    QCOMPARE(display.Text, keys.KeyListToDisplayText(list).Text);
    if (parts == TKeyService::TActions::None) {
        QVERIFY(display.Spoken.empty());
        return;
    }
    QCOMPARE(display.Spoken.front().Words.isEmpty(), parts == TKeyService::TActions::Places);
    qint32 at = 0;
    QStringList shown;
    for (const TSpokenItem& item : display.Spoken) {
        QCOMPARE(item.Start, at);
        QVERIFY(item.End > item.Start);
        shown.append(display.Text.mid(item.Start, item.End - item.Start));
        at = item.End;
    }
    QCOMPARE(at, display.Text.size());
    QCOMPARE(shown,
             (QStringList{"a", "{F5}", "{lmouse-dblclick}", "{ctrl+c}", "B", "{{ }}", "{d500}"}));
}

void TestSpokenWords::summary_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QString>("said");
    QTest::addRow("empty") << "" << 1 << "no action";
    QTest::addRow("short") << "{a}{F5}" << 1 << "a, F5 key";
    QTest::addRow("long") << "{a}{F5}{space}{enter}" << 500
                          << "2,000 actions: a, F5 key, space, Enter key, a, F5 key, space, Enter "
                             "key, a, F5 key, space, Enter key, a, F5 key, and 1,986 more";
}

void TestSpokenWords::summary() {
    QFETCH(QString, text);
    QFETCH(int, repeat);
    QFETCH(QString, said);
    const TKeyService keys(TKeyNames::PC);
    TKeyList list;
    keys.LoadKeyList(list, {text.repeated(repeat), true});
    // The total comes from the list, not from the display, which is built here with a length limit
    // of its own.
    const QString summary = SpokenSummary(keys.KeyListToDisplayText(list, 20000), list.Count());
    QCOMPARE(summary, said);
    // The words around the listed actions have to fit in the extra 40 characters: in the long row
    // "2,000 actions: " takes 15 and ", and 1,972 more" takes 16, together 31.
    QVERIFY(summary.size() <= SummaryLength + 40);
}

// A check's details and a tester's hints are heard in words, never as
// "left brace F5 right brace".
void TestSpokenWords::spokenItems_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");
    QTest::addRow("a key") << "Jack 2 would send {vol+} here"
                           << "Jack 2 would send Volume Up key here";
    QTest::addRow("a single action's item") << "Line 3: [F5] twice"
                                            << "Line 3: F5 key twice";
    QTest::addRow("no such key")
        << "Line 1: [escpe] \u2014 no key is called \"escpe\"; saving drops it"
        << "Line 1: \u201Cescpe\u201D \u2014 no key is called \"escpe\"; saving drops it";
    QTest::addRow("an empty item") << "at {}"
                                   << "at \u201C\u201D";
    QTest::addRow("no item") << "plain words"
                             << "plain words";
}

void TestSpokenWords::spokenItems() {
    QFETCH(QString, text);
    QFETCH(QString, said);
    const TKeyService keys(TKeyNames::PC);
    QCOMPARE(SpokenItems(keys, text), said);
}

// Runs without a GUI application; the moc include must follow the class, whose Q_OBJECT code is
// generated from this .cpp.
QTEST_GUILESS_MAIN(TestSpokenWords)
#include "tst_spoken_words.moc"
