#include "keys/u_edit_session.h"

#include "keys/u_key_codes.h"

TEditSession::TEditSession(TKeyService& keys, QObject* parent) : QObject(parent), Keys(keys) {}

TActionMode TEditSession::Mode() const {
    const TKeyList* list = List();
    return list && list->IsMacro ? TActionMode::Macro : TActionMode::Single;
}

const TKeyList* TEditSession::List() const {
    return IsEditing ? Keys.InputList(Keys.CurrentInput) : nullptr;
}

void TEditSession::ResetKeys() {
    LastKeyDown = 0;
    LastAcceptedKey = 0;
    ReleasedCode = 0;
    ReleasedTime = 0;
    ReleaseAdded = false;
    Keys.ClearModifiers();
}

void TEditSession::Begin(TPedalInput input) {
    IsEditing = input != TPedalInput::none;
    Keys.CurrentInput = static_cast<int>(input);
    if (IsEditing) {
        Keys.BackupCurrentList();
        CurrentList()->Clear();
    }
    ResetKeys();
    // Every edit starts in Single Action mode.
    if (TKeyList* list = CurrentList())
        list->IsMacro = false;
    emit StateChanged();
    emit ListChanged();
}

void TEditSession::End() {
    IsEditing = false;
    Keys.CurrentInput = 0;
    ResetKeys();
    emit StateChanged();
}

bool TEditSession::Done() {
    const bool changed = Keys.IsCurrentListModified();
    End();
    return changed;
}

void TEditSession::Cancel() {
    Keys.RestoreCurrentList();
    End();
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
        if (undoAdd && Keys.RemoveLastKey())
            emit ListChanged();
        Keys.ModifierDown(code);
        LastKeyDown = code;
        return false;
    }
    if (code != LastAcceptedKey && !autoRepeat && !repeatsRelease)
        AddKey(code, Keys.ModifierLetters());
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
    if (code == LastKeyDown && IsModifierCode(code)) {
        // A modifier pressed and released on its own: its letters still hold it.
        ReleaseAdded = AddKey(code, Keys.ModifierLetters());
        taken = true;
    }
    if (IsModifierCode(code))
        Keys.ModifierUp(code);
    return taken;
}

void TEditSession::Interrupt() {
    // With no last key, releasing a held modifier adds nothing.
    LastKeyDown = 0;
    ReleasedCode = 0;
}

bool TEditSession::Backspace() {
    if (!IsEditing || !Keys.RemoveLastKey())
        return false;
    emit ListChanged();
    return true;
}

void TEditSession::Clear() {
    Keys.ClearModifiers();
    if (TKeyList* list = CurrentList())
        list->Clear();
    emit ListChanged();
}

void TEditSession::SetMode(TActionMode mode) {
    TKeyList* list = CurrentList();
    if (!IsEditing || !list)
        return;
    const bool macro = mode == TActionMode::Macro;
    // The other mode discards what was typed; the same mode keeps it.
    if (list->IsMacro != macro)
        Clear();
    list->IsMacro = macro;
    emit StateChanged();
}

bool TEditSession::AddKey(quint16 code, const QString& letters) {
    // A single action is replaced; a macro grows at its end.
    const TKeyList* list = List();
    const bool appends = list && list->IsMacro;
    if (!IsEditing || !Keys.AddKey(code, letters))
        return false;
    if (appends)
        emit EntryAdded();
    else
        emit ListChanged();
    return true;
}

TEditSession::TRowResult TEditSession::ChooseRow(const TSpecialAction& row) {
    if (!IsEditing || row.Kind != TRowKind::Action)
        return TRowResult::Done;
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
        const TKeyList* list = List();
        const TKey* last = list && list->Count() > 0 ? &list->Items(list->Count() - 1) : nullptr;
        if (last && !last->Modifiers.isEmpty() && !IsModifierCode(last->KeyCode))
            return TRowResult::AskDifferentPressRelease;
        AddKey(KeyCode::Separator, {});
        break;
    }
    case TRowEffect::Key:
        AddKey(row.Code, row.Letters ? QString::fromLatin1(row.Letters) : Keys.ModifierLetters());
        break;
    }
    return TRowResult::Done;
}

void TEditSession::AnswerDifferentPressRelease(bool yes) {
    TKeyList* list = CurrentList();
    if (!IsEditing || !list)
        return;
    if (yes && list->Count() > 0) {
        list->Last().DifferentPressRelease = true;
        emit ListChanged();
    } else {
        AddKey(KeyCode::Separator, {});
    }
}
