#pragma once

class QAccessibleInterface;
class QPushButton;

// What assistive technology is told of a push button: a Press action that
// does what a click does, with its key, for the toggle buttons too.
QAccessibleInterface* NewAccessibleButton(QPushButton* button);
