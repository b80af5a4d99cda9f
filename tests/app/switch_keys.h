#pragma once

// The events the switch sends for a key list in play mode, delivered to a
// control with the times the platform would give them: a character as its
// key, with Shift pressed around it where it needs it; a shortcut as its
// modifiers pressed around the key; a key marked for a different press and
// release pressed now and let go when the pedal comes up; a delay as time
// passing; the release part after the separator when the pedal comes up.

#include "app/key_mapping.h"
#include "keys/u_key_codes.h"
#include "keys/u_keys.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

class TSwitchKeys {
public:
    explicit TSwitchKeys(QWidget* target) : Target(target) {
        // Every key the window could read, by the code it reads it as.
        const auto learn = [this](int first, int last) {
            for (int key = first; key <= last; ++key) {
                const quint16 code = VirtualKeyCode(TKeyPlatform::None, key, Qt::NoModifier, 0, 0);
                if (code != 0 && !QtKeys.contains(code))
                    QtKeys.insert(code, key);
            }
        };
        learn(Qt::Key_0, Qt::Key_9);
        learn(Qt::Key_A, Qt::Key_Z);
        learn(Qt::Key_Space, Qt::Key_AsciiTilde);
        learn(Qt::Key_Escape, Qt::Key_Escape + 0x300);
    }

    quint64 Time = 1000; // ms, the platform's clock
    int Pace = 8;        // ms from one key to the next (the default speed)

    // One press of the pedal that holds list: down, held a moment (longer
    // when something waits for the release), up; then a pause that ends the
    // press.
    void Press(const TKeyList& list) {
        if (!list.IsMacro()) {
            if (list.Count() > 0) {
                Key(list.Items(0).KeyCode, true);
                Time += 100;
                Key(list.Items(0).KeyCode, false);
            }
            Time += 1200;
            return;
        }
        std::vector<const TKey*> held;
        qsizetype i = 0;
        for (; i < list.Count() && list.Items(i).KeyCode != KeyCode::Separator; ++i) {
            const TKey& key = list.Items(i);
            if (key.DifferentPressRelease && key.Holdable()) {
                Modifiers(key, true);
                Key(key.KeyCode, true);
                held.push_back(&key);
            } else {
                Action(key);
            }
        }
        const bool releasePart = i < list.Count();
        Time += held.empty() && !releasePart ? 0 : 1500;
        for (auto key = held.rbegin(); key != held.rend(); ++key) {
            Key((*key)->KeyCode, false);
            Modifiers(**key, false);
        }
        for (++i; i < list.Count(); ++i)
            Action(list.Items(i));
        Time += 1200;
    }

private:
    void Action(const TKey& key) {
        switch (key.KeyCode) {
        case KeyCode::Delay125: Time += 125; return;
        case KeyCode::Delay500: Time += 500; return;
        case KeyCode::Speed1: Pace = 30; return;
        case KeyCode::Speed3: Pace = 8; return;
        case KeyCode::Speed5: Pace = 2; return;
        default: break;
        }
        Modifiers(key, true);
        Key(key.KeyCode, true);
        Key(key.KeyCode, false);
        Modifiers(key, false);
    }

    void Modifiers(const TKey& key, bool down) {
        if (IsModifierCode(key.KeyCode))
            return;
        for (int i = 0; i < key.Modifiers.Count(); ++i)
            Key(key.Modifiers.At(i), down);
    }

    Qt::KeyboardModifier FlagOf(quint16 code) const {
        switch (code) {
        case KeyCode::Shift: return Qt::ShiftModifier;
        case KeyCode::Control: return Qt::ControlModifier;
        case KeyCode::Option: return Qt::AltModifier;
        case KeyCode::LeftCommand: return Qt::MetaModifier;
        default: return Qt::NoModifier;
        }
    }

    void Key(quint16 code, bool down) {
        if (code >= KeyCode::LeftMouse && code <= KeyCode::RightMouse) {
            Click(code, down);
            return;
        }
        if (down)
            Held |= FlagOf(code);
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, QtKeys.value(code), Held);
        event.setTimestamp(Time);
        QApplication::sendEvent(Target, &event);
        if (!down)
            Held &= ~FlagOf(code);
        Time += down ? 1 : Pace;
    }

    void Click(quint16 code, bool down) {
        const Qt::MouseButton button = code == KeyCode::LeftMouse     ? Qt::LeftButton
                                       : code == KeyCode::MiddleMouse ? Qt::MiddleButton
                                                                      : Qt::RightButton;
        const QPointF at(Target->width() / 2.0, Target->height() / 2.0);
        QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at,
                          Target->mapToGlobal(at), button, down ? button : Qt::NoButton, Held);
        event.setTimestamp(Time);
        QApplication::sendEvent(Target, &event);
        Time += down ? 1 : Pace;
    }

    QWidget* Target;
    QHash<quint16, int> QtKeys;
    Qt::KeyboardModifiers Held;
};
