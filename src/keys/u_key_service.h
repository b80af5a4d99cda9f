#pragma once

#include "keys/u_inputs.h"
#include "keys/u_key_codes.h"
#include "keys/u_keys.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class TKeyboardLayout;

// Modifier keys held down, in the order in which they went down (each code
// once): what an entry made now is made with.
class TModifierState {
public:
    void Down(quint16 code) { Keys.Add(code); }
    void Up(quint16 code) { Keys.Remove(code); }
    void Clear() { Keys = {}; }
    int Count() const { return Keys.Count(); }
    const TModifiers& Held() const { return Keys; }

private:
    TModifiers Keys;
};

// One action as a screen reader says it ("F5 key", "capital Z"), and the
// stretch of the display text that shows it (its words empty when made
// for nobody to hear).
struct TSpokenItem {
    qint32 Start;
    qint32 End;
    QString Words;
};

// What an input's macro box shows: the text, and the stretches drawn in red;
// and what is said of it, action by action.
struct TDisplayText {
    QString Text;
    TPedalsPos Ranges;
    std::vector<TSpokenItem> Spoken;
    // Where the text of each entry shown begins: that of the action it is
    // part of (a double click's three entries begin where it does). Built
    // only where asked for.
    std::vector<qint32> EntryStarts;
    qsizetype HiddenEntries = 0; // entries left out when the text was cut short
};

// How a double click (left click, 125 ms, left click) is shown, in braces;
// and the mark after a key held until the input is released.
inline constexpr QStringView DoubleClickShown = u"lmouse-dblclick";
inline constexpr QStringView HeldShown = u"+{ }";

// No more than this many characters of a macro are laid out in a box,
// whatever its length: several times what a box shows at its largest.
inline constexpr qsizetype BoxTextLength = 20000;

// Whose names the keys are shown by: the Mac keyboard's ("cmd", "opt",
// "delete" for Backspace) or those printed on PC keyboards ("win", "alt",
// "backspace"). The macro text's tokens are the same for both.
enum class TKeyNames { Mac, PC };

// The running platform's names, unless set otherwise (so that either can be
// shown on one machine).
TKeyNames DefaultKeyNames();
void SetDefaultKeyNames(TKeyNames names);

// The key vocabulary and the conversions between key lists and their texts.
// It holds no configuration: the lists are the configuration document's, an
// edit's state is the edit session's.
class TKeyService {
public:
    explicit TKeyService(TKeyNames names = DefaultKeyNames());
    TKeyService(const TKeyService&) = delete;
    TKeyService& operator=(const TKeyService&) = delete;

    TKeyNames Names() const { return KeyNames; }
    // The vocabulary, in the names of the keyboard chosen.
    const std::vector<TKeyRow>& KeyTable() const { return Table; }
    // What an entry's key is called (never none: entries are of the table).
    const TKeyRow& Row(const TKey& entry) const;

    // Character keys are shown as the layout types them at their places; with
    // none, as the US keyboard prints them. The entries of key lists keep the
    // table's own names whatever the layout: only what is shown follows it.
    void SetLayout(std::shared_ptr<const TKeyboardLayout> layout);
    const TKeyboardLayout* Layout() const { return KeyLayout.get(); }
    // An entry's key as it is shown: a character key named and typing as the
    // layout has it, any other key as the table has it.
    const TKeyRow& Shown(const TKey& entry) const;
    // The place of the key that types a letter key's letter on the layout:
    // the shortcuts of the special-actions menu ("Undo" is the key that types
    // "z") are the letters', wherever the layout has them.
    quint16 PlaceOfLetter(quint16 code) const;

    // Lookups give the table's row, the first that matches.
    const TKeyRow* FindKeyByCode(quint16 code) const;
    const TKeyRow* FindKeyByToken(QStringView token) const; // ignores letter case

    // What modifiers are called as part of a shortcut's name ("ctrl+").
    QString ModifierPrefix(const TModifiers& modifiers) const;
    // What an entry held with AltGr (right Alt, and Shift) types on the
    // layout; empty when it types nothing of its own there.
    QString AltGrText(const TKey& entry) const;

    TPedalText KeyListToMacroText(const TKeyList& list) const;
    // Reads with modifier state of its own: an edit in progress keeps its own.
    void LoadKeyList(TKeyList& list, const TPedalText& rec) const;
    TDisplayText KeyListToDisplayText(const TKeyList& list) const;
    // What is built of each action beside the text: its words, or only
    // where it shows (nobody is there to hear them; the keys that move by
    // action still go by it), or nothing (a text only printed).
    enum class TActions { Words, Places, None };
    // The same, with no entry begun past maxLength characters: a box shows
    // no more than a person can read, however long the macro.
    TDisplayText KeyListToDisplayText(const TKeyList& list, qsizetype maxLength,
                                      TActions actions = TActions::Words) const;

    // A display text built entry by entry: entries added at the end of a list
    // add their text without the rest being built again.
    struct TDisplayBuilder {
        TDisplayText Display;
        qsizetype Next = 0; // entries done
        qsizetype DoubleClickStart = -1;
        bool Words = true;   // what is said of each action is built too
        bool Places = true;  // and, with words or without, where it shows
        bool Starts = false; // and where each entry's text begins
    };
    // Adds the entries of list from builder.Next on (past a cut, counts them).
    // False, changing nothing, when they would change what is built already
    // (they complete a double click, or the list got shorter): build it
    // afresh.
    bool ExtendDisplay(const TKeyList& list, TDisplayBuilder& builder, qsizetype maxLength) const;

private:
    static bool IsDigitKey(quint16 code);
    static bool IsLetterKey(quint16 code);
    void BuildKeyTable();
    void UsePcNames();
    struct TMacroItem;
    std::optional<TMacroItem> ReadMacroItem(QStringView text, qsizetype position) const;
    std::optional<qsizetype> HeldAcrossSeparator(const TMacroItem& press, QStringView text) const;
    void ParseMacroText(TKeyList& list, QStringView text) const;
    void ParseMacroItems(TKeyList& list, QStringView text) const;

    // A dead key at its level (alone, with Shift) starts the next key's
    // character: the accent's name ("acute"), or empty.
    QString DeadAccent(const TKey& entry) const;
    // Dead keys are named by their accents when one is first shown.
    void NameDeadKeys() const;

    std::vector<TKeyRow> Table;
    // The table as the layout shows it, row for row; its dead keys named
    // when first shown.
    mutable std::vector<TKeyRow> ShownTable;
    mutable bool DeadNamesPending = false;
    // What the keys type with AltGr, by code, with Shift in the top bit.
    QHash<quint32, QString> AltGrTexts;
    std::shared_ptr<const TKeyboardLayout> KeyLayout;
    // Dead keys of the layout by code, with Shift in the top bit.
    QHash<quint32, QString> DeadAccents;
    // The first row of each key code, and of each token in lower case.
    QHash<quint16, qsizetype> CodeIndex;
    QHash<QString, qsizetype> TokenIndex;
    TKeyNames KeyNames;
};
