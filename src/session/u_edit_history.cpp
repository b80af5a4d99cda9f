#include "session/u_edit_history.h"

#include <algorithm>

TEditHistory::TEditHistory(TConfiguration& document, QObject* parent)
    : QObject(parent), Document(document) {
    // A file read in starts afresh; a new file, which reads nothing, keeps
    // the edits and their undo to be saved into it.
    connect(&Document, &TConfiguration::Loaded, this, &TEditHistory::Forget);
}

void TEditHistory::Record(TPedalInput input, const TKeyList& before, const TKeyList& after) {
    // A new step after undoing drops the steps undone. Past the saved state,
    // that state goes: what the undone steps changed stays changed against
    // the file.
    if (Clean > Index) {
        Diverged = Marks(Index, Clean);
        DivergedAt = Index;
        Clean = -1;
    }
    Steps.erase(Steps.begin() + Index, Steps.end());
    Steps.push_back({input, before, after});
    Document.InputList(input) = after;
    ++Index;
    ShowChanges();
    emit Changed();
}

void TEditHistory::Undo() {
    if (!CanUndo())
        return;
    const TStep& step = Steps[size_t(--Index)];
    Document.InputList(step.Input) = step.Before;
    ShowChanges();
    emit Changed();
    emit Undone(step.Input);
}

void TEditHistory::Redo() {
    if (!CanRedo())
        return;
    const TStep& step = Steps[size_t(Index++)];
    Document.InputList(step.Input) = step.After;
    ShowChanges();
    emit Changed();
    emit Redone(step.Input);
}

TChangedInputs TEditHistory::Marks(qsizetype from, qsizetype to) const {
    TChangedInputs marks{};
    for (qsizetype step = std::min(from, to); step < std::max(from, to); ++step)
        marks[InputIndex(Steps[size_t(step)].Input)] = true;
    return marks;
}

TPedalInput TEditHistory::UndoInput() const {
    return CanUndo() ? Steps[size_t(Index - 1)].Input : TPedalInput::none;
}

TPedalInput TEditHistory::RedoInput() const {
    return CanRedo() ? Steps[size_t(Index)].Input : TPedalInput::none;
}

void TEditHistory::Forget() {
    const bool hadSteps = !Steps.empty();
    Steps.clear();
    Index = 0;
    Clean = 0;
    Diverged = {};
    // The marks were the steps'.
    if (hadSteps)
        ShowChanges();
    emit Changed();
}

void TEditHistory::MarkSaved() {
    Clean = Index;
    Diverged = {};
    emit Changed();
}

void TEditHistory::KeepOverFile() {
    for (TPedalInput input : PedalInputs)
        Diverged[InputIndex(input)] = Document.IsMarked(input);
    DivergedAt = Index;
    Clean = -1;
    Document.RestoreChanges(true, Diverged);
    emit Changed();
}

// Modified, and which inputs are marked, follow the distance from the state
// that was loaded or saved: the inputs that the steps between changed.
void TEditHistory::ShowChanges() {
    if (Index == Clean) {
        Document.SetUnmodified();
        return;
    }
    TChangedInputs marks = Clean >= 0 ? Marks(Index, Clean) : Marks(Index, DivergedAt);
    if (Clean < 0) {
        for (int input = 0; input < PedalInputCount; ++input)
            marks[input] = marks[input] || Diverged[input];
    }
    Document.RestoreChanges(true, marks);
}
