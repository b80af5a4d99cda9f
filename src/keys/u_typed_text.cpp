#include "keys/u_typed_text.h"

#include "keys/u_key_codes.h"
#include "keys/u_keyboard_layout.h"

#include <xkbcommon/xkbcommon.h>

namespace {

TModifiers ShiftIf(bool shift) {
    return shift ? TModifiers::FromLetters(u"S") : TModifiers();
}

} // namespace

TTypedText KeysThatType(const TKeyboardLayout& layout, QStringView text) {
    TTypedText typed;
    typed.Keys.SetMacro(true);
    for (const char32_t character : text.toUcs4()) {
        // A line ends with Return, as it is typed; xkb would call it Linefeed.
        const xkb_keysym_t keysym =
            character == U'\n' ? xkb_keysym_t(XKB_KEY_Return) : xkb_utf32_to_keysym(character);
        if (const auto place = layout.PlaceOf(keysym)) {
            typed.Keys.Add(TKey(place->Code, ShiftIf(place->Shift)));
        } else if (const auto altGr = layout.PlaceWithAltGr(keysym)) {
            // The switch's right Alt is the computer's AltGr.
            typed.Keys.Add(
                TKey(altGr->Code, TModifiers::FromLetters(altGr->Shift ? u"R,S" : u"R")));
        } else if (const auto pair = layout.DeadPairOf(keysym)) {
            typed.Keys.Add(TKey(pair->Dead.Code, ShiftIf(pair->Dead.Shift)));
            typed.Keys.Add(TKey(pair->Letter.Code, ShiftIf(pair->Letter.Shift)));
        } else {
            typed.Untypable = QString::fromUcs4(&character, 1);
            typed.Keys.Clear();
            return typed;
        }
    }
    return typed;
}
