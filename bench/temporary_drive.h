#pragma once

// Failure reports go to the drive's Logs folder; with no drive set that is the
// working folder, often the source tree. Benchmarks that load or save point
// the drive at a temporary folder for the whole run instead.

#include "config/u_const.h"

#include <QTemporaryDir>

class TTemporaryDrive {
public:
    TTemporaryDrive() { UseDriveRoot(Folder.path()); }

private:
    QTemporaryDir Folder;
};
