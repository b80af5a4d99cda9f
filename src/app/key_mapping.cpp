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

TEventKey KeyOfEvent(const QKeyEvent& event, const TKeyboardLayout* layout) {
    if (CurrentKeyPlatform() != TKeyPlatform::Xkb || !layout || event.nativeScanCode() == 0)
        return {{VirtualKeyCode(event), false, 0, false, {}}, {}};
    const TXkbKeyResult key =
        ResolveXkbKey(*layout, event.nativeScanCode(), event.nativeVirtualKey());
    QString letters;
    const Qt::KeyboardModifiers held = event.modifiers();
    if ((held & Qt::ShiftModifier) || key.Shift)
        letters += u'S';
    if (held & Qt::ControlModifier)
        letters += u'C';
    if (held & Qt::AltModifier)
        letters += u'A';
    if (held & Qt::MetaModifier)
        letters += u'W';
    return {key, letters};
}
