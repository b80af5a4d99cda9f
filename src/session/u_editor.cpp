#include "session/u_editor.h"

TEditor::TEditor(TQuestions& questions, QObject* parent)
    : QObject(parent), Configuration(KeyService), EditSession(KeyService, Configuration),
      Edits(Configuration), FileCommands(Configuration, EditSession, questions),
      OutsideChanges(Configuration, EditSession, FileCommands, questions) {
    connect(&EditSession, &TEditSession::Finished, &Edits, &TEditHistory::Record);
    // What there is now is what undo comes back to as unmodified.
    connect(&FileCommands, &TFileCommands::Settled, &Edits, &TEditHistory::MarkSaved);
    connect(&OutsideChanges, &TOutsideChanges::KeptOverFile, &Edits, &TEditHistory::KeepOverFile);
}
