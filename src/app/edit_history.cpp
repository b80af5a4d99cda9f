#include "app/edit_history.h"

#include "config/u_configuration.h"

class TEditHistory::TInputEdit : public QUndoCommand {
public:
    TInputEdit(TEditHistory& history, TPedalInput input, const TKeyList& before,
               const TKeyList& after)
        : History(history), Input(input), Before(before), After(after) {}

    TPedalInput ChangedInput() const { return Input; }

    void undo() override { Apply(Before); }
    void redo() override { Apply(After); }

private:
    void Apply(const TKeyList& list) { History.Document.InputList(Input) = list; }

    TEditHistory& History;
    TPedalInput Input;
    TKeyList Before;
    TKeyList After;
};

TEditHistory::TEditHistory(TConfiguration& document, QObject* parent)
    : QObject(parent), Document(document) {
    connect(&Stack, &QUndoStack::indexChanged, this, [this] {
        ShowChanges();
        emit Changed();
    });
    // A file read in starts afresh; a new file, which reads nothing, keeps
    // the edits and their undo to be saved into it.
    connect(&Document, &TConfiguration::Loaded, this, &TEditHistory::Forget);
}

void TEditHistory::Record(TPedalInput input, const TKeyList& before, const TKeyList& after) {
    // A new step after undoing past the saved state drops that state: what
    // the undone steps changed stays changed against the file.
    if (Stack.cleanIndex() > Stack.index()) {
        Diverged = Marks(Stack.index(), Stack.cleanIndex());
        DivergedAt = Stack.index();
    }
    // Pushing runs redo, which puts in place the list the edit left.
    Stack.push(new TInputEdit(*this, input, before, after));
}

TChangedInputs TEditHistory::Marks(int from, int to) const {
    TChangedInputs marks{};
    for (int step = std::min(from, to); step < std::max(from, to); ++step)
        marks[InputIndex(static_cast<const TInputEdit*>(Stack.command(step))->ChangedInput())] =
            true;
    return marks;
}

TPedalInput TEditHistory::UndoInput() const {
    if (!Stack.canUndo())
        return TPedalInput::none;
    return static_cast<const TInputEdit*>(Stack.command(Stack.index() - 1))->ChangedInput();
}

TPedalInput TEditHistory::RedoInput() const {
    if (!Stack.canRedo())
        return TPedalInput::none;
    return static_cast<const TInputEdit*>(Stack.command(Stack.index()))->ChangedInput();
}

void TEditHistory::Forget() {
    Stack.clear();
    Diverged = {};
    emit Changed();
}

void TEditHistory::MarkSaved() {
    Stack.setClean();
    Diverged = {};
    emit Changed();
}

void TEditHistory::KeepOverFile() {
    for (TPedalInput input : PedalInputs)
        Diverged[InputIndex(input)] = Document.IsMarked(input);
    DivergedAt = Stack.index();
    Stack.resetClean();
    Document.RestoreChanges(true, Diverged);
    emit Changed();
}

// Modified, and which inputs are marked, follow the distance from the state
// that was loaded or saved: the inputs that the steps between changed.
void TEditHistory::ShowChanges() {
    const int index = Stack.index();
    const int clean = Stack.cleanIndex();
    if (index == clean) {
        Document.SetUnmodified();
        return;
    }
    TChangedInputs marks = clean >= 0 ? Marks(index, clean) : Marks(index, DivergedAt);
    if (clean < 0) {
        for (int input = 0; input < PedalInputCount; ++input)
            marks[input] = marks[input] || Diverged[input];
    }
    Document.RestoreChanges(true, marks);
}
