#pragma once

#include "keys/u_keys.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct xkb_compose_state;
struct xkb_compose_table;
struct xkb_keymap;

// What the characters keys of a keyboard type, by their places: an XKB
// keymap, compiled by libxkbcommon from xkeyboard-config's data or taken
// from a keymap text (one that a virtual keyboard brings, for instance).
// The key places are the key table's virtual key codes; the switch sends a
// place, and the computer's layout makes a character of it.
class TKeyboardLayout {
public:
    ~TKeyboardLayout();
    TKeyboardLayout(const TKeyboardLayout&) = delete;
    TKeyboardLayout& operator=(const TKeyboardLayout&) = delete;

    // A layout by its name, "de" or "ch(fr)"; none when the data has no
    // such layout.
    static std::shared_ptr<const TKeyboardLayout> FromName(const QString& name);
    // The layout a text in the XKB keymap format describes; none when it
    // does not compile. Named as FromKeymap names it.
    static std::shared_ptr<const TKeyboardLayout> FromText(const QByteArray& text,
                                                           const QString& name);
    // Takes a compiled keymap (the X server's, for instance); none for none.
    // Of a keymap of several layouts ("us,de"), the keys type as its layout
    // at group (from 0) does. Without a name, it takes that layout's
    // ("German").
    static std::shared_ptr<const TKeyboardLayout>
    FromKeymap(xkb_keymap* keymap, const QString& name, quint32 group = 0);
    // The same keymap at another of its groups, compiled no more: what the
    // computer types with after the person switched its layout.
    std::shared_ptr<const TKeyboardLayout> InGroup(quint32 group) const;
    quint32 Group() const;

    // The name it was made with, or what the keymap calls its layout.
    const QString& Name() const { return LayoutName; }

    // What a key types, alone and with Shift: its character, or for a dead
    // key the accent it puts on the next character, in its spacing form.
    struct TTyped {
        QString Text;
        bool Dead = false;
        bool operator==(const TTyped&) const = default;
    };
    TTyped Typed(quint16 code, bool shift) const;
    // Whether a key is a dead key alone or with Shift; unlike Typed, it needs
    // no compose rules.
    bool IsDead(quint16 code, bool shift) const;
    // What a key types with AltGr (the third level), and with Shift too (the
    // fourth): empty when that is what it types without AltGr, nothing, or a
    // dead key.
    QString TypedWithAltGr(quint16 code, bool shift) const;
    // What a dead key and the key after it type together: "é" for the dead
    // acute and "e"; empty when they do not make one character.
    QString Composed(quint16 deadCode, bool deadShift, quint16 code, bool shift) const;
    // A key's keysym alone and with Shift, as X11 names it ("dead_acute").
    QString KeysymName(quint16 code, bool shift) const;

    // Whether the key at an XKB keycode gives the keysym on any level: it
    // does for every key of a keyboard that is on this layout.
    bool HasKeysymAt(quint32 keycode, quint32 keysym) const;
    // The group of the keymap in which the key at an XKB keycode gives the
    // keysym, this one's first; none when no group does (the key came with a
    // keymap of its own). Where the platform does not tell the group in use,
    // the keys tell it.
    std::optional<quint32> GroupGiving(quint32 keycode, quint32 keysym) const;
    // Where a keysym is, and the modifiers its level takes (Shift, AltGr as
    // right Alt, both); none when no key gives it on these levels.
    struct TPlace {
        quint16 Code = 0;
        TModifiers Modifiers;
        bool operator==(const TPlace&) const = default;
    };
    std::optional<TPlace> PlaceOf(quint32 keysym) const;
    // A character typed with a dead key first ("é": the dead acute, then e):
    // the dead key's place and the letter's; none when no dead key of the
    // layout makes it.
    struct TDeadPair {
        TPlace Dead;
        TPlace Letter;
    };
    std::optional<TDeadPair> DeadPairOf(quint32 keysym) const;

    // Whether the compose rules have been read: not before a dead key or the
    // compose key wants them.
    bool ComposeRulesRead() const;

    // The modifiers the level at a key that gives keysym takes, Shift left
    // out (the event holds it where it is needed; Caps Lock may stand for
    // it): right Alt for AltGr's levels, with Shift on the fourth.
    TModifiers LevelModifiersAt(quint32 keycode, quint32 keysym) const;

private:
    friend class TComposeSequence;
    struct TData;
    TKeyboardLayout(std::unique_ptr<TData> data, const QString& name);
    // The levels looked at, in the order a place is looked for: alone, with
    // Shift, with AltGr, with both.
    static constexpr int LevelCount = 4;
    static TModifiers ModifiersOfLevel(int level);
    quint32 Keysym(quint16 code, bool shift) const;
    quint32 KeysymAt(quint32 keycode, bool shift) const;
    quint32 KeysymAtLevel(quint32 keycode, int level) const;
    QString Compose(quint32 first, quint32 second) const;
    // The compose rules of the user's locale, read when first wanted: they
    // take a while to read, and most starts never need them.
    xkb_compose_table* ComposeTable() const;

    std::unique_ptr<TData> Data;
    QString LayoutName;
};

// A key event of X11 or Wayland: the keycode of its place and the keysym
// the platform made of it with the event's keymap, which need not be the
// layout's (an on-screen keyboard or a typing tool brings its own).
struct TXkbKeyResult {
    quint16 Code = 0; // the key to record; 0 for none
    // The modifiers its level needs, which the event may not hold.
    TModifiers Modifiers;
    // A dead key to type before it, and its modifiers: 0 for none.
    quint16 DeadCode = 0;
    TModifiers DeadModifiers;
    QString Unsendable; // a character that no key of the layout types
};
// The key at the event's place, when the layout has its keysym there (as
// every physical keyboard on the layout does); else the keysym's place on
// the layout. The key that shifts to the third level (AltGr) is right Alt.
TXkbKeyResult ResolveXkbKey(const TKeyboardLayout& layout, quint32 keycode, quint32 keysym);
// The keys that type a keysym on the layout: its place, or a dead key and a
// letter; else it is unsendable.
TXkbKeyResult ResolveXkbKeysym(const TKeyboardLayout& layout, quint32 keysym);

// The compose key (Multi_key) starts a sequence.
bool IsComposeKeysym(quint32 keysym);

// A sequence of the compose key in progress, by the rules the layout reads.
class TComposeSequence {
public:
    // Begun by the compose key.
    explicit TComposeSequence(const TKeyboardLayout& layout);
    ~TComposeSequence();
    TComposeSequence(const TComposeSequence&) = delete;
    TComposeSequence& operator=(const TComposeSequence&) = delete;

    enum class TStep { Composing, Composed, Cancelled };
    // The next key's keysym; modifiers go by without a step.
    TStep Feed(quint32 keysym);
    // Once composed: the keysym and the text made.
    quint32 Keysym() const { return Result; }
    const QString& Text() const { return ResultText; }

private:
    xkb_compose_state* State = nullptr;
    quint32 Result = 0;
    QString ResultText;
};
