#include "session/u_editor.h"

#include "keys/u_keyboard_layout.h"
#include "keys/u_layout_choice.h"

TEditor::TEditor(TQuestions& questions, QObject* parent)
    : QObject(parent), Configuration(KeyService), EditSession(KeyService, Configuration),
      EditDisplay(KeyService, EditSession), Edits(Configuration),
      FileCommands(Configuration, EditSession, questions),
      OutsideChanges(Configuration, EditSession, FileCommands, questions) {
    connect(&EditSession, &TEditSession::Finished, &Edits, &TEditHistory::Record);
    // What there is now is what undo comes back to as unmodified.
    connect(&FileCommands, &TFileCommands::Settled, &Edits, &TEditHistory::MarkSaved);
    connect(&OutsideChanges, &TOutsideChanges::KeptOverFile, &Edits, &TEditHistory::KeepOverFile);
}

void TEditor::SetComputerLayout(std::shared_ptr<const TKeyboardLayout> layout) {
    ComputerLayout = std::move(layout);
    ChooseLayout(LayoutChosen, false);
}

void TEditor::ChooseLayout(const QString& name, bool keep) {
    auto layout = name.isEmpty() ? nullptr : TKeyboardLayout::FromName(name);
    LayoutChosen = layout ? name : QString();
    KeyService.SetLayout(layout ? std::move(layout) : ComputerLayout);
    if (keep)
        KeepChosenLayoutName(LayoutChosen);
    if (EditSession.Editing())
        EditDisplay.Redraw();
    emit LayoutChanged(keep);
}
