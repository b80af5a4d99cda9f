#include "session/u_outside_changes.h"

#include "config/u_configuration.h"
#include "session/u_edit_session.h"
#include "session/u_file_commands.h"
#include "session/u_questions.h"

#include <QFileInfo>

TOutsideChanges::TOutsideChanges(TConfiguration& document, TEditSession& session,
                                 TFileCommands& files, TQuestions& questions, QObject* parent)
    : QObject(parent), Document(document), Session(session), Files(files), Questions(questions),
      DriveWatch(new TDriveWatch(this)) {
    DriveWatch->setObjectName(QStringLiteral("DriveWatch"));
    Document.WatchFile();
    connect(&Document, &TConfiguration::ChangedElsewhere, this,
            &TOutsideChanges::FileChangedElsewhere);
    connect(DriveWatch, &TDriveWatch::PedalDrivesFound, this, &TOutsideChanges::PedalDrivesFound);
}

void TOutsideChanges::WaitForPedalDrive() {
    Files.WaitForPedalDrive();
    DriveWatch->Start();
}

bool TOutsideChanges::Unsaved() const {
    return Document.Modified() || Session.Editing();
}

void TOutsideChanges::FileChangedElsewhere() {
    // A change while the question is open is the same question: the answer
    // Yes loads whatever the file holds by then.
    if (Asking)
        return;
    if (Unsaved()) {
        Asking = true;
        // The name alone: the message is of a fixed size, the window shows the path.
        const TDialogResult answer =
            Questions.Ask(TQuestion::FileChanged, QFileInfo(Document.FullPath()).fileName());
        Asking = false;
        if (answer != TDialogResult::Yes) {
            emit KeptOverFile();
            return;
        }
    }
    Files.Reload();
}

void TOutsideChanges::PedalDrivesFound(const QList<TPedalDrive>& drives) {
    // A file the person opened or saved meanwhile is theirs to keep.
    if (!Document.FullPath().isEmpty()) {
        DriveWatch->Stop();
        return;
    }
    // Opened once nothing here would be lost: the next look finds it again.
    // Meanwhile a save starts in the drive's folder.
    if (Unsaved()) {
        if (drives.size() == 1)
            UseDriveRoot(drives.constFirst().Root);
        return;
    }
    DriveWatch->Stop();
    const std::optional<QString> root = drives.size() == 1 ? std::optional(drives.constFirst().Root)
                                                           : Questions.ChooseDrive(drives);
    if (!root)
        return; // none chosen: "Open another file" is still there
    UseDriveRoot(*root);
    Document.CancelNew();
    Files.Load(Locations().PedalsFilePath);
}
