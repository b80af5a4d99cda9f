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

// Tells a screen reader that box's words read changed at the offset from:
// the words from there to to are new, and removed, the actions read there
// before, went (followed by more that stayed: beforeKept). Only while one
// listens, and only the part that changed.
void TellWordsChanged(TMacroBox* box, int from, int to,
                      std::span<const TMacroBox::TReadAction> removed, bool beforeKept);
