#pragma once

#include "keys/u_keys.h"
#include "session/u_state_modifiers.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TComposeSequence;
class TKeyService;
struct TXkbKeyResult;

// A key event as the platform gives it.
struct TKeyEvent {
    bool Press = true;
    quint16 Code = 0; // the platform's key by its virtual key code
    // X11 and Wayland: the XKB keycode of its place (0 for none), the keysym
    // the platform made of it, and the modifiers of the event's state.
    quint32 XkbKeycode = 0;
    quint32 Keysym = 0;
    TModifiers Modifiers;
    quint64 Time = 0;
    bool AutoRepeat = false;
};

// The one way from a key event to the keys a target takes, for the editor
// and the switch tester alike: the event is resolved against the layout in
// use (its place, the level its keysym is on, the keys that type a character
// the layout has elsewhere), the modifiers its level needs are pressed
// around it, a dead key is typed before a character made with it, and a
// sequence of the compose key becomes the keys that type what it composes.
class TKeyRoute {
public:
    TKeyRoute(const TKeyService& keys, TKeyTarget& target);
    ~TKeyRoute();
    TKeyRoute(const TKeyRoute&) = delete;
    TKeyRoute& operator=(const TKeyRoute&) = delete;

    // What an event is taken as against the layout in use: its key (0 for
    // none), the modifiers and the dead key its level needs.
    TXkbKeyResult Resolve(const TKeyEvent& event) const;

    struct TTaken {
        bool Taken = false; // it must go no further
        QString Unsendable; // a character typed that no key of the layout types
    };
    TTaken Take(const TKeyEvent& event);
    // The same for an event resolved already (Resolve).
    TTaken Take(const TKeyEvent& event, const TXkbKeyResult& key);

private:
    // The keys of a sequence of the compose key; none while the target does
    // not listen.
    std::optional<TTaken> Compose(const TKeyEvent& event);

    const TKeyService& Keys;
    TKeyTarget& Target;
    TStateModifiers State;
    std::unique_ptr<TComposeSequence> Composing;
    std::vector<quint32> Swallowed; // keycodes pressed for the sequence, not yet up
};
