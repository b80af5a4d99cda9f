#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for: the window on a file (or on the drive's
// configuration when File is empty), or a text to print and an exit code.
struct TCommandLine {
    QString File;      // absolute, or empty
    bool Exit = false; // print Output and end with ExitCode
    QString Output;
    int ExitCode = 0;
};

// Reads "quillex [FILE]", "--help" and "--version". Needs no application object,
// so that --help and --version work without a display.
TCommandLine ParseCommandLine(const QStringList& arguments);

// Names the application. The title goes to the application's display name
// only on macOS: elsewhere the platform would append it to every window's
// title, and each window's title is its own.
void NameApplication();
