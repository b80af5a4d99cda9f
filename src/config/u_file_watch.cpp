#include "config/u_file_watch.h"

#include "config/u_file_service.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <utility>

TFileWatch::TFileWatch(QObject* parent) : QObject(parent) {
    SettleTimer.setSingleShot(true);
    SettleTimer.setInterval(SettleMs);
    AbsentTimer.setInterval(AbsentPollMs);
    connect(&SettleTimer, &QTimer::timeout, this, &TFileWatch::Check);
    connect(&AbsentTimer, &QTimer::timeout, this, &TFileWatch::Check);
}

void TFileWatch::Follow(const QString& path, const QByteArray& digest) {
    if (path != Watched) {
        Stop();
        Watched = path;
        Folder = QFileInfo(path).absolutePath();
    }
    Known = digest;
    Reported = digest;
    Settle();
}

void TFileWatch::Stop() {
    Missing = false;
    // A new watcher rather than removing paths: a path whose file was
    // replaced is no longer listed, and removing it would only warn.
    delete Watcher;
    Watcher = nullptr;
    SettleTimer.stop();
    AbsentTimer.stop();
    Watched.clear();
    Folder.clear();
}

// The watcher drops a file that was replaced by a rename or went with its
// drive; the folder is watched too, so a file that comes back is seen.
void TFileWatch::Arm() {
    if (!Watcher) {
        Watcher = new QFileSystemWatcher(this);
        const auto noticed = [this] {
            emit Notified();
            Settle();
        };
        connect(Watcher, &QFileSystemWatcher::fileChanged, this, noticed);
        connect(Watcher, &QFileSystemWatcher::directoryChanged, this, noticed);
    }
    if (QFileInfo(Folder).isDir() && !Watcher->directories().contains(Folder))
        Watcher->addPath(Folder);
    if (QFileInfo(Watched).isFile() && !Watcher->files().contains(Watched))
        Watcher->addPath(Watched);
}

void TFileWatch::CheckNow() {
    SettleTimer.stop();
    Check();
}

void TFileWatch::SetWaits(int settleMs, int absentPollMs) {
    SettleTimer.setInterval(settleMs);
    AbsentTimer.setInterval(absentPollMs);
}

void TFileWatch::Settle() {
    SettleTimer.start();
}

void TFileWatch::Check() {
    if (Watched.isEmpty())
        return;
    Arm();
    const std::optional<QByteArray> digest = DigestOfFile(Watched);
    // Missing, not readable as a configuration, or not taken by the watcher:
    // looked at again until it is back and watched. Nothing is told meanwhile;
    // the window keeps what it shows.
    if (digest && Watcher->files().contains(Watched))
        AbsentTimer.stop();
    else
        AbsentTimer.start();
    const bool wasMissing = std::exchange(Missing, !digest && !QFileInfo::exists(Watched));
    if (Missing && !wasMissing)
        emit Vanished();
    if (!digest)
        return;
    if (*digest == Known) {
        Reported = Known; // back as it was: the next content is a new change
        if (wasMissing)
            emit CameBack();
        return;
    }
    if (*digest == Reported)
        return;
    Reported = *digest;
    emit ChangedElsewhere();
}

std::optional<QByteArray> TFileWatch::DigestOfFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxConfigurationBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash digest(DigestAlgorithm);
    if (!digest.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return digest.result();
}
