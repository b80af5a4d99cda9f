#pragma once

#include "keys/u_keys.h"

#include <QtGlobal>

#include <vector>

// What the keys of a route go to: an edit session, the switch tester.
class TKeyTarget {
public:
    virtual ~TKeyTarget() = default;
    // A key went down or up, by virtual key code; true when it was taken.
    virtual bool KeyDown(quint16 code, quint64 timestamp, bool autoRepeat) = 0;
    virtual bool KeyUp(quint16 code, quint64 timestamp, bool autoRepeat) = 0;
    // The modifiers it holds now.
    virtual const TModifiers& Modifiers() const = 0;
    // It makes something of the keys now (an input is being edited).
    virtual bool Listening() const = 0;

protected:
    TKeyTarget() = default;
    TKeyTarget(const TKeyTarget&) = default;
    TKeyTarget& operator=(const TKeyTarget&) = default;
};

// Modifiers that a key event holds without their keys having been pressed:
// a typing tool or an on-screen keyboard sends Shift as a state, or a key
// needs Shift or AltGr on the layout to type what was typed. They are pressed
// for the key, and let go after its release, so that the macro holds them as
// a keyboard would have.
class TStateModifiers {
public:
    explicit TStateModifiers(TKeyTarget& target) : Target(target) {}

    // A key's press, holding those modifiers.
    bool KeyDown(quint16 code, const TModifiers& modifiers, quint64 timestamp, bool autoRepeat);
    // A key's release; the modifiers pressed for it go up after it.
    bool KeyUp(quint16 code, quint64 timestamp, bool autoRepeat);
    // A key pressed and released with those modifiers: a dead key before the
    // key whose accent it is, or a key that types a composed character.
    void TypeKey(quint16 code, const TModifiers& modifiers, quint64 timestamp);

private:
    TKeyTarget& Target;
    quint16 HeldFor = 0;          // the key they were pressed for
    std::vector<quint16> Pressed; // in the order pressed
};
