#pragma once

#include "app/macro_box.h"

#include <QString>

#include <span>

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
