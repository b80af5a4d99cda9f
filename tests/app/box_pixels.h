#pragma once

// A box's text area as the screen shows it, against the same drawn whole:
// what repainting part of it after a change leaves must be what drawing it
// afresh gives.

#include <QBackingStore>
#include <QImage>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

// Its pixels in its window's backing store, as the updates so far left them.
inline QImage OnScreen(const QPlainTextEdit& box) {
    const auto* image = dynamic_cast<const QImage*>(box.window()->backingStore()->paintDevice());
    if (!image)
        return {};
    const QWidget* area = box.viewport();
    const qreal ratio = image->devicePixelRatio();
    return image->copy(QRect(area->mapTo(box.window(), QPoint()) * ratio, area->size() * ratio))
        .convertToFormat(QImage::Format_RGB32);
}

// The same drawn whole, afresh.
inline QImage DrawnAfresh(const QPlainTextEdit& box) {
    return box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the editing box's point shows in an image of its text area: the
// top left of each bar three pixels wide, in the text's colour from the top
// of a line to its bottom. A glyph's strokes are never that tall and solid.
inline QList<QPoint> PointBars(const QPlainTextEdit& box, const QImage& area) {
    const QRgb ink = box.viewport()->palette().color(QPalette::Text).rgb();
    const int lineHeight = box.cursorRect(QTextCursor(box.document())).height();
    QList<QPoint> bars;
    int solid = 0; // columns side by side, each with a run as tall as a line
    int top = -1;  // where the first of them has it
    for (int x = 0; x < area.width(); ++x) {
        int run = 0;
        int from = -1;
        for (int y = 0; y < area.height() && run < lineHeight; ++y) {
            run = area.pixel(x, y) == ink ? run + 1 : 0;
            from = y - run + 1;
        }
        if (run < lineHeight) {
            solid = 0;
            continue;
        }
        if (solid++ == 0)
            top = from;
        if (solid == 3)
            bars.append(QPoint(x - 2, top));
    }
    return bars;
}
