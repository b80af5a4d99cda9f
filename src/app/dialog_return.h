#pragma once

class QWidget;

// Once a dialog of window's closes (a file dialog included), window is made
// active again: a screen reader follows the active window, and under some
// window managers none is active after a dialog, so that keys are neither
// echoed nor heard.
void ReturnAfterDialogs(QWidget* window);
