#pragma once

class QWidget;

// Once a dialog of window's closes (a file dialog included), window is made
// active again: a screen reader follows the active window, and after a
// dialog none may be active, or the window only to the platform, so that
// keys are neither echoed nor heard.
void ReturnAfterDialogs(QWidget* window);
