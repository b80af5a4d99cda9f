/*
 * Checks how keys and key lists are compared, copied and shortened. Letter makes one key with
 * chosen modifiers, and ThreeLetters makes a macro list from three such keys. The copy test edits
 * a list or its source and then compares the untouched one with a new list from ThreeLetters, so a
 * change that leaked through would show as a difference.
 */
#include "keys/u_keys.h"

#include <QTest>

namespace {

// The token argument is left empty, so the key takes its display name "a" as its token.
TKey Letter(const QString& modifiers = QString()) {
    return TKey(65, QStringLiteral("a"), QString(), QStringLiteral("a"), QStringLiteral("A"), true,
                true, modifiers, true, false);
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
    void tokenDefaultsToDisplayName();
    void keyEquals_data();
    void keyEquals();
    void copyIsIndependent();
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
    // One field of an equal copy is changed per row; field 0 matches no case, so that copy stays
    // equal.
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

// A copied list and its source go their own ways: changing either, an entry
// or the list, leaves the other as it was. (An edit restores its backup copy
// after the edited list changed, and the undo history keeps copies.)
void TestKeys::copyIsIndependent() {
    TKeyList source = ThreeLetters();
    TKeyList copy;
    // With an entry already in the target, the assignment has to replace the contents: adding to
    // them would leave four entries.
    copy.Add(Letter());
    copy = source;
    QVERIFY(copy == ThreeLetters());

    copy.Items(0).Modifiers = QStringLiteral("W");
    copy.Items(1).DifferentPressRelease = true;
    copy.Add(Letter());
    copy.SetMacro(false);
    QVERIFY(source == ThreeLetters());

    const TKeyList backup(source);
    // This entry is changed before RemoveLast drops it, so that an entry shared with the backup
    // would show up there with its modifiers gone.
    source.Items(2).Modifiers.clear();
    source.RemoveLast();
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
    // Add returns the index of the new entry, counted from zero.
    QCOMPARE(list.Add(Letter(QStringLiteral("S"))), 1);
    list.RemoveLast();
    QCOMPARE(list.Count(), 1);
    // The modifiers tell the two entries apart: an empty string means the S entry went and the
    // first one stayed.
    QCOMPARE(list.Items(0).Modifiers, QString());
}

QTEST_GUILESS_MAIN(TestKeys)
#include "tst_u_keys.moc"
