#pragma once

#include "keys/u_key_service.h"

#include <QString>
#include <QtGlobal>

#include <span>
#include <vector>

// The rows of the special-actions menu, in menu order.
enum class TRowKind { Separator, Header, Action };

// What a row does to the input's mode before its action.
enum class TModeChange { None, ToMacro, ToSingle, Keep };

// How a row's entries are added.
enum class TRowEffect {
    Key,                   // its code, with its letters or the held ones
    DoubleClick,           // left click, 125 ms, left click
    DifferentPressRelease, // marks the last entry, or adds the separator
    Delay,                 // a delay of the length asked for
};

struct TSpecialAction {
    TRowKind Kind;
    const char* Caption;
    const char* Name;
    TModeChange Mode = TModeChange::None;
    quint16 Code = 0;
    const char* Letters = ""; // nullptr: the modifiers held when the row is chosen
    TRowEffect Effect = TRowEffect::Key;
};

std::span<const TSpecialAction> SpecialActions();

// The switch waits in steps of 125 ms (its {d125}), the longest delay asked
// for at once being a minute.
inline constexpr int DelayStep = 125;
inline constexpr int LongestDelay = 60000;
// A length in milliseconds as the switch can wait it: the nearest step,
// within one step and the longest.
int RoundedDelay(int milliseconds);
// The entries that wait it: {d500} as often as it goes, then {d125}s.
std::vector<quint16> DelayCodes(int milliseconds);

// A row's caption as the keyboard's names have it: "Cmd + Tab" is "Win + Tab"
// on a PC.
const char* SpecialActionCaption(const TSpecialAction& row, TKeyNames names);

// The caption as the menu shows it ("Different Press & Release").
QString SpecialActionShown(const TSpecialAction& row, TKeyNames names);
// The first action row from index from on, round to the start, whose shown
// caption holds the text, in any case; -1 when none does.
qsizetype FindSpecialAction(QStringView text, qsizetype from, TKeyNames names);

// Where a row stands in the menu for someone who hears it: its group's
// heading in words ("Mouse actions"), and its place among the group's rows.
struct TRowPlace {
    QString Group;
    qsizetype Position = 0; // from 1
    qsizetype Count = 0;
};
TRowPlace SpecialActionPlace(qsizetype index);
