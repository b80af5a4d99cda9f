#include "app/key_capture.h"

#include "app/key_mapping.h"
#include "keys/u_edit_session.h"

#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

TKeyCapture::TKeyCapture(TEditSession& session, QWidget* window)
    : QObject(window), Session(session), Window(window) {
    window->installEventFilter(this);
    for (QWidget* control : window->findChildren<QWidget*>())
        control->installEventFilter(this);
}

void TKeyCapture::WatchPopup(QMenu* menu) {
    menu->installEventFilter(this);
    // Opening it came between a modifier's press and its release.
    connect(menu, &QMenu::aboutToShow, this, [this] { Session.Interrupt(); });
}

bool TKeyCapture::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!Enabled || !target)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const quint16 code = VirtualKeyCode(*key);
    const bool press = event->type() == QEvent::KeyPress;
    if (qobject_cast<QMenu*>(target)) {
        if (IsModifierCode(code)) {
            if (press)
                Session.KeyDown(code, key->timestamp(), key->isAutoRepeat());
            else
                Session.KeyUp(code, key->timestamp(), key->isAutoRepeat());
        }
        return false;
    }
    if (target->window() != Window)
        return false;
    // A key that is let through travels up to the window and comes by again;
    // the session gives the same result the second time.
    return press ? Session.KeyDown(code, key->timestamp(), key->isAutoRepeat())
                 : Session.KeyUp(code, key->timestamp(), key->isAutoRepeat());
}
