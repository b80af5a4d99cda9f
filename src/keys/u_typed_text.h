#pragma once

#include "keys/u_keys.h"

#include <QString>
#include <QStringView>

class TKeyboardLayout;

// The keys that type a text on a layout, as a macro: one entry for each key,
// with Shift where its character takes it, AltGr (the right Alt key) where
// only it types the character, and a dead key before the letter it accents. The switch sends
// places; the layout makes the characters.
struct TTypedText {
    TKeyList Keys;
    QString Untypable; // the first character no key of the layout types; empty when none
};
TTypedText KeysThatType(const TKeyboardLayout& layout, QStringView text);
