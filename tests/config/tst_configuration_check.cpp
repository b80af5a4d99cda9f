#include "config/u_configuration_check.h"
#include "config/u_file_service.h"
#include "keys/u_key_service.h"

#include "random_key_list.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// A new TFileService for each call, so nothing of an earlier row's lines can reach the next
// result.
QList<TFinding> Check(const TLines& lines, const TKeyService& keys) {
    TFileService file;
    file.LoadLines(lines);
    return CheckConfiguration(file, keys);
}

QString KindName(TFindingKind kind) {
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a kind is added.
    switch (kind) {
    case TFindingKind::Dropped: return QStringLiteral("dropped");
    case TFindingKind::ChangedOnSave: return QStringLiteral("changed");
    case TFindingKind::KeptOnSave: return QStringLiteral("kept");
    }
    return {};
}

// "kind|line|input|offending|start of the message" for each finding.
QStringList Described(const QList<TFinding>& findings) {
    // The last three values go into one arg() call, which fills their places in a single pass. A
    // "%" followed by a digit in the offending text is then not taken for a place. The message is
    // cut at its first ";", which leaves out what saving would write.
    QStringList described;
    for (const TFinding& finding : findings)
        described.append(QStringLiteral("%1|%2|%3|%4|%5")
                             .arg(KindName(finding.Kind))
                             .arg(finding.Line)
                             .arg(InputName(finding.Input), finding.Offending,
                                  finding.Message.section(u';', 0, 0)));
    return described;
}

} // namespace

class TestConfigurationCheck : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void savingIsSaid();
    void manyAlikeAreCounted_data();
    void manyAlikeAreCounted();
    void theProgramsOwnOutputHasNone();
};

// clang-format off
void TestConfigurationCheck::findings_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("clean") << QByteArray("# my pedals\n[lpedal]>[escape]\n{mpedal}>{-win}{c}{+win}\n"
                                         "{rpedal}>{-shift}{-a}{ }{+a}{b}{+shift}\n[jack1]>\n[note] x\n")
                           << QStringList{};
    QTest::addRow("unknown token") << QByteArray("{lpedal}>{a}{ctlr}{b}")
                                   << QStringList{"dropped|1|lpedal|{ctlr}|no key is called \"ctlr\""};
    QTest::addRow("control byte") << QByteArray("{jack2}>{a\x01}\n")
                                  << QStringList{"dropped|1|jack2|{a\\x01}|an item with a control character matches no key"};
    QTest::addRow("NUL in a single action") << QByteArray("[jack2]>[escape\0]\n", 18)
                                            << QStringList{"dropped|1|jack2|[escape\\x00]|an item with a control character matches no key"};
    QTest::addRow("text between items") << QByteArray("{lpedal}>{a} {b}")
                                        << QStringList{"dropped|1|lpedal| |text between items: dropped"};
    QTest::addRow("text after the items") << QByteArray("{lpedal}>{a}xy")
                                          << QStringList{"dropped|1|lpedal|xy|text after the last item: dropped"};
    QTest::addRow("no closing brace") << QByteArray("{lpedal}>{a}{b")
                                      << QStringList{"dropped|1|lpedal|{b|an item with no closing \"}\": dropped"};
    QTest::addRow("empty item, text after") << QByteArray("{lpedal}>{a}{}{b}")
                                            << QStringList{"dropped|1|lpedal|{b}|reading stops at the empty item {}: the rest is dropped"};
    QTest::addRow("brackets on a braces line") << QByteArray("{rpedal}>[a]")
                                               << QStringList{"dropped|1|rpedal|[a]|a single action's [...] item on a macro line (\"{\" tag): nothing is read"};
    QTest::addRow("braces on a brackets line") << QByteArray("[rpedal]>{a}")
                                               << QStringList{"dropped|1|rpedal|{a}|a macro's {...} items on a single-action line (\"[\" tag): nothing is read"};
    QTest::addRow("single with two items") << QByteArray("[jack3]>[a][b]")
                                           << QStringList{"dropped|1|jack3|[b]|a single action holds one item: only the first is kept"};
    QTest::addRow("a second line") << QByteArray("[jack4]>[a]\nnote\n[jack4]>[b]\n")
                                   << QStringList{"changed|1|jack4|[jack4]>[a]|a second line for jack4: the last one (line 3) is read and written over this one too"};
    QTest::addRow("the same line twice, as the program writes it")
        << QByteArray("[jack4]>[a]\nnote\n[jack4]>[a]\n") << QStringList{};
    QTest::addRow("alike but for the tag's letters and the separator")
        << QByteArray("[JACK4]x[A]\n[jack4]>[a]\n") << QStringList{};
    QTest::addRow("a repeat in the other form")
        << QByteArray("{jack4}>{a}\n[jack4]>{a}\n")
        << QStringList{"changed|1|jack4|{jack4}>{a}|a second line for jack4: the last one (line 2) is read and written over this one too"};
    QTest::addRow("a macro ending in an empty item") << QByteArray("{lpedal}>{a}{}")
                                                     << QStringList{"dropped|1|lpedal|{}|an empty item at the end: reading stops there"};
    QTest::addRow("an empty single action") << QByteArray("[lpedal]>[]")
                                            << QStringList{"dropped|1|lpedal|[]|an empty item: nothing is read"};
    QTest::addRow("no such input") << QByteArray("{jack5}>{a}\n")
                                   << QStringList{"kept|1||{jack5}|no input is called \"jack5\": the line is not read as an input's"};
    QTest::addRow("tag after a space") << QByteArray("note\n [lpedal]>[a]\n")
                                       << QStringList{"kept|2|lpedal| [lpedal]|the tag comes after spaces: the line is not read as an input's"};
    QTest::addRow("byte-order mark") << QByteArray("\xef\xbb\xbf[mpedal]>[a]\n")
                                     << QStringList{QStringLiteral(u"kept|1|mpedal|\\xef\\xbb\\xbf[mpedal]|the line starts with a byte-order mark: the line is not read as an input's")};
    QTest::addRow("release without press") << QByteArray("{lpedal}>{+shift}{a}")
                                           << QStringList{"dropped|1|lpedal|{+shift}|a release with no press before it: dropped"};
    QTest::addRow("press never released") << QByteArray("{lpedal}>{-shift}{a}")
                                          << QStringList{"changed|1|lpedal|{-shift}|pressed and never released: saving releases it"};
    QTest::addRow("a key pressed, never released") << QByteArray("{lpedal}>{-a}{b}")
                                                   << QStringList{"changed|1|lpedal|{-a}|pressed and never released: saving makes it a tap"};
    QTest::addRow("a form that means otherwise once written")
        << QByteArray("{lpedal}>{-ctrl}{tab}{ }{+ctrl}")
        << QStringList{"changed|1|lpedal|{-ctrl}{tab}{ }{+ctrl}|not read as written"};
}
// clang-format on

void TestConfigurationCheck::findings() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    const TKeyService keys;
    // Compared as whole lists, so an extra finding, a missing one or another order fails the row.
    QCOMPARE(Described(Check(SplitLines(file), keys)), expected);
}

// Covers the end of the message, which Described() cuts off: the line as it would be written, here
// without {ctlr}.
void TestConfigurationCheck::savingIsSaid() {
    const TKeyService keys;
    const QList<TFinding> findings = Check(SplitLines("{lpedal}>{a}{ctlr}{b}\n"), keys);
    QCOMPARE(findings.size(), 1);
    QVERIFY2(findings[0].Message.endsWith(QStringLiteral("; saving writes {lpedal}>{a}{b}")),
             qPrintable(findings[0].Message));
}

// clang-format off
void TestConfigurationCheck::manyAlikeAreCounted_data() {
    QTest::addColumn<QByteArray>("line");     // repeated
    QTest::addColumn<QByteArray>("last");     // once at the end
    QTest::addColumn<QByteArray>("item");     // repeated in the last line
    QTest::addColumn<qsizetype>("faults");
    QTest::addColumn<QString>("standing");    // what the last listed finding adds
    QTest::addRow("lines of one input read otherwise than its last")
        << QByteArray("[lpedal]>[x]") << QByteArray("[lpedal]>[y]") << QByteArray()
        << qsizetype(999) << "(and 995 more like it, to line 999)";
    QTest::addRow("lines of one input read alike")
        << QByteArray("[lpedal]>[y]") << QByteArray("[LPEDAL]>[Y]") << QByteArray()
        << qsizetype(0) << "";
    QTest::addRow("lines of no input")
        << QByteArray("{jack9}>{a}") << QByteArray("# end") << QByteArray()
        << qsizetype(999) << "(and 995 more like it, to line 999)";
    QTest::addRow("items of one line")
        << QByteArray() << QByteArray("{lpedal}>") << QByteArray("{ctlr}")
        << qsizetype(999) << "(and 995 more like it on this line)";
}
// clang-format on

// A fault repeated a thousand times (a million in a large file) makes a few
// findings, the last of which tells how many more there are.
void TestConfigurationCheck::manyAlikeAreCounted() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, last);
    QFETCH(QByteArray, item);
    QFETCH(qsizetype, faults);
    QFETCH(QString, standing);
    TLines lines;
    for (int i = 0; i < 999 && !line.isEmpty(); ++i)
        lines.Append(line);
    lines.Append(QByteArray(last + item.repeated(999)));
    const TKeyService keys;
    const QList<TFinding> findings = Check(lines, keys);
    qsizetype told = 0;
    for (const TFinding& finding : findings)
        told += 1 + finding.More;
    QCOMPARE(told, faults);
    if (faults == 0)
        return;
    QCOMPARE(findings.size(), 4);
    QVERIFY2(findings.constLast().Message.contains(standing),
             qPrintable(findings.constLast().Message));
    QCOMPARE(findings.constLast().More, faults - 4);
}

// Whatever lists the program holds, the lines it writes have nothing to report.
void TestConfigurationCheck::theProgramsOwnOutputHasNone() {
    const TKeyService keys;
    // A fixed seed, so a failing list comes up again in the next run.
    QRandomGenerator random(31);
    const QStringList letters = {QString(), QString(), QStringLiteral("S"), QStringLiteral("C,A"),
                                 QStringLiteral("S,W")};
    for (int round = 0; round < 3000; ++round) {
        TLines lines;
        lines.Append("# notes");
        for (TPedalInput input : PedalInputs) {
            const TKeyList list = RandomKeyList(
                keys, random,
                {.SingleOdds = 4, .MaxCount = 7, .Modifiers = letters, .MarkOdds = 4});
            // Takes the writing path from key list to macro text to pedal line. Each input gets
            // exactly one line, so no finding about a second line can arise.
            lines.Append(TFileService::BuildPedalLine(keys.KeyListToMacroText(list), input));
        }
        const QList<TFinding> findings = Check(lines, keys);
        // On failure the file's text is printed after the findings, so that the case can be copied
        // into a row of findings_data().
        QVERIFY2(findings.isEmpty(), qPrintable(Described(findings).join(u'\n') + u'\n' +
                                                QString::fromUtf8(lines.Bytes())));
    }
}

QTEST_GUILESS_MAIN(TestConfigurationCheck)
#include "tst_configuration_check.moc"
