#pragma once

#include "keys/u_key_service.h"

#include <QString>
#include <QtGlobal>

#include <span>

// The rows of the special-actions menu, in menu order.
enum class TRowKind { Separator, Header, Action };

// What a row does to the input's mode before its action.
enum class TModeChange { None, ToMacro, ToSingle, Keep };

// How a row's entries are added.
enum class TRowEffect {
    Key,                   // its code, with its letters or the held ones
    DoubleClick,           // left click, 125 ms, left click
    DifferentPressRelease, // marks the last entry, or adds the separator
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

// A row's caption as the keyboard's names have it: "Cmd + Tab" is "Win + Tab"
// on a PC.
const char* SpecialActionCaption(const TSpecialAction& row, TKeyNames names);

// Where a row stands in the menu for someone who hears it: its group's
// heading in words ("Mouse actions"), and its place among the group's rows.
struct TRowPlace {
    QString Group;
    qsizetype Position = 0; // from 1
    qsizetype Count = 0;
};
TRowPlace SpecialActionPlace(qsizetype index);
