#include "session/u_state_modifiers.h"

#include "session/u_edit_session.h"

bool TStateModifiers::KeyDown(quint16 code, const TModifiers& modifiers, quint64 timestamp,
                              bool autoRepeat) {
    if (!autoRepeat && code && !IsModifierCode(code)) {
        // A key pressed before the last one is up: those pressed for that
        // one go up first.
        if (HeldFor != code && !Pressed.empty())
            KeyUp(HeldFor, timestamp, false);
        for (int i = 0; i < modifiers.Count(); ++i) {
            const quint16 modifier = modifiers.At(i);
            if (!Session.Modifiers().Contains(modifier)) {
                Session.KeyDown(modifier, timestamp);
                Pressed.push_back(modifier);
                HeldFor = code;
            }
        }
    }
    return Session.KeyDown(code, timestamp, autoRepeat);
}

bool TStateModifiers::KeyUp(quint16 code, quint64 timestamp, bool autoRepeat) {
    const bool taken = Session.KeyUp(code, timestamp, autoRepeat);
    if (!autoRepeat && code == HeldFor) {
        for (auto modifier = Pressed.rbegin(); modifier != Pressed.rend(); ++modifier)
            Session.KeyUp(*modifier, timestamp);
        Pressed.clear();
        HeldFor = 0;
    }
    return taken;
}

void TStateModifiers::TypeDeadKey(quint16 code, bool shift, quint64 timestamp) {
    KeyDown(code, shift ? TModifiers::FromLetters(u"S") : TModifiers(), timestamp, false);
    KeyUp(code, timestamp, false);
}
