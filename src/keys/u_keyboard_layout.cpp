#include "keys/u_keyboard_layout.h"

#include "keys/u_xkb_keys.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include "keys/u_key_codes.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <mutex>

namespace {

struct TContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
using TContext = std::unique_ptr<xkb_context, TContextDeleter>;

// Layouts are compiled from the installed data alone: what a person's
// environment sets for their own keyboard does not change a layout chosen
// by name.
TContext NewContext() {
    TContext context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    // A layout that is not there is told by the result, not on the console.
    if (context)
        xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    return context;
}

// The compose table of the user's locale; the C locale has none of its own,
// and dead keys compose alike in every other.
xkb_compose_table* NewComposeTable(xkb_context* context) {
    // The first variable that is set decides and the later ones are not read: with LC_ALL=C and
    // LANG=de_DE.UTF-8 the loop stops at LC_ALL, and the en_US table is used. That table also
    // serves when the chosen locale's own cannot be loaded.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray locale = qgetenv(variable);
        if (locale.isEmpty())
            continue;
        if (!locale.startsWith("C") && !locale.startsWith("POSIX")) {
            if (xkb_compose_table* table = xkb_compose_table_new_from_locale(
                    context, locale.constData(), XKB_COMPOSE_COMPILE_NO_FLAGS))
                return table;
        }
        break;
    }
    return xkb_compose_table_new_from_locale(context, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
}

bool IsDeadKeysym(xkb_keysym_t keysym) {
    return keysym >= XKB_KEY_dead_grave && keysym <= XKB_KEY_dead_greek;
}

QString TextOfKeysym(xkb_keysym_t keysym) {
    // A keysym that stands for no character gives 0 here, so the test for control characters turns
    // it into an empty text too.
    const char32_t character = xkb_keysym_to_utf32(keysym);
    // Control characters (Return, Tab, Escape) are keys, not text.
    if (character < 0x20 || character == 0x7F)
        return {};
    return QString::fromUcs4(&character, 1);
}

} // namespace

struct TKeyboardLayout::TData {
    TContext Context;
    xkb_keymap* Keymap = nullptr;
    // A state for each level looked at: alone, Shift, AltGr, AltGr and Shift.
    std::array<xkb_state*, LevelCount> Levels{};
    std::once_flag ComposeRead;
    std::atomic<bool> ComposeAsked = false;
    xkb_compose_table* Compose = nullptr;
    quint32 Group = 0;

    ~TData() {
        xkb_compose_table_unref(Compose);
        for (xkb_state* state : Levels)
            xkb_state_unref(state);
        xkb_keymap_unref(Keymap);
    }
};

namespace {

// The modifiers that the key giving ISO_Level3_Shift sets: what AltGr holds,
// as the keymap says (Mod5 on most); 0 when the layout has no such key.
xkb_mod_mask_t LevelThreeMask(xkb_keymap* keymap) {
    const xkb_keycode_t first = xkb_keymap_min_keycode(keymap);
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t keycode = first; keycode <= last; ++keycode) {
        const xkb_keysym_t* keysyms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &keysyms) != 1 ||
            keysyms[0] != XKB_KEY_ISO_Level3_Shift)
            continue;
        xkb_state* state = xkb_state_new(keymap);
        if (!state)
            return 0;
        xkb_state_update_key(state, keycode, XKB_KEY_DOWN);
        const xkb_mod_mask_t mask = xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED);
        xkb_state_unref(state);
        return mask;
    }
    return 0;
}

} // namespace

TKeyboardLayout::TKeyboardLayout(std::unique_ptr<TData> data, const QString& name)
    : Data(std::move(data)), LayoutName(name) {}

// Defined here, where TData is complete: the header only declares it, and unique_ptr needs the
// whole type to delete it.
TKeyboardLayout::~TKeyboardLayout() = default;

std::shared_ptr<const TKeyboardLayout> TKeyboardLayout::FromName(const QString& name) {
    // "ch(fr)": the layout and its variant.
    const qsizetype open = name.indexOf(u'(');
    const QByteArray layout = name.left(open).toUtf8();
    const QByteArray variant =
        open < 0 || !name.endsWith(u')') ? QByteArray() : name.mid(open + 1).chopped(1).toUtf8();
    TContext context = NewContext();
    if (!context || layout.isEmpty())
        return {};
    const xkb_rule_names names{"evdev", "pc105", layout.constData(), variant.constData(), ""};
    xkb_keymap* keymap =
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // xkbcommon falls back to the default layout for an unknown one.
    if (keymap && QByteArray(xkb_keymap_layout_get_name(keymap, 0)).isEmpty()) {
        xkb_keymap_unref(keymap);
        keymap = nullptr;
    }
    return FromKeymap(keymap, QString());
}

std::shared_ptr<const TKeyboardLayout> TKeyboardLayout::FromText(const QByteArray& text,
                                                                 const QString& name) {
    TContext context = NewContext();
    if (!context)
        return {};
    // The local context may go at the end of this function: a keymap holds its own reference to
    // it. A text that does not compile gives null, which FromKeymap answers with none.
    return FromKeymap(xkb_keymap_new_from_buffer(context.get(), text.constData(),
                                                 size_t(text.size()), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS),
                      name);
}

std::shared_ptr<const TKeyboardLayout>
TKeyboardLayout::FromKeymap(xkb_keymap* keymap, const QString& name, quint32 group) {
    if (!keymap)
        return {};
    // A group the keymap does not have is its first, as the server wraps it.
    if (group >= xkb_keymap_num_layouts(keymap))
        group = 0;
    // Unnamed, it is called as its keymap calls the layout ("German").
    const QString shownName =
        name.isEmpty() ? QString::fromUtf8(xkb_keymap_layout_get_name(keymap, group)) : name;
    auto data = std::make_unique<TData>();
    data->Context = NewContext();
    data->Keymap = keymap;
    data->Group = group;
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    if (shift == XKB_MOD_INVALID)
        return {};
    const xkb_mod_mask_t third = LevelThreeMask(keymap);
    const std::array<xkb_mod_mask_t, LevelCount> masks = {0, 1u << shift, third,
                                                          third | (1u << shift)};
    for (int level = 0; level < LevelCount; ++level) {
        xkb_state* state = xkb_state_new(keymap);
        if (!state)
            return {};
        data->Levels[size_t(level)] = state;
        xkb_state_update_mask(state, masks[size_t(level)], 0, 0, 0, 0, group);
    }
    return std::shared_ptr<const TKeyboardLayout>(new TKeyboardLayout(std::move(data), shownName));
}

std::shared_ptr<const TKeyboardLayout> TKeyboardLayout::InGroup(quint32 group) const {
    return FromKeymap(xkb_keymap_ref(Data->Keymap), QString(), group);
}

quint32 TKeyboardLayout::Group() const {
    return Data->Group;
}

xkb_compose_table* TKeyboardLayout::ComposeTable() const {
    std::call_once(Data->ComposeRead, [this] {
        Data->Compose = NewComposeTable(Data->Context.get());
        Data->ComposeAsked = true;
    });
    return Data->Compose;
}

bool TKeyboardLayout::ComposeRulesRead() const {
    return Data->ComposeAsked;
}

TModifiers TKeyboardLayout::ModifiersOfLevel(int level) {
    TModifiers modifiers;
    if (level >= 2)
        modifiers.Add(KeyCode::RightOption);
    if (level % 2 == 1)
        modifiers.Add(KeyCode::Shift);
    return modifiers;
}

quint32 TKeyboardLayout::KeysymAtLevel(quint32 keycode, int level) const {
    return xkb_state_key_get_one_sym(Data->Levels[size_t(level)], keycode);
}

quint32 TKeyboardLayout::KeysymAt(quint32 keycode, bool shift) const {
    return KeysymAtLevel(keycode, shift ? 1 : 0);
}

quint32 TKeyboardLayout::Keysym(quint16 code, bool shift) const {
    const xkb_keycode_t keycode = XkbKeycodeOf(code);
    return keycode ? KeysymAt(keycode, shift) : XKB_KEY_NoSymbol;
}

// What two keysyms compose to; empty when nothing.
QString TKeyboardLayout::Compose(quint32 first, quint32 second) const {
    xkb_compose_table* table = ComposeTable();
    if (!table)
        return {};
    xkb_compose_state* state = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
    if (!state)
        return {};
    xkb_compose_state_feed(state, first);
    xkb_compose_state_feed(state, second);
    QString result;
    char text[16];
    if (xkb_compose_state_get_status(state) == XKB_COMPOSE_COMPOSED &&
        xkb_compose_state_get_utf8(state, text, sizeof text) > 0)
        result = QString::fromUtf8(text);
    xkb_compose_state_unref(state);
    return result;
}

TKeyboardLayout::TTyped TKeyboardLayout::Typed(quint16 code, bool shift) const {
    const xkb_keysym_t keysym = Keysym(code, shift);
    if (!IsDeadKeysym(keysym))
        return {TextOfKeysym(keysym), false};
    // Pressed twice, a dead key types its accent as a character of its own.
    const QString accent = Compose(keysym, keysym);
    // When the doubled key composes to nothing, the accent is taken from the dead key followed by
    // a space.
    return {accent.isEmpty() ? Compose(keysym, XKB_KEY_space) : accent, true};
}

bool TKeyboardLayout::IsDead(quint16 code, bool shift) const {
    return IsDeadKeysym(Keysym(code, shift));
}

QString TKeyboardLayout::TypedWithAltGr(quint16 code, bool shift) const {
    const xkb_keycode_t keycode = XkbKeycodeOf(code);
    if (!keycode)
        return {};
    const xkb_keysym_t keysym = KeysymAtLevel(keycode, shift ? 3 : 2);
    if (keysym == KeysymAt(keycode, shift) || IsDeadKeysym(keysym))
        return {};
    return TextOfKeysym(keysym);
}

TModifiers TKeyboardLayout::LevelModifiersAt(quint32 keycode, quint32 keysym) const {
    for (int level = 0; level < LevelCount; ++level) {
        if (KeysymAtLevel(keycode, level) == keysym) {
            TModifiers modifiers = ModifiersOfLevel(level);
            if (level < 2)
                modifiers.Remove(KeyCode::Shift);
            return modifiers;
        }
    }
    return {};
}

QString TKeyboardLayout::Composed(quint16 deadCode, bool deadShift, quint16 code,
                                  bool shift) const {
    const xkb_keysym_t dead = Keysym(deadCode, deadShift);
    return IsDeadKeysym(dead) ? Compose(dead, Keysym(code, shift)) : QString();
}

QString TKeyboardLayout::KeysymName(quint16 code, bool shift) const {
    char name[64];
    if (xkb_keysym_get_name(Keysym(code, shift), name, sizeof name) <= 0)
        return {};
    return QString::fromLatin1(name);
}

namespace {

// Whether a key gives the keysym on a level of a group of its own.
bool KeyGives(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_layout_index_t group,
              xkb_keysym_t keysym) {
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, keycode, group);
    for (xkb_level_index_t level = 0; level < levels; ++level) {
        const xkb_keysym_t* keysyms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, group, level, &keysyms);
        for (int i = 0; i < count; ++i) {
            if (keysyms[i] == keysym)
                return true;
        }
    }
    return false;
}

} // namespace

bool TKeyboardLayout::HasKeysymAt(quint32 keycode, quint32 keysym) const {
    // The group the key has there: one with fewer groups wraps.
    const xkb_layout_index_t group = xkb_state_key_get_layout(Data->Levels[0], keycode);
    return group != XKB_LAYOUT_INVALID && KeyGives(Data->Keymap, keycode, group, keysym);
}

std::optional<quint32> TKeyboardLayout::GroupGiving(quint32 keycode, quint32 keysym) const {
    const xkb_layout_index_t groups = xkb_keymap_num_layouts(Data->Keymap);
    const xkb_layout_index_t keyGroups = xkb_keymap_num_layouts_for_key(Data->Keymap, keycode);
    if (keyGroups == 0)
        return std::nullopt;
    for (xkb_layout_index_t i = 0; i < groups; ++i) {
        const xkb_layout_index_t group = (Data->Group + i) % groups;
        if (KeyGives(Data->Keymap, keycode, group % keyGroups, keysym))
            return group;
    }
    return std::nullopt;
}

std::optional<TKeyboardLayout::TPlace> TKeyboardLayout::PlaceOf(quint32 keysym) const {
    const xkb_keycode_t first = xkb_keymap_min_keycode(Data->Keymap);
    const xkb_keycode_t last = xkb_keymap_max_keycode(Data->Keymap);
    // Alone before with Shift before with AltGr: "1" is the digits' key, not
    // the keypad's, and "@" the key a person types it with.
    for (int level = 0; level < LevelCount; ++level) {
        for (xkb_keycode_t keycode = first; keycode <= last; ++keycode) {
            const quint16 code = CodeOfXkbKeycode(keycode);
            // A level that gives what the level below gives is not its own.
            if (code && KeysymAtLevel(keycode, level) == keysym &&
                (level < 2 || KeysymAtLevel(keycode, level - 2) != keysym))
                return TPlace{code, ModifiersOfLevel(level)};
        }
    }
    return std::nullopt;
}

std::optional<TKeyboardLayout::TDeadPair> TKeyboardLayout::DeadPairOf(quint32 keysym) const {
    const QString wanted = TextOfKeysym(keysym);
    if (wanted.isEmpty())
        return std::nullopt;
    const xkb_keycode_t first = xkb_keymap_min_keycode(Data->Keymap);
    const xkb_keycode_t last = xkb_keymap_max_keycode(Data->Keymap);
    for (xkb_keycode_t dead = first; dead <= last; ++dead) {
        const quint16 deadCode = CodeOfXkbKeycode(dead);
        for (const bool deadShift : {false, true}) {
            const xkb_keysym_t accent = KeysymAt(dead, deadShift);
            if (!deadCode || !IsDeadKeysym(accent))
                continue;
            for (const bool shift : {false, true}) {
                for (xkb_keycode_t keycode = first; keycode <= last; ++keycode) {
                    const quint16 code = CodeOfXkbKeycode(keycode);
                    if (code && Compose(accent, KeysymAt(keycode, shift)) == wanted)
                        return TDeadPair{{deadCode, ModifiersOfLevel(deadShift ? 1 : 0)},
                                         {code, ModifiersOfLevel(shift ? 1 : 0)}};
                }
            }
        }
    }
    return std::nullopt;
}

TXkbKeyResult ResolveXkbKey(const TKeyboardLayout& layout, quint32 keycode, quint32 keysym) {
    // AltGr, wherever it is (right Alt, or the keycode a typing tool holds it
    // on): the device holds right Alt for it.
    if (keysym == XKB_KEY_ISO_Level3_Shift ||
        (keysym == XKB_KEY_NoSymbol && layout.HasKeysymAt(keycode, XKB_KEY_ISO_Level3_Shift)))
        return {KeyCode::RightOption, {}, 0, {}, {}};
    const quint16 place = CodeOfXkbKeycode(keycode);
    if (keysym == XKB_KEY_NoSymbol)
        return {place, {}, 0, {}, {}};
    if (place && layout.HasKeysymAt(keycode, keysym))
        return {place, layout.LevelModifiersAt(keycode, keysym), 0, {}, {}};
    return ResolveXkbKeysym(layout, keysym);
}

TXkbKeyResult ResolveXkbKeysym(const TKeyboardLayout& layout, quint32 keysym) {
    if (const auto at = layout.PlaceOf(keysym))
        return {at->Code, at->Modifiers, 0, {}, {}};
    if (const auto pair = layout.DeadPairOf(keysym))
        return {
            pair->Letter.Code, pair->Letter.Modifiers, pair->Dead.Code, pair->Dead.Modifiers, {}};
    // A key of the keyboard's own keymap that the layout has nowhere: the
    // place it came on is another key's.
    return {0, {}, 0, {}, TextOfKeysym(keysym)};
}

bool IsComposeKeysym(quint32 keysym) {
    return keysym == XKB_KEY_Multi_key;
}

TComposeSequence::TComposeSequence(const TKeyboardLayout& layout) {
    if (xkb_compose_table* table = layout.ComposeTable()) {
        State = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
        if (State)
            xkb_compose_state_feed(State, XKB_KEY_Multi_key);
    }
}

TComposeSequence::~TComposeSequence() {
    xkb_compose_state_unref(State);
}

TComposeSequence::TStep TComposeSequence::Feed(quint32 keysym) {
    if (!State)
        return TStep::Cancelled;
    if (xkb_compose_state_feed(State, keysym) == XKB_COMPOSE_FEED_IGNORED)
        return TStep::Composing;
    switch (xkb_compose_state_get_status(State)) {
    case XKB_COMPOSE_COMPOSING: return TStep::Composing;
    case XKB_COMPOSE_COMPOSED: {
        Result = xkb_compose_state_get_one_sym(State);
        char text[64];
        if (xkb_compose_state_get_utf8(State, text, sizeof text) > 0)
            ResultText = QString::fromUtf8(text);
        // A rule that makes text of several characters has no one keysym.
        if (Result == XKB_KEY_NoSymbol && ResultText.size() == 1)
            Result = xkb_utf32_to_keysym(ResultText.at(0).unicode());
        return TStep::Composed;
    }
    case XKB_COMPOSE_NOTHING:
    case XKB_COMPOSE_CANCELLED: break;
    }
    return TStep::Cancelled;
}
