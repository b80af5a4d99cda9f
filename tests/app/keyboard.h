#pragma once

// Key presses as the keyboard delivers them: to the control that has the
// focus, each key going down and coming up on its own.

#include <QApplication>
#include <QTest>
#include <QWidget>

class TKeyboard {
public:
    explicit TKeyboard(QWidget* window) : Window(window) {}

    void Down(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        QTest::simulateEvent(Target(), true, key, modifiers, QString(), repeat);
    }
    void Up(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        QTest::simulateEvent(Target(), false, key, modifiers, QString(), repeat);
    }
    void Tap(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Down(key, modifiers);
        Up(key, modifiers);
    }
    // A key typed while a modifier is held: Control+C and the like.
    void Chord(Qt::Key modifier, Qt::KeyboardModifier flag, Qt::Key key) {
        Down(modifier);
        Tap(key, flag);
        Up(modifier, flag);
    }

    QWidget* Target() const {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == Window ? focus : Window;
    }

private:
    QWidget* Window;
};
