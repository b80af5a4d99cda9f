/*
 * Looks up a window's child objects by object name and type for the tests. The named helpers fix
 * the type and pass the name to Part; the numbered ones first turn an input number into a name
 * through the tables. The window is reached only through ->, so a raw or a smart pointer will do.
 */
#pragma once

// The main window's controls, found by their design names as a screen reader
// or a screenshot tool would find them.

#include "app/macro_box.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

namespace WindowParts {

// Per input, 1 to 7 in the order of the inputs.
inline const char* const MemoNames[] = {"",          "memoLeft",  "memoMiddle", "memoRight",
                                        "memoJack1", "memoJack2", "memoJack3",  "memoJack4"};
// Slot 0 is a filler in all four tables, so an input number is used as the index without
// subtracting one.
inline const char* const MarkerNames[] = {"",
                                          "lblLeftModified",
                                          "lblMiddleModified",
                                          "lblRightModified",
                                          "lblJack1Modified",
                                          "lblJack2Modified",
                                          "lblJack3Modified",
                                          "lblJack4Modified"};
inline const char* const ConfigureNames[] = {"",       "bLeft",  "bMiddle", "bRight",
                                             "bJack1", "bJack2", "bJack3",  "bJack4"};
inline const char* const MoreNames[] = {"",           "bMoreLeft",  "bMoreMiddle", "bMoreRight",
                                        "bMoreJack1", "bMoreJack2", "bMoreJack3",  "bMoreJack4"};

// T is given by the caller and W is deduced. Both name and type must match: a label's name asked
// for as a QPushButton is not found. Where asserts are on, a miss stops the test and prints the
// name.
template <class T, class W> T* Part(const W& window, const char* name) {
    T* part = window->template findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT_X(part, "WindowParts", name);
    return part;
}

} // namespace WindowParts

template <class W> QPushButton* Button(const W& window, const char* name) {
    return WindowParts::Part<QPushButton>(window, name);
}
template <class W> TMacroBox* Box(const W& window, const char* name) {
    return WindowParts::Part<TMacroBox>(window, name);
}
template <class W> QLabel* Label(const W& window, const char* name) {
    return WindowParts::Part<QLabel>(window, name);
}
template <class W> QMenu* Menu(const W& window, const char* name) {
    return WindowParts::Part<QMenu>(window, name);
}
// An action is no widget, but findChild searches QObject children, so the same lookup serves.
template <class W> QAction* Action(const W& window, const char* name) {
    return WindowParts::Part<QAction>(window, name);
}
// Memo(window, 3) reads "memoRight" from the table and finds that box. The index is not checked,
// here or in the three below, so input must be 1 to 7.
template <class W> TMacroBox* Memo(const W& window, int input) {
    return Box(window, WindowParts::MemoNames[input]);
}
template <class W> QLabel* Marker(const W& window, int input) {
    return Label(window, WindowParts::MarkerNames[input]);
}
template <class W> QPushButton* Configure(const W& window, int input) {
    return Button(window, WindowParts::ConfigureNames[input]);
}
template <class W> QPushButton* More(const W& window, int input) {
    return Button(window, WindowParts::MoreNames[input]);
}
