#pragma once

#include <QString>

class TKeyboardLayout;

// The layout the keys are shown by: the computer's own (an empty name), or
// one chosen by its xkeyboard-config name for the computer the switch is
// programmed for. The choice is kept for the next start, for the window and
// the command line alike.
QString ChosenLayoutName();
void KeepChosenLayoutName(const QString& name);

// The layout the desktop is set to, with its variant ("de(nodeadkeys)"):
// what compositors read (XKB_DEFAULT_LAYOUT), else the system's setting
// (/etc/default/keyboard, used by the console and the login screen); empty
// where neither says.
QString DesktopLayoutName();

// What a layout is called; with none, the keys are shown as on US keyboards.
QString LayoutName(const TKeyboardLayout* layout);
