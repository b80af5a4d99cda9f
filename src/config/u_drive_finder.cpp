#include "config/u_drive_finder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Slashed(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

QString PedalDriveAround(const QString& folder) {
    if (folder.isEmpty())
        return {};
    QDir dir(QDir::cleanPath(QDir::current().absoluteFilePath(folder)));
    do {
        if (IsPedalDrive(dir.path()))
            return Slashed(dir.path());
    } while (dir.cdUp());
    return {};
}

TDriveFinding FindPedalDrive(const TDriveSearch& search) {
    const bool fromProgram = !search.ProgramRoot.isEmpty();
    if (fromProgram && IsPedalDrive(search.ProgramRoot))
        return {TDriveFound::Program, Slashed(search.ProgramRoot), {}};
    if (const QString around = PedalDriveAround(search.WorkingFolder); !around.isEmpty())
        return {TDriveFound::WorkingFolder, around, {}};
    const QList<TPedalDrive> drives = search.Mounted ? search.Mounted() : QList<TPedalDrive>();
    if (drives.size() == 1)
        return {TDriveFound::Mounted, drives.constFirst().Root, drives};
    if (drives.size() > 1)
        return {TDriveFound::Several, {}, drives};
    if (fromProgram && QFileInfo(Slashed(search.ProgramRoot) + QStringLiteral("active")).isDir())
        return {TDriveFound::ProgramFolder, Slashed(search.ProgramRoot), drives};
    return {TDriveFound::None, {}, drives};
}
