#include "keys/u_key_mapping.h"

#include <QTest>

Q_DECLARE_METATYPE(TKeyPlatform)

class TestKeyMapping : public QObject {
    Q_OBJECT
private slots:
    void mapping_data();
    void mapping();
    void ownKeymaps_data();
    void ownKeymaps();
};

// clang-format off
void TestKeyMapping::mapping_data() {
    QTest::addColumn<TKeyPlatform>("platform");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<quint32>("virtualKey");
    QTest::addColumn<int>("code");
    const auto x11 = TKeyPlatform::Xkb;
    const int shift = Qt::ShiftModifier;
    const int keypad = Qt::KeypadModifier;

    // X11 keycodes as a US layout delivers them.
    QTest::addRow("US a") << x11 << int(Qt::Key_A) << 0 << 38u << 0x61u << 65;
    QTest::addRow("US shift+1") << x11 << int(Qt::Key_Exclam) << shift << 10u << 0x21u << 49;
    QTest::addRow("US shift+/") << x11 << int(Qt::Key_Question) << shift << 61u << 0x3fu << 191;
    QTest::addRow("US return") << x11 << int(Qt::Key_Return) << 0 << 36u << 0xff0du << 13;
    QTest::addRow("US keypad enter") << x11 << int(Qt::Key_Enter) << keypad << 104u << 0xff8du << 10000;
    QTest::addRow("US keypad 5") << x11 << int(Qt::Key_5) << keypad << 84u << 0xffb5u << 101;
    QTest::addRow("US left shift") << x11 << int(Qt::Key_Shift) << 0 << 50u << 0xffe1u << 16;
    QTest::addRow("US right ctrl") << x11 << int(Qt::Key_Control) << 0 << 105u << 0xffe4u << 17;
    QTest::addRow("US alt") << x11 << int(Qt::Key_Alt) << 0 << 64u << 0xffe9u << 18;
    QTest::addRow("US left super") << x11 << int(Qt::Key_Super_L) << 0 << 133u << 0xffebu << 91;
    QTest::addRow("US right super") << x11 << int(Qt::Key_Super_R) << 0 << 134u << 0xffecu << 92;
    QTest::addRow("US F13") << x11 << int(Qt::Key_F13) << 0 << 191u << 0xffcau << 124;
    QTest::addRow("US print") << x11 << int(Qt::Key_Print) << 0 << 107u << 0xff61u << 44;
    QTest::addRow("US mute") << x11 << int(Qt::Key_VolumeMute) << 0 << 121u << 0x1008ff12u << 173;
    QTest::addRow("US play") << x11 << int(Qt::Key_MediaPlay) << 0 << 172u << 0x1008ff14u << 179;
    // Not in the key table: no code, never a neighbour's.
    QTest::addRow("US stop") << x11 << int(Qt::Key_MediaStop) << 0 << 174u << 0x1008ff15u << 0;
    QTest::addRow("US menu") << x11 << int(Qt::Key_Menu) << 0 << 135u << 0xff67u << 0;
    // The same places on a German layout: the key, not the character, counts.
    QTest::addRow("DE z key is US y") << x11 << int(Qt::Key_Z) << 0 << 29u << 0x7au << 89;
    QTest::addRow("DE y key is US z") << x11 << int(Qt::Key_Y) << 0 << 52u << 0x79u << 90;
    QTest::addRow("DE shift+1") << x11 << int(Qt::Key_Exclam) << shift << 10u << 0x21u << 49;
    QTest::addRow("DE shift+7 types /") << x11 << int(Qt::Key_Slash) << shift << 16u << 0x2fu << 55;
    QTest::addRow("DE sharp s") << x11 << int(Qt::Key_ssharp) << 0 << 20u << 0xdfu << 189;
    QTest::addRow("DE o umlaut") << x11 << int(Qt::Key_Odiaeresis) << 0 << 47u << 0xf6u << 186;
    QTest::addRow("DE key left of y") << x11 << int(Qt::Key_Less) << 0 << 94u << 0x3cu << 226;
    QTest::addRow("X11 unknown keycode falls back") << x11 << int(Qt::Key_B) << 0 << 250u << 0u << 66;

    // No native code: the Qt key, shifted symbols back to their US keys.
    const auto none = TKeyPlatform::None;
    QTest::addRow("! is 1") << none << int(Qt::Key_Exclam) << shift << 0u << 0u << 49;
    QTest::addRow("< is ,") << none << int(Qt::Key_Less) << shift << 0u << 0u << 188;
    QTest::addRow("~ is `") << none << int(Qt::Key_AsciiTilde) << shift << 0u << 0u << 192;
    QTest::addRow("\" is '") << none << int(Qt::Key_QuoteDbl) << shift << 0u << 0u << 222;
    QTest::addRow("backtab is tab") << none << int(Qt::Key_Backtab) << shift << 0u << 0u << 9;
    QTest::addRow("letter") << none << int(Qt::Key_Q) << 0 << 0u << 0u << 81;
    QTest::addRow("keypad star") << none << int(Qt::Key_Asterisk) << keypad << 0u << 0u << 106;
    QTest::addRow("star is 8") << none << int(Qt::Key_Asterisk) << shift << 0u << 0u << 56;
    QTest::addRow("keypad point") << none << int(Qt::Key_Period) << keypad << 0u << 0u << 110;
    QTest::addRow("keypad enter") << none << int(Qt::Key_Enter) << keypad << 0u << 0u << 10000;
    QTest::addRow("F24") << none << int(Qt::Key_F24) << 0 << 0u << 0u << 135;
    QTest::addRow("control") << none << int(Qt::Key_Control) << 0 << 0u << 0u << 17;
    QTest::addRow("meta is command") << none << int(Qt::Key_Meta) << 0 << 0u << 0u << 91;
    QTest::addRow("next track") << none << int(Qt::Key_MediaNext) << 0 << 0u << 0u << 176;
    QTest::addRow("caps") << none << int(Qt::Key_CapsLock) << 0 << 0u << 0u << 20;
    QTest::addRow("no such key") << none << int(Qt::Key_Menu) << 0 << 0u << 0u << 0;

    // macOS: Carbon virtual keys; Qt's Control is the Command key there.
    const auto mac = TKeyPlatform::MacOS;
    QTest::addRow("mac a is virtual key 0") << mac << int(Qt::Key_A) << 0 << 0u << 0u << 65;
    QTest::addRow("mac c") << mac << int(Qt::Key_C) << 0 << 0u << 0x08u << 67;
    QTest::addRow("mac command") << mac << int(Qt::Key_Control) << 0 << 0u << 0x37u << 91;
    QTest::addRow("mac right command") << mac << int(Qt::Key_Control) << 0 << 0u << 0x36u << 92;
    QTest::addRow("mac control") << mac << int(Qt::Key_Meta) << 0 << 0u << 0x3bu << 17;
    QTest::addRow("mac option") << mac << int(Qt::Key_Alt) << 0 << 0u << 0x3au << 18;
    QTest::addRow("mac forward delete") << mac << int(Qt::Key_Delete) << 0 << 0u << 0x75u << 46;
    QTest::addRow("mac command without code") << mac << int(Qt::Key_Control) << 0 << 0u << 0u << 91;

    // Windows: character keys by scan code, the rest by virtual key.
    const auto win = TKeyPlatform::Windows;
    QTest::addRow("win c on any layout") << win << int(Qt::Key_C) << 0 << 0x2eu << 0x43u << 67;
    QTest::addRow("win AZERTY a key is q") << win << int(Qt::Key_A) << 0 << 0x10u << 0x41u << 81;
    QTest::addRow("win left shift") << win << int(Qt::Key_Shift) << 0 << 0x2au << 160u << 16;
    QTest::addRow("win right alt") << win << int(Qt::Key_Alt) << 0 << 0x138u << 165u << 18;
    QTest::addRow("win F5") << win << int(Qt::Key_F5) << 0 << 0x3fu << 0x74u << 116;
    QTest::addRow("win keypad enter") << win << int(Qt::Key_Enter) << keypad << 0x11cu << 13u << 10000;
    QTest::addRow("win return") << win << int(Qt::Key_Return) << 0 << 0x1cu << 13u << 13;
    QTest::addRow("win ISO key") << win << int(Qt::Key_Less) << 0 << 0x56u << 0xe2u << 226;
}
// clang-format on

void TestKeyMapping::mapping() {
    QFETCH(TKeyPlatform, platform);
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(quint32, scanCode);
    QFETCH(quint32, virtualKey);
    QFETCH(int, code);
    QCOMPARE(int(VirtualKeyCode(platform, qtKey, Qt::KeyboardModifiers(modifiers), scanCode,
                                virtualKey)),
             code);
}

// An on-screen keyboard that uploads a keymap of its own sends keycodes that
// mean nothing in the standard layout; where they disagree in kind with the
// key the platform read, the platform's key counts. Real layouts keep going
// by the key's place.
// clang-format off
void TestKeyMapping::ownKeymaps_data() {
    QTest::addColumn<TKeyPlatform>("platform");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<quint32>("virtualKey");
    QTest::addColumn<int>("code");
    const auto x11 = TKeyPlatform::Xkb;
    const int shift = Qt::ShiftModifier;
    const int keypad = Qt::KeypadModifier;

    QTest::addRow("own: a on Escape's keycode") << x11 << int(Qt::Key_A) << 0 << 9u << 0x61u << 65;
    QTest::addRow("own: comma on Escape's keycode") << x11 << int(Qt::Key_Comma) << 0 << 9u << 0x2cu << 188;
    QTest::addRow("own: Escape on 1's keycode") << x11 << int(Qt::Key_Escape) << 0 << 10u << 0xff1bu << 27;
    QTest::addRow("own: Return on 2's keycode") << x11 << int(Qt::Key_Return) << 0 << 11u << 0xff0du << 13;
    QTest::addRow("own: BackSpace on q's keycode") << x11 << int(Qt::Key_Backspace) << 0 << 24u << 0xff08u << 8;
    QTest::addRow("own: b on 1's keycode") << x11 << int(Qt::Key_B) << 0 << 10u << 0x62u << 66;
    QTest::addRow("own: shift+b on 1's keycode") << x11 << int(Qt::Key_B) << shift << 10u << 0x42u << 66;
    QTest::addRow("own: 5 on a's keycode") << x11 << int(Qt::Key_5) << 0 << 38u << 0x35u << 53;
    QTest::addRow("own: e acute, not in the table") << x11 << int(Qt::Key_Eacute) << 0 << 9u << 0xe9u << 0;
    QTest::addRow("own: keycode past the table") << x11 << int(Qt::Key_C) << 0 << 300u << 0x63u << 67;
    // Real layouts: characters move between character keys, and stay put.
    QTest::addRow("FR & on the 1 key") << x11 << int(Qt::Key_Ampersand) << 0 << 10u << 0x26u << 49;
    QTest::addRow("FR shift+& key types 1") << x11 << int(Qt::Key_1) << shift << 10u << 0x31u << 49;
    QTest::addRow("FR e acute on the 2 key") << x11 << int(Qt::Key_Eacute) << 0 << 11u << 0xe9u << 50;
    QTest::addRow("FR comma on the m key") << x11 << int(Qt::Key_Comma) << 0 << 58u << 0x2cu << 77;
    QTest::addRow("FR m on the ; key") << x11 << int(Qt::Key_M) << 0 << 47u << 0x6du << 186;
    QTest::addRow("DE dead circumflex") << x11 << int(Qt::Key_Dead_Circumflex) << 0 << 49u << 0xfe52u << 192;
    QTest::addRow("DE AltGr+q types @") << x11 << int(Qt::Key_At) << 0 << 24u << 0x40u << 81;
    QTest::addRow("RU ef on the a key") << x11 << 0x424 << 0 << 38u << 0x6c6u << 65;
    QTest::addRow("keypad 7, Num Lock on") << x11 << int(Qt::Key_7) << keypad << 79u << 0xffb7u << 103;
    QTest::addRow("keypad 7, Num Lock off") << x11 << int(Qt::Key_Home) << keypad << 79u << 0xff95u << 103;
    QTest::addRow("keypad star") << x11 << int(Qt::Key_Asterisk) << keypad << 63u << 0xffaau << 106;
    QTest::addRow("Caps Lock made Escape keeps its key") << x11 << int(Qt::Key_Escape) << 0 << 66u << 0xff1bu << 20;
    QTest::addRow("no key from the platform") << x11 << int(Qt::Key_unknown) << 0 << 38u << 0u << 65;

    // Windows: a character sent as text (VK_PACKET, no scan code).
    const auto win = TKeyPlatform::Windows;
    QTest::addRow("win injected character") << win << int(Qt::Key_A) << 0 << 0u << 0xe7u << 65;
    QTest::addRow("win AZERTY digit key") << win << int(Qt::Key_Ampersand) << 0 << 0x02u << 0x31u << 49;
}
// clang-format on

void TestKeyMapping::ownKeymaps() {
    mapping();
}

QTEST_GUILESS_MAIN(TestKeyMapping)
#include "tst_u_key_mapping.moc"
