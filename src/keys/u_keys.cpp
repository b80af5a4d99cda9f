#include "keys/u_keys.h"

TKey::TKey(quint16 KeyCode, const QString& DisplayName, const QString& Token,
           const QString& UnshiftedChar, const QString& ShiftedChar, bool IsCharacter,
           bool HasShiftedChar, const QString& Modifiers, bool Holdable, bool DifferentPressRelease)
    : KeyCode(KeyCode), DisplayName(DisplayName), Token(Token.isEmpty() ? DisplayName : Token),
      ShiftedChar(ShiftedChar), HasShiftedChar(HasShiftedChar), UnshiftedChar(UnshiftedChar),
      Modifiers(Modifiers), Holdable(Holdable), DifferentPressRelease(DifferentPressRelease),
      IsCharacter(IsCharacter) {}

bool TKey::Equals(const TKey* other) const {
    return other && KeyCode == other->KeyCode && DisplayName == other->DisplayName &&
           Token == other->Token && ShiftedChar == other->ShiftedChar &&
           UnshiftedChar == other->UnshiftedChar && Modifiers == other->Modifiers &&
           Holdable == other->Holdable && DifferentPressRelease == other->DifferentPressRelease;
}

qsizetype TKeyList::Add(TKey key) {
    Entries.push_back(std::move(key));
    return Count() - 1;
}

qsizetype TKeyList::Remove(const TKey* key) {
    for (auto it = Entries.begin(); it != Entries.end(); ++it) {
        if (&*it == key) {
            const qsizetype index = it - Entries.begin();
            Entries.erase(it);
            return index;
        }
    }
    return -1;
}

void TKeyList::Assign(const TKeyList* source) {
    if (!source || source == this)
        return;
    IsMacro = source->IsMacro;
    Entries = source->Entries;
}

bool TKeyList::Equals(const TKeyList* other) const {
    if (!other || IsMacro != other->IsMacro || Count() != other->Count())
        return false;
    for (qsizetype i = 0; i < Count(); ++i) {
        if (!Entries[i].Equals(&other->Entries[i]))
            return false;
    }
    return true;
}
