#pragma once

#include <QWidget>

#include <functional>

// Runs work once, when the shown window has first been put on the screen and
// painted, or a second after it was shown should the system never show it:
// a large file takes a moment to read, and a window left black meanwhile
// looks hung.
void RunWhenShown(QWidget& window, std::function<void()> work);
