#pragma once

#include <QString>
#include <Qt>

#include <optional>

// The commands of an edit that have a key of their own while an input is
// edited, when every other key goes into the macro. They are chords of
// Control, Alt and Shift with a letter: a pedal macro hardly needs three
// modifiers at once, and desktops bind none of these (they take Super, and
// Control+Alt with Delete, Backspace, Escape, the arrows and the function
// keys). The insertion point moves with the same three and the arrows, Home
// and End, as the text caret moves with the keys alone.
enum class TEditingCommand {
    Done,
    Cancel,
    Backspace,
    Clear,
    Single,
    Macro,
    SpecialActions,
    // Says the whole recording, since every other key is recorded.
    ReadBack,
    // Takes the next key into the macro as typed, even one of these chords.
    TypeNextKey,
    PointLeft,
    PointRight,
    PointStart,
    PointEnd,
};

QKeyCombination EditingChord(TEditingCommand command);
// The chord as it is written and said: "Ctrl+Alt+Shift+D".
QString EditingChordText(TEditingCommand command);

// The command whose chord this is, if any.
std::optional<TEditingCommand> EditingCommandOf(QKeyCombination key);
