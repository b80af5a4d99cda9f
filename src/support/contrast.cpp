/*
 * Measures the contrast of two colours from their relative luminance, and darkens a colour step by
 * step until a wanted ratio is met.
 */
#include "support/contrast.h"

#include <QtMath>

namespace {

qreal Linear(qreal channel) {
    return channel <= 0.04045 ? channel / 12.92 : qPow((channel + 0.055) / 1.055, 2.4);
}

qreal Luminance(const QColor& colour) {
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
           0.0722 * Linear(colour.blueF());
}

} // namespace

qreal ContrastRatio(const QColor& a, const QColor& b) {
    const qreal la = Luminance(a);
    const qreal lb = Luminance(b);
    // The order of a and b does not matter; black on white gives 1.05 / 0.05 = 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor DarkenedForContrast(const QColor& colour, const QColor& background, qreal ratio) {
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
    colour.getHsl(&hue, &saturation, &lightness);
    QColor darker = colour;
    // Ends at lightness 0 even when the ratio is still not met.
    while (ContrastRatio(darker, background) < ratio && lightness > 0)
        darker = QColor::fromHsl(hue, saturation, --lightness).toRgb();
    return darker;
}
