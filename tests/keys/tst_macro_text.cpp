#include "keys/u_key_service.h"
#include "keys/u_keyboard_layout.h"
#include "keys/u_macro_items.h"
#include "keys/u_shown_text.h"

#include "key_list_notation.h"
#include "random_key_list.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

// Lets QTest store TPedalsPos in a data column, for addColumn and QFETCH of the expected ranges.
Q_DECLARE_METATYPE(TPedalsPos)

namespace {

// "0-7,8-14" for two ranges.
TPedalsPos Ranges(const QString& text) {
    TPedalsPos ranges;
    // Empty parts are skipped so that Ranges("") gives an empty list, the expectation for rows
    // with nothing to highlight. Kept, the empty part would add a range from 0 to 0.
    for (const QString& range : text.split(u',', Qt::SkipEmptyParts))
        ranges.append({range.section(u'-', 0, 0).toInt(), range.section(u'-', 1).toInt()});
    return ranges;
}

TKeyList Parsed(const TKeyService& service, const QString& text, bool isMacro) {
    TKeyList list;
    // Stale content must not leak into the result.
    list.Add(TKey(27));
    // The file reader hands macro texts over in lower case.
    service.LoadKeyList(list, {text.toLower(), isMacro});
    return list;
}

// What the writer makes of the list, read back as the file reader hands it
// over (lower-cased), is written again the same.
bool WrittenReadsBackAsItself(const TKeyService& service, const TKeyList& list) {
    const QString written = service.KeyListToMacroText(list).Text;
    TKeyList read;
    // The macro flag must go along with the text: the reader takes braces for a macro and square
    // brackets for a single action, and gives an empty list when the two don't match.
    service.LoadKeyList(read, {written.toLower(), list.IsMacro()});
    const QString rewritten = service.KeyListToMacroText(read).Text;
    // The texts are compared, not the lists, because the writer may drop part of an entry. For
    // example, shift@S is written as {shift} and read back as plain shift: a different list with
    // the same text.
    if (rewritten != written)
        qWarning("%s -> %s -> %s", qPrintable(KeyListNotation(list)), qPrintable(written),
                 qPrintable(rewritten));
    return rewritten == written;
}

} // namespace

class TestMacroText : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void reader_data();
    void reader();
    void items_data();
    void items();
    void randomRoundTrip();
    void anyWrittenTextReadsBackAsItself();
    void keysOfOneSideReadBackByteForByte();
    void shownTextReadsBack();
    void altGrShownReadsBack();
    void displayBuiltEntryByEntry_data();
    void displayBuiltEntryByEntry();
};

// clang-format off
void TestMacroText::conversions_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("isMacro");
    QTest::addColumn<QString>("macroText");
    QTest::addColumn<QString>("displayText");
    QTest::addColumn<TPedalsPos>("ranges");
    QTest::addColumn<QString>("readBack");

    // The worked examples of the format; every one reads back to its list.
    QTest::addRow("shift then plain") << "h@S|i" << true << "{-shift}{h}{+shift}{i}" << "Hi"
                                      << Ranges("") << "h@S|i";
    QTest::addRow("shift run") << "a@S|b@S" << true << "{-shift}{a}{b}{+shift}" << "AB"
                               << Ranges("") << "a@S|b@S";
    QTest::addRow("cmd+c") << "c@W" << true << "{-win}{c}{+win}" << "{cmd+c}" << Ranges("0-7")
                           << "c@W";
    QTest::addRow("ctrl+shift+escape")
        << "escape@C,S" << true << "{-ctrl}{-shift}{escape}{+ctrl}{+shift}"
        << "{ctrl+shift+escape}" << Ranges("0-19") << "escape@C,S";
    QTest::addRow("cmd+tab held") << "tab@W!" << true << "{-win}{-tab}{ }{+tab}{+win}"
                                  << "{cmd+tab+{ }}" << Ranges("0-13") << "tab@W!";
    QTest::addRow("shift+a held") << "a@S!" << true << "{-shift}{-a}{ }{+a}{+shift}"
                                  << "{A+{ }}" << Ranges("") << "a@S!";
    QTest::addRow("double click") << "lmouse|d125|lmouse" << true << "{lmouse}{d125}{lmouse}"
                                  << "{lmouse-dblclick}" << Ranges("0-17") << "lmouse|d125|lmouse";
    QTest::addRow("space and digits") << "space|1|1@S" << true << "{space}{1}{-shift}{1}{+shift}"
                                      << " 1!" << Ranges("") << "space|1|1@S";
    QTest::addRow("speed, delay, return")
        << "speed1|d500|enter" << true << "{speed1}{d500}{enter}" << "{speed1}{d500}{return}"
        << Ranges("0-8,8-14,14-22") << "speed1|d500|enter";
    QTest::addRow("separator alone") << "sep" << true << "{ }" << "{{ }}" << Ranges("0-5") << "sep";
    QTest::addRow("single escape") << "escape" << false << "[escape]" << "[escape]"
                                   << Ranges("0-8") << "escape";
    QTest::addRow("single a") << "a" << false << "[a]" << "[a]" << Ranges("") << "a";

    // Further cases of the writer and the display.
    QTest::addRow("shift and ctrl, then shift")
        << "a@S,C|b@S" << true << "{-shift}{-ctrl}{a}{+shift}{+ctrl}{-shift}{b}{+shift}"
        << "{shift+ctrl+a}B" << Ranges("0-14") << "a@S,C|b@S";
    QTest::addRow("lone shift inside a shift run")
        << "a@S|shift@S|b@S" << true << "{-shift}{a}{+shift}{shift}{-shift}{b}{+shift}"
        << "A{shift}B" << Ranges("1-8") << "a@S|shift|b@S";
    QTest::addRow("lone modifiers are taps")
        << "ctrl@C|alt@C,A|lshift" << true << "{ctrl}{alt}{lshift}" << "{ctrl}{opt}{lshift}"
        << Ranges("0-6,6-11,11-19") << "ctrl|alt|lshift";
    QTest::addRow("not holdable keeps no mark")
        << "speed1@W!" << true << "{-win}{speed1}{+win}" << "{cmd+speed1+{ }}" << Ranges("0-16")
        << "speed1@W";
    QTest::addRow("separator with shift") << "sep@S|a@S" << true << "{-shift}{ }{a}{+shift}"
                                          << "{shift+{ }}A" << Ranges("0-11") << "sep@S|a@S";
    // Keys of one side kept as held, each entry inside its own.
    QTest::addRow("left shift types the capital")
        << "a@LS|b@LS" << true << "{-lshift}{a}{+lshift}{-lshift}{b}{+lshift}" << "AB"
        << Ranges("") << "a@LS|b@LS";
    QTest::addRow("right alt around a key")
        << "q@R" << true << "{-ralt}{q}{+ralt}" << "{ropt+q}" << Ranges("0-8") << "q@R";
    QTest::addRow("right alt and shift")
        << "e@R,S" << true << "{-ralt}{-shift}{e}{+ralt}{+shift}" << "{ropt+shift+e}"
        << Ranges("0-14") << "e@R,S";
    QTest::addRow("five clicks, two double clicks")
        << "lmouse|d125|lmouse|d125|lmouse" << true << "{lmouse}{d125}{lmouse}{d125}{lmouse}"
        << "{lmouse-dblclick}{lmouse-dblclick}" << Ranges("0-17,17-34")
        << "lmouse|d125|lmouse|d125|lmouse";
    QTest::addRow("click and delay only") << "lmouse|d125" << true << "{lmouse}{d125}"
                                          << "{lmouse}{d125}" << Ranges("0-8,8-14")
                                          << "lmouse|d125";
    // Delays one after another are one wait, shown as its length.
    QTest::addRow("a run of delays") << "d500|d500|d125" << true << "{d500}{d500}{d125}"
                                     << "{1.125\u00A0s}" << Ranges("0-9") << "d500|d500|d125";
    QTest::addRow("delays beside a double click")
        << "d500|lmouse|d125|lmouse|d125|d500" << true
        << "{d500}{lmouse}{d125}{lmouse}{d125}{d500}" << "{d500}{lmouse-dblclick}{0.625\u00A0s}"
        << Ranges("0-6,6-23,23-32") << "d500|lmouse|d125|lmouse|d125|d500";
    QTest::addRow("shifted non-character") << "space@S" << true << "{-shift}{space}{+shift}"
                                           << "{shift+space}" << Ranges("0-13") << "space@S";
    QTest::addRow("digit with ctrl") << "1@C" << true << "{-ctrl}{1}{+ctrl}" << "{ctrl+1}"
                                     << Ranges("0-8") << "1@C";
    QTest::addRow("plain letters and punctuation")
        << "a|obrack|hyphen" << true << "{a}{obrack}{hyphen}" << "a[-" << Ranges("") << "a|obrack|hyphen";
    QTest::addRow("second cmd and prtscr codes")
        << "win#|prtscr" << true << "{win}{prtscr}" << "{cmd}{prtscr}" << Ranges("0-5,5-13")
        << "win|prtscr";
    QTest::addRow("function key upper case") << "F5@A" << true << "{-alt}{F5}{+alt}"
                                             << "{opt+F5}" << Ranges("0-8") << "F5@A";
    QTest::addRow("empty macro") << "" << true << "" << "" << Ranges("") << "";
    QTest::addRow("empty single action") << "" << false << "" << "" << Ranges("") << "";
    QTest::addRow("single writes the first only")
        << "escape|a" << false << "[escape]" << "[escape][a]" << Ranges("0-8") << "escape";
    QTest::addRow("single drops letters and marks")
        << "c@W!" << false << "[c]" << "{cmd+c+{ }}" << Ranges("0-11") << "c";

    // Held across the separator without modifiers: marked as with them,
    // highlighted as the key alone is.
    QTest::addRow("a held") << "a!" << true << "{-a}{ }{+a}" << "{a+{ }}" << Ranges("")
                            << "a!";
    QTest::addRow("a held among keys") << "x|a!|b" << true << "{x}{-a}{ }{+a}{b}"
                                       << "x{a+{ }}b" << Ranges("") << "x|a!|b";
    QTest::addRow("tab held") << "tab!" << true << "{-tab}{ }{+tab}" << "{tab+{ }}"
                              << Ranges("0-9") << "tab!";
    QTest::addRow("bracket held") << "obrack!" << true << "{-obrack}{ }{+obrack}" << "{[+{ }}"
                                  << Ranges("") << "obrack!";
    QTest::addRow("click held after a key")
        << "escape|lmouse!" << true << "{escape}{-lmouse}{ }{+lmouse}" << "{escape}{lmouse+{ }}"
        << Ranges("0-8,8-20") << "escape|lmouse!";
    QTest::addRow("modifier held alone") << "ctrl!" << true << "{-ctrl}{ }{+ctrl}"
                                         << "{ctrl+{ }}" << Ranges("0-10") << "ctrl!";
    QTest::addRow("not holdable, no modifiers") << "speed1!" << true << "{speed1}"
                                                << "{speed1+{ }}" << Ranges("0-12") << "speed1";
    QTest::addRow("single a marked") << "a!" << false << "[a]" << "{a+{ }}" << Ranges("") << "a";
    QTest::addRow("single escape marked") << "escape!" << false << "[escape]" << "{escape+{ }}"
                                          << Ranges("0-12") << "escape";
}
// clang-format on

void TestMacroText::conversions() {
    QFETCH(QString, list);
    QFETCH(bool, isMacro);
    QFETCH(QString, macroText);
    QFETCH(QString, displayText);
    QFETCH(TPedalsPos, ranges);
    QFETCH(QString, readBack);

    TKeyService service(TKeyNames::Mac);
    list.replace(QStringLiteral("win#"), QStringLiteral("win"));
    TKeyList keys = KeyListFromNotation(service, list, isMacro);
    if (QTest::currentDataTag() == QByteArray("second cmd and prtscr codes")) {
        keys.Items(0) = TKey(92);
        keys.Items(1) = TKey(44);
    }

    const TPedalText text = service.KeyListToMacroText(keys);
    QCOMPARE(text.Text, macroText);
    QCOMPARE(text.IsMacro, isMacro);

    const TDisplayText display = service.KeyListToDisplayText(keys);
    QCOMPARE(display.Text, displayText);
    QCOMPARE(display.Ranges, ranges);

    const TKeyList parsed = Parsed(service, text.Text, isMacro);
    QCOMPARE(KeyListNotation(parsed), readBack);
    QCOMPARE(parsed.IsMacro(), isMacro);
    QCOMPARE(service.KeyListToMacroText(parsed).Text, macroText);
}

// clang-format off
void TestMacroText::reader_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isMacro");
    QTest::addColumn<QString>("expected");

    QTest::addRow("lone shift pressed and released") << "{-shift}{+shift}" << true << "shift";
    QTest::addRow("lone shift tapped") << "{shift}" << true << "shift";
    QTest::addRow("nested modifiers")
        << "{-shift}{-ctrl}{a}{+ctrl}{b}{+shift}" << true << "a@S,C|b@S";
    // A key held on one side only is kept as the file has it, to be
    // written back so.
    QTest::addRow("left shift kept") << "{-lshift}{a}{+lshift}" << true << "a@LS";
    QTest::addRow("left shift holds a mark") << "{-lshift}{a}{ }{+lshift}" << true << "a@LS!";
    QTest::addRow("right alt (AltGr) kept") << "{-ralt}{q}{+ralt}" << true << "q@R";
    QTest::addRow("sides with a letter, in order")
        << "{-rctrl}{-shift}{-lalt}{x}{+rctrl}{+shift}{+lalt}" << true << "x@RC,S,LA";
    QTest::addRow("unknown token skipped") << "{a}{zzz}{b}" << true << "a|b";
    QTest::addRow("empty item ends") << "{a}{}{b}" << true << "a";
    QTest::addRow("empty press ends") << "{a}{-}{b}" << true << "a";
    QTest::addRow("release of a key") << "{+a}{b}" << true << "b";
    QTest::addRow("press of a key") << "{-a}{b}" << true << "a|b";
    QTest::addRow("separator under shift") << "{-shift}{ }{a}" << true << "sep@S|a@S";
    QTest::addRow("separator marks the key") << "{-ctrl}{tab}{ }{+ctrl}" << true << "tab@C!";
    QTest::addRow("separator in a shift run") << "{-shift}{tab}{ }{+shift}" << true
                                              << "tab@S|sep@S";
    QTest::addRow("separator after a modifier press")
        << "{ctrl}{-shift}{-win}{ }{+shift}{+win}" << true << "ctrl|sep@S,W";
    QTest::addRow("separator without modifiers") << "{ }{a}{ }" << true << "sep|a|sep";
    QTest::addRow("modifier released after a key") << "{-ctrl}{c}{+ctrl}{ctrl}" << true
                                                   << "c@C|ctrl";
    QTest::addRow("upper case tokens") << "{-WIN}{C}{+WIN}" << true << "c@W";
    QTest::addRow("delete is forward delete") << "{delete}{bspace}" << true << "delete|bspace";
    QTest::addRow("brackets for a macro") << "[a]" << true << "";
    QTest::addRow("braces for a single action") << "{a}" << false << "";
    QTest::addRow("single with trailing text") << "[escape]x" << false << "escape";
    QTest::addRow("single without closing bracket") << "[escape" << false << "";
    QTest::addRow("single empty") << "[]" << false << "";
    QTest::addRow("single unknown") << "[zzz]" << false << "";
    QTest::addRow("single separator token") << "[ ]" << false << "sep";
    QTest::addRow("empty text") << "" << true << "";
    QTest::addRow("stray characters between items") << "{a} {b}x{c}" << true << "a|b|c";
    QTest::addRow("stray closing brace") << "{a}}{b}" << true << "a|b";
    QTest::addRow("text before the first item") << "x{a}" << true << "";
    QTest::addRow("unterminated last item") << "{a}{b" << true << "a";
    QTest::addRow("brace inside an item") << "{a{b}{c}" << true << "c";
    QTest::addRow("NUL after a token") << QStringLiteral(u"{a\u0000}{b}") << true << "b";
    QTest::addRow("NUL after a modifier")
        << QStringLiteral(u"{-shift\u0000}{b}{+shift\u0000}") << true << "b";
    QTest::addRow("single with NUL") << QStringLiteral(u"[escape\u0000]") << false << "";
    QTest::addRow("held across the separator") << "{-lmouse}{ }{+lmouse}" << true << "lmouse!";
    QTest::addRow("held F5 after a key") << "{a}{-f5}{ }{+f5}" << true << "a|F5!";
    QTest::addRow("modifier held across the separator")
        << "{lmouse}{-ctrl}{ }{+ctrl}" << true << "lmouse|ctrl!";
    QTest::addRow("held under a modifier") << "{-ctrl}{-a}{ }{+a}{+ctrl}" << true << "a@C!";
    QTest::addRow("speed cannot be held") << "{-speed1}{ }{+speed1}" << true << "speed1|sep";
    QTest::addRow("release of another key") << "{-a}{ }{+b}" << true << "a|sep";
    QTest::addRow("text between breaks the hold") << "{-a}x{ }{+a}" << true << "a|sep";
}
// clang-format on

void TestMacroText::reader() {
    QFETCH(QString, text);
    QFETCH(bool, isMacro);
    QFETCH(QString, expected);
    TKeyService service(TKeyNames::Mac);
    const TKeyList parsed = Parsed(service, text, isMacro);
    QCOMPARE(KeyListNotation(parsed), expected);
    QCOMPARE(parsed.IsMacro(), isMacro);
}

// clang-format off
void TestMacroText::items_data() {
    // The scan looks for an item at or after from, so 1 in {a}{b} finds {b} at 3 to 6, with the
    // end exclusive. The mark is - for a press, + for a release and . for neither. An empty body
    // leaves a blank at the end of the expected string.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("item"); // "" for none; else start, end, closed, mark and body
    QTest::addRow("a tap") << "{a}{b}" << 0 << "0 3 closed . a";
    QTest::addRow("the next") << "{a}{b}" << 1 << "3 6 closed . b";
    QTest::addRow("a press") << "{-ctrl}" << 0 << "0 7 closed - ctrl";
    QTest::addRow("a release after text") << "x {+ctrl}" << 0 << "2 9 closed + ctrl";
    QTest::addRow("a plus key") << "{+}" << 0 << "0 3 closed + ";
    QTest::addRow("empty") << "{}{a}" << 0 << "0 2 closed . ";
    // With no closing brace the item reaches to the end of the text, 4 here, and its body is
    // empty.
    QTest::addRow("no closing") << "{a{b" << 0 << "0 4 open . ";
    QTest::addRow("a brace in the name") << "{{a}" << 0 << "0 4 closed . {a";
    QTest::addRow("none left") << "{a} x" << 3 << "";
    QTest::addRow("nothing") << "" << 0 << "";
}
// clang-format on

// The one scan of items that the reader and the check of a file share.
void TestMacroText::items() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(QString, item);
    const std::optional<TMacroItemText> found = FindMacroItem(text, from);
    // Stays empty when no item is found, which is what the last two rows expect.
    QString shown;
    if (found) {
        shown = QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(found->Start)
                    .arg(found->End)
                    .arg(found->Closed ? QStringLiteral("closed") : QStringLiteral("open"))
                    .arg(found->Press     ? QStringLiteral("-")
                         : found->Release ? QStringLiteral("+")
                                          : QStringLiteral("."))
                    .arg(found->Body);
        // Item is the whole stretch including the braces, while Body leaves out the braces and the
        // mark.
        QCOMPARE(found->Item, QStringView(text).sliced(found->Start, found->End - found->Start));
    }
    QCOMPARE(shown, item);
}

void TestMacroText::randomRoundTrip() {
    // Lists as the editor makes them: any key with the letters of the modifiers
    // held (each once, in the order pressed), the press/release mark only on keys
    // entered with modifiers, and the separator without letters.
    TKeyService service(TKeyNames::Mac);
    // A fixed seed gives the same lists on each run, so the round number in the failure message is
    // enough to find the failing list again.
    QRandomGenerator random(20261216);
    // Half the keys with modifiers held, half of those Shift alone, so that
    // runs of shifted keys form.
    QStringList modifiers = HeldModifierSets(QStringLiteral("SCAW"));
    // The order of the two appends sets the shares. From n sets, the first adds n times S and
    // makes 2n, the second adds 2n empty strings and makes 4n: a quarter held sets, a quarter
    // Shift alone, half without modifiers.
    modifiers += QStringList(modifiers.size(), QStringLiteral("S"));
    modifiers += QStringList(modifiers.size(), QString());
    const TRandomKeys typed{
        .SingleOdds = 5, .MaxCount = 11, .Modifiers = modifiers, .MarkOdds = 4, .AsTyped = true};
    for (int round = 0; round < 3000; ++round) {
        const TKeyList list = RandomKeyList(service, random, typed);
        QVERIFY2(WrittenReadsBackAsItself(service, list), qPrintable(QString::number(round)));
    }
}

// Whatever list the program holds (typed, or read from a hand-written file),
// what it writes must read back as something that writes the same: otherwise
// every save changes what the pedal does.
void TestMacroText::anyWrittenTextReadsBackAsItself() {
    TKeyService service(TKeyNames::Mac);
    QRandomGenerator random(9);
    // AsTyped is left at its default in this test, and the modifiers come from this fixed choice,
    // where a repeated entry raises its share.
    const QStringList letters = {QString(),
                                 QString(),
                                 QStringLiteral("S"),
                                 QStringLiteral("C"),
                                 QStringLiteral("S,W"),
                                 QStringLiteral("A,C,S,W")};
    for (int round = 0; round < 20000; ++round) {
        const TKeyList list = RandomKeyList(
            service, random, {.SingleOdds = 6, .MaxCount = 9, .Modifiers = letters, .MarkOdds = 3});
        QVERIFY2(WrittenReadsBackAsItself(service, list), qPrintable(QString::number(round)));
    }
}

// A file's keys held on one side only, or AltGr, among the others, come back
// as the file has them: the pedal reads them so, and a save that dropped a
// side would change what it types.
void TestMacroText::keysOfOneSideReadBackByteForByte() {
    TKeyService service(TKeyNames::PC);
    QRandomGenerator random(33);
    const QStringList modifiers = {QStringLiteral("lshift"), QStringLiteral("rshift"),
                                   QStringLiteral("lctrl"),  QStringLiteral("rctrl"),
                                   QStringLiteral("lalt"),   QStringLiteral("ralt"),
                                   QStringLiteral("shift"),  QStringLiteral("ctrl"),
                                   QStringLiteral("alt"),    QStringLiteral("win")};
    const QStringList keys = {QStringLiteral("a"),   QStringLiteral("q"),
                              QStringLiteral("2"),   QStringLiteral("F5"),
                              QStringLiteral("tab"), QStringLiteral("hyphen"),
                              QStringLiteral("kp0"), QStringLiteral("lmouse")};
    int sided = 0;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        const int count = 1 + random.bounded(5);
        for (int item = 0; item < count; ++item) {
            // Each modifier once, in any order; Shift alone joins a run of its
            // own with its neighbours, which the writer shares out.
            QStringList held;
            for (const QString& modifier : modifiers) {
                if (random.bounded(4) == 0)
                    held.insert(random.bounded(held.size() + 1), modifier);
            }
            if (held == QStringList(QStringLiteral("shift")))
                held.clear();
            sided += std::any_of(held.begin(), held.end(), [](const QString& m) {
                return m.startsWith(u'l') || m.startsWith(u'r');
            });
            const QString key = keys[random.bounded(keys.size())];
            for (const QString& modifier : held)
                text += QStringLiteral("{-") + modifier + u'}';
            if (!held.isEmpty() && random.bounded(4) == 0)
                text += QStringLiteral("{-") + key + QStringLiteral("}{ }{+") + key + u'}';
            else
                text += u'{' + key + u'}';
            for (const QString& modifier : held)
                text += QStringLiteral("{+") + modifier + u'}';
        }
        TKeyList list;
        service.LoadKeyList(list, {text.toLower(), true});
        QCOMPARE(service.KeyListToMacroText(list).Text, text);
    }
    QVERIFY(sided > 1000);
}

// What is shown of a list typed as the editor makes them reads back as a list
// shown the same: show's notation is the file's, written otherwise. (Where
// two lists are shown alike, either may come back.)
// On a German keyboard, what AltGr types is shown as its character and read
// back as the key held with right Alt; where it types nothing, by its name.
void TestMacroText::altGrShownReadsBack() {
    TKeyService service(TKeyNames::PC);
    service.SetLayout(TKeyboardLayout::FromName(QStringLiteral("de")));
    const TKeyList list =
        KeyListFromNotation(service, QStringLiteral("m|q@R|e@R|q@R,S|F5@R|tab@R|x@R"));
    const QString shown = service.KeyListToDisplayText(list).Text;
    QCOMPARE(shown, QStringLiteral("m@€Ω{AltGr+F5}{AltGr+tab}«"));
    QString offending;
    const std::optional<TKeyList> back = ReadShownText(service, shown, offending);
    QVERIFY2(back, qPrintable(offending));
    QCOMPARE(KeyListNotation(*back), KeyListNotation(list));
}

void TestMacroText::shownTextReadsBack() {
    for (TKeyNames names : {TKeyNames::Mac, TKeyNames::PC}) {
        TKeyService service(names);
        QRandomGenerator random(34);
        QStringList modifiers = HeldModifierSets(QStringLiteral("SCAW"));
        modifiers += QStringList(modifiers.size(), QStringLiteral("S"));
        modifiers += QStringList(modifiers.size() * 2, QString());
        const TRandomKeys typed{.SingleOdds = 5,
                                .MaxCount = 11,
                                .Modifiers = modifiers,
                                .MarkOdds = 4,
                                .AsTyped = true};
        for (int round = 0; round < 2000; ++round) {
            const TKeyList list = RandomKeyList(service, random, typed);
            // A single action holds one key, and none of the modifiers held.
            if (!list.IsMacro() &&
                (list.Count() > 1 || (list.Count() == 1 && (!list.Items(0).Modifiers.IsEmpty() ||
                                                            list.Items(0).DifferentPressRelease))))
                continue;
            const QString shown = service.KeyListToDisplayText(list).Text;
            QString offending;
            const std::optional<TKeyList> back = ReadShownText(service, shown, offending);
            QVERIFY2(back, qPrintable(shown + QStringLiteral(" at ") + offending));
            QCOMPARE(service.KeyListToDisplayText(*back).Text, shown);
            QVERIFY2(back->IsMacro() == (list.IsMacro() || list.Count() == 0), qPrintable(shown));
        }
    }
}

// Extended entry by entry, the display is the one built in one go, or the
// builder says it must start again.
void TestMacroText::displayBuiltEntryByEntry_data() {
    QTest::addColumn<qsizetype>("maxLength");
    QTest::addRow("whole") << qsizetype(1000);
    // Twelve entries easily pass this limit, as two double clicks alone take 34 characters. The
    // row checks that the cut and the count of hidden entries also agree.
    QTest::addRow("cut short") << qsizetype(30);
}

void TestMacroText::displayBuiltEntryByEntry() {
    QFETCH(qsizetype, maxLength);
    TKeyService service(TKeyNames::Mac);
    QRandomGenerator random(77);
    // Clicks and delays often, so that double clicks form and overlap.
    const TRandomKeys keys{
        .SingleOdds = 4,
        .MinCount = 12,
        .MaxCount = 12,
        .Codes = {10001, 10001, 10007, 10007, 65, 9, 16, 10011},
        .Modifiers = {QString(), QString(), QStringLiteral("S"), QStringLiteral("C")},
        .MarkOdds = 5};
    int rebuilt = 0;
    for (int round = 0; round < 2000; ++round) {
        const TKeyList entries = RandomKeyList(service, random, keys);
        TKeyList list;
        // Must be set before the first display is built, since it decides between braces and
        // square brackets.
        list.SetMacro(entries.IsMacro());
        TKeyService::TDisplayBuilder builder;
        for (qsizetype i = 0; i < entries.Count(); ++i) {
            list.Add(entries.Items(i));
            // ExtendDisplay keeps its state in the builder and returns false when it cannot go on
            // from there. A second click does this: it turns the {lmouse}{d125} already shown into
            // {lmouse-dblclick}. An emptied builder must then accept the whole list so far in one
            // call.
            if (!service.ExtendDisplay(list, builder, maxLength)) {
                ++rebuilt;
                builder = {};
                QVERIFY(service.ExtendDisplay(list, builder, maxLength));
            }
            // Comparing after each added entry, not just at the end, catches a wrong state that a
            // later rebuild would hide.
            const TDisplayText whole = service.KeyListToDisplayText(list, maxLength);
            QCOMPARE(builder.Display.Text, whole.Text);
            QCOMPARE(builder.Display.Ranges, whole.Ranges);
            QCOMPARE(builder.Display.HiddenEntries, whole.HiddenEntries);
        }
    }
    QVERIFY(rebuilt > 0); // double clicks did form
}

// The guiless main sets up a QCoreApplication, so the tests run without a display. As the Q_OBJECT
// class is defined in a .cpp, its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestMacroText)
#include "tst_macro_text.moc"
