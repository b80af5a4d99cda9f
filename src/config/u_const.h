#pragma once

#include "keys/u_inputs.h"

#include <QList>
#include <QString>

// The fixed titles and the pedal-drive locations, computed once at start-up.
struct TLocations {
    QString AppTitle;
    QString AppTitleMac;
    QString DriveRoot; // never empty, ends with "/"
    QString ActiveFolder;
    QString PedalsFilePath;
    QString VersionFilePath;
    // Where an installed copy keeps its user's guide (share/doc/quillex beside
    // bin/), ending with "/"; the drive's own guide is preferred.
    QString InstalledDocFolder;
};

// The platform as the failure reports name it: "MacOS", "Windows" or "Linux".
QString PlatformName();

// The application's title: "TD3 Quillex App (Mac)", or "(Windows)", "(Linux)".
QString ApplicationTitle();

// A command-line help text whose usage line ("Usage: NAME [options] ...")
// names the program as a person types it. Qt names it by the path it was
// started with, or by a placeholder before the application exists.
QString NameInUsage(QString helpText, const QString& program);

// The drive root for an executable path: the folder that holds Name.app, found by
// cutting the executable's folder and three levels above it. Relative paths are
// resolved against currentDir; a bare name (found through PATH) is replaced by
// osExecutablePath, the path the operating system reports.
QString DriveRootFromExecutable(const QString& argZero, const QString& currentDir,
                                const QString& osExecutablePath);

TLocations LocationsForDriveRoot(const QString& driveRoot);

// Sets the process-wide locations; run once before any window is created.
void InitLocations(const QString& argZero, const QString& osExecutablePath);

// Moves the drive locations to another drive root (a drive found among the
// mounted volumes); the titles and the installed guide stay.
void UseDriveRoot(const QString& driveRoot);

// A pedal drive holds active/pedals.txt or active/version.txt at its top.
bool IsPedalDrive(const QString& root);

// The pedal drives among the roots of mounted volumes, in their order, each
// ending with "/".
QStringList FindPedalDrives(const QStringList& volumeRoots);

// A mounted volume that is a pedal drive: its root ("/" at the end) and label.
struct TPedalDrive {
    QString Root;
    QString Label;
};
// The pedal drives among the volumes mounted now.
QList<TPedalDrive> MountedPedalDrives();

// The user's guides to try, in order: the drive's two names, then the
// installed copy's.
QStringList HelpDocumentPaths(const TLocations& locations);

// The locations set by InitLocations (empty before it ran).
const TLocations& Locations();
