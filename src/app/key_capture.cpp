#include "app/key_capture.h"

#include "app/editing_keys.h"
#include "app/key_mapping.h"
#include "keys/u_keyboard_layout.h"
#include "session/u_edit_session.h"

#include <QAccessible>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

TKeyCapture::TKeyCapture(TEditSession& session, QWidget* window, const QMenu* modifierMenu)
    : Session(session), Route(session.KeyService(), session), Window(window),
      ModifierMenu(modifierMenu) {
    // Seen on their way to every widget of the window, those made later
    // included (a key that travels up from a control to the window comes by
    // at each).
    Watch(window);
    connect(&session, &TEditSession::StateChanged, this, [this] {
        if (!Session.Editing())
            TypeNextKey = false;
    });
}

void TKeyCapture::Watch(QObject* widget) {
    widget->installEventFilter(this);
    for (QObject* child : widget->children()) {
        if (child->isWidgetType())
            Watch(child);
    }
}

bool TKeyCapture::IsOtherWindow(const QWidget* widget) const {
    return widget->isWindow() && widget != Window && widget->windowType() != Qt::ToolTip;
}

bool TKeyCapture::ForWindow(const QWidget* target) const {
    const QWidget* dialog = QApplication::activeModalWidget();
    return target->window() == Window && (!dialog || dialog == Window);
}

bool TKeyCapture::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            Watch(child);
        return false;
    }
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        IsOtherWindow(static_cast<QWidget*>(watched))) {
        // A menu or a dialog opening came between a modifier's press and
        // its release.
        Session.Interrupt();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
        event->type() != QEvent::ShortcutOverride)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        if (!Session.Editing() || !ForWindow(target))
            return false;
        const std::optional<TEditingCommand> command = EditingCommandOf(key->keyCombination());
        if (command && *command != TEditingCommand::TypeNextKey && !TypeNextKey) {
            // The command's button takes it. The modifiers held for it were
            // not pressed for their own sake, and add nothing when released.
            Session.CommandChord();
            return false;
        }
        key->accept(); // a key of the macro: no shortcut of the window
        return true;
    }
    // Asked at each key: a screen reader may start or stop at any time.
    // Qt's bridge is active once AT-SPI says one is enabled.
    Session.SetReaderListening(QAccessible::isActive());
    TKeyEvent keyEvent = KeyEventOf(*key);
    // Resolved once: a typing tool's key is looked for on the whole layout.
    const TXkbKeyResult resolved = Route.Resolve(keyEvent);
    const quint16 code = resolved.Code;
    const bool press = keyEvent.Press;
    if (target == ModifierMenu) {
        if (IsModifierCode(code)) {
            if (press)
                Session.KeyDown(code, key->timestamp(), key->isAutoRepeat());
            else
                Session.KeyUp(code, key->timestamp(), key->isAutoRepeat());
            // Held for a row or let go from the chord that opened it, which
            // a screen reader may hand on late: the menu closes on a lone
            // Alt.
            return true;
        }
        if (press) {
            // A key typed in the menu (its search, a capital) comes between
            // a modifier's press and its release.
            Session.Interrupt();
        }
        return false;
    }
    if (!ForWindow(target)) {
        // A key there comes between a modifier's press and its release.
        if (press)
            Session.Interrupt();
        // Held since before the menu or dialog opened, it is not an action
        // of its own, and no longer held.
        if (!press && IsModifierCode(code)) {
            Session.Interrupt();
            Session.KeyUp(code, key->timestamp(), key->isAutoRepeat());
        }
        return false;
    }
    // A key held down on X11 comes again as a release and a press at the
    // same moment, and not always marked as a repeat.
    const bool repeat =
        key->isAutoRepeat() || (press && key->timestamp() != 0 && code == ReleasedCode &&
                                key->timestamp() == ReleasedTime);
    if (!press) {
        ReleasedCode = code;
        ReleasedTime = key->timestamp();
    }
    if (press && Session.Editing() && !IsModifierCode(code)) {
        // A held key is not the next key.
        if (TypeNextKey && repeat)
            return true;
        if (!TypeNextKey && !repeat &&
            EditingCommandOf(key->keyCombination()) == TEditingCommand::TypeNextKey) {
            TypeNextKey = true;
            Session.Interrupt();
            return true;
        }
        TypeNextKey = false;
    }
    // A key that is let through travels up to the window and comes by again;
    // the route gives the same result the second time. A repeat is told as
    // seen here: a key held since before the edit began (the Space that
    // pressed Configure) comes back as a release and a press the session
    // never saw the first of.
    keyEvent.AutoRepeat = repeat;
    const TKeyRoute::TTaken taken = Route.Take(keyEvent, resolved);
    if (!taken.Unsendable.isEmpty())
        emit Unsendable(taken.Unsendable);
    return taken.Taken;
}
