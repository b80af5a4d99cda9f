#include "keys/u_keyboard_layout.h"

#include "keys/u_xkb_keys.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <QByteArray>
#include <QtGlobal>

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
    xkb_state* Plain = nullptr;
    xkb_state* Shifted = nullptr;
    xkb_compose_table* Compose = nullptr;
    quint32 Group = 0;

    ~TData() {
        xkb_compose_table_unref(Compose);
        xkb_state_unref(Shifted);
        xkb_state_unref(Plain);
        xkb_keymap_unref(Keymap);
    }
};

TKeyboardLayout::TKeyboardLayout(std::unique_ptr<TData> data, const QString& name)
    : Data(std::move(data)), LayoutName(name) {}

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
    data->Plain = xkb_state_new(keymap);
    data->Shifted = xkb_state_new(keymap);
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    if (!data->Plain || !data->Shifted || shift == XKB_MOD_INVALID)
        return {};
    xkb_state_update_mask(data->Plain, 0, 0, 0, 0, 0, group);
    xkb_state_update_mask(data->Shifted, 1u << shift, 0, 0, 0, 0, group);
    data->Compose = NewComposeTable(data->Context.get());
    return std::shared_ptr<const TKeyboardLayout>(new TKeyboardLayout(std::move(data), shownName));
}

std::shared_ptr<const TKeyboardLayout> TKeyboardLayout::InGroup(quint32 group) const {
    return FromKeymap(xkb_keymap_ref(Data->Keymap), QString(), group);
}

quint32 TKeyboardLayout::Group() const {
    return Data->Group;
}

quint32 TKeyboardLayout::KeysymAt(quint32 keycode, bool shift) const {
    return xkb_state_key_get_one_sym(shift ? Data->Shifted : Data->Plain, keycode);
}

quint32 TKeyboardLayout::Keysym(quint16 code, bool shift) const {
    const xkb_keycode_t keycode = XkbKeycodeOf(code);
    return keycode ? KeysymAt(keycode, shift) : XKB_KEY_NoSymbol;
}

// What two keysyms compose to; empty when nothing.
QString TKeyboardLayout::Compose(quint32 first, quint32 second) const {
    if (!Data->Compose)
        return {};
    xkb_compose_state* state = xkb_compose_state_new(Data->Compose, XKB_COMPOSE_STATE_NO_FLAGS);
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
    return {accent.isEmpty() ? Compose(keysym, XKB_KEY_space) : accent, true};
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
    const xkb_layout_index_t group = xkb_state_key_get_layout(Data->Plain, keycode);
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
    // Alone before with Shift: "1" is the digits' key, not the keypad's.
    for (const bool shift : {false, true}) {
        for (xkb_keycode_t keycode = first; keycode <= last; ++keycode) {
            const quint16 code = CodeOfXkbKeycode(keycode);
            if (code && KeysymAt(keycode, shift) == keysym)
                return TPlace{code, shift};
        }
    }
    return std::nullopt;
}

std::optional<TKeyboardLayout::TPlace> TKeyboardLayout::PlaceWithAltGr(quint32 keysym) const {
    // AltGr is the third level's shift, which xkeyboard-config puts on Mod5.
    const xkb_mod_index_t altGr = xkb_keymap_mod_get_index(Data->Keymap, "Mod5");
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(Data->Keymap, XKB_MOD_NAME_SHIFT);
    if (altGr == XKB_MOD_INVALID || shift == XKB_MOD_INVALID)
        return std::nullopt;
    const xkb_keycode_t first = xkb_keymap_min_keycode(Data->Keymap);
    const xkb_keycode_t last = xkb_keymap_max_keycode(Data->Keymap);
    for (const bool withShift : {false, true}) {
        xkb_state* state = xkb_state_new(Data->Keymap);
        if (!state)
            return std::nullopt;
        xkb_state_update_mask(state, (1u << altGr) | (withShift ? 1u << shift : 0u), 0, 0, 0, 0, 0);
        std::optional<TPlace> found;
        for (xkb_keycode_t keycode = first; keycode <= last && !found; ++keycode) {
            const quint16 code = CodeOfXkbKeycode(keycode);
            // Only where AltGr makes a difference: not a key that gives the
            // same alone.
            if (code && xkb_state_key_get_one_sym(state, keycode) == keysym &&
                KeysymAt(keycode, withShift) != keysym)
                found = TPlace{code, withShift};
        }
        xkb_state_unref(state);
        if (found)
            return found;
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
                        return TDeadPair{{deadCode, deadShift}, {code, shift}};
                }
            }
        }
    }
    return std::nullopt;
}

TXkbKeyResult ResolveXkbKey(const TKeyboardLayout& layout, quint32 keycode, quint32 keysym) {
    const quint16 place = CodeOfXkbKeycode(keycode);
    if (keysym == XKB_KEY_NoSymbol || layout.HasKeysymAt(keycode, keysym))
        return {place, false, 0, false, {}};
    if (const auto at = layout.PlaceOf(keysym))
        return {at->Code, at->Shift, 0, false, {}};
    if (const auto pair = layout.DeadPairOf(keysym))
        return {pair->Letter.Code, pair->Letter.Shift, pair->Dead.Code, pair->Dead.Shift, {}};
    // A key of the keyboard's own keymap that the layout has nowhere: the
    // place it came on is another key's.
    return {0, false, 0, false, TextOfKeysym(keysym)};
}
