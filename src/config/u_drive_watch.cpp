#include "config/u_drive_watch.h"

#include <QSocketNotifier>

TDriveWatch::TDriveWatch(QObject* parent) : QObject(parent), Lister(MountedPedalDrives) {
    Poll.setInterval(PollMs);
    connect(&Poll, &QTimer::timeout, this, &TDriveWatch::Look);
}

void TDriveWatch::Start() {
    Poll.start();
#if defined(Q_OS_LINUX)
    // The kernel marks the mount table with an exceptional condition (POLLPRI)
    // whenever a volume is mounted or unmounted; the file system watcher
    // does not work on /proc.
    if (!MountChanges) {
        MountTable.setFileName(QStringLiteral("/proc/self/mounts"));
        if (MountTable.open(QIODevice::ReadOnly)) {
            MountChanges =
                new QSocketNotifier(MountTable.handle(), QSocketNotifier::Exception, this);
            connect(MountChanges, &QSocketNotifier::activated, this, &TDriveWatch::Look);
        }
    }
#endif
}

void TDriveWatch::Stop() {
    Poll.stop();
    // Often stopped from its own signal: the notifier goes once that is over.
    if (MountChanges) {
        MountChanges->setEnabled(false);
        MountChanges->deleteLater();
        MountChanges = nullptr;
    }
    MountTable.close();
}

void TDriveWatch::Look() {
    const QList<TPedalDrive> drives = Lister();
    if (!drives.isEmpty())
        emit PedalDrivesFound(drives);
}
