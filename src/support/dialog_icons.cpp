/*
 * Paints the message dialog's icons from shapes instead of loading images. DialogIcon prepares a
 * transparent pixmap and a painter, then lets one Draw function paint on it according to kind.
 * Those functions share a 32 by 32 coordinate space and leave their pen and brush set, which
 * affects nothing else because a painter draws one icon only.
 */
#include "support/dialog_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int IconSize = 32;

void DrawWarning(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(16, 2.5);
    triangle.lineTo(30, 28.5);
    triangle.lineTo(2, 28.5);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(204, 32, 32), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 214, 64));
    p.drawPath(triangle);
    // Without this the exclamation mark would get the triangle's red outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1.5, 1.5);
    p.drawEllipse(QPointF(16, 24.5), 1.8, 1.8);
}

void DrawError(QPainter& p) {
    p.setPen(QPen(QColor(150, 16, 16), 1.5));
    p.setBrush(QColor(220, 38, 38));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 14, 16, 4), 1.5, 1.5);
}

void DrawInformation(QPainter& p) {
    // A light bulb: glass, glow and screw base.
    p.setPen(QPen(QColor(170, 120, 0), 1.5));
    p.setBrush(QColor(255, 220, 80));
    QPainterPath bulb;
    bulb.addEllipse(QRectF(7, 2, 18, 18));
    bulb.addRect(QRectF(11.5, 16, 9, 6));
    // simplified() merges the overlapping circle and neck, so no outline runs through the glass.
    p.drawPath(bulb.simplified());
    p.setPen(QPen(QColor(255, 250, 220), 2, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: the arc starts at 100 degrees and runs 70
    // counter-clockwise, to 170.
    p.drawArc(QRectF(10, 5, 12, 12), 100 * 16, 70 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 120, 120));
    p.drawRoundedRect(QRectF(11, 22.5, 10, 2.5), 1, 1);
    p.drawRoundedRect(QRectF(11.5, 25.5, 9, 2.5), 1, 1);
    p.drawRoundedRect(QRectF(13.5, 28.5, 5, 2), 1, 1);
}

void DrawQuestion(QPainter& p) {
    p.setPen(QPen(QColor(20, 70, 160), 1.5));
    p.setBrush(QColor(44, 110, 220));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath mark;
    mark.moveTo(11.5, 12);
    mark.cubicTo(11.5, 6.5, 20.5, 6.5, 20.5, 12);
    mark.cubicTo(20.5, 15.5, 16, 15.5, 16, 19.5);
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 24.5), 2, 2);
}

} // namespace

QPixmap DialogIcon(int kind, qreal devicePixelRatio) {
    // At a ratio of 2 this makes 64 by 64 real pixels, while the next line keeps the painter's
    // coordinates at 32 by 32.
    QPixmap pixmap(QSize(IconSize, IconSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0: DrawWarning(painter); break;
    case 1: DrawError(painter); break;
    case 2: DrawInformation(painter); break;
    // Takes 3 and every other number too, so an unknown kind still gets an icon.
    default: DrawQuestion(painter); break;
    }
    return pixmap;
}
