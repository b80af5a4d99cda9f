#include "session/u_edit_session.h"

#include "keys/u_key_codes.h"
#include "session/u_questions.h"

#include <algorithm>

TEditSession::TEditSession(const TKeyService& keys, TConfiguration& document, QObject* parent)
    : QObject(parent), Keys(keys), Document(document) {}

TActionMode TEditSession::Mode() const {
    const TKeyList* list = List();
    return list && list->IsMacro() ? TActionMode::Macro : TActionMode::Single;
}

const TKeyList* TEditSession::List() const {
    return IsEditing ? &Document.InputList(CurrentInput) : nullptr;
}

void TEditSession::ResetKeys() {
    LastKeyDown = 0;
    LastAcceptedKey = 0;
    ReleasedCode = 0;
    ReleasedTime = 0;
    ReleaseAdded = false;
    ChordSpent = false;
    HeldModifiers.Clear();
}

void TEditSession::Begin(TPedalInput input, TEditStart start) {
    IsEditing = input != TPedalInput::none;
    CurrentInput = input;
    Kept = IsEditing && start == TEditStart::Keep;
    PointFromEnd = 0;
    if (IsEditing) {
        TKeyList& list = CurrentList();
        BackupList = list;
        // An edit from the start begins in Single Action mode.
        if (!Kept) {
            list.Clear();
            list.SetMacro(false);
        }
    }
    ResetKeys();
    emit StateChanged();
    emit ListChanged();
    if (IsEditing)
        emit Began(input);
}

void TEditSession::EndAs(TEditEnd how) {
    const TPedalInput input = CurrentInput;
    const bool wasEditing = IsEditing;
    IsEditing = false;
    CurrentInput = TPedalInput::none;
    ResetKeys();
    emit StateChanged();
    if (how == TEditEnd::Applied)
        emit Finished(input, BackupList, Document.InputList(input));
    if (wasEditing)
        emit Ended(input, how);
}

bool TEditSession::Done() {
    const bool changed = IsEditing && CurrentList() != BackupList;
    EndAs(changed ? TEditEnd::Applied : TEditEnd::Unchanged);
    return changed;
}

void TEditSession::Cancel() {
    if (IsEditing)
        CurrentList() = BackupList;
    EndAs(TEditEnd::Cancelled);
}

bool TEditSession::KeyDown(quint16 code, quint64 timestamp, bool autoRepeat) {
    if (!IsEditing)
        return false;
    const bool repeatsRelease = timestamp != 0 && code == ReleasedCode && timestamp == ReleasedTime;
    const bool undoAdd = repeatsRelease && ReleaseAdded;
    ReleasedCode = 0;
    ReleaseAdded = false;
    if (IsModifierCode(code)) {
        // A modifier's repeat takes back the lone entry its release added.
        if (undoAdd && RemoveBeforePoint())
            emit ListChanged();
        HeldModifiers.Down(code);
        LastKeyDown = code;
        return false;
    }
    if (code != LastAcceptedKey && !autoRepeat && !repeatsRelease)
        AddKey(code, Modifiers());
    LastAcceptedKey = code;
    LastKeyDown = code;
    return true;
}

bool TEditSession::KeyUp(quint16 code, quint64 timestamp, bool autoRepeat) {
    if (autoRepeat)
        return IsEditing;
    ReleasedCode = code;
    ReleasedTime = timestamp;
    ReleaseAdded = false;
    if (code == LastAcceptedKey)
        LastAcceptedKey = 0;
    bool taken = false;
    const bool readersKey =
        ReaderListening &&
        (code == KeyCode::Control || code == KeyCode::LeftControl || code == KeyCode::RightControl);
    if (code == LastKeyDown && IsModifierCode(code) && !ChordSpent && !readersKey) {
        // A modifier pressed and released on its own: its letters still hold it.
        ReleaseAdded = AddKey(code, Modifiers());
        taken = true;
    }
    if (IsModifierCode(code)) {
        HeldModifiers.Up(code);
        if (HeldModifiers.Count() == 0)
            ChordSpent = false;
    }
    return taken;
}

void TEditSession::Interrupt() {
    LastKeyDown = 0;
    ReleasedCode = 0;
}

void TEditSession::CommandChord() {
    Interrupt();
    ChordSpent = true;
}

qsizetype TEditSession::Point() const {
    const qsizetype count = IsEditing ? Document.InputList(CurrentInput).Count() : 0;
    return std::max<qsizetype>(0, count - PointFromEnd);
}

void TEditSession::SetPoint(qsizetype point) {
    if (!IsEditing)
        return;
    const qsizetype count = CurrentList().Count();
    const qsizetype fromEnd = count - std::clamp<qsizetype>(point, 0, count);
    if (fromEnd == PointFromEnd)
        return;
    PointFromEnd = fromEnd;
    emit PointMoved();
}

bool TEditSession::RemoveBeforePoint() {
    if (!IsEditing || Point() == 0)
        return false;
    CurrentList().Remove(Point() - 1);
    return true;
}

bool TEditSession::Backspace() {
    emit Commanded();
    if (!RemoveBeforePoint())
        return false;
    emit ListChanged();
    return true;
}

void TEditSession::ClearList() {
    HeldModifiers.Clear();
    PointFromEnd = 0;
    if (IsEditing)
        CurrentList().Clear();
}

void TEditSession::Clear() {
    emit Commanded();
    ClearList();
    emit Cleared();
    emit ListChanged();
}

void TEditSession::SetMode(TActionMode mode) {
    if (!IsEditing)
        return;
    emit Commanded();
    const bool macro = mode == TActionMode::Macro;
    // The other mode discards what was typed; the same mode keeps it.
    const bool changes = CurrentList().IsMacro() != macro;
    if (changes) {
        ClearList();
        emit ListChanged();
    }
    CurrentList().SetMacro(macro);
    emit StateChanged();
    if (changes)
        emit ModeChanged(mode);
}

bool TEditSession::AddKey(quint16 code, const TModifiers& modifiers) {
    if (!IsEditing || !Keys.FindKeyByCode(code))
        return false;
    TKeyList& list = CurrentList();
    // A macro grows at its insertion point, which stays after what was added.
    if (list.IsMacro()) {
        list.Insert(Point(), TKey(code, modifiers));
        if (PointFromEnd == 0)
            emit EntryAdded();
        else
            emit ListChanged();
        return true;
    }
    // A single action is replaced, without modifiers: what is left out is
    // told, never dropped in silence.
    TModifiers dropped = modifiers;
    dropped.Remove(code);
    const quint16 replaced =
        list.Count() > 0 && list.Items(0).KeyCode != code ? list.Items(0).KeyCode : 0;
    list.Clear();
    list.Add(TKey(code));
    PointFromEnd = 0;
    if (!dropped.IsEmpty() || replaced)
        emit SingleKept(code, dropped, replaced);
    emit ListChanged();
    return true;
}

TEditSession::TRowResult TEditSession::ChooseRow(const TSpecialAction& row) {
    if (!IsEditing || row.Kind != TRowKind::Action)
        return TRowResult::Done;
    emit Commanded();
    // Asked first: a length not given changes nothing, the mode included.
    if (row.Effect == TRowEffect::Delay) {
        Interrupt();
        return TRowResult::AskDelay;
    }
    if (row.Mode == TModeChange::ToSingle)
        SetMode(TActionMode::Single);
    else if (row.Mode == TModeChange::ToMacro)
        SetMode(TActionMode::Macro);
    // A row chosen counts as an action between a modifier's press and its
    // release: Shift held for a Shift-click is not also a Shift of its own.
    Interrupt();

    switch (row.Effect) {
    case TRowEffect::DoubleClick:
        AddKey(KeyCode::LeftMouse, {});
        AddKey(KeyCode::Delay125, {});
        AddKey(KeyCode::LeftMouse, {});
        break;
    case TRowEffect::DifferentPressRelease: {
        // The key just before the insertion point is the one it may mark.
        const TKey* last = Point() > 0 ? &CurrentList().Items(Point() - 1) : nullptr;
        if (last && !last->Modifiers.IsEmpty() && !IsModifierCode(last->KeyCode))
            return TRowResult::AskDifferentPressRelease;
        AddKey(KeyCode::Separator, {});
        break;
    }
    case TRowEffect::Delay: break;
    case TRowEffect::Key:
        AddKey(Keys.PlaceOfLetter(row.Code),
               row.Letters ? TModifiers::FromLetters(QString::fromLatin1(row.Letters))
                           : Modifiers());
        break;
    }
    return TRowResult::Done;
}

void TEditSession::ChooseRow(const TSpecialAction& row, TQuestions& questions) {
    switch (ChooseRow(row)) {
    case TRowResult::Done: return;
    case TRowResult::AskDifferentPressRelease:
        AnswerDifferentPressRelease(questions.Ask(TQuestion::DifferentPressRelease) ==
                                    TDialogResult::Yes);
        return;
    case TRowResult::AskDelay:
        if (const std::optional<int> length =
                questions.Number(TQuestion::DelayLength, DelayStep, LongestDelay, 1000, DelayStep))
            AddDelay(*length);
        return;
    }
}

void TEditSession::AddDelay(int milliseconds) {
    if (!IsEditing)
        return;
    SetMode(TActionMode::Macro);
    // At the insertion point, which stays after them.
    const std::vector<quint16> codes = DelayCodes(milliseconds);
    for (const quint16 code : codes)
        CurrentList().Insert(Point(), TKey(code));
    if (const int given = RoundedDelay(milliseconds); given != milliseconds)
        emit DelayRounded(milliseconds, given);
    // One change: the run is shown and said as one delay.
    emit ListChanged();
}

void TEditSession::AnswerDifferentPressRelease(bool yes) {
    if (!IsEditing)
        return;
    if (yes && Point() > 0) {
        CurrentList().Items(Point() - 1).DifferentPressRelease = true;
        emit ListChanged();
    } else {
        AddKey(KeyCode::Separator, {});
    }
}
