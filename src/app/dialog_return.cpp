#include "app/dialog_return.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

void ReturnAfterDialogs(QWidget* window) {
    auto* last = new QPointer<QWindow>;
    QObject::connect(window, &QObject::destroyed, [last] { delete last; });
    QObject::connect(
        qGuiApp, &QGuiApplication::focusWindowChanged, window, [window, last](QWindow* now) {
            QWindow* was = std::exchange(*last, now);
            if (now == window->windowHandle()) {
                // Given the keys back from a popup of a dialog (the
                // file dialog's completer), the window is left
                // inactive to its widgets: no activation is told,
                // and a screen reader hears nothing more. Looked at
                // once the application has taken the change in.
                QTimer::singleShot(0, window, [window] {
                    if (QGuiApplication::focusWindow() == window->windowHandle() &&
                        !window->isActiveWindow())
                        QApplication::setActiveWindow(window);
                });
                return;
            }
            // Another program taking the keys leaves none focused
            // too: only a dialog of ours gone gives them back.
            if (now || !was || was->isVisible() || was->transientParent() != window->windowHandle())
                return;
            window->activateWindow();
        });
}
