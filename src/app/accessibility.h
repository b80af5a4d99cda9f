#pragma once

#include <functional>

class QObject;

// What assistive technology (screen readers, voice control) is told about the
// main window beyond what Qt tells by itself: the window as a frame, its
// push buttons, its macro boxes in words, the lines that divide, and the
// status bar of notices that carry what is said.
void InstallAccessibleInterfaces();

// Calls changed whenever assistive technology starts or stops listening,
// for as long as owner lives: what is built only for a listener is built
// then.
void WhenListenersChange(QObject* owner, std::function<void()> changed);
