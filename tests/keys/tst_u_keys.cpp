#include "keys/u_keys.h"

#include <QTest>

namespace {

TKey Letter(const QString& modifiers = QString()) {
    return TKey(65, TModifiers::FromLetters(modifiers));
}

// A macro of "a", Shift+A and Control+Command+A, built afresh each time.
TKeyList ThreeLetters() {
    // The edits in copyIsIndependent rely on this order: entry 0 has no modifiers, entry 1 has S
    // and entry 2 has C,W.
    TKeyList list;
    list.SetMacro(true);
    for (const char* modifiers : {"", "S", "C,W"})
        list.Add(Letter(QString::fromLatin1(modifiers)));
    return list;
}

} // namespace

class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void tokensAreTheVocabularys();
    void keyEquals_data();
    void keyEquals();
    void modifiersKeepTheirOrder_data();
    void modifiersKeepTheirOrder();
    void modifiersComeAndGo();
    void entriesAreSmall();
    void copyIsIndependent();
    void listEquals();
    void removeLast();
};

// An entry's names are its row's in the vocabulary: a row with no token of
// its own has its display name as token.
void TestKeys::tokensAreTheVocabularys() {
    QCOMPARE(Letter().Token(), QStringLiteral("a"));
    QCOMPARE(TKey(13).Token(), QStringLiteral("enter"));
    QCOMPARE(VocabularyRow(13)->DisplayName, QStringLiteral("return"));
    QVERIFY(TKey(13).Holdable());
    QVERIFY(!TKey(10007).Holdable()); // d125
    QCOMPARE(TKey(92).Token(), QStringLiteral("win"));
    QVERIFY(!VocabularyRow(12));
    QCOMPARE(KeyVocabulary().size(), size_t(137));
}

// clang-format off
void TestKeys::keyEquals_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("equal");
    QTest::addRow("same") << 0 << true;
    QTest::addRow("Modifiers count") << 1 << false;
    QTest::addRow("their order counts") << 2 << false;
    QTest::addRow("DifferentPressRelease counts") << 3 << false;
    QTest::addRow("KeyCode counts") << 4 << false;
}
// clang-format on

void TestKeys::keyEquals() {
    QFETCH(int, field);
    QFETCH(bool, equal);
    const TKey key = Letter(QStringLiteral("C,S"));
    TKey other = key;
    switch (field) {
    case 1: other.Modifiers = TModifiers::FromLetters(u"C"); break;
    case 2: other.Modifiers = TModifiers::FromLetters(u"S,C"); break;
    case 3: other.DifferentPressRelease = true; break;
    case 4: other.KeyCode = 66; break;
    }
    QCOMPARE(key == other, equal);
}

void TestKeys::modifiersKeepTheirOrder_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("count");
    QTest::addRow("none") << ""
                          << "" << 0;
    QTest::addRow("shift") << "S"
                           << "S" << 1;
    QTest::addRow("in the order held") << "W,A,C,S"
                                       << "W,A,C,S" << 4;
    QTest::addRow("right alt, one side each") << "R,LS,RC"
                                              << "R,LS,RC" << 3;
    QTest::addRow("every one") << "S,C,A,W,R,LS,RS,LC,RC,LA"
                               << "S,C,A,W,R,LS,RS,LC,RC,LA" << 10;
    QTest::addRow("each once") << "S,C,S"
                               << "S,C" << 2;
    QTest::addRow("unknown letters left out") << "X,S,,"
                                              << "S" << 1;
}

void TestKeys::modifiersKeepTheirOrder() {
    QFETCH(QString, letters);
    QFETCH(QString, kept);
    QFETCH(int, count);
    const TModifiers modifiers = TModifiers::FromLetters(letters);
    QCOMPARE(modifiers.Letters(), kept);
    QCOMPARE(modifiers.Count(), count);
    QCOMPARE(modifiers.IsEmpty(), count == 0);
}

void TestKeys::modifiersComeAndGo() {
    TModifiers held;
    QVERIFY(held.Add(17));
    QVERIFY(held.Add(92)); // Command's right key is its left one
    QVERIFY(held.Add(165));
    QVERIFY(!held.Add(65)); // no modifier
    QCOMPARE(held.Letters(), QStringLiteral("C,W,R"));
    QVERIFY(held.Contains(91));
    QCOMPARE(held.At(2), quint16(165));
    held.Remove(91);
    QCOMPARE(held.Letters(), QStringLiteral("C,R"));
    held.Remove(17);
    held.Remove(165);
    QVERIFY(held.IsEmpty());
    QVERIFY(TModifiers::FromLetters(u"S").IsShiftOnly());
    QVERIFY(!TModifiers::FromLetters(u"LS").IsShiftOnly());
    QVERIFY(!TModifiers::FromLetters(u"S,C").IsShiftOnly());
}

// A macro of millions of entries must fit a person's machine.
void TestKeys::entriesAreSmall() {
    QCOMPARE(sizeof(TKey), size_t(8));
}

// A copied list and its source go their own ways: changing either, an entry
// or the list, leaves the other as it was. (An edit restores its backup copy
// after the edited list changed, and the undo history keeps copies.)
void TestKeys::copyIsIndependent() {
    TKeyList source = ThreeLetters();
    TKeyList copy;
    copy.Add(Letter());
    copy = source;
    QVERIFY(copy == ThreeLetters());

    copy.Items(0).Modifiers = TModifiers::FromLetters(u"W");
    copy.Items(1).DifferentPressRelease = true;
    copy.Add(Letter());
    copy.SetMacro(false);
    QVERIFY(source == ThreeLetters());

    const TKeyList backup(source);
    source.Items(2).Modifiers = {};
    source.Remove(source.Count() - 1);
    source.SetMacro(false);
    QVERIFY(backup == ThreeLetters());
    source.Clear();
    QVERIFY(backup == ThreeLetters());
}

void TestKeys::listEquals() {
    TKeyList a;
    TKeyList b;
    a.Add(Letter());
    b.Add(Letter());
    QVERIFY(a == b);
    b.SetMacro(true);
    QVERIFY(a != b);
    a.SetMacro(true);
    // Both lists are macros by now, so they differ just in length, two entries against one.
    a.Add(Letter());
    QVERIFY(a != b);

    // Clear takes out the entries but keeps the macro flag.
    a.Clear();
    QVERIFY(a.IsMacro());
    QCOMPARE(a.Count(), 0);
}

void TestKeys::removeLast() {
    TKeyList list;
    list.Add(Letter());
    QCOMPARE(list.Add(Letter(QStringLiteral("S"))), 1);
    list.Remove(list.Count() - 1);
    QCOMPARE(list.Count(), 1);
    QVERIFY(list.Items(0).Modifiers.IsEmpty());
}

QTEST_GUILESS_MAIN(TestKeys)
#include "tst_u_keys.moc"
