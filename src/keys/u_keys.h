#pragma once

#include "config/u_const.h"

#include <QString>
#include <QStringView>

#include <array>
#include <vector>

// A text held by keys. Keys are copied all the time (every macro entry is a
// copy of a table row, and macros may hold many thousands), so each distinct
// text is kept once for the life of the program and a key holds a pointer to
// it: copying is free, comparing is comparing pointers, and a key stays small.
class TKeyText {
public:
    TKeyText();
    TKeyText(const QString& text); // NOLINT: texts convert freely, as a QString would
    TKeyText(const char16_t* text) : TKeyText(QString::fromUtf16(text)) {}

    const QString& operator*() const { return *Text; }
    const QString* operator->() const { return Text; }
    operator const QString&() const { return *Text; } // NOLINT
    QStringView View() const { return *Text; }
    qsizetype size() const { return Text->size(); }
    bool isEmpty() const { return Text->isEmpty(); }

    friend bool operator==(TKeyText a, TKeyText b) { return a.Text == b.Text; }
    friend bool operator==(TKeyText a, const QString& b) { return *a.Text == b; }

private:
    const QString* Text;
};

// One entry of the key vocabulary: a keyboard or media key, a mouse click, an
// output speed, a delay or the press/release separator.
class TKey {
public:
    TKey(quint16 KeyCode, TKeyText DisplayName, TKeyText Token, TKeyText UnshiftedChar,
         TKeyText ShiftedChar, bool IsCharacter, bool HasShiftedChar, TKeyText Modifiers,
         bool Holdable, bool DifferentPressRelease);

    // The texts come first so that the flags pack behind the key code: a key
    // is 48 bytes, and long macros are read and written at memory speed.
    TKeyText DisplayName;
    TKeyText Token; // the word for the key in the macro text
    TKeyText ShiftedChar;
    TKeyText UnshiftedChar;
    TKeyText Modifiers; // letters held when the entry was made, e.g. "C,S"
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
    bool IsMacro = false; // several actions (braces) rather than one (brackets)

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
    void Reserve(qsizetype count);

    // The entries, their order, their letters and marks, and IsMacro count.
    bool operator==(const TKeyList& other) const = default;

    TKey& Last() { return Entries.back(); }

    auto begin() const { return Entries.begin(); }
    auto end() const { return Entries.end(); }

private:
    std::vector<TKey> Entries;
};

// The key lists of the seven inputs, in TPedalInput order from lpedal.
using TInputLists = std::array<TKeyList, PedalInputCount>;
