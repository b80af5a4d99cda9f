#include "app/keyboard_choice.h"

#include "keys/u_keyboard_layout.h"

#include "keys/u_layout_choice.h"

#include <QGuiApplication>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#define QUILLEX_XKB_DESKTOP
#include <wayland-client.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#ifdef QUILLEX_XKB_DESKTOP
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
    return TKeyboardLayout::FromKeymap(keymap, QString());
}

// The keymap a Wayland compositor gives its clients' keyboards, asked for on
// a connection of our own: Qt keeps its own to itself.
class TWaylandKeymap {
public:
    static QByteArray Read() {
        TWaylandKeymap reader;
        return reader.Fetch();
    }

private:
    ~TWaylandKeymap() {
        if (Keyboard)
            wl_keyboard_destroy(Keyboard);
        if (Seat)
            wl_seat_destroy(Seat);
        if (Registry)
            wl_registry_destroy(Registry);
        if (Display)
            wl_display_disconnect(Display);
    }

    QByteArray Fetch() {
        Display = wl_display_connect(nullptr);
        if (!Display)
            return {};
        Registry = wl_display_get_registry(Display);
        wl_registry_add_listener(Registry, &RegistryListener, this);
        // The seat, then its capabilities, then the keyboard's keymap.
        for (int round = 0; round < 3 && Keymap.isEmpty(); ++round) {
            if (wl_display_roundtrip(Display) < 0)
                break;
        }
        return Keymap;
    }

    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t) {
        auto* self = static_cast<TWaylandKeymap*>(data);
        if (self->Seat || qstrcmp(interface, wl_seat_interface.name) != 0)
            return;
        self->Seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(self->Seat, &SeatListener, self);
    }
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}
    static void Capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
        auto* self = static_cast<TWaylandKeymap*>(data);
        if (self->Keyboard || !(capabilities & WL_SEAT_CAPABILITY_KEYBOARD))
            return;
        self->Keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->Keyboard, &KeyboardListener, self);
    }
    static void SeatName(void*, wl_seat*, const char*) {}
    static void KeymapGiven(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
        auto* self = static_cast<TWaylandKeymap*>(data);
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
            void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                // The text ends in a NUL byte.
                self->Keymap = QByteArray(static_cast<const char*>(text), qsizetype(size) - 1);
                munmap(text, size);
            }
        }
        close(fd);
    }
    static void Enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
    static void Leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
    static void Key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}

    static constexpr wl_registry_listener RegistryListener{Global, GlobalRemove};
    static constexpr wl_seat_listener SeatListener{Capabilities, SeatName};
    static constexpr wl_keyboard_listener KeyboardListener{KeymapGiven, Enter,     Leave,
                                                           Key,         Modifiers, nullptr};

    wl_display* Display = nullptr;
    wl_registry* Registry = nullptr;
    wl_seat* Seat = nullptr;
    wl_keyboard* Keyboard = nullptr;
    QByteArray Keymap;
};

#endif

// Elsewhere none yet: the keys are shown as the US keyboard prints them,
// and the window's choice applies.
std::shared_ptr<const TKeyboardLayout> ReadComputerLayout() {
#ifdef QUILLEX_XKB_DESKTOP
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return ServerLayout();
    if (platform.startsWith(QLatin1String("wayland"))) {
        if (const QByteArray keymap = TWaylandKeymap::Read(); !keymap.isEmpty()) {
            if (auto layout = TKeyboardLayout::FromText(keymap, QString()))
                return layout;
        }
        const QString name = DesktopLayoutName();
        return TKeyboardLayout::FromName(name.isEmpty() ? QStringLiteral("us") : name);
    }
#endif
    return {};
}

} // namespace

std::shared_ptr<const TKeyboardLayout> ComputerLayout() {
    static const std::shared_ptr<const TKeyboardLayout> layout = ReadComputerLayout();
    return layout;
}
