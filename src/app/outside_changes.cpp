#include "app/outside_changes.h"

#include "app/edit_history.h"
#include "config/u_configuration.h"
#include "session/u_edit_session.h"
#include "support/drive_chooser.h"
#include "support/user_dialog.h"

#include <QFileInfo>

TOutsideChanges::TOutsideChanges(TConfiguration& document, TEditSession& session,
                                 TEditHistory& history, QWidget* window)
    : QObject(window), Document(document), Session(session), History(history), Window(window),
      Drives(new TDriveWatch(this)) {
    Drives->setObjectName(QStringLiteral("DriveWatch"));
    Document.WatchFile();
    connect(&Document, &TConfiguration::ChangedElsewhere, this,
            &TOutsideChanges::FileChangedElsewhere);
    connect(Drives, &TDriveWatch::PedalDrivesFound, this, &TOutsideChanges::PedalDrivesFound);
}

void TOutsideChanges::WaitForPedalDrive() {
    Document.StartNew();
    Drives->Start();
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
        // The name alone: the dialog is of a fixed size, the window shows the path.
        const QString name = QFileInfo(Document.FullPath()).fileName();
        const TDialogResult answer = ShowUserDialog(
            Window, QStringLiteral("File changed"),
            QStringLiteral("The file %1 was changed outside this window.\n\nLoad it and lose "
                           "the changes made here? No keeps this window's version.")
                .arg(LiteralMessage(name)),
            TDialogKind::Question, TDialogButton::Yes | TDialogButton::No);
        Asking = false;
        if (answer != TDialogResult::Yes) {
            History.KeepOverFile();
            return;
        }
    }
    if (Session.Editing())
        Session.Cancel();
    QString error;
    switch (Document.Reload(error)) {
    case TConfiguration::TLoad::Loaded:
        Document.SetUnmodified();
        emit Reloaded();
        return;
    case TConfiguration::TLoad::Failed:
        ShowUserDialog(Window, QStringLiteral("Load file"), LiteralMessage(error),
                       TDialogKind::Error, TDialogButton::Ok);
        return;
    case TConfiguration::TLoad::Missing: return; // gone again: the window keeps what it shows
    }
}

void TOutsideChanges::PedalDrivesFound(const QList<TPedalDrive>& drives) {
    // A file the user opened or saved meanwhile is theirs to keep.
    if (!Document.FullPath().isEmpty()) {
        Drives->Stop();
        return;
    }
    // Opened once nothing here would be lost: the next look finds it again.
    // Meanwhile a save starts in the drive's folder.
    if (Unsaved()) {
        if (drives.size() == 1)
            UseDriveRoot(drives.constFirst().Root);
        return;
    }
    Drives->Stop();
    const std::optional<QString> root = drives.size() == 1 ? std::optional(drives.constFirst().Root)
                                                           : ChoosePedalDrive(drives, Window);
    if (!root)
        return; // none chosen: "Open another file" is still there
    UseDriveRoot(*root);
    Document.CancelNew();
    emit DriveFound();
}
