#pragma once

#include <QtGlobal>

// The places of the keys on X11 and Wayland: XKB keycodes (evdev codes + 8)
// against the key table's virtual key codes.

// The virtual key code of the key at an XKB keycode; 0 for none.
quint16 CodeOfXkbKeycode(quint32 keycode);
// The XKB keycode of a virtual key code (the left one of a pair); 0 for none.
quint32 XkbKeycodeOf(quint16 code);
