#pragma once

#include "app/macro_box.h"

#include <QString>

#include <span>

// What assistive technology (screen readers, voice control) is told about the
// main window beyond what Qt tells by itself: the window as a frame; the
// toggle buttons (Configure, Single, Macro) with a Press action that does
// what a click does, and their keys; and the macro boxes' text in words
// ("a, F5 key, space"), where the eye reads the notation ("a{F5} "), so that
// a special key is never heard as the same characters typed.
void InstallAccessibleInterfaces();

class QWidget;

// Says words through a control that has the keyboard focus: a screen reader
// speaks a change of the focused control's description, where it passes over
// text added to a read-only box. Said again when the words are the same.
void Announce(QWidget* control, const QString& words);
// Says words over window, whatever has the focus (a menu open over it).
void AnnounceOver(QWidget* window, const QString& words);

// Tells a screen reader that box's words read changed from the offset from
// on: removed, the actions read there before (none when only added to).
// Only while one listens, and only the part that changed.
void TellWordsChanged(TMacroBox* box, int from, std::span<const TMacroBox::TReadAction> removed);
