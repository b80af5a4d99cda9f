#include "session/u_state_modifiers.h"

#include "session/u_edit_session.h"

namespace {

quint16 ModifierCode(QChar letter) {
    switch (letter.unicode()) {
    case u'S': return KeyCode::Shift;
    case u'C': return KeyCode::Control;
    case u'A': return KeyCode::Option;
    case u'W': return KeyCode::LeftCommand;
    default: return 0;
    }
}

} // namespace

bool TStateModifiers::KeyDown(quint16 code, QStringView letters, quint64 timestamp,
                              bool autoRepeat) {
    if (!autoRepeat && code && !IsModifierCode(code)) {
        // A key pressed before the last one is up: those pressed for that
        // one go up first.
        if (HeldFor != code && !Pressed.empty())
            KeyUp(HeldFor, timestamp, false);
        for (QChar letter : letters) {
            const quint16 modifier = ModifierCode(letter);
            if (modifier && !Session.ModifierLetters().contains(letter)) {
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
    KeyDown(code, shift ? QStringView(u"S") : QStringView(), timestamp, false);
    KeyUp(code, timestamp, false);
}
