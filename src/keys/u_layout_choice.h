#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <memory>

class TKeyboardLayout;

// The layout the keys are shown by: the computer's own (an empty name), or
// one chosen by its xkeyboard-config name for the computer the switch is
// programmed for. The choice is kept for the next start, for the window and
// the command line alike.
QString ChosenLayoutName();
void KeepChosenLayoutName(const QString& name);

// Where a desktop's keyboard layout is set: the environment that
// compositors and libxkbcommon read, and the system's setting, which the
// console and the login screen use. Tests give their own.
struct TDesktopSettings {
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    QString SystemKeyboard = QStringLiteral("/etc/default/keyboard");
};

// The layout the desktop is set to, with its variant ("de(nodeadkeys)"):
// XKB_DEFAULT_LAYOUT and XKB_DEFAULT_VARIANT, else the system's setting;
// empty where neither says.
QString DesktopLayoutName(const TDesktopSettings& settings = {});

// The layout a sway configuration sets for its keyboards ("input *
// xkb_layout de", or xkb_layout and xkb_variant in an input block), as
// "de(nodeadkeys)": the first layout of the first input that sets one;
// empty where none does. What the desktop is set to on sway, which tells no
// client before a keyboard is there.
QString SwayLayoutName(const QString& config);

// The computer's layout as a program finds it: the display's keyboard
// (display gives none where there is no display), else the layout the
// desktop is set to. None where neither is known, with a note that says
// the keys are then shown as on US keyboards.
struct TFoundLayout {
    std::shared_ptr<const TKeyboardLayout> Layout;
    QString Note;
};
TFoundLayout
FindComputerLayout(const std::function<std::shared_ptr<const TKeyboardLayout>()>& display,
                   const TDesktopSettings& settings = {});

// What a layout is called; with none, the keys are shown as on US keyboards.
// Of the computer's, the layout of its group in use.
QString LayoutName(const TKeyboardLayout* layout);
