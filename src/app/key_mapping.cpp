#include "app/key_mapping.h"

#include <QGuiApplication>
#include <QKeyEvent>

TKeyPlatform CurrentKeyPlatform() {
    // The platform does not change while the program runs.
    static const TKeyPlatform current = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QStringLiteral("xcb") || platform.startsWith(QStringLiteral("wayland")))
            return TKeyPlatform::Xkb;
        if (platform == QStringLiteral("cocoa"))
            return TKeyPlatform::MacOS;
        if (platform == QStringLiteral("windows"))
            return TKeyPlatform::Windows;
        return TKeyPlatform::None;
    }();
    return current;
}

quint16 VirtualKeyCode(const QKeyEvent& event) {
    return VirtualKeyCode(CurrentKeyPlatform(), event.key(), event.modifiers(),
                          event.nativeScanCode(), event.nativeVirtualKey());
}
