#include "app/key_mapping.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "keys/u_key_codes.h"

// Must first be called once the QGuiApplication exists. The platform name is empty before that,
// and the first answer is kept for the rest of the run, so an early call would fix it at None.
TKeyPlatform CurrentKeyPlatform() {
    // The platform does not change while the program runs.
    static const TKeyPlatform current = [] {
        // Goes by Qt's platform plugin and not by the system the program was built for, since the
        // plugin decides which native codes an event carries. X11 and Wayland share one numbering.
        const QString platform = QGuiApplication::platformName();
        if (platform == QStringLiteral("xcb") || platform.startsWith(QStringLiteral("wayland")))
            return TKeyPlatform::Xkb;
        if (platform == QStringLiteral("cocoa"))
            return TKeyPlatform::MacOS;
        if (platform == QStringLiteral("windows"))
            return TKeyPlatform::Windows;
        // Any other plugin, such as "offscreen", leaves the Qt key as the source of the code.
        return TKeyPlatform::None;
    }();
    return current;
}

// Reads the event's native codes in the running application's numbering, so it suits events that
// this platform delivered. Codes in another numbering need the overload above, with their platform
// named.
quint16 VirtualKeyCode(const QKeyEvent& event) {
    return VirtualKeyCode(CurrentKeyPlatform(), event.key(), event.modifiers(),
                          event.nativeScanCode(), event.nativeVirtualKey());
}

TKeyEvent KeyEventOf(const QKeyEvent& event) {
    TKeyEvent key;
    key.Press = event.type() == QEvent::KeyPress;
    key.Code = VirtualKeyCode(event);
    key.Time = event.timestamp();
    key.AutoRepeat = event.isAutoRepeat();
    if (CurrentKeyPlatform() != TKeyPlatform::Xkb || event.nativeScanCode() == 0)
        return key;
    key.XkbKeycode = event.nativeScanCode();
    key.Keysym = event.nativeVirtualKey();
    const Qt::KeyboardModifiers held = event.modifiers();
    if (held & Qt::ShiftModifier)
        key.Modifiers.Add(KeyCode::Shift);
    if (held & Qt::ControlModifier)
        key.Modifiers.Add(KeyCode::Control);
    if (held & Qt::AltModifier)
        key.Modifiers.Add(KeyCode::Option);
    if (held & Qt::MetaModifier)
        key.Modifiers.Add(KeyCode::LeftCommand);
    return key;
}
