#include "app/key_mapping.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "keys/u_key_codes.h"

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
    TModifiers modifiers;
    const Qt::KeyboardModifiers held = event.modifiers();
    if ((held & Qt::ShiftModifier) || key.Shift)
        modifiers.Add(KeyCode::Shift);
    if (held & Qt::ControlModifier)
        modifiers.Add(KeyCode::Control);
    if (held & Qt::AltModifier)
        modifiers.Add(KeyCode::Option);
    if (held & Qt::MetaModifier)
        modifiers.Add(KeyCode::LeftCommand);
    return {key, modifiers};
}
