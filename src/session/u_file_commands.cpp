#include "session/u_file_commands.h"

#include "config/u_configuration.h"
#include "config/u_const.h"
#include "session/u_edit_session.h"
#include "session/u_questions.h"

#include <QDir>
#include <QFileInfo>

TFileCommands::TFileCommands(TConfiguration& document, TEditSession& session, TQuestions& questions,
                             QObject* parent)
    : QObject(parent), Document(document), Session(session), Questions(questions) {
    // Re-programmed: what the file said of the input is gone.
    connect(&Session, &TEditSession::Ended, this, [this](TPedalInput input, TEditEnd how) {
        if (how != TEditEnd::Applied || Findings(input).isEmpty())
            return;
        Found[InputIndex(input)].clear();
        emit FindingsChanged();
    });
}

bool TFileCommands::Load(const QString& path) {
    QString error;
    emit FileNameShown(path + QStringLiteral(" (reading\u2026)"));
    const TConfiguration::TLoad loaded = Read([&] { return Document.Load(path, error); });
    emit FileNameShown(QString());
    switch (loaded) {
    case TConfiguration::TLoad::Missing:
        if (Questions.Ask(TQuestion::CreateNewFile) != TDialogResult::Yes)
            return false;
        // Edits not yet saved stay, modified, to be saved into the new file.
        Document.StartNew();
        emit FileNameShown(QStringLiteral("[New file]"));
        return true;
    case TConfiguration::TLoad::Failed:
        Questions.Tell(TQuestion::LoadFailed, error);
        emit LoadFailed(error);
        return false;
    case TConfiguration::TLoad::Loaded: break;
    }
    emit Loaded(Document.FullPath());
    ShowLoaded(true);
    return true;
}

void TFileCommands::Reload() {
    // What was being edited is the other version's now.
    if (Session.Editing())
        Session.Cancel();
    QString error;
    const TConfiguration::TLoad loaded = Read([&] { return Document.Reload(error); });
    switch (loaded) {
    case TConfiguration::TLoad::Loaded:
        Document.SetUnmodified();
        emit Reloaded(Document.FullPath());
        // Taken in by itself: the findings are marked, without a message over
        // the work the person is doing.
        ShowLoaded(false);
        return;
    case TConfiguration::TLoad::Failed:
        Questions.Tell(TQuestion::LoadFailed, error);
        emit LoadFailed(error);
        return;
    case TConfiguration::TLoad::Missing: return; // gone again: what is shown stays
    }
}

TConfiguration::TLoad TFileCommands::Read(const std::function<TConfiguration::TLoad()>& read) {
    emit Reading(true);
    const TConfiguration::TLoad loaded = read();
    emit Reading(false);
    return loaded;
}

// What in the file the device or this editor will not read as written: a
// marker on each input concerned, and one message.
void TFileCommands::ShowLoaded(bool tellFindings) {
    emit FileNameShown(Document.FullPath());
    const QList<TFinding> findings = Document.Check();
    SetFindings(findings);
    if (tellFindings && !findings.isEmpty())
        Questions.Tell(TQuestion::Findings, FindingsSummary(findings));
}

void TFileCommands::SetFindings(const QList<TFinding>& findings) {
    for (TPedalInput input : PedalInputs)
        Found[InputIndex(input)] = InputFindings(findings, input);
    emit FindingsChanged();
}

void TFileCommands::WaitForPedalDrive() {
    Document.StartNew();
    emit FileNameShown(QStringLiteral("[No pedal drive]"));
}

void TFileCommands::Open() {
    // Edits whose save was wanted but failed stay, rather than being replaced
    // by the file about to be opened.
    if (!AskToSaveChanges())
        return;
    const std::optional<QString> path = Questions.FileToOpen(Locations().ActiveFolder);
    if (!path) {
        emit Cancelled();
        return;
    }
    const bool read = Load(*path);
    SetUnmodified();
    if (read)
        emit Opened(*path);
}

bool TFileCommands::AskToSaveChanges() {
    if (!Document.Modified())
        return true;
    switch (Questions.Ask(TQuestion::SaveChanges)) {
    case TDialogResult::Yes:
        Save();
        return !Document.Modified(); // a save that happened settles the changes
    case TDialogResult::No: SetUnmodified(); return true;
    default: emit Cancelled(); return false;
    }
}

void TFileCommands::Save() {
    if (!Document.IsValid()) {
        Questions.Tell(TQuestion::FileNotValid, Document.FullPath());
        return;
    }
    // A new file, or one that failed to load and must not be written over
    // unless the person picks it, is saved through the file dialog.
    if (Document.NeedsTarget())
        SaveAs();
    else
        SaveConfiguration();
}

void TFileCommands::SaveAs() {
    // The file last chosen for the run, so that a copy being kept is not
    // written over the device's own file by a Return. Its folder gone, the
    // name is proposed in the device's folder rather than wherever the
    // dialog last was.
    const QFileInfo last(LastSaveChoice);
    const QString folder = !LastSaveChoice.isEmpty() && last.absoluteDir().exists()
                               ? last.absolutePath()
                               : Locations().ActiveFolder;
    const std::optional<QString> path = Questions.FileToSave(
        folder, LastSaveChoice.isEmpty() ? QStringLiteral("pedals.txt") : last.fileName());
    if (!path) {
        emit Cancelled();
        return;
    }
    LastSaveChoice = *path;
    SaveConfiguration(*path);
}

// A save given up or failed leaves the target, the name shown and whether it
// is new as they were.
bool TFileCommands::SaveConfiguration(const QString& saveAs) {
    if (saveAs.isEmpty() && !Document.IsValid()) {
        Questions.Tell(TQuestion::FileMissing, Document.FullPath());
        return false;
    }
    if (!ConfirmPendingEdit(true))
        return false;
    // Changed elsewhere since the last notification: asked about first, and
    // nothing is saved when the other version was taken in.
    if (Document.TookInChangeElsewhere(saveAs.isEmpty() ? Document.FullPath() : saveAs))
        return false;
    QString error;
    if (!(saveAs.isEmpty() ? Document.Save(error) : Document.SaveAs(saveAs, error))) {
        Questions.Tell(TQuestion::SaveFailed, error);
        emit SaveFailed(error);
        return false;
    }
    // A change made elsewhere while the notice is up is asked about, as the
    // edits are not settled yet; what was answered then stands.
    bool answeredMeanwhile = false;
    const QMetaObject::Connection meanwhile =
        connect(&Document, &TConfiguration::ChangesChanged, this,
                [&answeredMeanwhile] { answeredMeanwhile = true; });
    Questions.Tell(TQuestion::SaveDone);
    disconnect(meanwhile);
    if (answeredMeanwhile)
        return true;
    emit FileNameShown(Document.FullPath());
    SetFindings({});
    emit Saved(Document.FullPath());
    SetUnmodified();
    return true;
}

bool TFileCommands::ConfirmPendingEdit(bool asking) {
    if (!Session.Editing() || !asking)
        return true;
    switch (Questions.Ask(TQuestion::ApplyChanges)) {
    case TDialogResult::Yes: Session.Done(); return true;
    case TDialogResult::No: Session.Cancel(); return true;
    default: emit Cancelled(); return false;
    }
}

bool TFileCommands::StartEdit(TPedalInput input, TEditStart start) {
    if (!Document.IsValid() && !Load(Locations().PedalsFilePath))
        return false;
    if (!ConfirmPendingEdit(true))
        return false;
    Session.Begin(input, start);
    return true;
}

// Only "Done" marks a change, with the input it changed. This ends an edit
// keeping what the list holds.
void TFileCommands::SetUnmodified() {
    if (Session.Editing())
        Session.End();
    Document.SetUnmodified();
    emit Settled();
}

void TFileCommands::Help(const std::function<bool(const QString& path)>& open) {
    for (const QString& path : HelpDocumentPaths(Locations())) {
        if (QFileInfo(path).isFile()) {
            // Where it is, so that the person can open it some other way.
            if (!open(path))
                Questions.Tell(TQuestion::HelpNotOpened, path);
            return;
        }
    }
    Questions.Tell(TQuestion::HelpMissing);
}
