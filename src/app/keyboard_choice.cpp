#include "app/keyboard_choice.h"

#include "keys/u_keyboard_layout.h"
#include "keys/u_layout_choice.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#define QUILLEX_XKB_DESKTOP
#include "keys/u_x11_keyboard.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

#ifdef QUILLEX_XKB_DESKTOP
// The configuration sway runs with, asked through its IPC socket (the
// i3 protocol: "i3-ipc", the length and the type of the message, then its
// text); empty when this is not sway or it does not answer.
QString SwayConfig() {
    const QByteArray path = qgetenv("SWAYSOCK");
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return {};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return {};
    QByteArray reply;
    constexpr quint32 GetConfig = 9;
    QByteArray request("i3-ipc");
    const quint32 header[2] = {0, GetConfig};
    request.append(reinterpret_cast<const char*>(header), sizeof header);
    // A compositor that hangs does not hold the window up.
    const timeval wait{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::write(socket, request.constData(), size_t(request.size())) == request.size()) {
        char buffer[4096];
        for (ssize_t got; (got = ::read(socket, buffer, sizeof buffer)) > 0;) {
            reply.append(buffer, got);
            quint32 length = 0;
            if (reply.size() >= 14)
                memcpy(&length, reply.constData() + 6, sizeof length);
            if (reply.size() >= 14 && quint32(reply.size()) >= 14 + length)
                break;
        }
    }
    close(socket);
    if (reply.size() < 14)
        return {};
    return QJsonDocument::fromJson(reply.mid(14))
        .object()
        .value(QLatin1String("config"))
        .toString();
}

// The layout of a keymap the compositor gave, unless it is a typing tool's
// (one that names no layout: it holds only the keys the tool types, on
// places of its own), which says nothing of the computer's keyboard.
std::shared_ptr<const TKeyboardLayout> DesktopKeymap(const QByteArray& text) {
    auto layout = text.isEmpty() ? nullptr : TKeyboardLayout::FromText(text, QString());
    return layout && !layout->Name().isEmpty() ? layout : nullptr;
}

#endif

} // namespace

#ifdef QUILLEX_XKB_DESKTOP
// The keymap a Wayland compositor gives its clients' keyboards, on a
// connection of our own (Qt keeps its own to itself), kept open to hear of a
// keyboard that comes later and of a keymap set anew. No surface of ours has
// the focus on it, so no modifiers come: the group in use is not told.
class TWaylandKeymap {
public:
    // Fetch can stop at any stage, hence the null checks. The objects belong to the connection, so
    // they go first and the display last.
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

    // Connects, and waits for the seat, its capabilities and the keymap of
    // its keyboard, if it has one; false without a compositor.
    bool Open() {
        Display = wl_display_connect(nullptr);
        if (!Display)
            return false;
        Registry = wl_display_get_registry(Display);
        wl_registry_add_listener(Registry, &RegistryListener, this);
        for (int round = 0; round < 3 && Keymap.isEmpty(); ++round) {
            if (wl_display_roundtrip(Display) < 0)
                break;
        }
        return true;
    }
    int Descriptor() const { return wl_display_get_fd(Display); }
    // Takes in what the compositor sent, the connection being readable; true
    // when it was another keymap.
    bool Dispatch() {
        Changed = false;
        while (wl_display_prepare_read(Display) != 0)
            wl_display_dispatch_pending(Display);
        wl_display_flush(Display);
        wl_display_read_events(Display);
        wl_display_dispatch_pending(Display);
        wl_display_flush(Display);
        return Changed;
    }
    const QByteArray& Text() const { return Keymap; }
    // The compositor went away or refused us: nothing more will come.
    bool Lost() const { return wl_display_get_error(Display) != 0; }

private:
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t) {
        auto* self = static_cast<TWaylandKeymap*>(data);
        if (self->Seat || qstrcmp(interface, wl_seat_interface.name) != 0)
            return;
        self->Seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(self->Seat, &SeatListener, self);
    }
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}
    // A keyboard that comes is asked for its keymap; one that goes is let go.
    static void Capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
        auto* self = static_cast<TWaylandKeymap*>(data);
        const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
        if (keyboard && !self->Keyboard) {
            self->Keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(self->Keyboard, &KeyboardListener, self);
        } else if (!keyboard && self->Keyboard) {
            wl_keyboard_destroy(self->Keyboard);
            self->Keyboard = nullptr;
        }
    }
    static void SeatName(void*, wl_seat*, const char*) {}
    static void KeymapGiven(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
        auto* self = static_cast<TWaylandKeymap*>(data);
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
            void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                // The text ends in a NUL byte.
                QByteArray keymap(static_cast<const char*>(text), qsizetype(size) - 1);
                munmap(text, size);
                self->Changed = keymap != self->Keymap;
                self->Keymap = std::move(keymap);
            }
        }
        close(fd);
    }
    static void Enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
    static void Leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
    static void Key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}

    // libwayland keeps a pointer to a listener and does not copy it, so these must outlive the
    // objects they are attached to.
    static constexpr wl_registry_listener RegistryListener{Global, GlobalRemove};
    static constexpr wl_seat_listener SeatListener{Capabilities, SeatName};
    // An event that arrives at a null handler aborts the program, which is why the unused events
    // have empty functions. The last entry may be null because a version 1 keyboard does not send
    // that event.
    static constexpr wl_keyboard_listener KeyboardListener{KeymapGiven, Enter,     Leave,
                                                           Key,         Modifiers, nullptr};

    wl_display* Display = nullptr;
    wl_registry* Registry = nullptr;
    wl_seat* Seat = nullptr;
    wl_keyboard* Keyboard = nullptr;
    QByteArray Keymap;
    bool Changed = false;
};
#else
class TX11Keyboard {};
class TWaylandKeymap {};
#endif

TComputerKeyboard::TComputerKeyboard(QObject* parent) : QObject(parent) {
#ifdef QUILLEX_XKB_DESKTOP
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        // Qt's own connection, on which Qt already has the server send the
        // XKB events of the keyboard; they pass here before Qt takes them.
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        X11 = std::make_unique<TX11Keyboard>(x11 ? x11->connection() : nullptr);
        Current = X11->Read();
        KeymapRead.setSingleShot(true);
        KeymapRead.setInterval(100);
        connect(&KeymapRead, &QTimer::timeout, this, &TComputerKeyboard::ReadKeymap);
        qApp->installNativeEventFilter(this);
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        Wayland = std::make_unique<TWaylandKeymap>();
        if (Wayland->Open()) {
            Current = DesktopKeymap(Wayland->Text());
            auto* notifier =
                new QSocketNotifier(Wayland->Descriptor(), QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
                const bool changed = Wayland->Dispatch();
                if (Wayland->Lost())
                    notifier->setEnabled(false);
                if (!changed)
                    return;
                if (auto layout = DesktopKeymap(Wayland->Text())) {
                    Current = std::move(layout);
                    emit Changed();
                }
            });
        }
        // No keyboard on the seat yet: what the desktop is set to.
        if (!Current) {
            if (const QString sway = SwayLayoutName(SwayConfig()); !sway.isEmpty())
                Current = TKeyboardLayout::FromName(sway);
        }
        if (!Current)
            Current = FindComputerLayout({}).Layout;
    }
#endif
}

TComputerKeyboard::~TComputerKeyboard() {
    if (X11)
        qApp->removeNativeEventFilter(this);
}

bool TComputerKeyboard::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#ifdef QUILLEX_XKB_DESKTOP
    if (!X11 || type != "xcb_generic_event_t")
        return false;
    quint32 group = 0;
    switch (X11->ChangeOf(message, group)) {
    case TX11Keyboard::TChange::Group:
        // Taken in at once: the key after the switch is already the group's.
        if (Current && group != Current->Group() && !KeymapRead.isActive()) {
            Current = Current->InGroup(group);
            emit Changed();
        }
        break;
    case TX11Keyboard::TChange::Keymap: KeymapRead.start(); break;
    case TX11Keyboard::TChange::None: break;
    }
#else
    Q_UNUSED(type)
    Q_UNUSED(message)
#endif
    return false;
}

void TComputerKeyboard::FollowKeysOf(QWidget* window) {
    if (!Wayland)
        return;
    if (window->windowHandle())
        window->windowHandle()->installEventFilter(this);
    else
        window->installEventFilter(this); // told when it is made
}

bool TComputerKeyboard::eventFilter(QObject* watched, QEvent* event) {
    if (watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->windowHandle() &&
            (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)) {
            widget->removeEventFilter(this);
            widget->windowHandle()->installEventFilter(this);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || !Current)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const std::optional<quint32> group =
        Current->GroupGiving(key->nativeScanCode(), key->nativeVirtualKey());
    if (group && *group != Current->Group()) {
        Current = Current->InGroup(*group);
        emit Changed();
    }
    return false;
}

void TComputerKeyboard::ReadKeymap() {
#ifdef QUILLEX_XKB_DESKTOP
    Current = X11->Read();
    emit Changed();
#endif
}
