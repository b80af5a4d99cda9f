#include "app/keyboard_choice.h"

#include "keys/u_keyboard_layout.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSettings>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace {

const QString LayoutKey = QStringLiteral("keyboard/layout");

QSettings Settings() {
    return QSettings(QStringLiteral("Quillex"), QStringLiteral("Quillex"));
}

std::shared_ptr<const TKeyboardLayout> ServerLayout() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                                    XKB_X11_MIN_MINOR_XKB_VERSION,
                                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr,
                                                    nullptr, nullptr, nullptr))
        return {};
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (device < 0 || !context)
        return {};
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context); // the keymap keeps it
    const QString name =
        keymap ? QString::fromUtf8(xkb_keymap_layout_get_name(keymap, 0)) : QString();
    return TKeyboardLayout::FromKeymap(keymap, name);
}

// The first layout of a comma-separated list, with its variant: "de(nodeadkeys)".
QString FirstLayout(const QString& layouts, const QString& variants) {
    const QString layout = layouts.section(u',', 0, 0).trimmed();
    const QString variant = variants.section(u',', 0, 0).trimmed();
    if (layout.isEmpty())
        return {};
    return variant.isEmpty() ? layout : layout + u'(' + variant + u')';
}

// Where the desktop keeps it: what compositors read, else the system's
// setting (Debian's, used by the console and the login screen).
QString DesktopLayoutName() {
    if (const QString set = FirstLayout(qEnvironmentVariable("XKB_DEFAULT_LAYOUT"),
                                        qEnvironmentVariable("XKB_DEFAULT_VARIANT"));
        !set.isEmpty())
        return set;
    QFile file(QStringLiteral("/etc/default/keyboard"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString layouts, variants;
    static const QRegularExpression setting(
        QStringLiteral("^\\s*(XKBLAYOUT|XKBVARIANT)\\s*=\\s*\"?([^\"]*)\"?\\s*$"));
    for (const QString& line : QString::fromUtf8(file.read(4096)).split(u'\n')) {
        const QRegularExpressionMatch match = setting.match(line);
        if (match.hasMatch())
            (match.captured(1) == QLatin1String("XKBLAYOUT") ? layouts : variants) =
                match.captured(2);
    }
    return FirstLayout(layouts, variants);
}

std::shared_ptr<const TKeyboardLayout> ReadComputerLayout() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return ServerLayout();
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QString name = DesktopLayoutName();
        return TKeyboardLayout::FromName(name.isEmpty() ? QStringLiteral("us") : name);
    }
    return {};
}

} // namespace

QString ChosenLayoutName() {
    return Settings().value(LayoutKey).toString();
}

void KeepChosenLayoutName(const QString& name) {
    QSettings settings = Settings();
    if (name.isEmpty())
        settings.remove(LayoutKey);
    else
        settings.setValue(LayoutKey, name);
}

std::shared_ptr<const TKeyboardLayout> ComputerLayout() {
    static const std::shared_ptr<const TKeyboardLayout> layout = ReadComputerLayout();
    return layout;
}

std::shared_ptr<const TKeyboardLayout> LayoutNamed(const QString& name) {
    if (!name.isEmpty()) {
        if (auto layout = TKeyboardLayout::FromName(name))
            return layout;
    }
    return ComputerLayout();
}
