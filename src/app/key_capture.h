#pragma once

#include "session/u_key_route.h"

#include <QObject>
#include <QtGlobal>

class QKeyEvent;
class QMenu;
class QWidget;
class TEditSession;

// Takes the keys of one window to the edit session while an input is edited:
// sees the keys as they arrive at the window and at every control of it
// (whenever made, its menus and dialogs included), so that a modifier held
// for a row of the special-actions menu is still seen. Keys typed
// into other menus and windows (Help, dialogs) are not the macro's; a
// modifier let go there is only no longer held. It must not outlive the
// session. While editing, the window's shortcuts get only the editing
// commands' chords; every other key is the macro's. The chord that types the
// next key as it is lets any chord, its own included, into the macro.
class TKeyCapture : public QObject {
    Q_OBJECT
public:
    TKeyCapture(TEditSession& session, QWidget* window, const QMenu* modifierMenu);

signals:
    // A key typed a character that no key of the layout types.
    void Unsendable(const QString& character);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sees the events of widget and of every widget in it.
    void Watch(QObject* widget);
    // A menu or a dialog, not the window itself nor a tooltip.
    bool IsOtherWindow(const QWidget* widget) const;
    // At the window or a control on it, with no dialog open over it.
    bool ForWindow(const QWidget* target) const;

    TEditSession& Session;
    TKeyRoute Route;
    QWidget* Window;
    // Its modifier keys are the edit's, its other keys (arrows, Return) stay
    // its own.
    const QMenu* ModifierMenu;
    bool TypeNextKey = false; // the next key goes into the macro, command or not
    quint16 ReleasedCode = 0; // the last key up, and when
    quint64 ReleasedTime = 0;
};
