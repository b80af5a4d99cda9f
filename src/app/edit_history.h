#pragma once

#include "config/u_configuration.h"
#include "config/u_const.h"
#include "keys/u_keys.h"

#include <QObject>
#include <QUndoStack>

class TConfiguration;

// The finished edits of a configuration, to be undone and redone: each step
// holds one input's key list before and after. Undoing back to where the
// configuration was loaded or saved leaves nothing modified; anywhere else
// the inputs changed since then are marked.
class TEditHistory : public QObject {
    Q_OBJECT
public:
    explicit TEditHistory(TConfiguration& document, QObject* parent = nullptr);

    // An edit changed input from before to after, what its list holds now.
    void Record(TPedalInput input, const TKeyList& before, const TKeyList& after);
    void Undo() { Stack.undo(); }
    void Redo() { Stack.redo(); }
    bool CanUndo() const { return Stack.canUndo(); }
    bool CanRedo() const { return Stack.canRedo(); }
    // The input the next undo or redo changes; none when there is none.
    TPedalInput UndoInput() const;
    TPedalInput RedoInput() const;

    // Nothing to undo. Done by itself whenever the document loads a file.
    void Forget();
    // Saved: this is the state of the file.
    void MarkSaved();
    // The file changed elsewhere and the user kept this version: no state of
    // the history is the file's any more, so the configuration is modified
    // (with the marks it has) until it is saved.
    void KeepOverFile();

signals:
    void Changed(); // the stack changed: what undo and redo would do

private:
    class TInputEdit;
    void ShowChanges();
    // The inputs that the steps between two places of the stack change.
    TChangedInputs Marks(int from, int to) const;

    TConfiguration& Document;
    QUndoStack Stack;
    // Changed against the file by steps that a new step dropped, and where.
    TChangedInputs Diverged{};
    int DivergedAt = 0;
};
