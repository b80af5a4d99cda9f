#pragma once

#include "keys/u_key_mapping.h"
#include "session/u_key_route.h"

class QKeyEvent;

// The platform of the running application, read once.
TKeyPlatform CurrentKeyPlatform();

quint16 VirtualKeyCode(const QKeyEvent& event);

// A key event for the key route: on X11 and Wayland its place, its keysym
// and its state, which the route checks against the layout in use (a keyboard
// with a keymap of its own, a typing tool or an on-screen keyboard, puts its
// keys on other keys' places, and sends modifiers as a state alone).
TKeyEvent KeyEventOf(const QKeyEvent& event);
