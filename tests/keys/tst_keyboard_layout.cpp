#include "keys/u_key_codes.h"
#include "keys/u_keyboard_layout.h"
#include "session/u_edit_session.h"
#include "session/u_key_route.h"

#include "key_list_notation.h"
#include "xkb_keyboard.h"

#include <QTest>

#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace {

// "us,de@1": a keymap of several layouts, at the group after the "@" (from 0).
std::shared_ptr<const TKeyboardLayout> Layout(const QString& name) {
    if (name == QStringLiteral("tool"))
        return TKeyboardLayout::FromText(ToolKeymap, name);
    const auto layout = TKeyboardLayout::FromName(name.section(u'@', 0, 0));
    return layout && name.contains(u'@') ? layout->InGroup(name.section(u'@', 1).toUInt()) : layout;
}

} // namespace

class TestKeyboardLayout : public QObject {
    Q_OBJECT
private slots:
    void typed_data();
    void typed();
    void unknownLayout();
    void groups_data();
    void groups();
    void groupGiving_data();
    void groupGiving();
    void placeOf_data();
    void placeOf();
    void recorded_data();
    void recorded();
    void shown_data();
    void shown();
    void composeRulesReadWhenWanted();
    void layoutTakenAwayShowsNoneOfIt();
};

void TestKeyboardLayout::typed_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("text");
    // True when the key types nothing by itself but waits for a letter; the text is then the
    // accent it stands for.
    QTest::addColumn<bool>("dead");

    QTest::addRow("us y") << "us" << int('Y') << false << "y" << false;
    QTest::addRow("us shift 2") << "us" << int('2') << true << "@" << false;
    QTest::addRow("de y place is z") << "de" << int('Y') << false << "z" << false;
    QTest::addRow("de shift z place is Y") << "de" << int('Z') << true << "Y" << false;
    QTest::addRow("de minus place is sharp s")
        << "de" << int(KeyCode::Minus) << false << "ß" << false;
    QTest::addRow("de shift 7") << "de" << int('7') << true << "/" << false;
    QTest::addRow("de equals place is dead acute")
        << "de" << int(KeyCode::Equals) << false << "´" << true;
    QTest::addRow("de grave place is dead circumflex")
        << "de" << int(KeyCode::Grave) << false << "^" << true;
    QTest::addRow("fr q place is a") << "fr" << int('Q') << false << "a" << false;
    QTest::addRow("fr 1 place is ampersand") << "fr" << int('1') << false << "&" << false;
    // The French digit row is the reverse of the US one: the plain key gives the sign, and Shift
    // the digit.
    QTest::addRow("fr shift 1 is 1") << "fr" << int('1') << true << "1" << false;
    QTest::addRow("swiss french e-grave place")
        << "ch(fr)" << int(KeyCode::BracketLeft) << false << "è" << false;
    QTest::addRow("space") << "de" << int(KeyCode::Space) << false << " " << false;
    // The expected text is empty, not a control character, so that Return can be told from keys
    // that type something.
    QTest::addRow("Return is no character") << "de" << int(KeyCode::Return) << false << "" << false;
}

void TestKeyboardLayout::typed() {
    QFETCH(QString, layout);
    QFETCH(int, code);
    QFETCH(bool, shift);
    QFETCH(QString, text);
    QFETCH(bool, dead);

    const auto keyboard = Layout(layout);
    QVERIFY(keyboard);
    // The column holds an int because the rows mix letters and key constants; the cast brings it
    // back to the type of a key code.
    const TKeyboardLayout::TTyped typed = keyboard->Typed(quint16(code), shift);
    QCOMPARE(typed.Text, text);
    QCOMPARE(typed.Dead, dead);
}

void TestKeyboardLayout::unknownLayout() {
    QVERIFY(!TKeyboardLayout::FromName(QStringLiteral("xx-nowhere")));
    QVERIFY(!TKeyboardLayout::FromName(QString()));
    QVERIFY(!TKeyboardLayout::FromText("xkb_keymap { nonsense", QStringLiteral("broken")));
    // Unnamed, a keymap's text is called as it calls its layout, and a typing
    // tool's, which calls it nothing, is not taken for the desktop's.
    QCOMPARE(TKeyboardLayout::FromText(ToolKeymap, QString())->Name(), QString());
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names german{"evdev", "pc105", "de", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &german, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    QCOMPARE(TKeyboardLayout::FromText(text, QString())->Name(), QStringLiteral("German"));
    free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    // Called as xkeyboard-config calls it.
    QCOMPARE(TKeyboardLayout::FromName(QStringLiteral("ch(fr)"))->Name(),
             QStringLiteral("French (Switzerland)"));
}

void TestKeyboardLayout::groups_data() {
    QTest::addColumn<QString>("keymap");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("inUse");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typedAtY");
    QTest::addRow("us,de first") << "us,de" << 0 << 0 << "English (US)"
                                 << "y";
    QTest::addRow("us,de second") << "us,de" << 1 << 1 << "German"
                                  << "z";
    QTest::addRow("de,fr,us third") << "de,fr,us" << 2 << 2 << "English (US)"
                                    << "y";
    // As the server wraps a group the keymap has not.
    QTest::addRow("de beyond its groups") << "de" << 3 << 0 << "German"
                                          << "z";
}

// The same keymap at another group: named and typing as that group's layout.
void TestKeyboardLayout::groups() {
    QFETCH(QString, keymap);
    QFETCH(int, group);
    QFETCH(int, inUse);
    QFETCH(QString, name);
    QFETCH(QString, typedAtY);
    const auto first = TKeyboardLayout::FromName(keymap);
    QVERIFY(first);
    const auto switched = first->InGroup(quint32(group));
    QVERIFY(switched);
    QCOMPARE(switched->Group(), quint32(inUse));
    QCOMPARE(switched->Name(), name);
    QCOMPARE(switched->Typed('Y', false).Text, typedAtY);
    // The first is as it was.
    QCOMPARE(first->Group(), 0u);
}

void TestKeyboardLayout::groupGiving_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("keycode");
    QTest::addColumn<QString>("keysym");
    QTest::addColumn<int>("group"); // -1: none
    QTest::addRow("us,de: z at the Y place is german") << "us,de@0" << 29 << "z" << 1;
    QTest::addRow("us,de: Z with Shift too") << "us,de@0" << 29 << "Z" << 1;
    QTest::addRow("us,de: y at the Y place is us") << "us,de@1" << 29 << "y" << 0;
    QTest::addRow("us,de: a is both, the one in use stays") << "us,de@1" << 38 << "a" << 1;
    QTest::addRow("us,de: sharp s") << "us,de@0" << 20 << "ssharp" << 1;
    QTest::addRow("us,de: eacute is at no key") << "us,de@0" << 26 << "eacute" << -1;
    QTest::addRow("de,fr,us third") << "de,fr,us@0" << 29 << "y" << 1;
    QTest::addRow("de alone") << "de" << 29 << "z" << 0;
}

// What a key gave tells the group in use where the platform does not.
void TestKeyboardLayout::groupGiving() {
    QFETCH(QString, layout);
    QFETCH(int, keycode);
    QFETCH(QString, keysym);
    QFETCH(int, group);
    const std::optional<quint32> giving = Layout(layout)->GroupGiving(
        quint32(keycode), xkb_keysym_from_name(keysym.toLatin1().constData(), XKB_KEYSYM_NO_FLAGS));
    QCOMPARE(giving ? int(*giving) : -1, group);
}

void TestKeyboardLayout::placeOf_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("keysym");
    QTest::addColumn<int>("code"); // 0: nowhere
    QTest::addColumn<QString>("letters");

    QTest::addRow("us z") << "us"
                          << "z" << int('Z') << "";
    QTest::addRow("us Z takes shift") << "us"
                                      << "Z" << int('Z') << "S";
    QTest::addRow("de z") << "de"
                          << "z" << int('Y') << "";
    QTest::addRow("de sharp s") << "de"
                                << "ssharp" << int(KeyCode::Minus) << "";
    QTest::addRow("us has no sharp s") << "us"
                                       << "ssharp" << 0 << "";
    QTest::addRow("digit 7, not the keypad's") << "us"
                                               << "7" << int('7') << "";
    QTest::addRow("fr 7 takes shift") << "fr"
                                      << "7" << int('7') << "S";
    QTest::addRow("F5") << "fr"
                        << "F5" << int(KeyCode::F1 + 4) << "";
    QTest::addRow("Return") << "de"
                            << "Return" << int(KeyCode::Return) << "";
    QTest::addRow("de at sign takes AltGr") << "de"
                                            << "at" << int('Q') << "R";
    QTest::addRow("de euro") << "de"
                             << "EuroSign" << int('E') << "R";
    QTest::addRow("de omega takes AltGr and Shift") << "de"
                                                    << "Greek_OMEGA" << int('Q') << "R,S";
    QTest::addRow("fr at sign") << "fr"
                                << "at" << int('0') << "R";
    QTest::addRow("us at sign takes Shift alone") << "us"
                                                  << "at" << int('2') << "S";
    QTest::addRow("us has no euro") << "us"
                                    << "EuroSign" << 0 << "";
}

void TestKeyboardLayout::placeOf() {
    QFETCH(QString, layout);
    QFETCH(QString, keysym);
    QFETCH(int, code);
    QFETCH(QString, letters);

    const auto place = Layout(layout)->PlaceOf(
        xkb_keysym_from_name(keysym.toLatin1().constData(), XKB_KEYSYM_NO_FLAGS));
    if (code == 0) {
        QVERIFY(!place);
        return;
    }
    QVERIFY(place);
    QCOMPARE(place->Code, quint16(code));
    QCOMPARE(place->Modifiers.Letters(), letters);
}

void TestKeyboardLayout::recorded_data() {
    QTest::addColumn<QString>("keyboard"); // the keymap the events come with
    QTest::addColumn<QString>("layout");   // the layout in use
    // +N, -N: keycode N down, up; a letter before it ("S+14") holds that
    // modifier as a state only, as a typing tool sends it.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("entries"); // recorded, as key_list_notation.h writes them
    QTest::addColumn<QString>("macro");   // as the file holds it
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("unsendable");

    // A keyboard on the layout in use: every key by its place.
    QTest::addRow("us keyboard")
        << "us"
        << "us"
        << "+38 -38 +50 +52 -52 -50 +16 -16 +71 -71 +9 -9 +36 -36 +65 -65 +23 -23"
        << "a|z@S|7|F5|escape|enter|space|tab"
        << "{a}{-shift}{z}{+shift}{7}{F5}{escape}{enter}{space}{tab}"
        << "aZ7{F5}{escape}{enter} {tab}"
        << "";
    QTest::addRow("german keyboard, keys printed a, Shift+Z, 7")
        << "de"
        << "de"
        << "+38 -38 +50 +29 -29 -50 +16 -16"
        << "a|y@S|7"
        << "{a}{-shift}{y}{+shift}{7}"
        << "aZ7"
        << "";
    QTest::addRow("german keyboard, sharp s, dead acute, e") << "de"
                                                             << "de"
                                                             << "+20 -20 +21 -21 +26 -26"
                                                             << "hyphen|=|e"
                                                             << "{hyphen}{=}{e}"
                                                             << "ßé"
                                                             << "";
    QTest::addRow("german keyboard, dead acute alone") << "de"
                                                       << "de"
                                                       << "+21 -21"
                                                       << "="
                                                       << "{=}"
                                                       << "{´}"
                                                       << "";
    QTest::addRow("french keyboard, keys printed a, Shift+Z, Shift+7")
        << "fr"
        << "fr"
        << "+24 -24 +50 +25 -25 -50 +50 +16 -16 -50"
        << "q|w@S|7@S"
        << "{q}{-shift}{w}{7}{+shift}"
        << "aZ7"
        << "";

    // A typing tool's keymap: the keys at their places on the layout.
    QTest::addRow("tool on us") << "tool"
                                << "us"
                                << "+16 -16 +15 -15 +12 -12 +9 -9 +10 -10 +11 -11"
                                << "a|z@S|7|F5|enter|tab"
                                << "{a}{-shift}{z}{+shift}{7}{F5}{enter}{tab}"
                                << "aZ7{F5}{enter}{tab}"
                                << "";
    QTest::addRow("tool, Shift as a state") << "tool"
                                            << "us"
                                            << "S+14 S-14 +16 -16"
                                            << "z@S|a"
                                            << "{-shift}{z}{+shift}{a}"
                                            << "Za"
                                            << "";
    QTest::addRow("tool on de") << "tool"
                                << "de"
                                << "+14 -14 +13 -13"
                                << "y|hyphen"
                                << "{y}{hyphen}"
                                << "zß"
                                << "";
    QTest::addRow("tool, a character the layout lacks") << "tool"
                                                        << "us"
                                                        << "+16 -16 +13 -13 +17 -17"
                                                        << "a"
                                                        << "{a}"
                                                        << "a"
                                                        << "ßé";
    QTest::addRow("tool on de, an accent typed with a dead key") << "tool"
                                                                 << "de"
                                                                 << "+17 -17"
                                                                 << "=|e"
                                                                 << "{=}{e}"
                                                                 << "é"
                                                                 << "";
    QTest::addRow("tool, Control as a state") << "tool"
                                              << "us"
                                              << "C+16 C-16"
                                              << "a@C"
                                              << "{-ctrl}{a}{+ctrl}"
                                              << "{ctrl+a}"
                                              << "";

    // A keymap of two layouts, switched to its second: the keys are the
    // second's, at their places.
    QTest::addRow("us,de in its german group, keys printed z, y, Shift+Z")
        << "us,de@1"
        << "us,de@1"
        << "+29 -29 +52 -52 +50 +29 -29 -50"
        << "y|z|y@S"
        << "{y}{z}{-shift}{y}{+shift}"
        << "zyZ"
        << "";
    QTest::addRow("us,de in its german group, sharp s, dead acute, e") << "us,de@1"
                                                                       << "us,de@1"
                                                                       << "+20 -20 +21 -21 +26 -26"
                                                                       << "hyphen|=|e"
                                                                       << "{hyphen}{=}{e}"
                                                                       << "ßé"
                                                                       << "";
    QTest::addRow("us,de in its german group, AltGr+Q") << "us,de@1"
                                                        << "us,de@1"
                                                        << "+108 +24 -24 -108"
                                                        << "q@R"
                                                        << "{-ralt}{q}{+ralt}"
                                                        << "@"
                                                        << "";
    QTest::addRow("us,de in its us group") << "us,de@0"
                                           << "us,de@0"
                                           << "+29 -29 +52 -52"
                                           << "y|z"
                                           << "{y}{z}"
                                           << "yz"
                                           << "";

    // A keyboard on another layout than the one in use: what it typed, at its
    // place on the layout in use.
    QTest::addRow("us keyboard, german layout") << "us"
                                                << "de"
                                                << "+52 -52 +29 -29"
                                                << "y|z"
                                                << "{y}{z}"
                                                << "zy"
                                                << "";

    // AltGr: right Alt held around the key, shown as what the key types at
    // that level. Right Alt is keycode 108, the third level's own key 92
    // (where a typing tool holds it).
    QTest::addRow("german AltGr+Q, AltGr+E") << "de"
                                             << "de"
                                             << "+108 +24 -24 +26 -26 -108"
                                             << "q@R|e@R"
                                             << "{-ralt}{q}{+ralt}{-ralt}{e}{+ralt}"
                                             << "@€"
                                             << "";
    QTest::addRow("german AltGr+Shift+Q") << "de"
                                          << "de"
                                          << "+108 +50 +24 -24 -50 -108"
                                          << "q@R,S"
                                          << "{-ralt}{-shift}{q}{+ralt}{+shift}"
                                          << "Ω"
                                          << "";
    QTest::addRow("german, the third level's key 92") << "de"
                                                      << "de"
                                                      << "+92 +24 -24 -92"
                                                      << "q@R"
                                                      << "{-ralt}{q}{+ralt}"
                                                      << "@"
                                                      << "";
    QTest::addRow("german, AltGr as a state alone") << "de"
                                                    << "de"
                                                    << "R+24 R-24 +24 -24"
                                                    << "q@R|q"
                                                    << "{-ralt}{q}{+ralt}{q}"
                                                    << "@q"
                                                    << "";
    QTest::addRow("german AltGr alone") << "de"
                                        << "de"
                                        << "+108 -108"
                                        << "ralt@R"
                                        << "{ralt}"
                                        << "{ralt}"
                                        << "";
    QTest::addRow("french AltGr+à, AltGr+E") << "fr"
                                             << "fr"
                                             << "+108 +19 -19 +26 -26 -108"
                                             << "0@R|e@R"
                                             << "{-ralt}{0}{+ralt}{-ralt}{e}{+ralt}"
                                             << "@€"
                                             << "";
    QTest::addRow("swiss AltGr+2") << "ch"
                                   << "ch"
                                   << "+108 +11 -11 -108"
                                   << "2@R"
                                   << "{-ralt}{2}{+ralt}"
                                   << "@"
                                   << "";
    QTest::addRow("spanish AltGr+2") << "es"
                                     << "es"
                                     << "+108 +11 -11 -108"
                                     << "2@R"
                                     << "{-ralt}{2}{+ralt}"
                                     << "@"
                                     << "";
    QTest::addRow("swedish AltGr+2, AltGr+E") << "se"
                                              << "se"
                                              << "+108 +11 -11 +26 -26 -108"
                                              << "2@R|e@R"
                                              << "{-ralt}{2}{+ralt}{-ralt}{e}{+ralt}"
                                              << "@€"
                                              << "";
    QTest::addRow("uk AltGr+4") << "gb"
                                << "gb"
                                << "+108 +13 -13 -108"
                                << "4@R"
                                << "{-ralt}{4}{+ralt}"
                                << "€"
                                << "";
    // US: right Alt is Alt; the third level's key 92 is there, with nothing
    // on the third level of Q.
    QTest::addRow("us right Alt is Alt") << "us"
                                         << "us"
                                         << "+108 +24 -24 -108"
                                         << "q@A"
                                         << "{-alt}{q}{+alt}"
                                         << "{alt+q}"
                                         << "";
    QTest::addRow("us, AltGr where no character fits") << "us"
                                                       << "us"
                                                       << "+92 +24 -24 -92"
                                                       << "q@R"
                                                       << "{-ralt}{q}{+ralt}"
                                                       << "{AltGr+q}"
                                                       << "";
    // A typing tool's "@" on a German layout: the key that types it.
    QTest::addRow("tool on de, at sign") << "tool"
                                         << "de"
                                         << "+18 -18"
                                         << "q@R"
                                         << "{-ralt}{q}{+ralt}"
                                         << "@"
                                         << "";

    // The compose key (right Alt here), e, apostrophe: é, as the keys that
    // type it, or told when none does.
    QTest::addRow("french compose e apostrophe") << "fr:compose:ralt"
                                                 << "fr"
                                                 << "+108 -108 +26 -26 +13 -13 +24 -24"
                                                 << "2|q"
                                                 << "{2}{q}"
                                                 << "éa"
                                                 << "";
    QTest::addRow("german compose: a dead key and e") << "de:compose:ralt"
                                                      << "de"
                                                      << "+108 -108 +26 -26 +50 +51 -51 -50"
                                                      << "=|e"
                                                      << "{=}{e}"
                                                      << "é"
                                                      << "";
    QTest::addRow("german compose e equals: the euro on AltGr")
        << "de:compose:ralt"
        << "de"
        << "+108 -108 +26 -26 +50 +19 -19 -50"
        << "e@R"
        << "{-ralt}{e}{+ralt}"
        << "€"
        << "";
    QTest::addRow("us compose: no key types é") << "us:compose:ralt"
                                                << "us"
                                                << "+108 -108 +26 -26 +48 -48 +38 -38"
                                                << "a"
                                                << "{a}"
                                                << "a"
                                                << "é";
    QTest::addRow("compose cancelled") << "us:compose:ralt"
                                       << "us"
                                       << "+108 -108 +9 -9 +38 -38"
                                       << "a"
                                       << "{a}"
                                       << "a"
                                       << "";
}

void TestKeyboardLayout::recorded() {
    QFETCH(QString, keyboard);
    QFETCH(QString, layout);
    QFETCH(QString, events);
    QFETCH(QString, entries);
    QFETCH(QString, macro);
    QFETCH(QString, shown);
    QFETCH(QString, unsendable);

    TKeyService keys;
    const auto inUse = Layout(layout);
    QVERIFY(inUse);
    keys.SetLayout(inUse);
    TConfiguration document(keys);
    TEditSession session(keys, document);
    session.Begin(TPedalInput::lpedal);
    session.SetMode(TActionMode::Macro);
    TKeyRoute route(keys, session);
    TKeyboard board(keyboard);
    const QString lacking = Play(route, board, events);
    QCOMPARE(KeyListNotation(*session.List()), entries);
    QCOMPARE(keys.KeyListToMacroText(*session.List()).Text, macro);
    QCOMPARE(keys.KeyListToDisplayText(*session.List()).Text, shown);
    QCOMPARE(lacking, unsendable);
}

void TestKeyboardLayout::shown_data() {
    QTest::addColumn<QString>("layout"); // empty: none
    QTest::addColumn<QString>("macro");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("spoken");

    QTest::addRow("no layout") << ""
                               << "{y}{z}{-shift}{y}{+shift}"
                               << "yzY"
                               << "y, z, capital Y";
    QTest::addRow("german") << "de"
                            << "{y}{z}{-shift}{y}{+shift}"
                            << "zyZ"
                            << "z, y, capital Z";
    QTest::addRow("french") << "fr"
                            << "{q}{1}{-shift}{1}{+shift}"
                            << "a&1"
                            << "a, ampersand, 1";
    QTest::addRow("german shortcut") << "de"
                                     << "{-ctrl}{y}{+ctrl}"
                                     << "{ctrl+z}"
                                     << "Control+Z";
    QTest::addRow("german single action") << "de"
                                          << "[y]"
                                          << "[z]"
                                          << "z";
    QTest::addRow("german dead acute and e") << "de"
                                             << "{=}{e}{a}"
                                             << "éa"
                                             << "é, a";
    // What the computer's compose rules make of it.
    QTest::addRow("german dead acute and space") << "de"
                                                 << "{=}{space}"
                                                 << "'"
                                                 << "apostrophe";
    QTest::addRow("german dead acute and x") << "de"
                                             << "{=}{x}"
                                             << "{´}x"
                                             << "dead acute key, x";
    QTest::addRow("german dead grave, shifted") << "de"
                                                << "{-shift}{=}{+shift}{a}"
                                                << "à"
                                                << "à";
    QTest::addRow("us,de in its german group") << "us,de@1"
                                               << "{y}{z}{-shift}{y}{+shift}{=}{e}"
                                               << "zyZé"
                                               << "z, y, capital Z, é";
    QTest::addRow("us,de in its us group") << "us,de@0"
                                           << "{y}{z}{=}"
                                           << "yz="
                                           << "y, z, equals sign";
    QTest::addRow("special keys keep their names") << "de"
                                                   << "{F5}{escape}"
                                                   << "{F5}{escape}"
                                                   << "F5 key, Escape key";
}

void TestKeyboardLayout::shown() {
    QFETCH(QString, layout);
    QFETCH(QString, macro);
    QFETCH(QString, shown);
    QFETCH(QString, spoken);

    TKeyService keys;
    if (!layout.isEmpty())
        keys.SetLayout(Layout(layout));
    // "[y]" is a single action, braces a macro.
    TKeyList list;
    // The kind of list is told from the first character, and LoadKeyList is given it along with
    // the text.
    const bool single = macro.startsWith(u'[');
    keys.LoadKeyList(list, {macro, !single});
    const TDisplayText display = keys.KeyListToDisplayText(list);
    QCOMPARE(display.Text, shown);
    QStringList words;
    for (const TSpokenItem& item : display.Spoken)
        words << item.Words;
    QCOMPARE(words.join(QStringLiteral(", ")), spoken);

    // Built a key at a time, as an edit shows it, it comes out the same.
    TKeyService::TDisplayBuilder builder;
    TKeyList growing;
    // A single action and a macro are shown differently, as "[z]" and "z", so the growing list has
    // to be of the same kind.
    growing.SetMacro(list.IsMacro());
    for (const TKey& entry : list) {
        growing.Add(entry);
        // A false result means that the display built so far cannot be carried on. It is then
        // built afresh from an empty builder over the whole list, which has to succeed. A new key
        // can alter text already shown: {=} alone is {´}, but with {e} after it the two become é.
        if (!keys.ExtendDisplay(growing, builder, 1000)) {
            builder = {};
            QVERIFY(keys.ExtendDisplay(growing, builder, 1000));
        }
    }
    // Compares the text after the last key; the spoken items are checked above for the list loaded
    // in one go.
    QCOMPARE(builder.Display.Text, shown);
}

// The compose rules take a while to read: a start shows the boxes without
// them, and the first dead key shown reads them.
void TestKeyboardLayout::composeRulesReadWhenWanted() {
    TKeyService keys;
    const auto german = Layout(QStringLiteral("de"));
    keys.SetLayout(german);
    TKeyList list;
    keys.LoadKeyList(list, {QStringLiteral("{-ralt}{q}{+ralt}{y}{-shift}{1}{+shift}"), true});
    QCOMPARE(keys.KeyListToDisplayText(list).Text, QStringLiteral("@z!"));
    QVERIFY(!german->ComposeRulesRead());
    keys.LoadKeyList(list, {QStringLiteral("{=}{e}"), true});
    QCOMPARE(keys.KeyListToDisplayText(list).Text, QStringLiteral("é"));
    QVERIFY(german->ComposeRulesRead());
}

// With no layout any more (the computer's cannot be read), nothing of the
// one before is shown.
void TestKeyboardLayout::layoutTakenAwayShowsNoneOfIt() {
    TKeyService keys;
    keys.SetLayout(Layout(QStringLiteral("de")));
    TKeyList list;
    keys.LoadKeyList(list, {QStringLiteral("{-ralt}{q}{+ralt}{y}"), true});
    QCOMPARE(keys.KeyListToDisplayText(list).Text, QStringLiteral("@z"));
    keys.SetLayout(nullptr);
    QCOMPARE(keys.KeyListToDisplayText(list).Text, QStringLiteral("{AltGr+q}y"));
}

// The key events are plain numbers run through xkb in memory, so the tests need neither a window
// system nor a real keyboard.
QTEST_GUILESS_MAIN(TestKeyboardLayout)
#include "tst_keyboard_layout.moc"
