#pragma once

#include "config/u_const.h"

#include <QList>
#include <QString>

#include <functional>

// Where the pedal drive is, decided in one place for every part that needs
// it: the window at start-up, the command line, the watch for a drive plugged
// in later.
struct TDriveSearch {
    // The drive root worked out from the program's own path.
    QString ProgramRoot;
    // The folder a person works in; empty when it is not to be looked at (a
    // window started from a menu has no working folder of meaning).
    QString WorkingFolder;
    // The pedal drives among the mounted volumes.
    std::function<QList<TPedalDrive>()> Mounted = MountedPedalDrives;
};

enum class TDriveFound {
    Program,       // the program runs from a pedal drive
    WorkingFolder, // the working folder is one, or inside one
    Mounted,       // the one pedal drive among the mounted volumes
    Several,       // several among the mounted volumes: the person chooses
    ProgramFolder, // no drive anywhere, but an "active" folder beside the
                   // program: a drive whose files are not there (yet)
    None,
};

struct TDriveFinding {
    TDriveFound Found = TDriveFound::None;
    QString Root;              // ends with "/"; empty for Several and None
    QList<TPedalDrive> Drives; // the mounted pedal drives, when they were looked at
};

// Looks in the order of TDriveFound: the program's own drive, the working
// folder's, the mounted volumes, the program's folder.
TDriveFinding FindPedalDrive(const TDriveSearch& search);

// The pedal drive that folder is in: the folder itself or the nearest one
// above it that is a pedal drive (ending with "/"); empty when there is none.
QString PedalDriveAround(const QString& folder);
