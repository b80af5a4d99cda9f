#include "keys/u_keys.h"

static_assert(sizeof(TKey) == 48);

#include <QHashFunctions>

#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif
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

bool TKey::operator==(const TKey& other) const {
    return KeyCode == other.KeyCode && DisplayName == other.DisplayName && Token == other.Token &&
           ShiftedChar == other.ShiftedChar && UnshiftedChar == other.UnshiftedChar &&
           Modifiers == other.Modifiers && Holdable == other.Holdable &&
           DifferentPressRelease == other.DifferentPressRelease;
}

void TKeyList::Reserve(qsizetype count) {
    Entries.reserve(size_t(count));
#if defined(__linux__)
    // A macro of millions of entries takes hundreds of megabytes; in large
    // pages the kernel maps it hundreds of times faster than page by page.
    constexpr size_t LargePage = size_t(2) << 20;
    const size_t bytes = Entries.capacity() * sizeof(TKey);
    if (bytes >= 16 * LargePage) {
        const auto start =
            (reinterpret_cast<quintptr>(Entries.data()) + LargePage - 1) & ~quintptr(LargePage - 1);
        const auto end =
            (reinterpret_cast<quintptr>(Entries.data()) + bytes) & ~quintptr(LargePage - 1);
        if (end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#endif
}
