#include "app/dialog_return.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <utility>

void ReturnAfterDialogs(QWidget* window) {
    auto* last = new QPointer<QWindow>;
    QObject::connect(window, &QObject::destroyed, [last] { delete last; });
    QObject::connect(
        qGuiApp, &QGuiApplication::focusWindowChanged, window, [window, last](QWindow* now) {
            QWindow* was = std::exchange(*last, now);
            // Another program taking the keys leaves none focused
            // too: only a dialog of ours gone gives them back.
            if (now || !was || was->isVisible() || was->transientParent() != window->windowHandle())
                return;
            window->activateWindow();
        });
}
