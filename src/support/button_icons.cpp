/*
 * Draws a red cross and a green tick as icons. Both functions hand QIcon an engine that differs
 * only in its Cross flag, and Qt calls that engine when it needs the icon at some size. The shapes
 * are given in fractions of a square, so one drawing serves every size.
 */
#include "support/button_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace {

class TGlyphEngine : public QIconEngine {
public:
    explicit TGlyphEngine(bool cross) : Cross(cross) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor colour = mode == QIcon::Disabled ? QColor(160, 160, 160)
                              : Cross                 ? QColor(200, 40, 40)
                                                      : QColor(30, 140, 50);
        // The largest centred square: in a 40 by 20 rectangle the side is 20 and the box starts 10
        // in from the left.
        const qreal side = std::min(rect.width(), rect.height());
        const QRectF box(rect.x() + (rect.width() - side) / 2,
                         rect.y() + (rect.height() - side) / 2, side, side);
        // The stroke grows with the icon: 4 wide at a side of 26.
        painter->setPen(QPen(colour, side / 6.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        const auto at = [&box](qreal x, qreal y) {
            return QPointF(box.x() + x * box.width(), box.y() + y * box.height());
        };
        if (Cross) {
            path.moveTo(at(0.22, 0.22));
            path.lineTo(at(0.78, 0.78));
            path.moveTo(at(0.78, 0.22));
            path.lineTo(at(0.22, 0.78));
        } else {
            path.moveTo(at(0.16, 0.55));
            path.lineTo(at(0.40, 0.78));
            path.lineTo(at(0.84, 0.24));
        }
        painter->drawPath(path);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap image(size);
        // A new pixmap's contents are undefined until it is filled.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return image;
    }

    QIconEngine* clone() const override { return new TGlyphEngine(Cross); }

private:
    bool Cross;
};

} // namespace

QIcon CancelIcon() {
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new TGlyphEngine(true));
}

QIcon DoneIcon() {
    return QIcon(new TGlyphEngine(false));
}
