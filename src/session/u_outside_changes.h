#pragma once

#include "config/u_const.h"
#include "config/u_drive_watch.h"

#include <QObject>

class TConfiguration;
class TEditSession;
class TFileCommands;
class TQuestions;

// What happens when the file or the drives change outside the program. A
// file changed elsewhere is taken in by itself when nothing here is unsaved;
// with unsaved edits or an edit in progress the person is asked once whether
// to load it. A pedal drive plugged in while there is none open is opened as
// at start-up, once nothing here would be lost.
class TOutsideChanges : public QObject {
    Q_OBJECT
public:
    TOutsideChanges(TConfiguration& document, TEditSession& session, TFileCommands& files,
                    TQuestions& questions, QObject* parent = nullptr);

    // No pedal drive at start-up: edits go to a new file until one appears.
    void WaitForPedalDrive();
    TDriveWatch& Drives() { return *DriveWatch; }

signals:
    // The file changed elsewhere and the person kept this version: nothing
    // done before is the file's any more.
    void KeptOverFile();

private:
    bool Unsaved() const;
    void FileChangedElsewhere();
    void PedalDrivesFound(const QList<TPedalDrive>& drives);

    TConfiguration& Document;
    TEditSession& Session;
    TFileCommands& Files;
    TQuestions& Questions;
    TDriveWatch* DriveWatch;
    bool Asking = false;
};
