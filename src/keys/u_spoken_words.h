#pragma once

#include "keys/u_key_service.h"

#include <QString>
#include <QStringView>

// The words a screen reader is given for what the eye reads in the macro
// notation: a special key must not sound like the same characters typed.

// A typed character: "a", "capital Z", "7", "exclamation mark", "space".
QString SpokenCharacter(QStringView character);
// A length of time in seconds, as shown ("1.125 s", a no-break space) and as said ("delay
// 1.125 seconds").
QString DelayShown(int milliseconds);
QString SpokenDelay(int milliseconds);

// A key or an action by its name: "F5 key", "Return key", "left mouse
// click", "delay 125 milliseconds". Keyboard keys end in "key".
QString SpokenKey(const TKeyRow& key, TKeyNames names);

// A key pressed with modifiers, by the modifiers held: "Control+Shift+C",
// "Windows+Tab" ("Command+Tab" on a Mac), "AltGr+Q".
QString SpokenShortcut(const TKeyRow& key, const TModifiers& modifiers, TKeyNames names);

// Modifiers by their names: "Control", "Control and Shift", "AltGr".
QString SpokenModifiers(const TModifiers& modifiers, TKeyNames names);

// Said after an entry held until the input is released.
inline constexpr QStringView HeldUntilRelease = u"held until release";

// What a box says of its whole macro in one breath: "no action", the
// actions themselves when they are few, else their count and the first of
// them, in at most about SummaryLength characters: about nine seconds of
// speech, heard at every visit to its button.
inline constexpr qsizetype SummaryLength = 100;
QString SpokenSummary(const TDisplayText& display, qsizetype entries);

// "1,972 more": how many actions a text leaves out, as every such text
// counts them.
QString HowManyMore(qsizetype count);

// What a box shows and says for the actions it leaves out: " … 1,972 more
// actions not shown", "and 1,972 more actions not shown".
QString HiddenActionsNote(qsizetype count);
QString HiddenActionsWords(qsizetype count);

// A text that quotes a file's items ("Line 1: [escpe] — ...", "would send
// {vol+}"), as the ear has it: an item that names a key in its words
// ("Volume Up key"), an input's tag by the input ("left pedal tag"), any
// other by its name in quotes ("“escpe”").
QString SpokenItems(const TKeyService& keys, const QString& text);

// What one action is said as alone ("Volume Up key"); empty for none.
QString SpokenActionWords(const TKeyService& keys, const TKey& key);

// The mode of a list as it is said: "single action mode", "macro mode,
// several actions".
QString ModeWords(bool macro);

// What a change of a list did, in words: the actions added, or "removed"
// and those taken away, or "cleared" when cleared emptied it; empty when it
// changed nothing that is heard.
QString ChangeWords(const std::vector<TSpokenItem>& was, const std::vector<TSpokenItem>& now,
                    bool cleared);
