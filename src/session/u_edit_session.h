#pragma once

#include "config/u_configuration.h"
#include "config/u_const.h"
#include "keys/u_key_service.h"
#include "keys/u_special_actions.h"
#include "session/u_state_modifiers.h"

#include <QObject>

class TQuestions;

// The mode of the edited input: one action, or a macro of several.
enum class TActionMode { Single = 0, Macro = 1 };

// How an edit ended: Done with a change or without, Cancel, or stopped by
// something else (a save, a file taken in), keeping what the list holds.
enum class TEditEnd { Applied, Unchanged, Cancelled, Stopped };

// How an edit starts: from an empty list (Configure), or keeping the input's
// list to change it where it needs it (Edit).
enum class TEditStart { Empty, Keep };

// The editing of one input: keys in, the input's key list out. Owns the state
// of an edit: the input edited, its list as it was before, the modifiers held,
// and the state of the keys (the last key down, the last key taken, which
// keeps automatic repeat out, and the release that may turn out to be the
// first half of a repeat).
class TEditSession : public QObject, public TKeyTarget {
    Q_OBJECT
public:
    TEditSession(const TKeyService& keys, TConfiguration& document, QObject* parent = nullptr);

    bool Editing() const { return IsEditing; }
    // The input edited; none when none is.
    TPedalInput Input() const { return CurrentInput; }
    TActionMode Mode() const;
    // The edited list; none when no input is edited.
    const TKeyList* List() const;
    // The edited input's list as it was when editing began.
    const TKeyList& Before() const { return BackupList; }
    const TKeyService& KeyService() const { return Keys; }
    // The modifiers held, in the order they went down.
    const TModifiers& Modifiers() const override { return HeldModifiers.Held(); }
    // Their letters, e.g. "C,S".
    QString ModifierLetters() const { return Modifiers().Letters(); }

    // Starts editing an input: its list backed up and emptied, Single Action;
    // or kept as it is, mode included, with the insertion point at its end.
    void Begin(TPedalInput input, TEditStart start = TEditStart::Empty);
    // Whether the edit (or the last one) kept the input's list.
    bool KeepsList() const { return Kept; }
    // Where keys go in the edited list: before the entry at this index
    // (the count: at the end). Backspace removes the entry before it.
    qsizetype Point() const;
    // Moves it, within the list; tells PointMoved when it moved.
    void SetPoint(qsizetype point);
    // Ends editing, keeping whatever the list holds.
    void End() { EndAs(TEditEnd::Stopped); }
    // Ends editing; true when the list differs from what it was (entries,
    // their letters and marks, or the mode), and then tells Finished.
    bool Done();
    // Ends editing with the list as it was before.
    void Cancel();

    // A key went down or up, by virtual key code. The timestamp is the
    // platform's (0 when unknown): a release followed at once by a press of
    // the same key at the same moment is an automatic repeat, as is an event
    // marked as one. True when the key was taken and must go no further.
    bool KeyDown(quint16 code, quint64 timestamp = 0, bool autoRepeat = false) override;
    bool KeyUp(quint16 code, quint64 timestamp = 0, bool autoRepeat = false) override;
    bool Listening() const override { return IsEditing; }
    // Something other than a key (a click on a menu) came between a
    // modifier's press and its release: the modifier is not an action alone.
    void Interrupt();
    // An editing command's chord was taken by its command. Its modifiers
    // were held for the command: none of them is an action of its own,
    // whichever order and however late their presses and releases still
    // arrive (a screen reader hands them on only after it has seen them),
    // until every modifier is up.
    void CommandChord();
    // A screen reader listens: Control pressed and released alone is its key
    // to stop speaking, not an action (the special-actions menu still adds
    // one).
    void SetReaderListening(bool listening) { ReaderListening = listening; }

    bool Backspace();
    void Clear();
    void SetMode(TActionMode mode);
    bool AddKey(quint16 code, const TModifiers& modifiers);

    enum class TRowResult { Done, AskDifferentPressRelease, AskDelay };
    // A row of the special-actions menu. When it asks, the caller asks the
    // user and passes the answer to AnswerDifferentPressRelease, or the
    // length asked for to AddDelay.
    TRowResult ChooseRow(const TSpecialAction& row);
    void AnswerDifferentPressRelease(bool yes);
    // A delay of about this many milliseconds at the insertion point (the
    // input becomes a macro), as the switch's delays.
    void AddDelay(int milliseconds);
    // A row chosen, asking what it needs to.
    void ChooseRow(const TSpecialAction& row, TQuestions& questions);

signals:
    void ListChanged();  // the edited list changed
    void EntryAdded();   // one entry was added at the end of the edited macro
    void StateChanged(); // editing began or ended, or the mode changed
    void Began(TPedalInput input);
    void ModeChanged(TActionMode mode); // in an edit, to the other mode
    void Cleared();                     // Clear emptied the list
    void PointMoved();                  // the insertion point moved, the list as it was
    // A command of the edit other than a key (Backspace, Clear, a mode, a
    // row of the special-actions menu) was given.
    void Commanded();
    // A single action took its one key, and left out the modifiers dropped
    // (held with it) or the key it replaced (replaced: its code, else 0).
    // Told before the list shows it.
    void SingleKept(quint16 code, const TModifiers& dropped, quint16 replaced);
    // A delay was asked for that the switch cannot wait exactly: given is
    // what it waits instead. Told before the list shows it.
    void DelayRounded(int asked, int given);
    // Done changed input from before to after.
    void Finished(TPedalInput input, const TKeyList& before, const TKeyList& after);
    // After Finished, once the input's list is what the edit left.
    void Ended(TPedalInput input, TEditEnd how);

private:
    // Only while editing.
    TKeyList& CurrentList() { return Document.InputList(CurrentInput); }
    // The entry before the insertion point.
    bool RemoveBeforePoint();
    void ResetKeys();
    void EndAs(TEditEnd how);
    void ClearList();

    const TKeyService& Keys;
    TConfiguration& Document;
    bool IsEditing = false;
    TPedalInput CurrentInput = TPedalInput::none;
    TKeyList BackupList; // the edited list as it was when editing began
    bool Kept = false;
    // Counted from the end, so that a list that grows at its end (keys
    // typed, a list set afresh) keeps the point there.
    qsizetype PointFromEnd = 0;
    TModifierState HeldModifiers;
    quint16 LastKeyDown = 0;
    bool ReaderListening = false;
    quint16 LastAcceptedKey = 0;
    // The last release, until the next key event: a press of the same key at
    // the same moment makes it a repeat.
    quint16 ReleasedCode = 0;
    quint64 ReleasedTime = 0;
    bool ReleaseAdded = false; // that release added a lone modifier
    bool ChordSpent = false;   // modifiers held for a command, not yet all up
};
