#pragma once

// A pedal drive in a temporary folder for the whole run of a benchmark that
// loads or saves: a failure leaves its report there, and the folder goes with
// the run, never in the working folder or on a real drive.

#include "config/u_const.h"

#include <QDir>
#include <QTemporaryDir>

class TTemporaryDrive {
public:
    TTemporaryDrive() {
        QDir(Folder.path()).mkpath(QStringLiteral("active"));
        UseDriveRoot(Folder.path());
    }

private:
    QTemporaryDir Folder;
};
