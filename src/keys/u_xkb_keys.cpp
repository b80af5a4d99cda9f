/*
 * Translates between XKB keycodes, which name a key by its place, and the key table's virtual key
 * codes. One table of pairs serves both directions: a lookup walks it from the top and returns the
 * first match, or 0 when nothing matches. A keycode occurs once, but some key codes stand at two
 * places, such as Shift at 50 and 62, so the order of the pairs decides which place the reverse
 * lookup gives.
 */
#include "keys/u_xkb_keys.h"

#include "keys/u_key_codes.h"

#include <utility>

namespace {

// XKB keycodes of the keys whose meaning does not depend on the layout's
// letters, and of every character key by its place on the keyboard.
constexpr std::pair<quint32, quint16> XkbKeys[] = {
    {9, KeyCode::Escape},
    {10, '1'},
    {11, '2'},
    {12, '3'},
    {13, '4'},
    {14, '5'},
    {15, '6'},
    {16, '7'},
    {17, '8'},
    {18, '9'},
    {19, '0'},
    {20, KeyCode::Minus},
    {21, KeyCode::Equals},
    {22, KeyCode::Backspace},
    {23, KeyCode::Tab},
    {24, 'Q'},
    {25, 'W'},
    {26, 'E'},
    {27, 'R'},
    {28, 'T'},
    {29, 'Y'},
    {30, 'U'},
    {31, 'I'},
    {32, 'O'},
    {33, 'P'},
    {34, KeyCode::BracketLeft},
    {35, KeyCode::BracketRight},
    {36, KeyCode::Return},
    {37, KeyCode::Control},
    {38, 'A'},
    {39, 'S'},
    {40, 'D'},
    {41, 'F'},
    {42, 'G'},
    {43, 'H'},
    {44, 'J'},
    {45, 'K'},
    {46, 'L'},
    {47, KeyCode::Semicolon},
    {48, KeyCode::Quote},
    {49, KeyCode::Grave},
    {50, KeyCode::Shift},
    {51, KeyCode::Backslash},
    {52, 'Z'},
    {53, 'X'},
    {54, 'C'},
    {55, 'V'},
    {56, 'B'},
    {57, 'N'},
    {58, 'M'},
    {59, KeyCode::Comma},
    {60, KeyCode::Period},
    {61, KeyCode::Slash},
    {62, KeyCode::Shift},
    {63, KeyCode::KeypadMultiply},
    {64, KeyCode::Option},
    {65, KeyCode::Space},
    {66, KeyCode::Caps},
    {67, KeyCode::F1},
    {68, KeyCode::F1 + 1},
    {69, KeyCode::F1 + 2},
    {70, KeyCode::F1 + 3},
    {71, KeyCode::F1 + 4},
    {72, KeyCode::F1 + 5},
    {73, KeyCode::F1 + 6},
    {74, KeyCode::F1 + 7},
    {75, KeyCode::F1 + 8},
    {76, KeyCode::F1 + 9},
    {77, KeyCode::NumLock},
    {78, KeyCode::Scroll},
    {79, KeyCode::Keypad0 + 7},
    {80, KeyCode::Keypad0 + 8},
    {81, KeyCode::Keypad0 + 9},
    {82, KeyCode::KeypadSubtract},
    {83, KeyCode::Keypad0 + 4},
    {84, KeyCode::Keypad0 + 5},
    {85, KeyCode::Keypad0 + 6},
    {86, KeyCode::KeypadAdd},
    {87, KeyCode::Keypad0 + 1},
    {88, KeyCode::Keypad0 + 2},
    {89, KeyCode::Keypad0 + 3},
    {90, KeyCode::Keypad0},
    {91, KeyCode::KeypadDecimal},
    {94, KeyCode::Iso},
    {95, KeyCode::F1 + 10},
    {96, KeyCode::F1 + 11},
    {104, KeyCode::KeypadEnter},
    {105, KeyCode::Control},
    {106, KeyCode::KeypadDivide},
    {107, KeyCode::Print},
    {108, KeyCode::Option},
    {110, KeyCode::Home},
    {111, KeyCode::Up},
    {112, KeyCode::PageUp},
    {113, KeyCode::Left},
    {114, KeyCode::Right},
    {115, KeyCode::End},
    {116, KeyCode::Down},
    {117, KeyCode::PageDown},
    {118, KeyCode::Insert},
    {119, KeyCode::Delete},
    {121, KeyCode::Mute},
    {122, KeyCode::VolumeDown},
    {123, KeyCode::VolumeUp},
    {127, KeyCode::Pause},
    {133, KeyCode::LeftCommand},
    {134, KeyCode::RightCommand},
    {171, KeyCode::NextTrack},
    {172, KeyCode::PlayPause},
    {173, KeyCode::PreviousTrack},
    {191, KeyCode::F1 + 12},
    {192, KeyCode::F1 + 13},
    {193, KeyCode::F1 + 14},
    {194, KeyCode::F1 + 15},
    {195, KeyCode::F1 + 16},
    {196, KeyCode::F1 + 17},
    {197, KeyCode::F1 + 18},
    {198, KeyCode::F1 + 19},
    {199, KeyCode::F1 + 20},
    {200, KeyCode::F1 + 21},
    {201, KeyCode::F1 + 22},
    {202, KeyCode::F1 + 23},
};

} // namespace

// Two keycodes can lead to one code: 37 and 105 both give KeyCode::Control, so the result does not
// tell the left key from the right.
quint16 CodeOfXkbKeycode(quint32 keycode) {
    for (const auto& [xkb, code] : XkbKeys) {
        if (xkb == keycode)
            return code;
    }
    // Keycodes in the table's gaps, such as 92 and 93, end up here.
    return 0;
}

// Letters are matched by the character in the table, so they must come as capitals: 'Q' gives 24.
quint32 XkbKeycodeOf(quint16 code) {
    for (const auto& [xkb, virtualKey] : XkbKeys) {
        // The first pair wins: KeyCode::Shift gives 50, so 62 sent through both functions comes
        // back as 50. Keep the left key's pair above the right one's.
        if (virtualKey == code)
            return xkb;
    }
    // No pair uses keycode 0, so this cannot be mistaken for a key.
    return 0;
}
