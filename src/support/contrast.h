#pragma once

#include <QColor>

// Text must stand out from what is behind it, for readers with low vision:
// at least 4.5:1 in the luminance contrast of the Web Content Accessibility
// Guidelines.
inline constexpr qreal ReadableContrast = 4.5;

qreal ContrastRatio(const QColor& a, const QColor& b);

// colour, as dark as it must be for that contrast against background, its
// hue kept; unchanged where it is dark enough already.
QColor DarkenedForContrast(const QColor& colour, const QColor& background,
                           qreal ratio = ReadableContrast);
