#include "keys/u_keys.h"

static_assert(sizeof(TKey) == 48);

#include <QHashFunctions>

#include <mutex>
#include <unordered_set>

namespace {

struct TTextHash {
    size_t operator()(const QString& text) const { return qHash(text); }
};

// Node-based, so the texts never move once stored.
std::unordered_set<QString, TTextHash>& TextPool() {
    static std::unordered_set<QString, TTextHash> pool;
    return pool;
}

const QString* Intern(const QString& text) {
    static std::mutex guard;
    const std::lock_guard lock(guard);
    return &*TextPool().insert(text).first;
}

} // namespace

TKeyText::TKeyText() {
    static const QString* const empty = Intern(QString());
    Text = empty;
}

TKeyText::TKeyText(const QString& text) : Text(Intern(text)) {}

TKey::TKey(quint16 KeyCode, TKeyText DisplayName, TKeyText Token, TKeyText UnshiftedChar,
           TKeyText ShiftedChar, bool IsCharacter, bool HasShiftedChar, TKeyText Modifiers,
           bool Holdable, bool DifferentPressRelease)
    : DisplayName(DisplayName), Token(Token.isEmpty() ? DisplayName : Token),
      ShiftedChar(ShiftedChar), UnshiftedChar(UnshiftedChar), Modifiers(Modifiers),
      KeyCode(KeyCode), HasShiftedChar(HasShiftedChar), Holdable(Holdable),
      DifferentPressRelease(DifferentPressRelease), IsCharacter(IsCharacter) {}

bool TKey::Equals(const TKey* other) const {
    return other && KeyCode == other->KeyCode && DisplayName == other->DisplayName &&
           Token == other->Token && ShiftedChar == other->ShiftedChar &&
           UnshiftedChar == other->UnshiftedChar && Modifiers == other->Modifiers &&
           Holdable == other->Holdable && DifferentPressRelease == other->DifferentPressRelease;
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
