#pragma once

#include "keys/u_keys.h"

#include <QtGlobal>

#include <vector>

class TEditSession;

// Modifiers that a key event holds without their keys having been pressed:
// a typing tool or an on-screen keyboard sends Shift as a state, or a key
// needs Shift on the layout to type what was typed. They are pressed for the
// key, and let go after its release, so that the macro holds them as a
// keyboard would have.
class TStateModifiers {
public:
    explicit TStateModifiers(TEditSession& session) : Session(session) {}

    // A key's press, holding those modifiers.
    bool KeyDown(quint16 code, const TModifiers& modifiers, quint64 timestamp, bool autoRepeat);
    // A key's release; the modifiers pressed for it go up after it.
    bool KeyUp(quint16 code, quint64 timestamp, bool autoRepeat);
    // A dead key pressed and released, with Shift or without, before the
    // key whose accent it is.
    void TypeDeadKey(quint16 code, bool shift, quint64 timestamp);

private:
    TEditSession& Session;
    quint16 HeldFor = 0;          // the key they were pressed for
    std::vector<quint16> Pressed; // in the order pressed
};
