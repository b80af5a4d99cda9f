#include "keys/u_key_service.h"

#include "key_list_notation.h"

#include <QTest>

// Tests that compare display names pass TKeyNames explicitly, because a service built without it
// takes the default of the running platform.
class TestKeyService : public QObject {
    Q_OBJECT
private slots:
    void tableRows_data();
    void tableRows();
    void tableShape();
    void namesPerPlatform_data();
    void namesPerPlatform();
    void pcNamesInTheDisplay();
    void findKeyByToken_data();
    void findKeyByToken();
    void findKeyByCode();
    void isModifierCode();
    void modifierPrefix_data();
    void modifierPrefix();
};

// clang-format off
void TestKeyService::tableRows_data() {
    // Rows are counted from 1 here, and tableRows subtracts one for the index. The order matters:
    // where two rows share a token, the lookup finds the first.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("unshifted");
    QTest::addColumn<QString>("shifted");
    QTest::addColumn<bool>("holdable");

    QTest::addRow("escape") << 1 << 27 << "escape" << "escape" << "" << "" << true;
    // Shares its token with an earlier row of code 42, so this row can be reached by code but not
    // by token.
    QTest::addRow("second prtscr") << 4 << 44 << "prtscr" << "prtscr" << "" << "" << true;
    // Has an unshifted character but no shifted one, so it does not count as a character row.
    QTest::addRow("space") << 8 << 32 << "space" << "space" << " " << "" << true;
    QTest::addRow("return") << 25 << 13 << "return" << "enter" << "" << "" << true;
    // The word "delete" appears twice with different meanings: it is the display name of this key
    // but the token of the next one. Mixing up the two columns would swap the keys.
    QTest::addRow("backspace") << 26 << 8 << "delete" << "bspace" << "" << "" << true;
    QTest::addRow("forward delete") << 27 << 46 << "fwd-delete" << "delete" << "" << "" << true;
    QTest::addRow("second cmd") << 32 << 92 << "cmd" << "win" << "" << "" << true;
    QTest::addRow("F1") << 33 << 112 << "F1" << "F1" << "" << "" << true;
    QTest::addRow("F24") << 56 << 135 << "F24" << "F24" << "" << "" << true;
    QTest::addRow("equals") << 57 << 187 << "=" << "=" << "=" << "+" << true;
    // The token is spelled out because a leading "-" in the macro text marks a key going down, as
    // in "{-win}".
    QTest::addRow("hyphen") << 58 << 189 << "-" << "hyphen" << "-" << "_" << true;
    QTest::addRow("backslash") << 60 << 220 << "\\" << "\\" << "\\" << "|" << true;
    QTest::addRow("quote") << 61 << 222 << "'" << "'" << "'" << "\"" << true;
    // Spelled out as well, since a bracket inside a token would clash with the brackets that
    // enclose a single action.
    QTest::addRow("cbrack") << 67 << 221 << "]" << "cbrack" << "]" << "}" << true;
    // Both characters are the key's name and not a real character, but as the shifted one is not
    // empty the row counts as a character key.
    QTest::addRow("ISO key") << 68 << 226 << "intl-\\" << "intl-\\" << "intl-\\" << "intl-\\"
                             << true;
    QTest::addRow("kp0") << 69 << 96 << "kp0" << "kp0" << "" << "" << true;
    QTest::addRow("kp9") << 78 << 105 << "kp9" << "kp9" << "" << "" << true;
    QTest::addRow("kpdiv") << 79 << 111 << "kp/" << "kpdiv" << "" << "" << true;
    QTest::addRow("kpenter") << 84 << 10000 << "kpenter" << "kpenter" << "" << "" << true;
    QTest::addRow("digit 0") << 85 << 48 << "0" << "0" << "0" << ")" << true;
    QTest::addRow("digit 2") << 87 << 50 << "2" << "2" << "2" << "@" << true;
    QTest::addRow("a") << 95 << 65 << "a" << "a" << "a" << "A" << true;
    QTest::addRow("z") << 120 << 90 << "z" << "z" << "z" << "Z" << true;
    QTest::addRow("lmouse") << 121 << 10001 << "lmouse" << "lmouse" << "" << "" << true;
    // The speed and delay rows are the ones listed here as not holdable.
    QTest::addRow("speed5") << 126 << 10012 << "speed5" << "speed5" << "" << "" << false;
    QTest::addRow("d500") << 128 << 10008 << "d500" << "d500" << "" << "" << false;
    QTest::addRow("next") << 134 << 176 << "next" << "next" << "" << "" << true;
    // The token is one space, which is why the separator is written as "{ }" in macro text.
    QTest::addRow("separator") << 137 << 10011 << "{ }" << " " << "" << "" << true;
}
// clang-format on

void TestKeyService::tableRows() {
    QFETCH(int, row);
    QFETCH(int, code);
    QFETCH(QString, displayName);
    QFETCH(QString, token);
    QFETCH(QString, unshifted);
    QFETCH(QString, shifted);
    QFETCH(bool, holdable);
    TKeyService service(TKeyNames::Mac);
    const TKeyRow& key = service.KeyTable()[size_t(row - 1)];
    QCOMPARE(key.KeyCode, quint16(code));
    QCOMPARE(key.DisplayName, displayName);
    QCOMPARE(key.Token, token);
    QCOMPARE(key.UnshiftedChar, unshifted);
    QCOMPARE(key.ShiftedChar, shifted);
    QCOMPARE(key.HasShiftedChar, !shifted.isEmpty());
    QCOMPARE(key.IsCharacter, !shifted.isEmpty());
    QCOMPARE(key.Holdable, holdable);
    // An entry of the key knows its token and whether it can be held.
    QCOMPARE(TKey(key.KeyCode).Token(), token);
    QCOMPARE(TKey(key.KeyCode).Holdable(), holdable);
}

void TestKeyService::tableShape() {
    TKeyService service(TKeyNames::Mac);
    QCOMPARE(service.KeyTable().size(), size_t(137));
    QSet<quint16> codes;
    int characterRows = 0;
    for (const TKeyRow& key : service.KeyTable()) {
        codes.insert(key.KeyCode);
        characterRows += key.HasShiftedChar ? 1 : 0;
        // Tokens must fit the macro syntax.
        QVERIFY(!key.Token.startsWith(u'+') && !key.Token.startsWith(u'-'));
        QVERIFY(!key.Token.contains(u'{') && !key.Token.contains(u'}'));
        QVERIFY(!key.Token.contains(u'[') && !key.Token.contains(u']'));
    }
    QCOMPARE(codes.size(), 137);
    QCOMPARE(characterRows, 12 + 10 + 26);
}

Q_DECLARE_METATYPE(TKeyNames)

// The Mac's names are the table's; a PC keyboard prints others on the same
// keys. Both read and write the same tokens.
// clang-format off
void TestKeyService::namesPerPlatform_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("pc");
    QTest::addColumn<QString>("token");
    QTest::addRow("return") << 13 << "return" << "enter" << "enter";
    QTest::addRow("backspace") << 8 << "delete" << "backspace" << "bspace";
    QTest::addRow("forward delete") << 46 << "fwd-delete" << "delete" << "delete";
    QTest::addRow("option") << 18 << "opt" << "alt" << "alt";
    QTest::addRow("left option") << 164 << "lopt" << "lalt" << "lalt";
    QTest::addRow("right option") << 165 << "ropt" << "ralt" << "ralt";
    QTest::addRow("command") << 91 << "cmd" << "win" << "win";
    // Shares its token with code 91, so a lookup by that token leads to 91 and not to this row.
    QTest::addRow("right command") << 92 << "cmd" << "win" << "win";
    QTest::addRow("control alike") << 17 << "ctrl" << "ctrl" << "ctrl";
    QTest::addRow("escape alike") << 27 << "escape" << "escape" << "escape";
    QTest::addRow("keypad enter alike") << 10000 << "kpenter" << "kpenter" << "kpenter";
}
// clang-format on

void TestKeyService::namesPerPlatform() {
    QFETCH(int, code);
    QFETCH(QString, mac);
    QFETCH(QString, pc);
    QFETCH(QString, token);
    const TKeyService macKeys(TKeyNames::Mac);
    const TKeyService pcKeys(TKeyNames::PC);
    QCOMPARE(macKeys.FindKeyByCode(quint16(code))->DisplayName, mac);
    QCOMPARE(pcKeys.FindKeyByCode(quint16(code))->DisplayName, pc);
    QCOMPARE(macKeys.FindKeyByCode(quint16(code))->Token, token);
    QCOMPARE(pcKeys.FindKeyByCode(quint16(code))->Token, token);
    // Compares the two services with each other and not with the code of the row, because a shared
    // token finds its first row: for 92 both give 91.
    QCOMPARE(pcKeys.FindKeyByToken(token)->KeyCode, macKeys.FindKeyByToken(token)->KeyCode);
}

void TestKeyService::pcNamesInTheDisplay() {
    TKeyService mac(TKeyNames::Mac);
    TKeyService pc(TKeyNames::PC);
    // c is pressed while win and alt are down and becomes one entry with both modifiers. The last
    // three keys are ones whose display names differ between the platforms.
    const TPedalText macro{QStringLiteral("{-win}{-alt}{c}{+win}{+alt}{bspace}{delete}{enter}"),
                           true};
    TKeyList fromMac;
    TKeyList fromPc;
    mac.LoadKeyList(fromMac, macro);
    pc.LoadKeyList(fromPc, macro);
    QCOMPARE(mac.KeyListToDisplayText(fromMac).Text,
             QStringLiteral("{cmd+opt+c}{delete}{fwd-delete}{return}"));
    QCOMPARE(pc.KeyListToDisplayText(fromPc).Text,
             QStringLiteral("{win+alt+c}{backspace}{delete}{enter}"));
    // The file is written alike whatever the names.
    QCOMPARE(pc.KeyListToMacroText(fromPc).Text, macro.Text);
    // The text comes back unchanged, so the modifiers are also released in the order they were
    // pressed.
    QCOMPARE(mac.KeyListToMacroText(fromMac).Text, macro.Text);
    // The running platform's names unless set.
    const TKeyNames running = DefaultKeyNames();
#if defined(Q_OS_MACOS)
    QCOMPARE(running, TKeyNames::Mac);
#else
    QCOMPARE(running, TKeyNames::PC);
#endif
    // This default is shared by the whole process and is read when a service is built. It is set
    // back below so that tests running later see the platform's own names.
    SetDefaultKeyNames(TKeyNames::Mac);
    QCOMPARE(TKeyService().Names(), TKeyNames::Mac);
    SetDefaultKeyNames(running);
    QCOMPARE(TKeyService().Names(), running);
}

// clang-format off
void TestKeyService::findKeyByToken_data() {
    // A code of -1 stands for a lookup that finds nothing.
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("code");
    QTest::addRow("WIN") << "WIN" << 91;
    QTest::addRow("win") << "win" << 91;
    QTest::addRow("Win") << "Win" << 91;
    // Codes 42 and 44 share this token, and the earlier row wins.
    QTest::addRow("prtscr first row") << "prtscr" << 42;
    QTest::addRow("delete is forward delete") << "delete" << 46;
    // Only tokens are searched. The key displayed as "return" has the token "enter".
    QTest::addRow("return is a display name") << "return" << -1;
    QTest::addRow("f1 any case") << "f1" << 112;
    QTest::addRow("separator") << " " << 10011;
    QTest::addRow("empty") << "" << -1;
    QTest::addRow("unknown") << "zzz" << -1;
    QTest::addRow("long") << "averyveryverylongtoken" << -1;
    QTest::addRow("non-ASCII") << QStringLiteral(u"\u00e9") << -1;
}
// clang-format on

void TestKeyService::findKeyByToken() {
    QFETCH(QString, token);
    QFETCH(int, code);
    TKeyService service(TKeyNames::Mac);
    const TKeyRow* key = service.FindKeyByToken(token);
    QCOMPARE(key ? int(key->KeyCode) : -1, code);
    if (key)
        QCOMPARE(key, service.FindKeyByCode(key->KeyCode));
}

void TestKeyService::findKeyByCode() {
    TKeyService service(TKeyNames::Mac);
    for (const TKeyRow& key : service.KeyTable())
        QCOMPARE(service.FindKeyByCode(key.KeyCode), &key);
    for (quint16 missing : {0, 12, 10004, 10013, 65535})
        QVERIFY(!service.FindKeyByCode(missing));
}

void TestKeyService::isModifierCode() {
    QList<quint16> modifiers;
    // Tries all 65536 codes. The counter is an int because a quint16 would wrap from 65535 to 0
    // and the loop would never end.
    for (int code = 0; code <= 0xFFFF; ++code) {
        if (IsModifierCode(quint16(code)))
            modifiers.append(quint16(code));
    }
    QCOMPARE(modifiers, (QList<quint16>{16, 17, 18, 91, 92, 160, 161, 162, 163, 164, 165}));
}

// clang-format off
void TestKeyService::modifierPrefix_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("display");
    QTest::addRow("S,C") << "S,C" << "{shift+ctrl+a}";
    QTest::addRow("W") << "W" << "{cmd+a}";
    QTest::addRow("C,A") << "C,A" << "{ctrl+opt+a}";
    QTest::addRow("none") << "" << "a";
    QTest::addRow("right option") << "R" << "{ropt+a}";
    QTest::addRow("left shift types as shift") << "LS" << "A";
    QTest::addRow("right control") << "RC,S" << "{rctrl+shift+a}";
}
// clang-format on

// The held modifiers' letters are shown by their keys' names before the key.
void TestKeyService::modifierPrefix() {
    QFETCH(QString, letters);
    QFETCH(QString, display);
    TKeyService service(TKeyNames::Mac);
    TKeyList list;
    list.SetMacro(true);
    list.Add(TKey(65, TModifiers::FromLetters(letters)));
    QCOMPARE(service.KeyListToDisplayText(list).Text, display);
}

// Defines main, so this file is built as a program separate from the edit session's tests.
QTEST_GUILESS_MAIN(TestKeyService)
#include "tst_u_key_service.moc"
