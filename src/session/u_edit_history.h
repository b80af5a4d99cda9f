#pragma once

#include "config/u_configuration.h"
#include "keys/u_inputs.h"
#include "keys/u_keys.h"

#include <QObject>

#include <vector>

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
    void Undo();
    void Redo();
    bool CanUndo() const { return Index > 0; }
    bool CanRedo() const { return Index < qsizetype(Steps.size()); }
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
    void Changed(); // what undo and redo would do
    // An undo or a redo put back input's list.
    void Undone(TPedalInput input);
    void Redone(TPedalInput input);

private:
    struct TStep {
        TPedalInput Input;
        TKeyList Before;
        TKeyList After;
    };
    void ShowChanges();
    // The inputs that the steps between two places change.
    TChangedInputs Marks(qsizetype from, qsizetype to) const;

    TConfiguration& Document;
    std::vector<TStep> Steps;
    qsizetype Index = 0; // steps done
    qsizetype Clean = 0; // the place that is the file's; -1: none is
    // Changed against the file by steps that a new step dropped, and where.
    TChangedInputs Diverged{};
    qsizetype DivergedAt = 0;
};
