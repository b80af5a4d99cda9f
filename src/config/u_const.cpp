#include "config/u_const.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// Holds empty strings until InitLocations runs; only InitLocations and UseDriveRoot write it.
TLocations GLocations;

// Keeps what stands before the last "/" of the text; no "/" leaves nothing.
QString CutLastFolder(const QString& path) {
    // For "/a/b/" this gives "/a/b", so cutting a path that ends with "/" removes just that slash.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

// An empty path becomes "/", the root folder.
QString WithTrailingSlash(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

QString PlatformName() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("MacOS");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#else
    return QStringLiteral("Linux");
#endif
}

namespace {

// The platform as titles name it: "Mac", "Windows", "Linux".
QString PlatformInTitle() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("Mac");
#else
    return PlatformName();
#endif
}

} // namespace

QString ApplicationTitle() {
    return QStringLiteral("TD3 Quillex App (") + PlatformInTitle() + u')';
}

QString NameInUsage(QString helpText, const QString& program) {
    // The name, which may hold spaces, ends where the options begin.
    const QString usage = QStringLiteral("Usage: ");
    const qsizetype lineEnd = helpText.indexOf(u'\n');
    // In "Usage: /opt/q [options]" the options start at 13 and the name at 7, so 6 characters are
    // replaced. Without a line break lineEnd is -1, which makes the search start from the end of
    // the text.
    const qsizetype options = helpText.lastIndexOf(QStringLiteral(" [options]"), lineEnd);
    if (!helpText.startsWith(usage) || options < usage.size())
        return helpText;
    return helpText.replace(usage.size(), options - usage.size(), program);
}

QString DriveRootFromExecutable(const QString& argZero, const QString& currentDir,
                                const QString& osExecutablePath) {
    QString executable = argZero;
    // A relative path is cleaned of "." and ".." parts, because the cuts below count folder
    // levels.
    if (!executable.contains(u'/'))
        executable = osExecutablePath;
    else if (!executable.startsWith(u'/'))
        executable = QDir::cleanPath(WithTrailingSlash(currentDir) + executable);

    const qsizetype slash = executable.lastIndexOf(u'/');
    QString folder = WithTrailingSlash(executable.left(slash + 1));
    // The executable's own folder, then MacOS, Contents and Name.app.
    for (int cut = 0; cut < 4; ++cut)
        folder = CutLastFolder(folder);
    // "/Volumes/X/Name.app/Contents/MacOS/q" gives "/Volumes/X/"; the first cut only takes the
    // final slash. A path with too few levels, such as "/usr/bin/q", runs empty and gives "/".
    return WithTrailingSlash(folder);
}

TLocations LocationsForDriveRoot(const QString& driveRoot) {
    TLocations locations;
    locations.AppTitle = QStringLiteral("Tredlon Quillex App");
    // About names the platform it runs on.
    locations.AppTitleMac = QStringLiteral("Tredlon Quillex App (") + PlatformInTitle() + u')';
    locations.DriveRoot = WithTrailingSlash(driveRoot);
    locations.ActiveFolder = locations.DriveRoot + QStringLiteral("active/");
    locations.PedalsFilePath = locations.ActiveFolder + QStringLiteral("pedals.txt");
    locations.VersionFilePath = locations.ActiveFolder + QStringLiteral("version.txt");
    return locations;
}

void InitLocations(const QString& argZero, const QString& osExecutablePath) {
    GLocations = LocationsForDriveRoot(
        DriveRootFromExecutable(argZero, QDir::currentPath(), osExecutablePath));
    // Without an executable path the folder stays empty, and HelpDocumentPaths then leaves the
    // installed guide out. cleanPath drops a final "/", so it is put back last.
    if (!osExecutablePath.isEmpty())
        GLocations.InstalledDocFolder = WithTrailingSlash(QDir::cleanPath(
            QFileInfo(osExecutablePath).absolutePath() + QStringLiteral("/" QUILLEX_DOC_FROM_BIN)));
}

void UseDriveRoot(const QString& driveRoot) {
    // Copied first, because the next assignment replaces the whole structure.
    const QString installedDocs = GLocations.InstalledDocFolder;
    GLocations = LocationsForDriveRoot(driveRoot);
    GLocations.InstalledDocFolder = installedDocs;
}

bool IsPedalDrive(const QString& root) {
    const QString active = WithTrailingSlash(root) + QStringLiteral("active/");
    return QFileInfo(active).isDir() &&
           (QFileInfo(active + QStringLiteral("pedals.txt")).isFile() ||
            QFileInfo(active + QStringLiteral("version.txt")).isFile());
}

QStringList FindPedalDrives(const QStringList& volumeRoots) {
    QStringList drives;
    for (const QString& root : volumeRoots) {
        // An empty root would turn into "/" and make the system's own root folder be tested.
        if (!root.isEmpty() && IsPedalDrive(root))
            drives.append(WithTrailingSlash(root));
    }
    return drives;
}

QList<TPedalDrive> MountedPedalDrives() {
    QList<TPedalDrive> drives;
    // Asks for the volumes afresh on each call, which lets TDriveWatch use this as its repeated
    // look.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && IsPedalDrive(volume.rootPath()))
            drives.append({WithTrailingSlash(volume.rootPath()), volume.name()});
    }
    return drives;
}

QStringList HelpDocumentPaths(const TLocations& locations) {
    // The paths are only listed, not tested for existence; that is left to the caller.
    QStringList paths{locations.DriveRoot + QStringLiteral("TD3 Config App Help.pdf"),
                      locations.DriveRoot + QStringLiteral("TD3 Quillex App Help.pdf")};
    if (!locations.InstalledDocFolder.isEmpty())
        paths.append(locations.InstalledDocFolder + QStringLiteral("TD3 Quillex App Help.pdf"));
    return paths;
}

const TLocations& Locations() {
    // The reference stays the same object after UseDriveRoot, so a caller that keeps it sees the
    // new drive's paths.
    return GLocations;
}
