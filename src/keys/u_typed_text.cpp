#include "keys/u_typed_text.h"

#include "keys/u_keyboard_layout.h"

#include <xkbcommon/xkbcommon.h>

TTypedText KeysThatType(const TKeyboardLayout& layout, QStringView text) {
    TTypedText typed;
    typed.Keys.SetMacro(true);
    for (const char32_t character : text.toUcs4()) {
        // A line ends with Return, as it is typed; xkb would call it Linefeed.
        const xkb_keysym_t keysym =
            character == U'\n' ? xkb_keysym_t(XKB_KEY_Return) : xkb_utf32_to_keysym(character);
        // Alone, with Shift, with AltGr (the switch's right Alt is the
        // computer's AltGr), or a dead key and a letter.
        const TXkbKeyResult key = ResolveXkbKeysym(layout, keysym);
        if (!key.Code) {
            typed.Untypable = QString::fromUcs4(&character, 1);
            typed.Keys.Clear();
            return typed;
        }
        if (key.DeadCode)
            typed.Keys.Add(TKey(key.DeadCode, key.DeadModifiers));
        typed.Keys.Add(TKey(key.Code, key.Modifiers));
    }
    return typed;
}
