/*
 * Builds a key entry from its parts and compares two entries field by field, which is also what
 * the equality of TKeyList rests on.
 */
#include "keys/u_keys.h"

// An empty Token falls back to the display name. Inside the initializers the names mean the
// parameters, not the members, so the order of the fields does not matter.
TKey::TKey(quint16 KeyCode, const QString& DisplayName, const QString& Token,
           const QString& UnshiftedChar, const QString& ShiftedChar, bool IsCharacter,
           bool HasShiftedChar, const QString& Modifiers, bool Holdable, bool DifferentPressRelease)
    : DisplayName(DisplayName), Token(Token.isEmpty() ? DisplayName : Token),
      ShiftedChar(ShiftedChar), UnshiftedChar(UnshiftedChar), Modifiers(Modifiers),
      KeyCode(KeyCode), HasShiftedChar(HasShiftedChar), Holdable(Holdable),
      DifferentPressRelease(DifferentPressRelease), IsCharacter(IsCharacter) {}

bool TKey::operator==(const TKey& other) const {
    return KeyCode == other.KeyCode && DisplayName == other.DisplayName && Token == other.Token &&
           ShiftedChar == other.ShiftedChar && UnshiftedChar == other.UnshiftedChar &&
           Modifiers == other.Modifiers && Holdable == other.Holdable &&
           DifferentPressRelease == other.DifferentPressRelease;
}
