#include "session/u_narration.h"

#include "keys/u_key_codes.h"
#include "keys/u_keyboard_layout.h"
#include "keys/u_layout_choice.h"
#include "keys/u_special_actions.h"
#include "keys/u_spoken_words.h"
#include "session/u_edit_display.h"
#include "session/u_editing_commands.h"
#include "session/u_editor.h"

#include <QFileInfo>
#include <QLocale>

#include <utility>

QString InputSummary(const TKeyService& keys, const TKeyList& list) {
    return SpokenSummary(keys.KeyListToDisplayText(list, SummaryLength * 2), list.Count());
}

QString ErrorBoxWords(const QString& message) {
    const qsizetype colon = message.indexOf(u':');
    return colon > 0 ? message.first(colon) : message;
}

QString InputDescription(const TEditor& editor, TPedalInput input) {
    QStringList state(InputSummary(editor.Keys(), editor.Document().InputList(input)));
    if (editor.Document().IsMarked(input))
        state.append(QStringLiteral("modified"));
    if (const QString findings = FindingsSpoken(editor, input); !findings.isEmpty())
        state.append(QStringLiteral("Check: ") + findings);
    return state.join(QStringLiteral("; "));
}

QString FindingsSpoken(const TEditor& editor, TPedalInput input) {
    return SpokenItems(editor.Keys(), editor.Files().Findings(input));
}

QString EditingBoxName(const TEditor& editor) {
    const TEditSession& session = editor.Session();
    if (!session.Editing())
        return QStringLiteral("The input being programmed");
    return (session.KeepsList() ? QStringLiteral("Editing the ")
                                : QStringLiteral("Programming the ")) +
           InputSpoken(session.Input());
}

// Only until the edit first changes the list: a reader coming back to the
// box (after the special-actions menu) would say them again after each pick.
QString EditingBoxDescription(const TEditor& editor) {
    const TEditSession& session = editor.Session();
    const qsizetype begun = session.KeepsList() ? session.Before().Count() : 0;
    if (!session.Editing() || (session.List() && session.List()->Count() != begun))
        return {};
    const QString point = session.KeepsList() ? QStringLiteral(". Insertion point: ") +
                                                    EditingChordText(TEditingCommand::PointLeft) +
                                                    QStringLiteral(", Right, Home, End")
                                              : QString();
    return ModeWords(session.Mode() == TActionMode::Macro) + point + QStringLiteral(". Done: ") +
           EditingChordText(TEditingCommand::Done) + QStringLiteral(". Cancel: ") +
           EditingChordText(TEditingCommand::Cancel) + QStringLiteral(". Read back: ") +
           EditingChordText(TEditingCommand::ReadBack);
}

TNarration::TNarration(TEditor& editor, QObject* parent) : QObject(parent), Editor(editor) {
    TEditSession& session = editor.Session();
    connect(&editor.Edited(), &TEditDisplay::Rewritten, this, &TNarration::EditRewritten);
    connect(&editor.Edited(), &TEditDisplay::Extended, this, &TNarration::EditExtended);
    connect(&session, &TEditSession::Cleared, this, [this] { Clearing = true; });
    connect(&session, &TEditSession::Began, this, [this] {
        KeptTold = false;
        InEdit = true;
        // Once the box has the keyboard and has said what it is and holds.
        if (Editor.Session().KeepsList())
            emit Said(Editor.Edited().PointWords());
    });
    connect(&editor.Edited(), &TEditDisplay::PointMoved, this,
            [this] { emit Said(Editor.Edited().PointWords()); });
    // The keyboard goes on to the input's Configure button, which says what
    // the input does now: nothing more is said of the end.
    connect(&session, &TEditSession::Ended, this, [this] { InEdit = false; });
    connect(&session, &TEditSession::SingleKept, this, &TNarration::SingleKept);
    connect(&session, &TEditSession::DelayRounded, this, &TNarration::DelayRounded);
    connect(&session, &TEditSession::ModeChanged, this, &TNarration::ModeChanged);
    connect(&editor, &TEditor::LayoutChanged, this, &TNarration::LayoutChanged);
    connect(&editor.History(), &TEditHistory::Undone, this,
            [this](TPedalInput input) { Restored(QStringLiteral("undone"), input); });
    connect(&editor.History(), &TEditHistory::Redone, this,
            [this](TPedalInput input) { Restored(QStringLiteral("redone"), input); });
    // Nothing on screen says so.
    connect(&editor.Files(), &TFileCommands::Reloaded, this, [this](const QString& path) {
        emit Said(QFileInfo(path).fileName() +
                  QStringLiteral(" was changed elsewhere and has been read again"));
    });
    connect(&editor.Files(), &TFileCommands::Opened, this, [this](const QString& path) {
        emit Said(QFileInfo(path).fileName() + QStringLiteral(" opened"));
    });
    connect(&editor.Document(), &TConfiguration::FileGone, this, [this] {
        emit Said(QFileInfo(Editor.Document().FullPath()).fileName() +
                  QStringLiteral(" is gone: removed, or its drive taken away. What is shown "
                                 "here stays"));
    });
    // A message stays until the next key or command of the edit; one that
    // the pedal cannot send what was typed, until the next command.
    connect(&session, &TEditSession::StateChanged, this, [this] {
        Unsent = false;
        emit Status({});
    });
    connect(&session, &TEditSession::Commanded, this, [this] {
        if (std::exchange(Unsent, false))
            emit Status({});
    });
}

void TNarration::EditRewritten(const std::vector<TSpokenItem>& was) {
    const bool cleared = std::exchange(Clearing, false);
    const QString kept = std::exchange(Kept, {});
    const QString note = std::exchange(Note, {});
    if (kept.isEmpty() && note.isEmpty() && !Unsent)
        emit Status({});
    if (!Editor.Session().Editing())
        return;
    // A list kept for an edit is in the box's text as it takes the keyboard.
    if (!InEdit && Editor.Session().KeepsList())
        return;
    QString words =
        kept.isEmpty() ? ChangeWords(was, Editor.Edited().Display().Spoken, cleared) : kept;
    if (!note.isEmpty())
        words += QStringLiteral("; ") + note;
    if (!words.isEmpty())
        emit Said(words);
}

void TNarration::EditExtended(size_t saidFrom) {
    if (!Unsent)
        emit Status({});
    const std::vector<TSpokenItem>& spoken = Editor.Edited().Display().Spoken;
    QStringList added;
    for (size_t i = saidFrom; i < spoken.size(); ++i)
        added.append(spoken[i].Words);
    if (!added.isEmpty())
        emit Said(added.join(QStringLiteral(", ")));
}

// What came back, the input first.
void TNarration::Restored(const QString& how, TPedalInput input) {
    emit Said(how + QStringLiteral(": ") + InputSpoken(input) + QStringLiteral(", ") +
              InputSummary(Editor.Keys(), Editor.Document().InputList(input)));
}

// A single action keeps one key without modifiers: what it left out is
// shown and said, in full the first time in an edit, shortly after.
void TNarration::SingleKept(quint16 code, const TModifiers& dropped, quint16 replaced) {
    const QString key = SpokenActionWords(Editor.Keys(), TKey(code));
    const QString instead = replaced ? QStringLiteral(", in place of ") +
                                           SpokenActionWords(Editor.Keys(), TKey(replaced))
                                     : QString();
    const QString modifiers = SpokenModifiers(dropped, Editor.Keys().Names());
    const bool several = dropped.Count() > 1;
    QString full = QStringLiteral("Single Action keeps one key: ") + key + instead;
    QString brief = key + QStringLiteral(" kept") + instead;
    if (dropped.Contains(KeyCode::RightOption)) {
        // AltGr typed a character of its own: that is what was lost.
        full = QStringLiteral("Single Action keeps one key without modifiers: ") + key + instead +
               QStringLiteral(". Multiple Actions keeps ") + modifiers;
        brief += QStringLiteral(", ") + modifiers + QStringLiteral(" not");
    } else if (!dropped.IsEmpty()) {
        full += QStringLiteral(". ") + modifiers +
                (several ? QStringLiteral(" were") : QStringLiteral(" was")) +
                QStringLiteral(" not kept; choose Multiple Actions to keep ") +
                (several || replaced ? QStringLiteral("them") : QStringLiteral("it"));
        brief += QStringLiteral(", ") + modifiers + QStringLiteral(" not");
    } else {
        full += QStringLiteral("; choose Multiple Actions to keep them all");
    }
    Unsent = false;
    emit Status(full);
    Kept = std::exchange(KeptTold, true) ? brief : full;
}

// The switch waits in steps: a length between two is told, not changed in
// silence.
void TNarration::DelayRounded(int asked, int given) {
    const QLocale english(QLocale::English);
    Note = QStringLiteral("%1 ms rounded to %2 ms: the switch waits in steps of 125 ms")
               .arg(english.toString(asked), english.toString(given));
    Unsent = false;
    emit Status(Note);
}

void TNarration::ModeChanged(TActionMode mode) {
    emit Said(ModeWords(mode == TActionMode::Macro));
}

void TNarration::ReadBack() {
    if (Editor.Session().Editing())
        emit Said(Editor.Edited().SpokenText());
}

void TNarration::Unsendable(const QString& character) {
    const QString message =
        QStringLiteral(
            "\u201C%1\u201D cannot be sent by the switch: no key of the %2 keyboard types it")
            .arg(character, LayoutName(Editor.Keys().Layout()));
    emit Status(message);
    Unsent = true;
    emit Said(message);
}

void TNarration::MenuOpened() {
    MenuGroup.clear();
    emit Said(QStringLiteral("Special actions menu"));
}

// A row's group, which a reader does not say by itself (the headings are
// rows that cannot be chosen): where it changes, after the row, which these
// words cut short.
void TNarration::MenuRow(qsizetype index) {
    const TRowPlace place = SpecialActionPlace(index);
    if (place.Count == 0 || std::exchange(MenuGroup, place.Group) == place.Group)
        return;
    const QString row = SpecialActionShown(SpecialActions()[size_t(index)], Editor.Keys().Names());
    emit Said(QStringLiteral("%1, in %2").arg(row, place.Group));
}

void TNarration::NothingToSave() {
    emit Said(QStringLiteral("Nothing to save: no changes since the file was read"));
}

void TNarration::MenuSearchMissed(const QString& text) {
    emit Said(QStringLiteral("No special action holds \u201C%1\u201D").arg(text));
}

// Chosen now: the choice is said; taken from the last run, it is in the title.
void TNarration::LayoutChanged(bool kept) {
    if (kept)
        emit Said(QStringLiteral("Keys shown for the %1 keyboard")
                      .arg(LayoutName(Editor.Keys().Layout())));
}
