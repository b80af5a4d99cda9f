#pragma once

#include "keys/u_layout_choice.h"

#include <QString>

#include <memory>

class TKeyboardLayout;

// The computer's own layout, read once: on X11 the server's keymap, on
// Wayland the layout the desktop is set to (XKB_DEFAULT_LAYOUT, else the
// system's keyboard setting). None where neither can be read: the keys are
// then shown as the US keyboard prints them.
std::shared_ptr<const TKeyboardLayout> ComputerLayout();
