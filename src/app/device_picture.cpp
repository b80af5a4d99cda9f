#include "app/device_picture.h"

#include "keys/u_inputs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor Body(58, 63, 71);
const QColor BodyEdge(32, 35, 40);
const QColor Metal(176, 182, 190);
const QColor Rubber(40, 42, 46);
const QColor Caption(70, 74, 82);
const QColor Accent(0, 120, 212);

// Where the "Configure" buttons sit, in picture coordinates: the jack rows
// and the pedal columns.
constexpr int JackRowTop = 147;
// The rows are 54 apart, like the tops of the jack buttons in form_controls.cpp (256 and 310). The
// pedal columns lie 14 left of their buttons' middles: 57 + 36 = 93, against 79. Move a button and
// its number here together.
constexpr int JackRowBottom = 201;
constexpr int LeftPedalX = 79;
constexpr int MiddlePedalX = 281;
constexpr int RightPedalX = 479;

// Sets the pen but not the font: the text takes whichever font the painter has at the time.
void DrawLabel(QPainter& p, const QRectF& box, const QString& text,
               Qt::Alignment align = Qt::AlignCenter) {
    p.setPen(Caption);
    p.drawText(box, align, text);
}

void DrawJack(QPainter& p, QPointF socket, bool cableToLeft, const QString& name) {
    // The socket on the hub's side, a short plug and a cable curling away.
    p.setPen(QPen(BodyEdge, 1.5));
    p.setBrush(Metal);
    p.drawEllipse(socket, 9, 9);
    p.setBrush(Rubber);
    p.drawEllipse(socket, 4, 4);
    const qreal dir = cableToLeft ? -1 : 1;
    p.setPen(Qt::NoPen);
    p.setBrush(Metal);
    // A rectangle is placed by its left edge, so the left plug starts 30 out and the right one 10.
    // Both then cover 10 to 30 from the socket's middle: 120 to 140 for a socket at 150, 416 to
    // 436 for one at 406.
    p.drawRoundedRect(QRectF(socket.x() + dir * (cableToLeft ? 30 : 10), socket.y() - 5, 20, 10), 3,
                      3);
    p.setPen(QPen(Rubber, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(socket.x() + dir * 30, socket.y()),
               QPointF(socket.x() + dir * 62, socket.y()));
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    // The name stands above the cable and is aligned towards the hub, ending or starting 5 from
    // the socket's middle, so both sides mirror each other.
    const QRectF label = cableToLeft ? QRectF(socket.x() - 95, socket.y() - 31, 90, 18)
                                     : QRectF(socket.x() + 5, socket.y() - 31, 90, 18);
    DrawLabel(p, label, name, (cableToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void DrawPedal(QPainter& p, qreal centreX, const QString& name) {
    // The base ends at 372 + 112 = 484, where the name begins; the name's 18 pixels end at 502,
    // just inside the picture's height of 503.
    const QRectF base(centreX - 62, 372, 124, 112);
    // Base plate, hinge and the tilted footplate with its rubber grip.
    p.setPen(QPen(BodyEdge, 1.5));
    p.setBrush(Body);
    p.drawRoundedRect(base, 10, 10);
    QPainterPath plate;
    // Narrower at the bottom (92) than at the top (104), which makes the plate look tilted.
    plate.moveTo(centreX - 52, 386);
    plate.lineTo(centreX + 52, 386);
    plate.lineTo(centreX + 46, 462);
    plate.lineTo(centreX - 46, 462);
    plate.closeSubpath();
    p.setBrush(Metal);
    p.drawPath(plate);
    p.setPen(QPen(Rubber, 3, Qt::SolidLine, Qt::RoundCap));
    for (int row = 0; row < 5; ++row) {
        // Grip lines at 400, 413, 426, 439 and 452, all within the plate's 386 to 462. A sixth, at
        // 465, would fall off it.
        const qreal y = 400 + row * 13;
        p.drawLine(QPointF(centreX - 38, y), QPointF(centreX + 38, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(BodyEdge);
    p.drawRoundedRect(QRectF(centreX - 40, 466, 80, 8), 3, 3);
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    DrawLabel(p, QRectF(centreX - 70, 484, 140, 18), name);
}

} // namespace

TDevicePicture::TDevicePicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    // Painted text does not reach a screen reader, so this name stands for the whole picture.
    setAccessibleName(QStringLiteral("The foot switch with its three pedals and four jacks"));
}

void TDevicePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF hub(150, 70, 256, 200);

    // Cables from the hub down to each pedal, behind everything else.
    p.setPen(QPen(QColor(120, 124, 130), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (qreal x : {LeftPedalX, MiddlePedalX, RightPedalX}) {
        QPainterPath cable;
        cable.moveTo(hub.center().x() + (x - MiddlePedalX) / 6, hub.bottom() - 4);
        cable.cubicTo(hub.center().x() + (x - MiddlePedalX) / 4, 330, x, 300, x, 374);
        p.drawPath(cable);
    }

    // USB cable leaving the top of the hub.
    p.setPen(QPen(Rubber, 7, Qt::SolidLine, Qt::RoundCap));
    QPainterPath usb;
    usb.moveTo(hub.center().x(), hub.top());
    usb.cubicTo(hub.center().x(), 40, hub.center().x() + 40, 30, hub.center().x() + 40, 6);
    p.drawPath(usb);
    p.setPen(QPen(BodyEdge, 1));
    p.setBrush(Metal);
    p.drawRoundedRect(QRectF(hub.center().x() - 11, hub.top() - 16, 22, 18), 3, 3);

    // The hub.
    QLinearGradient shade(hub.topLeft(), hub.bottomLeft());
    shade.setColorAt(0, Body.lighter(125));
    shade.setColorAt(1, Body);
    p.setPen(QPen(BodyEdge, 2));
    p.setBrush(shade);
    p.drawRoundedRect(hub, 18, 18);

    QFont font = p.font();
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(hub.left(), hub.top() + 22, hub.width(), 28), Qt::AlignCenter,
               QStringLiteral("TREDLON TD3"));
    font.setPixelSize(12);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(200, 204, 210));
    p.drawText(QRectF(hub.left(), hub.top() + 50, hub.width(), 18), Qt::AlignCenter,
               QStringLiteral("USB foot switch"));
    // Above the hub, on the window's white.
    DrawLabel(p, QRectF(hub.left(), hub.top() - 34, hub.width() / 2 - 8, 16), QStringLiteral("USB"),
              Qt::AlignRight | Qt::AlignVCenter);

    // Two indicator lights under the name.
    const QPointF ledPower(hub.center().x() - 26, hub.bottom() - 40);
    const QPointF ledMode(hub.center().x() + 26, hub.bottom() - 40);
    p.setPen(QPen(BodyEdge, 1));
    p.setBrush(QColor(60, 220, 90));
    p.drawEllipse(ledPower, 6, 6);
    p.setBrush(Accent.lighter(130));
    p.drawEllipse(ledMode, 6, 6);
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(QColor(200, 204, 210));
    p.drawText(QRectF(ledPower.x() - 30, ledPower.y() + 8, 60, 14), Qt::AlignCenter,
               QStringLiteral("LED 1"));
    p.drawText(QRectF(ledMode.x() - 30, ledMode.y() + 8, 60, 14), Qt::AlignCenter,
               QStringLiteral("LED 2"));

    // Jacks 3 and 4 on the left side, 1 and 2 on the right, level with their buttons.
    DrawJack(p, QPointF(hub.left(), JackRowTop), true, InputCaption(TPedalInput::jack3));
    DrawJack(p, QPointF(hub.left(), JackRowBottom), true, InputCaption(TPedalInput::jack4));
    DrawJack(p, QPointF(hub.right(), JackRowTop), false, InputCaption(TPedalInput::jack1));
    DrawJack(p, QPointF(hub.right(), JackRowBottom), false, InputCaption(TPedalInput::jack2));

    DrawPedal(p, LeftPedalX, InputCaption(TPedalInput::lpedal));
    DrawPedal(p, MiddlePedalX, InputCaption(TPedalInput::mpedal));
    DrawPedal(p, RightPedalX, InputCaption(TPedalInput::rpedal));
}
