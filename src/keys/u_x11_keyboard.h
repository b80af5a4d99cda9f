#pragma once

#include <QtGlobal>

#include <memory>

struct xcb_connection_t;
class TKeyboardLayout;

// The X server's keyboard through xkbcommon-x11: its keymap, the group in
// use (the layout of several that the person switched to), and the XKB
// events that tell either changed.
class TX11Keyboard {
public:
    // On a connection of the caller's, or with none on one of its own to the
    // display of $DISPLAY. Unusable where there is no display or no XKB.
    explicit TX11Keyboard(xcb_connection_t* connection = nullptr);
    ~TX11Keyboard();
    TX11Keyboard(const TX11Keyboard&) = delete;
    TX11Keyboard& operator=(const TX11Keyboard&) = delete;

    bool IsUsable() const { return Device >= 0; }
    // The keymap as the server has it now, at the group in use; none when
    // unusable.
    std::shared_ptr<const TKeyboardLayout> Read() const;

    // What an event of the connection says of the keyboard: the group now in
    // use, or that its keymap changed (another layout set, a keyboard
    // plugged in).
    enum class TChange { None, Group, Keymap };
    TChange ChangeOf(const void* event, quint32& group) const;

private:
    xcb_connection_t* Connection = nullptr;
    bool Own = false;
    quint8 FirstEvent = 0;
    qint32 Device = -1;
};
