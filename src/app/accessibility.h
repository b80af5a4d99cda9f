#pragma once

#include <QString>

// What assistive technology (screen readers, voice control) is told about the
// main window beyond what Qt tells by itself: the window as a frame; the
// toggle buttons (Configure, Single, Macro) with a Press action that does
// what a click does, and their keys; and the macro boxes' text as it is
// meant, a "␣" read as the space it stands for and a special key's run
// told apart from the same characters typed.
void InstallAccessibleInterfaces();

class QWidget;

// Says words through a control that has the keyboard focus: a screen reader
// speaks a change of the focused control's description, where it passes over
// text added to a read-only box. Said again when the words are the same.
void Announce(QWidget* control, const QString& words);
// Says words over window, whatever has the focus (a menu open over it).
void AnnounceOver(QWidget* window, const QString& words);
