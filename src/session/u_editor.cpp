#include "session/u_editor.h"

#include "keys/u_keyboard_layout.h"
#include "keys/u_layout_choice.h"
#include "keys/u_layout_list.h"
#include "session/u_questions.h"

TEditor::TEditor(TQuestions& questions, QObject* parent)
    : QObject(parent), Questions(questions), Configuration(KeyService),
      EditSession(KeyService, Configuration), EditDisplay(KeyService, EditSession),
      Edits(Configuration), FileCommands(Configuration, EditSession, questions),
      OutsideChanges(Configuration, EditSession, FileCommands, questions) {
    connect(&EditSession, &TEditSession::Finished, &Edits, &TEditHistory::Record);
    // What there is now is what undo comes back to as unmodified.
    connect(&FileCommands, &TFileCommands::Settled, &Edits, &TEditHistory::MarkSaved);
    connect(&OutsideChanges, &TOutsideChanges::KeptOverFile, &Edits, &TEditHistory::KeepOverFile);
}

void TEditor::SetComputerLayout(std::shared_ptr<const TKeyboardLayout> layout) {
    ComputerLayout = std::move(layout);
    if (LayoutChosen.isEmpty())
        ShowBy(ComputerLayout, false);
}

void TEditor::ChooseLayout(const QString& name, bool keep) {
    auto layout = name.isEmpty() ? nullptr : TKeyboardLayout::FromName(name);
    LayoutChosen = layout ? name : QString();
    if (keep)
        KeepChosenLayoutName(LayoutChosen);
    ShowBy(layout ? std::move(layout) : ComputerLayout, keep);
}

void TEditor::AskLayout() {
    QList<TLayoutChoice> layouts{
        {QString(), QStringLiteral("The computer's (%1)").arg(LayoutName(ComputerLayout.get()))}};
    layouts += InstalledLayouts();
    if (const std::optional<QString> chosen = Questions.ChooseLayout(layouts, LayoutChosen))
        ChooseLayout(*chosen, true);
}

void TEditor::ShowBy(std::shared_ptr<const TKeyboardLayout> layout, bool kept) {
    KeyService.SetLayout(std::move(layout));
    if (EditSession.Editing())
        EditDisplay.Redraw();
    emit LayoutChanged(kept);
}
