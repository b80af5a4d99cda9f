#pragma once

#include "keys/u_inputs.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

// A stretch of display text drawn in red, in UTF-16 units, end exclusive.
struct TPedalPos {
    qint32 StartPos = 0;
    qint32 EndPos = 0;

    bool operator==(const TPedalPos&) const = default;
};
using TPedalsPos = QList<TPedalPos>;

// One row of the key vocabulary: a keyboard or media key, a mouse click, an
// output speed, a delay or the press/release separator, with its names.
struct TKeyRow {
    quint16 KeyCode = 0;
    QString DisplayName;
    QString Token; // the word for the key in the macro text
    QString ShiftedChar;
    QString UnshiftedChar;
    bool HasShiftedChar = false;
    bool Holdable = true;
    bool IsCharacter = false;
};

// The vocabulary's rows in their order, as the Mac's keyboard names them;
// the same for every key service.
const std::vector<TKeyRow>& KeyVocabulary();
// The first row with that code; none when no row has it.
const TKeyRow* VocabularyRow(quint16 code);

// The modifier keys an entry was made with, in the order in which they went
// down, each once: Shift, Control, Alt (Option), Windows (Command), and the
// keys of one side only (left Shift ... right Alt, AltGr). Written as letters:
// "S", "C", "A", "W", "R" for right Alt (AltGr), and "LS", "RS", "LC", "RC",
// "LA" for the other one-sided keys, joined by commas in order ("C,S").
// Small enough for a macro of millions of entries.
class TModifiers {
public:
    static constexpr int Capacity = 10;

    // From the letters; others are left out.
    static TModifiers FromLetters(QStringView letters);
    QString Letters() const;

    bool IsEmpty() const { return Packed[0] == 0; }
    int Count() const;
    // The key code of the one at a place, from 0.
    quint16 At(int index) const;
    bool Contains(quint16 code) const;
    // Adds a modifier key by its code (Command's right key is its left one)
    // unless held already; false for a code that is no modifier.
    bool Add(quint16 code);
    void Remove(quint16 code);
    // Shift alone, the file's "{-shift}" around the key.
    bool IsShiftOnly() const;

    bool operator==(const TModifiers&) const = default;

private:
    void Set(int index, quint8 kind);
    quint8 KindAt(int index) const;
    std::array<quint8, (Capacity + 1) / 2> Packed{}; // a kind in each half, 0 ends them
};

// One entry of a key list: a key of the vocabulary by its code, the
// modifiers held when it was made, and whether it goes down when the input is
// pressed and up when it is released. What it is called comes from the
// vocabulary, so that an entry takes a few bytes.
class TKey {
public:
    TKey() = default;
    explicit TKey(quint16 code, TModifiers modifiers = {}, bool differentPressRelease = false)
        : KeyCode(code), DifferentPressRelease(differentPressRelease), Modifiers(modifiers) {}

    quint16 KeyCode = 0;
    bool DifferentPressRelease = false;
    TModifiers Modifiers;

    // The vocabulary's: the word in the macro text, and whether it can be held.
    const QString& Token() const;
    bool Holdable() const;

    bool operator==(const TKey&) const = default;
};

// An ordered list of entries; a copy copies every entry, so no entry is ever
// shared between two lists.
class TKeyList {
public:
    // Several actions (braces) rather than one (brackets).
    bool IsMacro() const { return Macro; }
    void SetMacro(bool macro) { Macro = macro; }

    qsizetype Add(const TKey& key) {
        Entries.push_back(key);
        return Count() - 1;
    }
    void Insert(qsizetype index, const TKey& key) { Entries.insert(Entries.begin() + index, key); }
    void Remove(qsizetype index) { Entries.erase(Entries.begin() + index); }

    const TKey& Items(qsizetype index) const { return Entries[size_t(index)]; }
    TKey& Items(qsizetype index) { return Entries[size_t(index)]; }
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
