#pragma once

#include "keys/u_key_mapping.h"
#include "keys/u_keyboard_layout.h"
#include "keys/u_keys.h"

#include <QString>

class QKeyEvent;

// The platform of the running application, read once.
TKeyPlatform CurrentKeyPlatform();

quint16 VirtualKeyCode(const QKeyEvent& event);

// The key of an event as it is recorded, and the modifiers it is to be held
// with (those of the event's state, and Shift where the layout needs it). On X11 and Wayland the
// event's place is checked against the layout in use: a keyboard with a keymap of its own (a typing
// tool, an on-screen keyboard) puts its keys on other keys' places, and sends modifiers as a state
// alone.
struct TEventKey {
    TXkbKeyResult Key;
    TModifiers Modifiers;
};
TEventKey KeyOfEvent(const QKeyEvent& event, const TKeyboardLayout* layout);
