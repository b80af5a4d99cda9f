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
        if (const auto place = layout.PlaceOf(keysym)) {
            typed.Keys.Add(TKey(place->Code, place->Modifiers));
        } else if (const auto pair = layout.DeadPairOf(keysym)) {
            typed.Keys.Add(TKey(pair->Dead.Code, pair->Dead.Modifiers));
            typed.Keys.Add(TKey(pair->Letter.Code, pair->Letter.Modifiers));
        } else {
            typed.Untypable = QString::fromUcs4(&character, 1);
            typed.Keys.Clear();
            return typed;
        }
    }
    return typed;
}
