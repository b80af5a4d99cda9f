#pragma once

#include <QString>

#include <memory>

class TKeyboardLayout;

// The layout the window shows keys by: the computer's own (an empty name),
// or one chosen by its xkeyboard-config name for the computer the switch is
// programmed for. The choice is kept for the next start.
QString ChosenLayoutName();
void KeepChosenLayoutName(const QString& name);

// The computer's own layout, read once: on X11 the server's keymap, on
// Wayland the layout the desktop is set to (XKB_DEFAULT_LAYOUT, else the
// system's keyboard setting). None where neither can be read: the keys are
// then shown as the US keyboard prints them.
std::shared_ptr<const TKeyboardLayout> ComputerLayout();
// A layout by name; the computer's for an empty one or one not installed.
std::shared_ptr<const TKeyboardLayout> LayoutNamed(const QString& name);
// What a layout is called; with none, the keys are shown as on US keyboards.
QString LayoutName(const TKeyboardLayout* layout);
