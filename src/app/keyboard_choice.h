#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <memory>

class QWidget;
class TKeyboardLayout;
class TWaylandKeymap;
class TX11Keyboard;

// The computer's own layout, followed while the program runs. On X11 the
// server's keymap at the group in use, taken in again when the person
// switches to another of its layouts or sets another keymap. On Wayland the
// keymap the compositor gives keyboards, at start and whenever it gives
// another (a keyboard plugged in, a layout set anew), but at its first group
// always: the group a person switches to is told only to the window that
// has the focus, on Qt's connection, so the keys pressed tell it; where the
// seat has no keyboard yet, the layout the desktop is set to. None where neither can be read: the
// keys are then shown as the US keyboard prints them.
class TComputerKeyboard : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TComputerKeyboard(QObject* parent = nullptr);
    ~TComputerKeyboard() override;

    const std::shared_ptr<const TKeyboardLayout>& Layout() const { return Current; }
    // On Wayland, which tells no group, the key presses that reach a window
    // (the main window, the switch test) tell it: a key that gives what another group of the keymap
    // has there. They are seen at its native window, before any of its widgets.
    void FollowKeysOf(QWidget* window);

signals:
    // Layout() is another now.
    void Changed();

protected:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadKeymap();

    std::unique_ptr<TX11Keyboard> X11;
    std::unique_ptr<TWaylandKeymap> Wayland;
    std::shared_ptr<const TKeyboardLayout> Current;
    // Setting a keymap sends a burst of events: it is read once they are in.
    QTimer KeymapRead;
};
