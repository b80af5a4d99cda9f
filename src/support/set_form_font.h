#pragma once

#include <QString>

class QWidget;

// Sets one font face on a window and on every control it owns, keeping each
// font's size, style and colour. A face the system lacks falls back to a
// similar one: "Tahoma Bold" to Tahoma in bold, then to any sans-serif in bold.
void SetFormFont(QWidget* window, const QString& face);

// Makes the caption of every label and button of a window fit its box, by
// making its font smaller where needed: positions are fixed in pixels, and a
// face that stands in for a missing one may be wider than the one intended.
void ShrinkCaptionsToFit(QWidget* window);
