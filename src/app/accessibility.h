#pragma once

// What assistive technology (screen readers, voice control) is told about the
// main window beyond what Qt tells by itself: the window as a frame, its
// push buttons, its macro boxes in words, the lines that divide, and the
// status bar of notices that carry what is said.
void InstallAccessibleInterfaces();
