#pragma once

#include "keys/u_inputs.h"

#include <QList>
#include <QString>

#include <array>
#include <vector>

// A stretch of display text drawn in red, in UTF-16 units, end exclusive.
struct TPedalPos {
    qint32 StartPos = 0;
    qint32 EndPos = 0;

    bool operator==(const TPedalPos&) const = default;
};
using TPedalsPos = QList<TPedalPos>;

// One entry of the key vocabulary: a keyboard or media key, a mouse click, an
// output speed, a delay or the press/release separator.
class TKey {
public:
    TKey(quint16 KeyCode, const QString& DisplayName, const QString& Token,
         const QString& UnshiftedChar, const QString& ShiftedChar, bool IsCharacter,
         bool HasShiftedChar, const QString& Modifiers, bool Holdable, bool DifferentPressRelease);

    QString DisplayName;
    QString Token; // the word for the key in the macro text
    QString ShiftedChar;
    QString UnshiftedChar;
    QString Modifiers; // letters held when the entry was made, e.g. "C,S"
    quint16 KeyCode = 0;
    bool HasShiftedChar = false;
    bool Holdable = true;
    bool DifferentPressRelease = false;
    bool IsCharacter = false;

    // HasShiftedChar and IsCharacter take no part.
    bool operator==(const TKey& other) const;
};

// An ordered list that owns its entries; a copy copies every entry, so no
// entry is ever shared between two lists.
class TKeyList {
public:
    // Several actions (braces) rather than one (brackets).
    bool IsMacro() const { return Macro; }
    void SetMacro(bool macro) { Macro = macro; }

    qsizetype Add(const TKey& key) {
        Entries.push_back(key);
        return Count() - 1;
    }
    qsizetype Add(TKey&& key) {
        Entries.push_back(std::move(key));
        return Count() - 1;
    }
    void RemoveLast() { Entries.pop_back(); }

    const TKey& Items(qsizetype index) const { return Entries[index]; }
    TKey& Items(qsizetype index) { return Entries[index]; }
    qsizetype Count() const { return qsizetype(Entries.size()); }
    void Clear() { Entries.clear(); }
    void Reserve(qsizetype count) { Entries.reserve(size_t(count)); }

    // The entries, their order, their letters and marks, and IsMacro count.
    bool operator==(const TKeyList& other) const = default;

    TKey& Last() { return Entries.back(); }

    auto begin() const { return Entries.begin(); }
    auto end() const { return Entries.end(); }

private:
    std::vector<TKey> Entries;
    bool Macro = false;
};

// The key lists of the seven inputs, in TPedalInput order from lpedal.
using TInputLists = std::array<TKeyList, PedalInputCount>;
