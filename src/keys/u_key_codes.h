#pragma once

#include <QtGlobal>

// Virtual key codes of the key table (the Windows numbering that key events
// deliver), and the action codes of entries that have no computer key.
namespace KeyCode {
inline constexpr quint16 Backspace = 8;
inline constexpr quint16 Tab = 9;
inline constexpr quint16 Return = 13;
inline constexpr quint16 Shift = 16;
inline constexpr quint16 Control = 17;
inline constexpr quint16 Option = 18;
inline constexpr quint16 Pause = 19;
inline constexpr quint16 Caps = 20;
inline constexpr quint16 Escape = 27;
inline constexpr quint16 Space = 32;
inline constexpr quint16 PageUp = 33;
inline constexpr quint16 PageDown = 34;
inline constexpr quint16 End = 35;
inline constexpr quint16 Home = 36;
inline constexpr quint16 Left = 37;
inline constexpr quint16 Up = 38;
inline constexpr quint16 Right = 39;
inline constexpr quint16 Down = 40;
inline constexpr quint16 Print = 44;
inline constexpr quint16 Insert = 45;
inline constexpr quint16 Delete = 46;
// Digit0 to Digit9 run from 48 to 57 without a gap, so a digit's code is 48 plus its value: 4
// gives 52.
inline constexpr quint16 Digit0 = 48;
inline constexpr quint16 Digit4 = 52;
inline constexpr quint16 Digit9 = 57;
// A to Z run from 65 to 90 in alphabetical order, so a code minus A is the letter's offset in the
// alphabet: C gives 2.
inline constexpr quint16 A = 65;
inline constexpr quint16 C = 67;
inline constexpr quint16 V = 86;
inline constexpr quint16 X = 88;
inline constexpr quint16 Z = 90;
inline constexpr quint16 LeftCommand = 91;
inline constexpr quint16 RightCommand = 92;
inline constexpr quint16 Keypad0 = 96;
inline constexpr quint16 KeypadMultiply = 106;
inline constexpr quint16 KeypadAdd = 107;
inline constexpr quint16 KeypadSubtract = 109;
inline constexpr quint16 KeypadDecimal = 110;
inline constexpr quint16 KeypadDivide = 111;
inline constexpr quint16 F1 = 112;
inline constexpr quint16 NumLock = 144;
inline constexpr quint16 Scroll = 145;
inline constexpr quint16 LeftShift = 160;
inline constexpr quint16 RightShift = 161;
inline constexpr quint16 LeftControl = 162;
inline constexpr quint16 RightControl = 163;
inline constexpr quint16 LeftOption = 164;
inline constexpr quint16 RightOption = 165;
inline constexpr quint16 Mute = 173;
inline constexpr quint16 VolumeDown = 174;
inline constexpr quint16 VolumeUp = 175;
inline constexpr quint16 NextTrack = 176;
inline constexpr quint16 PreviousTrack = 177;
inline constexpr quint16 PlayPause = 179;
inline constexpr quint16 Semicolon = 186;
inline constexpr quint16 Equals = 187;
inline constexpr quint16 Comma = 188;
inline constexpr quint16 Minus = 189;
inline constexpr quint16 Period = 190;
inline constexpr quint16 Slash = 191;
inline constexpr quint16 Grave = 192;
inline constexpr quint16 BracketLeft = 219;
inline constexpr quint16 Backslash = 220;
inline constexpr quint16 BracketRight = 221;
inline constexpr quint16 Quote = 222;
inline constexpr quint16 Iso = 226;

inline constexpr quint16 FirstAction = 10000;
inline constexpr quint16 KeypadEnter = 10000;
inline constexpr quint16 LeftMouse = 10001;
inline constexpr quint16 MiddleMouse = 10002;
inline constexpr quint16 RightMouse = 10003;
inline constexpr quint16 Speed1 = 10005;
inline constexpr quint16 Speed3 = 10006;
inline constexpr quint16 Delay125 = 10007;
inline constexpr quint16 Delay500 = 10008;
inline constexpr quint16 Calculator = 10009;
inline constexpr quint16 ShutDown = 10010;
inline constexpr quint16 Separator = 10011;
inline constexpr quint16 Speed5 = 10012;
inline constexpr quint16 LastAction = Speed5;
} // namespace KeyCode

// How long the switch waits at a delay entry, in milliseconds; 0 for any
// other entry.
constexpr int DelayMilliseconds(quint16 code) {
    return code == KeyCode::Delay125 ? 125 : code == KeyCode::Delay500 ? 500 : 0;
}

// Shift, Control, Option, both Command codes and the side-specific Shift,
// Control and Option codes.
constexpr bool IsModifierCode(quint16 code) {
    // The last test covers 160 to 165 at once, so 163 passes and 166 does not; it holds only while
    // those six codes stay adjacent. The Command codes 91 and 92 lie outside that range and are
    // tested one by one.
    return code == KeyCode::Shift || code == KeyCode::Control || code == KeyCode::Option ||
           code == KeyCode::LeftCommand || code == KeyCode::RightCommand ||
           (code >= KeyCode::LeftShift && code <= KeyCode::RightOption);
}
