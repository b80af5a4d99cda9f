#pragma once

#include "config/u_const.h"
#include "config/u_drive_watch.h"

#include <QObject>

class TConfiguration;
class TEditHistory;
class TEditSession;
class QWidget;

// What the window does when its file or the drives change outside it. A file
// changed elsewhere is taken in by itself when nothing here is unsaved; with
// unsaved edits or an edit in progress the user is asked once whether to load
// it. A pedal drive plugged in while the window has none is opened as at
// start-up, once nothing here would be lost.
class TOutsideChanges : public QObject {
    Q_OBJECT
public:
    // Its questions are asked over window, whose child it is.
    TOutsideChanges(TConfiguration& document, TEditSession& session, TEditHistory& history,
                    QWidget* window = nullptr);

    // No pedal drive at start-up: edits go to a new file until one appears.
    void WaitForPedalDrive();

signals:
    // The key lists hold the file's content again: the boxes show it.
    void Reloaded();
    // The locations now name a pedal drive: its configuration is to be opened.
    void DriveFound();

private:
    bool Unsaved() const;
    void FileChangedElsewhere();
    void PedalDrivesFound(const QList<TPedalDrive>& drives);

    TConfiguration& Document;
    TEditSession& Session;
    TEditHistory& History;
    QWidget* Window;
    TDriveWatch* Drives = nullptr;
    bool Asking = false;
};
