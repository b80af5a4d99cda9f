#include "keys/u_keys.h"

#include <QTest>

#include <memory>

namespace {

TKey Letter(const QString& modifiers = QString()) {
    return TKey(65, QStringLiteral("a"), QString(), QStringLiteral("a"), QStringLiteral("A"), true,
                true, modifiers, true, false);
}

} // namespace

class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void tokenDefaultsToDisplayName();
    void keyEquals_data();
    void keyEquals();
    void assignCopiesEntries();
    void listEquals();
    void removeLast();
};

void TestKeys::tokenDefaultsToDisplayName() {
    QCOMPARE(Letter().Token, QStringLiteral("a"));
    const TKey enter(13, QStringLiteral("return"), QStringLiteral("enter"), {}, {}, false, false,
                     {}, true, false);
    QCOMPARE(enter.DisplayName, QStringLiteral("return"));
    QCOMPARE(enter.Token, QStringLiteral("enter"));
}

// clang-format off
void TestKeys::keyEquals_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("equal");
    QTest::addRow("same") << 0 << true;
    QTest::addRow("HasShiftedChar ignored") << 1 << true;
    QTest::addRow("IsCharacter ignored") << 2 << true;
    QTest::addRow("Modifiers count") << 3 << false;
    QTest::addRow("DifferentPressRelease counts") << 4 << false;
    QTest::addRow("Token is case-sensitive") << 5 << false;
    QTest::addRow("Holdable counts") << 6 << false;
    QTest::addRow("KeyCode counts") << 7 << false;
}
// clang-format on

void TestKeys::keyEquals() {
    QFETCH(int, field);
    QFETCH(bool, equal);
    const TKey key = Letter();
    TKey other = key;
    switch (field) {
    case 1: other.HasShiftedChar = false; break;
    case 2: other.IsCharacter = false; break;
    case 3: other.Modifiers = QStringLiteral("S"); break;
    case 4: other.DifferentPressRelease = true; break;
    case 5: other.Token = QStringLiteral("A"); break;
    case 6: other.Holdable = false; break;
    case 7: other.KeyCode = 66; break;
    }
    QCOMPARE(key == other, equal);
}

void TestKeys::assignCopiesEntries() {
    auto source = std::make_unique<TKeyList>();
    source->IsMacro = true;
    for (const char* modifiers : {"", "S", "C,W"})
        source->Add(Letter(QString::fromLatin1(modifiers)));

    TKeyList copy;
    copy.Add(Letter());
    copy = *source;
    QVERIFY(copy.IsMacro);
    QCOMPARE(copy.Count(), 3);
    QVERIFY(copy == *source);
    for (qsizetype i = 0; i < 3; ++i)
        QVERIFY(&copy.Items(i) != &source->Items(i));

    // The copy outlives its source.
    source.reset();
    QCOMPARE(copy.Items(2).Modifiers, QStringLiteral("C,W"));
}

void TestKeys::listEquals() {
    TKeyList a;
    TKeyList b;
    a.Add(Letter());
    b.Add(Letter());
    QVERIFY(a == b);
    b.IsMacro = true;
    QVERIFY(a != b);
    a.IsMacro = true;
    a.Add(Letter());
    QVERIFY(a != b);

    a.Clear();
    QVERIFY(a.IsMacro);
    QCOMPARE(a.Count(), 0);
}

void TestKeys::removeLast() {
    TKeyList list;
    list.Add(Letter());
    QCOMPARE(list.Add(Letter(QStringLiteral("S"))), 1);
    list.RemoveLast();
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.Items(0).Modifiers, QString());
}

QTEST_GUILESS_MAIN(TestKeys)
#include "tst_u_keys.moc"
