#include "keys/u_key_mapping.h"

#include "keys/u_key_codes.h"
#include "keys/u_xkb_keys.h"

#include <utility>

namespace {

using TCodePair = std::pair<quint32, quint16>;

template <size_t N> quint16 Lookup(const TCodePair (&table)[N], quint32 code) {
    for (const auto& [native, virtualKey] : table) {
        if (native == code)
            return virtualKey;
    }
    return 0;
}

// Carbon virtual key codes (the kVK_ constants).
constexpr TCodePair MacKeys[] = {
    {0x00, 'A'},
    {0x01, 'S'},
    {0x02, 'D'},
    {0x03, 'F'},
    {0x04, 'H'},
    {0x05, 'G'},
    {0x06, 'Z'},
    {0x07, 'X'},
    {0x08, 'C'},
    {0x09, 'V'},
    {0x0A, KeyCode::Iso},
    {0x0B, 'B'},
    {0x0C, 'Q'},
    {0x0D, 'W'},
    {0x0E, 'E'},
    {0x0F, 'R'},
    {0x10, 'Y'},
    {0x11, 'T'},
    {0x12, '1'},
    {0x13, '2'},
    {0x14, '3'},
    {0x15, '4'},
    {0x16, '6'},
    {0x17, '5'},
    {0x18, KeyCode::Equals},
    {0x19, '9'},
    {0x1A, '7'},
    {0x1B, KeyCode::Minus},
    {0x1C, '8'},
    {0x1D, '0'},
    {0x1E, KeyCode::BracketRight},
    {0x1F, 'O'},
    {0x20, 'U'},
    {0x21, KeyCode::BracketLeft},
    {0x22, 'I'},
    {0x23, 'P'},
    {0x24, KeyCode::Return},
    {0x25, 'L'},
    {0x26, 'J'},
    {0x27, KeyCode::Quote},
    {0x28, 'K'},
    {0x29, KeyCode::Semicolon},
    {0x2A, KeyCode::Backslash},
    {0x2B, KeyCode::Comma},
    {0x2C, KeyCode::Slash},
    {0x2D, 'N'},
    {0x2E, 'M'},
    {0x2F, KeyCode::Period},
    {0x30, KeyCode::Tab},
    {0x31, KeyCode::Space},
    {0x32, KeyCode::Grave},
    {0x33, KeyCode::Backspace},
    {0x35, KeyCode::Escape},
    {0x36, KeyCode::RightCommand},
    {0x37, KeyCode::LeftCommand},
    {0x38, KeyCode::Shift},
    {0x39, KeyCode::Caps},
    {0x3A, KeyCode::Option},
    {0x3B, KeyCode::Control},
    {0x3C, KeyCode::Shift},
    {0x3D, KeyCode::Option},
    {0x3E, KeyCode::Control},
    {0x40, KeyCode::F1 + 16},
    {0x41, KeyCode::KeypadDecimal},
    {0x43, KeyCode::KeypadMultiply},
    {0x45, KeyCode::KeypadAdd},
    {0x47, KeyCode::NumLock},
    {0x48, KeyCode::VolumeUp},
    {0x49, KeyCode::VolumeDown},
    {0x4A, KeyCode::Mute},
    {0x4B, KeyCode::KeypadDivide},
    {0x4C, KeyCode::KeypadEnter},
    {0x4E, KeyCode::KeypadSubtract},
    {0x4F, KeyCode::F1 + 17},
    {0x50, KeyCode::F1 + 18},
    {0x52, KeyCode::Keypad0},
    {0x53, KeyCode::Keypad0 + 1},
    {0x54, KeyCode::Keypad0 + 2},
    {0x55, KeyCode::Keypad0 + 3},
    {0x56, KeyCode::Keypad0 + 4},
    {0x57, KeyCode::Keypad0 + 5},
    {0x58, KeyCode::Keypad0 + 6},
    {0x59, KeyCode::Keypad0 + 7},
    {0x5A, KeyCode::F1 + 19},
    {0x5B, KeyCode::Keypad0 + 8},
    {0x5C, KeyCode::Keypad0 + 9},
    {0x60, KeyCode::F1 + 4},
    {0x61, KeyCode::F1 + 5},
    {0x62, KeyCode::F1 + 6},
    {0x63, KeyCode::F1 + 2},
    {0x64, KeyCode::F1 + 7},
    {0x65, KeyCode::F1 + 8},
    {0x67, KeyCode::F1 + 10},
    {0x69, KeyCode::F1 + 12},
    {0x6A, KeyCode::F1 + 15},
    {0x6B, KeyCode::F1 + 13},
    {0x6D, KeyCode::F1 + 9},
    {0x6F, KeyCode::F1 + 11},
    {0x71, KeyCode::F1 + 14},
    {0x72, KeyCode::Insert},
    {0x73, KeyCode::Home},
    {0x74, KeyCode::PageUp},
    {0x75, KeyCode::Delete},
    {0x76, KeyCode::F1 + 3},
    {0x77, KeyCode::End},
    {0x78, KeyCode::F1 + 1},
    {0x79, KeyCode::PageDown},
    {0x7A, KeyCode::F1},
    {0x7B, KeyCode::Left},
    {0x7C, KeyCode::Right},
    {0x7D, KeyCode::Down},
};

// PC/AT scan codes of the character keys, by their place on the keyboard;
// every other key is taken from its Windows virtual key.
constexpr TCodePair WindowsCharacterKeys[] = {
    {0x02, '1'},
    {0x03, '2'},
    {0x04, '3'},
    {0x05, '4'},
    {0x06, '5'},
    {0x07, '6'},
    {0x08, '7'},
    {0x09, '8'},
    {0x0A, '9'},
    {0x0B, '0'},
    {0x0C, KeyCode::Minus},
    {0x0D, KeyCode::Equals},
    {0x10, 'Q'},
    {0x11, 'W'},
    {0x12, 'E'},
    {0x13, 'R'},
    {0x14, 'T'},
    {0x15, 'Y'},
    {0x16, 'U'},
    {0x17, 'I'},
    {0x18, 'O'},
    {0x19, 'P'},
    {0x1A, KeyCode::BracketLeft},
    {0x1B, KeyCode::BracketRight},
    {0x1E, 'A'},
    {0x1F, 'S'},
    {0x20, 'D'},
    {0x21, 'F'},
    {0x22, 'G'},
    {0x23, 'H'},
    {0x24, 'J'},
    {0x25, 'K'},
    {0x26, 'L'},
    {0x27, KeyCode::Semicolon},
    {0x28, KeyCode::Quote},
    {0x29, KeyCode::Grave},
    {0x2B, KeyCode::Backslash},
    {0x2C, 'Z'},
    {0x2D, 'X'},
    {0x2E, 'C'},
    {0x2F, 'V'},
    {0x30, 'B'},
    {0x31, 'N'},
    {0x32, 'M'},
    {0x33, KeyCode::Comma},
    {0x34, KeyCode::Period},
    {0x35, KeyCode::Slash},
    {0x56, KeyCode::Iso},
};

// Symbols typed with Shift on the US layout, back to their keys.
quint16 UsKeyOfSymbol(int key) {
    switch (key) {
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return KeyCode::Minus;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return KeyCode::Equals;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return KeyCode::BracketLeft;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return KeyCode::BracketRight;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return KeyCode::Backslash;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return KeyCode::Semicolon;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return KeyCode::Quote;
    case Qt::Key_Comma:
    case Qt::Key_Less: return KeyCode::Comma;
    case Qt::Key_Period:
    case Qt::Key_Greater: return KeyCode::Period;
    case Qt::Key_Slash:
    case Qt::Key_Question: return KeyCode::Slash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return KeyCode::Grave;
    default: return 0;
    }
}

quint16 KeypadCode(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint16(KeyCode::Keypad0 + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Asterisk: return KeyCode::KeypadMultiply;
    case Qt::Key_Plus: return KeyCode::KeypadAdd;
    case Qt::Key_Minus: return KeyCode::KeypadSubtract;
    case Qt::Key_Period:
    case Qt::Key_Comma:
    case Qt::Key_Delete: return KeyCode::KeypadDecimal;
    case Qt::Key_Slash: return KeyCode::KeypadDivide;
    case Qt::Key_Enter:
    case Qt::Key_Return: return KeyCode::KeypadEnter;
    default: return 0;
    }
}

quint16 QtKeyCode(int key, Qt::KeyboardModifiers modifiers, bool macOS) {
    if (modifiers & Qt::KeypadModifier) {
        if (quint16 code = KeypadCode(key))
            return code;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return quint16(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return quint16(KeyCode::F1 + (key - Qt::Key_F1));
    if (quint16 code = UsKeyOfSymbol(key))
        return code;
    switch (key) {
    case Qt::Key_Space: return KeyCode::Space;
    case Qt::Key_Escape: return KeyCode::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyCode::Tab;
    case Qt::Key_Backspace: return KeyCode::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyCode::Return;
    case Qt::Key_Insert: return KeyCode::Insert;
    case Qt::Key_Delete: return KeyCode::Delete;
    case Qt::Key_Pause: return KeyCode::Pause;
    case Qt::Key_Print: return KeyCode::Print;
    case Qt::Key_Home: return KeyCode::Home;
    case Qt::Key_End: return KeyCode::End;
    case Qt::Key_Left: return KeyCode::Left;
    case Qt::Key_Up: return KeyCode::Up;
    case Qt::Key_Right: return KeyCode::Right;
    case Qt::Key_Down: return KeyCode::Down;
    case Qt::Key_PageUp: return KeyCode::PageUp;
    case Qt::Key_PageDown: return KeyCode::PageDown;
    case Qt::Key_CapsLock: return KeyCode::Caps;
    case Qt::Key_NumLock: return KeyCode::NumLock;
    case Qt::Key_ScrollLock: return KeyCode::Scroll;
    case Qt::Key_Shift: return KeyCode::Shift;
    // Qt swaps Control and Command on macOS; the key table does not.
    case Qt::Key_Control: return macOS ? KeyCode::LeftCommand : KeyCode::Control;
    case Qt::Key_Meta: return macOS ? KeyCode::Control : KeyCode::LeftCommand;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return KeyCode::Option;
    case Qt::Key_Super_L: return KeyCode::LeftCommand;
    case Qt::Key_Super_R: return KeyCode::RightCommand;
    case Qt::Key_VolumeMute: return KeyCode::Mute;
    case Qt::Key_VolumeDown: return KeyCode::VolumeDown;
    case Qt::Key_VolumeUp: return KeyCode::VolumeUp;
    case Qt::Key_MediaNext: return KeyCode::NextTrack;
    case Qt::Key_MediaPrevious: return KeyCode::PreviousTrack;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause: return KeyCode::PlayPause;
    default: return 0;
    }
}

// What a key types, to tell a scan code of the standard layout from one of a
// keymap that its keyboard brought along.
enum class TKeyKind { Unknown, NonCharacter, Letter, Digit, OtherCharacter };

TKeyKind KindOfQtKey(int key) {
    if (key == 0 || key == Qt::Key_unknown)
        return TKeyKind::Unknown;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return TKeyKind::Letter;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return TKeyKind::Digit;
    // Below Escape Qt's keys are characters; a dead key begins one.
    if (key < Qt::Key_Escape ||
        (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay))
        return TKeyKind::OtherCharacter;
    return TKeyKind::NonCharacter;
}

TKeyKind KindOfCode(quint16 code) {
    if (code >= 'A' && code <= 'Z')
        return TKeyKind::Letter;
    if (code >= '0' && code <= '9')
        return TKeyKind::Digit;
    if (code == KeyCode::Space || (code >= KeyCode::Semicolon && code <= KeyCode::Grave) ||
        (code >= KeyCode::BracketLeft && code <= KeyCode::Quote) || code == KeyCode::Iso)
        return TKeyKind::OtherCharacter;
    return TKeyKind::NonCharacter;
}

// Layouts move characters between character keys (the German Z, the French
// digits row), but none makes a character key of Escape or Return, nor puts
// the Latin letters on the digits: such a disagreement means the scan code
// belongs to a keymap of the keyboard's own (an on-screen keyboard's), which
// only the platform can read.
bool KindsDisagree(quint16 scanKey, int platformKey) {
    const TKeyKind scan = KindOfCode(scanKey);
    const TKeyKind platform = KindOfQtKey(platformKey);
    if (platform == TKeyKind::Unknown)
        return false;
    if ((scan == TKeyKind::NonCharacter) != (platform == TKeyKind::NonCharacter))
        return true;
    return (scan == TKeyKind::Letter && platform == TKeyKind::Digit) ||
           (scan == TKeyKind::Digit && platform == TKeyKind::Letter);
}

} // namespace

quint16 VirtualKeyCode(TKeyPlatform platform, int qtKey, Qt::KeyboardModifiers modifiers,
                       quint32 nativeScanCode, quint32 nativeVirtualKey) {
    quint16 code = 0;
    switch (platform) {
    case TKeyPlatform::Xkb: code = CodeOfXkbKeycode(nativeScanCode); break;
    case TKeyPlatform::MacOS:
        // Letter A is virtual key 0, so a native code of 0 counts only with a key.
        if (nativeVirtualKey != 0 || qtKey == Qt::Key_A)
            code = Lookup(MacKeys, nativeVirtualKey);
        break;
    case TKeyPlatform::Windows: {
        // Return and the keypad's Enter share a scan code and a virtual key.
        const quint32 scan = nativeScanCode & 0xFF;
        if (scan == 0x1C)
            code = (modifiers & Qt::KeypadModifier) ? KeyCode::KeypadEnter : KeyCode::Return;
        else if (!(code = Lookup(WindowsCharacterKeys, scan)) && nativeVirtualKey < 0xFF)
            code = quint16(nativeVirtualKey);
        // Windows tells the two Shift, Control and Alt keys apart; the table's
        // modifiers do not.
        if (code >= KeyCode::LeftShift && code <= KeyCode::RightOption)
            code = quint16(KeyCode::Shift + (code - KeyCode::LeftShift) / 2);
        break;
    }
    case TKeyPlatform::None: break;
    }
    // A scan code the table does not hold, or one of another kind than the
    // key the platform read: the platform's key.
    if (!code || KindsDisagree(code, qtKey))
        return QtKeyCode(qtKey, modifiers, platform == TKeyPlatform::MacOS);
    return code;
}
