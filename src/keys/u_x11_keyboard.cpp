#include "keys/u_x11_keyboard.h"

#include "keys/u_keyboard_layout.h"

// The XKB header of xcb names a field "explicit", a word C++ keeps.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#ifdef __clang__
#pragma clang diagnostic pop
#endif
#include <xkbcommon/xkbcommon-x11.h>

TX11Keyboard::TX11Keyboard(xcb_connection_t* connection) : Connection(connection) {
    if (!Connection && qEnvironmentVariableIsSet("DISPLAY")) {
        Connection = xcb_connect(nullptr, nullptr);
        Own = true;
    }
    if (!Connection || xcb_connection_has_error(Connection))
        return;
    quint8 firstEvent = 0;
    if (!xkb_x11_setup_xkb_extension(
            Connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr))
        return;
    FirstEvent = firstEvent;
    Device = xkb_x11_get_core_keyboard_device_id(Connection);
}

TX11Keyboard::~TX11Keyboard() {
    if (Own && Connection)
        xcb_disconnect(Connection);
}

std::shared_ptr<const TKeyboardLayout> TX11Keyboard::Read() const {
    if (!IsUsable())
        return {};
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return {};
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context, Connection, Device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context); // the keymap keeps it
    if (!keymap)
        return {};
    quint32 group = 0;
    if (xkb_state* state = xkb_x11_state_new_from_device(keymap, Connection, Device)) {
        group = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
        xkb_state_unref(state);
    }
    return TKeyboardLayout::FromKeymap(keymap, QString(), group);
}

TX11Keyboard::TChange TX11Keyboard::ChangeOf(const void* event, quint32& group) const {
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    if (!IsUsable() || (generic->response_type & 0x7f) != FirstEvent)
        return TChange::None;
    // Every XKB event has its kind and device at the same places.
    const auto* any = static_cast<const xcb_xkb_state_notify_event_t*>(event);
    if (any->deviceID != Device)
        return TChange::None;
    switch (any->xkbType) {
    case XCB_XKB_STATE_NOTIFY:
        if (!(any->changed & (XCB_XKB_STATE_PART_GROUP_STATE | XCB_XKB_STATE_PART_GROUP_BASE |
                              XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK)))
            return TChange::None;
        group = quint32(any->group);
        return TChange::Group;
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY: return TChange::Keymap;
    default: return TChange::None;
    }
}
