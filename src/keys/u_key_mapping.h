#pragma once

#include <Qt>

// How the platform numbers its keys in the native codes of a key event.
enum class TKeyPlatform {
    None,    // no native codes (synthesized events): the Qt key alone
    Xkb,     // X11 and Wayland: XKB keycodes, evdev codes + 8
    MacOS,   // Carbon virtual key codes
    Windows, // PC/AT scan codes, and Windows virtual keys
};

// The virtual key code (Windows numbering, as the key table uses) of a key.
// Character keys are mapped by their physical place where the platform
// reports it, so Shift+1 is the "1" key on every layout; without a native code
// the Qt key is used, shifted symbols going back to their keys on the US
// layout. 0 for a key that has no code.
quint16 VirtualKeyCode(TKeyPlatform platform, int qtKey, Qt::KeyboardModifiers modifiers,
                       quint32 nativeScanCode, quint32 nativeVirtualKey);
