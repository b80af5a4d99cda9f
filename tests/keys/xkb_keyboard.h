#pragma once

// Key events as X11 or Wayland delivers them from a keyboard of a real
// keymap, compiled by libxkbcommon, for tests of the key route.

#include "keys/u_key_codes.h"
#include "keys/u_xkb_keys.h"
#include "session/u_key_route.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <xkbcommon/xkbcommon.h>

#include <utility>

// A typing tool's keymap: the keys it needs, one keysym each, on the codes
// from 9 up, which are Escape, 1, 2... on a keyboard.
inline const QByteArray ToolKeymap = R"keymap(xkb_keymap {
xkb_keycodes "(unnamed)" {
    minimum = 8;
    maximum = 255;
    <I9> = 9; <I10> = 10; <I11> = 11; <I12> = 12; <I13> = 13; <I14> = 14;
    <I15> = 15; <I16> = 16; <I17> = 17; <I18> = 18;
};
xkb_types "(unnamed)" { include "complete" };
xkb_compatibility "(unnamed)" { include "complete" };
xkb_symbols "(unnamed)" {
    key <I9> {[ F5 ]}; key <I10> {[ Return ]}; key <I11> {[ Tab ]};
    key <I12> {[ 7 ]}; key <I13> {[ ssharp ]}; key <I14> {[ z ]};
    key <I15> {[ Z ]}; key <I16> {[ a ]}; key <I17> {[ eacute ]}; key <I18> {[ at ]};
};
};)keymap";

// The keysyms that a keyboard of a keymap gives, as a platform reads them:
// its own modifier keys change its state; a state may also come without.
class TKeyboard {
public:
    // "tool", or a layout with options after a colon ("fr:compose:ralt");
    // of a keymap of several layouts, the group after an "@" ("us,de@1").
    explicit TKeyboard(const QString& keymap) {
        const QString layout = keymap.section(u':', 0, 0);
        const QByteArray options = keymap.section(u':', 1).toUtf8();
        const QByteArray names =
            layout == QStringLiteral("tool") ? QByteArray() : layout.section(u'@', 0, 0).toUtf8();
        Group = layout.section(u'@', 1).toUInt();
        Context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        if (names.isEmpty()) {
            Keymap =
                xkb_keymap_new_from_string(Context, ToolKeymap.constData(),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        } else {
            const xkb_rule_names rules{"evdev", "pc105", names.constData(), "",
                                       options.constData()};
            Keymap = xkb_keymap_new_from_names(Context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
        }
        State = xkb_state_new(Keymap);
        xkb_state_update_mask(State, 0, 0, 0, 0, 0, Group);
    }
    ~TKeyboard() {
        xkb_state_unref(State);
        xkb_keymap_unref(Keymap);
        xkb_context_unref(Context);
    }
    // The keysym of a key going down or up, with the modifiers of the
    // letters held as a state besides those of keys down.
    // The event's modifiers are those of the state, as the platform tells
    // them with a key (Shift, Control, Alt; AltGr is no modifier of its own).
    quint32 Key(quint32 keycode, bool down, const QString& stateLetters, TModifiers& modifiers) {
        xkb_mod_mask_t sent = 0;
        if (stateLetters.contains(u'S'))
            sent |= 1u << xkb_keymap_mod_get_index(Keymap, XKB_MOD_NAME_SHIFT);
        if (stateLetters.contains(u'C'))
            sent |= 1u << xkb_keymap_mod_get_index(Keymap, XKB_MOD_NAME_CTRL);
        if (stateLetters.contains(u'R'))
            sent |= 1u << xkb_keymap_mod_get_index(Keymap, "Mod5");
        const xkb_mod_mask_t keys = xkb_state_serialize_mods(State, XKB_STATE_MODS_DEPRESSED);
        xkb_state_update_mask(State, keys | sent, 0, 0, 0, 0, Group);
        const quint32 keysym = xkb_state_key_get_one_sym(State, keycode);
        modifiers = {};
        const std::pair<const char*, quint16> named[] = {{XKB_MOD_NAME_SHIFT, KeyCode::Shift},
                                                         {XKB_MOD_NAME_CTRL, KeyCode::Control},
                                                         {XKB_MOD_NAME_ALT, KeyCode::Option}};
        for (const auto& [name, code] : named) {
            if (xkb_state_mod_name_is_active(State, name, XKB_STATE_MODS_EFFECTIVE) > 0)
                modifiers.Add(code);
        }
        xkb_state_update_mask(State, keys, 0, 0, 0, 0, Group);
        xkb_state_update_key(State, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        return keysym;
    }

private:
    xkb_layout_index_t Group = 0; // the layout the person switched to
    xkb_context* Context = nullptr;
    xkb_keymap* Keymap = nullptr;
    xkb_state* State = nullptr;
};

// Plays events on a route: "+N", "-N" are XKB keycode N going down and up;
// letters before the sign hold those modifiers as a state only, as a typing
// tool sends them ("S+14"). Gives the characters told unsendable.
inline QString Play(TKeyRoute& route, TKeyboard& board, const QString& events, quint64 time = 0) {
    QString lacking;
    for (const QString& step : events.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype sign = step.indexOf(QRegularExpression(QStringLiteral("[+-]")));
        TKeyEvent event;
        event.Press = step[sign] == u'+';
        event.XkbKeycode = step.mid(sign + 1).toUInt();
        event.Code = CodeOfXkbKeycode(event.XkbKeycode);
        event.Keysym = board.Key(event.XkbKeycode, event.Press, step.left(sign), event.Modifiers);
        event.Time = time ? time += 8 : 0;
        lacking += route.Take(event).Unsendable;
    }
    return lacking;
}
