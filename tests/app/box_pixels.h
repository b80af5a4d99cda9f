#pragma once

// A box's text area as the screen shows it, against the same drawn whole:
// what repainting part of it after a change leaves must be what drawing it
// afresh gives.

#include <QBackingStore>
#include <QImage>
#include <QPlainTextEdit>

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
