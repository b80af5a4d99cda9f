#include "config/u_const.h"

#include <QDir>

qsizetype Utf16Length(QByteArrayView utf8) {
    return QString::fromUtf8(utf8).size();
}

namespace {

TLocations GLocations;

// Keeps what stands before the last "/" of the text; no "/" leaves nothing.
QString CutLastFolder(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

QString WithTrailingSlash(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

QString DriveRootFromExecutable(const QString& argZero, const QString& currentDir,
                                const QString& osExecutablePath) {
    QString executable = argZero;
    if (!executable.contains(u'/'))
        executable = osExecutablePath;
    else if (!executable.startsWith(u'/'))
        executable = QDir::cleanPath(WithTrailingSlash(currentDir) + executable);

    const qsizetype slash = executable.lastIndexOf(u'/');
    QString folder = WithTrailingSlash(executable.left(slash + 1));
    // The executable's own folder, then MacOS, Contents and Name.app.
    for (int cut = 0; cut < 4; ++cut)
        folder = CutLastFolder(folder);
    return WithTrailingSlash(folder);
}

TLocations LocationsForDriveRoot(const QString& driveRoot) {
    TLocations locations;
    locations.AppTitle = QStringLiteral("Tredlon Quillex App");
    locations.AppTitleMac = QStringLiteral("Tredlon Quillex App (Mac)");
    locations.DriveRoot = WithTrailingSlash(driveRoot);
    locations.ActiveFolder = locations.DriveRoot + QStringLiteral("active/");
    locations.PedalsFilePath = locations.ActiveFolder + QStringLiteral("pedals.txt");
    locations.VersionFilePath = locations.ActiveFolder + QStringLiteral("version.txt");
    return locations;
}

void InitLocations(const QString& argZero, const QString& osExecutablePath) {
    GLocations = LocationsForDriveRoot(
        DriveRootFromExecutable(argZero, QDir::currentPath(), osExecutablePath));
}

const TLocations& Locations() {
    return GLocations;
}
