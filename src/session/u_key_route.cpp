#include "session/u_key_route.h"

#include "keys/u_key_codes.h"
#include "keys/u_key_service.h"
#include "keys/u_keyboard_layout.h"

#include <algorithm>

TKeyRoute::TKeyRoute(const TKeyService& keys, TKeyTarget& target)
    : Keys(keys), Target(target), State(target) {}

TKeyRoute::~TKeyRoute() = default;

TXkbKeyResult TKeyRoute::Resolve(const TKeyEvent& event) const {
    const TKeyboardLayout* layout = Keys.Layout();
    if (!layout || event.XkbKeycode == 0)
        return {event.Code, {}, 0, {}, {}};
    return ResolveXkbKey(*layout, event.XkbKeycode, event.Keysym);
}

std::optional<TKeyRoute::TTaken> TKeyRoute::Compose(const TKeyEvent& event) {
    const auto swallowed = std::find(Swallowed.begin(), Swallowed.end(), event.XkbKeycode);
    if (!event.Press) {
        if (swallowed == Swallowed.end())
            return std::nullopt;
        Swallowed.erase(swallowed);
        return TTaken{true, {}};
    }
    const TKeyboardLayout* layout = Keys.Layout();
    if (!layout || !Target.Listening() || event.XkbKeycode == 0) {
        Composing.reset();
        return std::nullopt;
    }
    if (!Composing) {
        if (!IsComposeKeysym(event.Keysym))
            return std::nullopt;
        Composing = std::make_unique<TComposeSequence>(*layout);
        Swallowed.push_back(event.XkbKeycode);
        return TTaken{true, {}};
    }
    if (swallowed == Swallowed.end())
        Swallowed.push_back(event.XkbKeycode);
    if (event.AutoRepeat)
        return TTaken{true, {}};
    switch (Composing->Feed(event.Keysym)) {
    case TComposeSequence::TStep::Composing: return TTaken{true, {}};
    case TComposeSequence::TStep::Cancelled: Composing.reset(); return TTaken{true, {}};
    case TComposeSequence::TStep::Composed: break;
    }
    const std::unique_ptr<TComposeSequence> done = std::move(Composing);
    // What it made, as the keys of the layout that type it.
    const TXkbKeyResult keys = ResolveXkbKeysym(*layout, done->Keysym());
    if (!keys.Code)
        return TTaken{true, keys.Unsendable.isEmpty() ? done->Text() : keys.Unsendable};
    if (keys.DeadCode)
        State.TypeKey(keys.DeadCode, keys.DeadModifiers, event.Time);
    State.TypeKey(keys.Code, keys.Modifiers, event.Time);
    return TTaken{true, {}};
}

TKeyRoute::TTaken TKeyRoute::Take(const TKeyEvent& event) {
    return Take(event, Resolve(event));
}

TKeyRoute::TTaken TKeyRoute::Take(const TKeyEvent& event, const TXkbKeyResult& key) {
    if (const std::optional<TTaken> composed = Compose(event))
        return *composed;
    TTaken taken;
    if (event.Press && !event.AutoRepeat && Target.Listening()) {
        taken.Unsendable = key.Unsendable;
        if (key.DeadCode)
            State.TypeKey(key.DeadCode, key.DeadModifiers, event.Time);
    }
    // A key that types nothing the device can send goes no further.
    if (!key.Code) {
        taken.Taken = Target.Listening();
        return taken;
    }
    if (!event.Press) {
        taken.Taken = State.KeyUp(key.Code, event.Time, event.AutoRepeat);
        return taken;
    }
    // The event's state, and what the key's level takes besides.
    TModifiers modifiers = event.XkbKeycode ? event.Modifiers : TModifiers();
    for (int i = 0; i < key.Modifiers.Count(); ++i)
        modifiers.Add(key.Modifiers.At(i));
    taken.Taken = State.KeyDown(key.Code, modifiers, event.Time, event.AutoRepeat);
    return taken;
}
