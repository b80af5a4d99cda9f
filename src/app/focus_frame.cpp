#include "app/focus_frame.h"

#include <QApplication>
#include <QPainter>

TFocusFrame::TFocusFrame(QWidget* window) : QFocusFrame(window) {
    setObjectName(QStringLiteral("FocusFrame"));
    // Not drawn before the window has the keyboard: until then it has no
    // control to go round, and would sit in the window's corner.
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this, window](QWidget*, QWidget* now) {
        // The frame stays on the window's last focus while a dialog has it.
        if (now && now != window && now->window() == window) {
            setWidget(now);
            show();
        }
    });
}

QColor TFocusFrame::Color() {
    return QColor(0, 90, 200);
}

void TFocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Color(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
