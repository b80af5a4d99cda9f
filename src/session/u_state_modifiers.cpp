#include "session/u_state_modifiers.h"

#include "keys/u_key_codes.h"

bool TStateModifiers::KeyDown(quint16 code, const TModifiers& modifiers, quint64 timestamp,
                              bool autoRepeat) {
    if (!autoRepeat && code && !IsModifierCode(code)) {
        // A key pressed before the last one is up: those pressed for that
        // one go up first.
        if (HeldFor != code && !Pressed.empty())
            KeyUp(HeldFor, timestamp, false);
        for (int i = 0; i < modifiers.Count(); ++i) {
            const quint16 modifier = modifiers.At(i);
            if (!Target.Modifiers().Contains(modifier)) {
                Target.KeyDown(modifier, timestamp, false);
                Pressed.push_back(modifier);
                HeldFor = code;
            }
        }
    }
    return Target.KeyDown(code, timestamp, autoRepeat);
}

bool TStateModifiers::KeyUp(quint16 code, quint64 timestamp, bool autoRepeat) {
    const bool taken = Target.KeyUp(code, timestamp, autoRepeat);
    if (!autoRepeat && code == HeldFor) {
        for (auto modifier = Pressed.rbegin(); modifier != Pressed.rend(); ++modifier)
            Target.KeyUp(*modifier, timestamp, false);
        Pressed.clear();
        HeldFor = 0;
    }
    return taken;
}

void TStateModifiers::TypeKey(quint16 code, const TModifiers& modifiers, quint64 timestamp) {
    KeyDown(code, modifiers, timestamp, false);
    KeyUp(code, timestamp, false);
}
