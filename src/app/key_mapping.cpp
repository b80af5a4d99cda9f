#include "app/key_mapping.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <utility>

namespace {

// Virtual key codes of the key table.
enum : quint16 {
    VkBackspace = 8,
    VkTab = 9,
    VkReturn = 13,
    VkShift = 16,
    VkControl = 17,
    VkAlt = 18,
    VkPause = 19,
    VkCaps = 20,
    VkEscape = 27,
    VkSpace = 32,
    VkPageUp = 33,
    VkPageDown = 34,
    VkEnd = 35,
    VkHome = 36,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
    VkPrint = 44,
    VkInsert = 45,
    VkDelete = 46,
    VkCommandLeft = 91,
    VkCommandRight = 92,
    VkKeypad0 = 96,
    VkMultiply = 106,
    VkAdd = 107,
    VkSubtract = 109,
    VkDecimal = 110,
    VkDivide = 111,
    VkF1 = 112,
    VkNumLock = 144,
    VkScroll = 145,
    VkMute = 173,
    VkVolumeDown = 174,
    VkVolumeUp = 175,
    VkNext = 176,
    VkPrevious = 177,
    VkPlay = 179,
    VkSemicolon = 186,
    VkEquals = 187,
    VkComma = 188,
    VkMinus = 189,
    VkPeriod = 190,
    VkSlash = 191,
    VkGrave = 192,
    VkBracketLeft = 219,
    VkBackslash = 220,
    VkBracketRight = 221,
    VkQuote = 222,
    VkIso = 226,
    VkKeypadEnter = 10000,
};

using TCodePair = std::pair<quint32, quint16>;

template <size_t N> quint16 Lookup(const TCodePair (&table)[N], quint32 code) {
    for (const auto& [native, virtualKey] : table) {
        if (native == code)
            return virtualKey;
    }
    return 0;
}

// XKB keycodes of the keys whose meaning does not depend on the layout's
// letters, and of every character key by its place on the keyboard.
constexpr TCodePair XkbKeys[] = {
    {9, VkEscape},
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
    {20, VkMinus},
    {21, VkEquals},
    {22, VkBackspace},
    {23, VkTab},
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
    {34, VkBracketLeft},
    {35, VkBracketRight},
    {36, VkReturn},
    {37, VkControl},
    {38, 'A'},
    {39, 'S'},
    {40, 'D'},
    {41, 'F'},
    {42, 'G'},
    {43, 'H'},
    {44, 'J'},
    {45, 'K'},
    {46, 'L'},
    {47, VkSemicolon},
    {48, VkQuote},
    {49, VkGrave},
    {50, VkShift},
    {51, VkBackslash},
    {52, 'Z'},
    {53, 'X'},
    {54, 'C'},
    {55, 'V'},
    {56, 'B'},
    {57, 'N'},
    {58, 'M'},
    {59, VkComma},
    {60, VkPeriod},
    {61, VkSlash},
    {62, VkShift},
    {63, VkMultiply},
    {64, VkAlt},
    {65, VkSpace},
    {66, VkCaps},
    {67, VkF1},
    {68, VkF1 + 1},
    {69, VkF1 + 2},
    {70, VkF1 + 3},
    {71, VkF1 + 4},
    {72, VkF1 + 5},
    {73, VkF1 + 6},
    {74, VkF1 + 7},
    {75, VkF1 + 8},
    {76, VkF1 + 9},
    {77, VkNumLock},
    {78, VkScroll},
    {79, VkKeypad0 + 7},
    {80, VkKeypad0 + 8},
    {81, VkKeypad0 + 9},
    {82, VkSubtract},
    {83, VkKeypad0 + 4},
    {84, VkKeypad0 + 5},
    {85, VkKeypad0 + 6},
    {86, VkAdd},
    {87, VkKeypad0 + 1},
    {88, VkKeypad0 + 2},
    {89, VkKeypad0 + 3},
    {90, VkKeypad0},
    {91, VkDecimal},
    {94, VkIso},
    {95, VkF1 + 10},
    {96, VkF1 + 11},
    {104, VkKeypadEnter},
    {105, VkControl},
    {106, VkDivide},
    {107, VkPrint},
    {108, VkAlt},
    {110, VkHome},
    {111, VkUp},
    {112, VkPageUp},
    {113, VkLeft},
    {114, VkRight},
    {115, VkEnd},
    {116, VkDown},
    {117, VkPageDown},
    {118, VkInsert},
    {119, VkDelete},
    {121, VkMute},
    {122, VkVolumeDown},
    {123, VkVolumeUp},
    {127, VkPause},
    {133, VkCommandLeft},
    {134, VkCommandRight},
    {171, VkNext},
    {172, VkPlay},
    {173, VkPrevious},
    {191, VkF1 + 12},
    {192, VkF1 + 13},
    {193, VkF1 + 14},
    {194, VkF1 + 15},
    {195, VkF1 + 16},
    {196, VkF1 + 17},
    {197, VkF1 + 18},
    {198, VkF1 + 19},
    {199, VkF1 + 20},
    {200, VkF1 + 21},
    {201, VkF1 + 22},
    {202, VkF1 + 23},
};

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
    {0x0A, VkIso},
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
    {0x18, VkEquals},
    {0x19, '9'},
    {0x1A, '7'},
    {0x1B, VkMinus},
    {0x1C, '8'},
    {0x1D, '0'},
    {0x1E, VkBracketRight},
    {0x1F, 'O'},
    {0x20, 'U'},
    {0x21, VkBracketLeft},
    {0x22, 'I'},
    {0x23, 'P'},
    {0x24, VkReturn},
    {0x25, 'L'},
    {0x26, 'J'},
    {0x27, VkQuote},
    {0x28, 'K'},
    {0x29, VkSemicolon},
    {0x2A, VkBackslash},
    {0x2B, VkComma},
    {0x2C, VkSlash},
    {0x2D, 'N'},
    {0x2E, 'M'},
    {0x2F, VkPeriod},
    {0x30, VkTab},
    {0x31, VkSpace},
    {0x32, VkGrave},
    {0x33, VkBackspace},
    {0x35, VkEscape},
    {0x36, VkCommandRight},
    {0x37, VkCommandLeft},
    {0x38, VkShift},
    {0x39, VkCaps},
    {0x3A, VkAlt},
    {0x3B, VkControl},
    {0x3C, VkShift},
    {0x3D, VkAlt},
    {0x3E, VkControl},
    {0x40, VkF1 + 16},
    {0x41, VkDecimal},
    {0x43, VkMultiply},
    {0x45, VkAdd},
    {0x47, VkNumLock},
    {0x48, VkVolumeUp},
    {0x49, VkVolumeDown},
    {0x4A, VkMute},
    {0x4B, VkDivide},
    {0x4C, VkKeypadEnter},
    {0x4E, VkSubtract},
    {0x4F, VkF1 + 17},
    {0x50, VkF1 + 18},
    {0x52, VkKeypad0},
    {0x53, VkKeypad0 + 1},
    {0x54, VkKeypad0 + 2},
    {0x55, VkKeypad0 + 3},
    {0x56, VkKeypad0 + 4},
    {0x57, VkKeypad0 + 5},
    {0x58, VkKeypad0 + 6},
    {0x59, VkKeypad0 + 7},
    {0x5A, VkF1 + 19},
    {0x5B, VkKeypad0 + 8},
    {0x5C, VkKeypad0 + 9},
    {0x60, VkF1 + 4},
    {0x61, VkF1 + 5},
    {0x62, VkF1 + 6},
    {0x63, VkF1 + 2},
    {0x64, VkF1 + 7},
    {0x65, VkF1 + 8},
    {0x67, VkF1 + 10},
    {0x69, VkF1 + 12},
    {0x6A, VkF1 + 15},
    {0x6B, VkF1 + 13},
    {0x6D, VkF1 + 9},
    {0x6F, VkF1 + 11},
    {0x71, VkF1 + 14},
    {0x72, VkInsert},
    {0x73, VkHome},
    {0x74, VkPageUp},
    {0x75, VkDelete},
    {0x76, VkF1 + 3},
    {0x77, VkEnd},
    {0x78, VkF1 + 1},
    {0x79, VkPageDown},
    {0x7A, VkF1},
    {0x7B, VkLeft},
    {0x7C, VkRight},
    {0x7D, VkDown},
};

// PC/AT scan codes of the character keys, by their place on the keyboard;
// every other key is taken from its Windows virtual key.
constexpr TCodePair WindowsCharacterKeys[] = {
    {0x02, '1'},         {0x03, '2'},         {0x04, '3'},           {0x05, '4'},
    {0x06, '5'},         {0x07, '6'},         {0x08, '7'},           {0x09, '8'},
    {0x0A, '9'},         {0x0B, '0'},         {0x0C, VkMinus},       {0x0D, VkEquals},
    {0x10, 'Q'},         {0x11, 'W'},         {0x12, 'E'},           {0x13, 'R'},
    {0x14, 'T'},         {0x15, 'Y'},         {0x16, 'U'},           {0x17, 'I'},
    {0x18, 'O'},         {0x19, 'P'},         {0x1A, VkBracketLeft}, {0x1B, VkBracketRight},
    {0x1E, 'A'},         {0x1F, 'S'},         {0x20, 'D'},           {0x21, 'F'},
    {0x22, 'G'},         {0x23, 'H'},         {0x24, 'J'},           {0x25, 'K'},
    {0x26, 'L'},         {0x27, VkSemicolon}, {0x28, VkQuote},       {0x29, VkGrave},
    {0x2B, VkBackslash}, {0x2C, 'Z'},         {0x2D, 'X'},           {0x2E, 'C'},
    {0x2F, 'V'},         {0x30, 'B'},         {0x31, 'N'},           {0x32, 'M'},
    {0x33, VkComma},     {0x34, VkPeriod},    {0x35, VkSlash},       {0x56, VkIso},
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
    case Qt::Key_Underscore: return VkMinus;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VkEquals;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VkBracketLeft;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VkBracketRight;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VkBackslash;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VkSemicolon;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VkQuote;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VkComma;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VkPeriod;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VkSlash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VkGrave;
    default: return 0;
    }
}

quint16 KeypadCode(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint16(VkKeypad0 + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Asterisk: return VkMultiply;
    case Qt::Key_Plus: return VkAdd;
    case Qt::Key_Minus: return VkSubtract;
    case Qt::Key_Period:
    case Qt::Key_Comma:
    case Qt::Key_Delete: return VkDecimal;
    case Qt::Key_Slash: return VkDivide;
    case Qt::Key_Enter:
    case Qt::Key_Return: return VkKeypadEnter;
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
        return quint16(VkF1 + (key - Qt::Key_F1));
    if (quint16 code = UsKeyOfSymbol(key))
        return code;
    switch (key) {
    case Qt::Key_Space: return VkSpace;
    case Qt::Key_Escape: return VkEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VkTab;
    case Qt::Key_Backspace: return VkBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkReturn;
    case Qt::Key_Insert: return VkInsert;
    case Qt::Key_Delete: return VkDelete;
    case Qt::Key_Pause: return VkPause;
    case Qt::Key_Print: return VkPrint;
    case Qt::Key_Home: return VkHome;
    case Qt::Key_End: return VkEnd;
    case Qt::Key_Left: return VkLeft;
    case Qt::Key_Up: return VkUp;
    case Qt::Key_Right: return VkRight;
    case Qt::Key_Down: return VkDown;
    case Qt::Key_PageUp: return VkPageUp;
    case Qt::Key_PageDown: return VkPageDown;
    case Qt::Key_CapsLock: return VkCaps;
    case Qt::Key_NumLock: return VkNumLock;
    case Qt::Key_ScrollLock: return VkScroll;
    case Qt::Key_Shift: return VkShift;
    // Qt swaps Control and Command on macOS; the key table does not.
    case Qt::Key_Control: return macOS ? VkCommandLeft : VkControl;
    case Qt::Key_Meta: return macOS ? VkControl : VkCommandLeft;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VkAlt;
    case Qt::Key_Super_L: return VkCommandLeft;
    case Qt::Key_Super_R: return VkCommandRight;
    case Qt::Key_VolumeMute: return VkMute;
    case Qt::Key_VolumeDown: return VkVolumeDown;
    case Qt::Key_VolumeUp: return VkVolumeUp;
    case Qt::Key_MediaNext: return VkNext;
    case Qt::Key_MediaPrevious: return VkPrevious;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause: return VkPlay;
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
    if (code == VkSpace || (code >= VkSemicolon && code <= VkGrave) ||
        (code >= VkBracketLeft && code <= VkQuote) || code == VkIso)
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

TKeyPlatform CurrentKeyPlatform() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QStringLiteral("xcb") || platform.startsWith(QStringLiteral("wayland")))
        return TKeyPlatform::Xkb;
    if (platform == QStringLiteral("cocoa"))
        return TKeyPlatform::MacOS;
    if (platform == QStringLiteral("windows"))
        return TKeyPlatform::Windows;
    return TKeyPlatform::None;
}

quint16 VirtualKeyCode(TKeyPlatform platform, int qtKey, Qt::KeyboardModifiers modifiers,
                       quint32 nativeScanCode, quint32 nativeVirtualKey) {
    quint16 code = 0;
    switch (platform) {
    case TKeyPlatform::Xkb: code = Lookup(XkbKeys, nativeScanCode); break;
    case TKeyPlatform::MacOS:
        // Letter A is virtual key 0, so a native code of 0 counts only with a key.
        if (nativeVirtualKey != 0 || qtKey == Qt::Key_A)
            code = Lookup(MacKeys, nativeVirtualKey);
        break;
    case TKeyPlatform::Windows: {
        // Return and the keypad's Enter share a scan code and a virtual key.
        const quint32 scan = nativeScanCode & 0xFF;
        if (scan == 0x1C)
            code = (modifiers & Qt::KeypadModifier) ? VkKeypadEnter : VkReturn;
        else if (!(code = Lookup(WindowsCharacterKeys, scan)) && nativeVirtualKey < 0xFF)
            code = quint16(nativeVirtualKey);
        // Windows tells the two Shift, Control and Alt keys apart; the table's
        // modifiers do not.
        if (code >= 160 && code <= 165)
            code = quint16(VkShift + (code - 160) / 2);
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

quint16 VirtualKeyCode(const QKeyEvent& event) {
    // The platform does not change while the program runs.
    static const TKeyPlatform platform = CurrentKeyPlatform();
    return VirtualKeyCode(platform, event.key(), event.modifiers(), event.nativeScanCode(),
                          event.nativeVirtualKey());
}
