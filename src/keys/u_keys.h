#pragma once

#include <QString>

#include <vector>

// One entry of the key vocabulary: a keyboard or media key, a mouse click, an
// output speed, a delay or the press/release separator.
class TKey {
public:
    TKey(quint16 KeyCode, const QString& DisplayName, const QString& Token,
         const QString& UnshiftedChar, const QString& ShiftedChar, bool IsCharacter,
         bool HasShiftedChar, const QString& Modifiers, bool Holdable, bool DifferentPressRelease);

    quint16 KeyCode = 0;
    QString DisplayName;
    QString Token; // the word for the key in the macro text
    QString ShiftedChar;
    bool HasShiftedChar = false;
    QString UnshiftedChar;
    QString Modifiers; // letters held when the entry was made, e.g. "C,S"
    bool Holdable = true;
    bool DifferentPressRelease = false;
    bool IsCharacter = false;

    TKey Clone() const { return *this; }
    // HasShiftedChar and IsCharacter take no part.
    bool Equals(const TKey* other) const;
};

// An ordered list that owns its entries; copying it clones every entry, so no
// entry is ever shared between two lists.
class TKeyList {
public:
    bool IsMacro = false; // several actions (braces) rather than one (brackets)

    qsizetype Add(TKey key);
    // Removes the entry at that address; returns the index it had, or -1.
    qsizetype Remove(const TKey* key);
    void RemoveLast() { Entries.pop_back(); }

    const TKey& Items(qsizetype index) const { return Entries[index]; }
    TKey& Items(qsizetype index) { return Entries[index]; }
    qsizetype Count() const { return qsizetype(Entries.size()); }
    void Clear() { Entries.clear(); }
    void Reserve(qsizetype count) { Entries.reserve(count); }

    void Assign(const TKeyList* source);
    bool Equals(const TKeyList* other) const;

    auto begin() const { return Entries.begin(); }
    auto end() const { return Entries.end(); }

private:
    std::vector<TKey> Entries;
};
