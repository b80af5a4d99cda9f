#pragma once

#include "config/u_const.h"

#include <QFile>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class QSocketNotifier;

// Looks for pedal drives while the window has none open: an installed copy
// started before the pedal was plugged in. On Linux the mount table tells at
// once when a drive is mounted; a slow look on every platform also finds a
// drive whose files appear after it was mounted.
class TDriveWatch : public QObject {
    Q_OBJECT
public:
    using TLister = std::function<QList<TPedalDrive>()>;

    explicit TDriveWatch(QObject* parent = nullptr);

    void Start();
    void Stop();
    bool Watching() const { return Poll.isActive(); }
    // Where the drives are looked for: MountedPedalDrives unless tests say otherwise.
    void SetLister(TLister lister) { Lister = std::move(lister); }
    // Looks now, as the next look would.
    void LookNow() { Look(); }

    static constexpr int PollMs = 2000;

signals:
    // Told at every look that finds any, until the watch is stopped.
    void PedalDrivesFound(const QList<TPedalDrive>& drives);

private:
    void Look();

    TLister Lister;
    QTimer Poll;
    QFile MountTable;
    QSocketNotifier* MountChanges = nullptr;
};
