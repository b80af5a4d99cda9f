#pragma once

#include <QStringView>

#include <optional>

// One "{...}" item of a macro text: a tap "{x}", a press "{-x}" or a release
// "{+x}" of the key named x. The reader and the check of a hand-edited file
// both take items from here, so that they agree on where an item begins and
// ends.
struct TMacroItemText {
    qsizetype Start = 0;  // its "{"
    qsizetype End = 0;    // just after its "}", or the text's end when it has none
    bool Closed = false;  // it has its "}"
    bool Press = false;   // "-" before the name
    bool Release = false; // "+" before the name
    QStringView Item;     // from its "{" to End
    QStringView Body;     // the name: after the mark, before the "}"
};

// The item at the first "{" from position on; none when no "{" is left.
std::optional<TMacroItemText> FindMacroItem(QStringView text, qsizetype position);
