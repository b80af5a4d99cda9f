#pragma once

#include "app/macro_box.h"

#include <QString>

#include <span>

class QWidget;

// Says words to a screen reader over the window that holds over, whatever
// has the focus there (a menu open over it): a notice shown in the window's
// status bar, which Orca speaks as it is, without calling it a notification.
// Each message is a notice of its own, so that one equal to the one before is
// still said and a reader that reads it late finds its words unchanged.
void Announce(QWidget* over, const QString& words);

// Tells a screen reader that box's words read changed from the offset from
// on: removed, the actions read there before (none when only added to).
// Only while one listens, and only the part that changed.
void TellWordsChanged(TMacroBox* box, int from, std::span<const TMacroBox::TReadAction> removed);
