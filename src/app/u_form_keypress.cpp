#include "app/u_form_keypress.h"

#include "app/accessibility.h"
#include "app/edit_history.h"
#include "app/editing_keys.h"
#include "app/form_controls.h"
#include "app/key_capture.h"
#include "app/keyboard_choice.h"
#include "app/outside_changes.h"
#include "app/switch_pad.h"
#include "config/u_configuration.h"
#include "config/u_configuration_check.h"
#include "keys/u_key_service.h"
#include "keys/u_keyboard_layout.h"
#include "keys/u_spoken_words.h"
#include "support/contrast.h"
#include "support/prompts.h"
#include "support/set_form_font.h"
#include "support/u_form_about.h"
#include "support/user_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

const QColor EditingColor(255, 255, 0);

} // namespace

QSize WindowSizeForScreen(QSize available) {
    QSize size(LeftPanelWidth + RightPanelWidth + 20, WindowHeight);
    if (available.width() < size.width())
        size.setWidth(available.width() - 20);
    if (available.height() < size.height())
        size.setHeight(available.height() - 20);
    return size;
}

QRect FrameInside(QRect frame, QRect available) {
    frame.setSize(frame.size().boundedTo(available.size()));
    frame.moveLeft(
        std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
    frame.moveTop(
        std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
    return frame;
}

TFormKeyPress::TFormKeyPress(QWidget* parent)
    : QWidget(parent), KeyService(std::make_unique<TKeyService>()),
      Configuration(std::make_unique<TConfiguration>(*KeyService)),
      EditSession(std::make_unique<TEditSession>(*KeyService, *Configuration)),
      Edits(std::make_unique<TEditHistory>(*Configuration)) {
    InstallAccessibleInterfaces();
    CreateControls();
    FormCreate();
}

TFormKeyPress::~TFormKeyPress() = default;

void TFormKeyPress::FormCreate() {
    // What the desktop leaves free of panels and docks, not the whole screen.
    const QSize available = this->screen() ? this->screen()->availableGeometry().size()
                                           : QSize(LeftPanelWidth + RightPanelWidth + 20, 695);
    resize(WindowSizeForScreen(available));
    if (this->screen())
        move(this->screen()->availableGeometry().center() - rect().center());

    ConfigIdleColor = QColor(246, 246, 246);
    QFont points = lblInfoConfig2->font();
    points.setPointSize(9);
    lblInfoConfig2->setFont(points);
    QPalette caption = lblPedal->palette();
    caption.setColor(QPalette::WindowText,
                     DarkenedForContrast(caption.color(QPalette::Active, QPalette::Highlight),
                                         caption.color(QPalette::Window)));
    lblPedal->setPalette(caption);
    for (TInputRow& row : Inputs) {
        row.Memo->SetBackground(QApplication::palette().color(QPalette::Window));
        row.Memo->KeepAsDefault();
    }
    ShrinkCaptionsToFit(this);
    setWindowTitle(Locations().AppTitle);
    BuildSpecialActionsMenu();
    CreateKeyboardRoutes();
    KeyService->SetLayout(ComputerLayout());

    // Keys while editing go one way: capture, session, list, editing box.
    Capture = std::make_unique<TKeyCapture>(*EditSession, this, pmSpecial);
    connect(Capture.get(), &TKeyCapture::Unsendable, this, &TFormKeyPress::TellUnsendable);
    connect(EditSession.get(), &TEditSession::ListChanged, this, &TFormKeyPress::ShowEditedList);
    connect(EditSession.get(), &TEditSession::EntryAdded, this, &TFormKeyPress::ShowAddedEntry);
    connect(EditSession.get(), &TEditSession::StateChanged, this, &TFormKeyPress::ShowEditState);
    connect(Configuration.get(), &TConfiguration::ChangesChanged, this,
            &TFormKeyPress::ShowChanges);
    connect(Configuration.get(), &TConfiguration::TargetBack, this,
            [this] { ShowFileName(Configuration->FullPath()); });
    connect(EditSession.get(), &TEditSession::Finished, Edits.get(), &TEditHistory::Record);
    connect(Edits.get(), &TEditHistory::Changed, this, &TFormKeyPress::ShowHistory);
    connect(EditSession.get(), &TEditSession::StateChanged, this, &TFormKeyPress::ShowHistory);
    SetUnmodified();
    ShowEditState();

    // The file changed elsewhere, the pedal plugged in after start-up.
    Outside = std::make_unique<TOutsideChanges>(*Configuration, *EditSession, *Edits, this);
    connect(Outside.get(), &TOutsideChanges::Reloaded, this, &TFormKeyPress::ShowReloaded);
    connect(Outside.get(), &TOutsideChanges::DriveFound, this, &TFormKeyPress::OpenFoundDrive);
}

// The size was taken from the free area before the window had a frame; the
// window manager's title bar and borders come round it once it is shown, and
// may push its bottom off the screen. Done once: after that, where the window
// is and how large is the user's to say.
void TFormKeyPress::FitFrameToScreen() {
    if (FrameFitted || !isVisible() || !screen() || frameGeometry() == geometry())
        return;
    FrameFitted = true;
    const QRect frame = frameGeometry();
    const QRect fitted = FrameInside(frame, screen()->availableGeometry());
    if (fitted == frame)
        return;
    const QRect client = geometry();
    setGeometry(QRect(client.topLeft() + (fitted.topLeft() - frame.topLeft()),
                      client.size() - (frame.size() - fitted.size())));
}

void TFormKeyPress::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitFrameToScreen();
}

void TFormKeyPress::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitFrameToScreen();
}

void TFormKeyPress::WaitForPedalDrive() {
    Outside->WaitForPedalDrive();
    ShowFileName(QStringLiteral("[No pedal drive]"));
}

// Taken in by itself: the findings are marked, without a message over the
// work the user is doing.
void TFormKeyPress::ShowReloaded() {
    ShowFileName(Configuration->FullPath());
    RefreshMacroDisplay();
    ShowFindings(false);
}

void TFormKeyPress::OpenFoundDrive() {
    LoadConfiguration(Locations().PedalsFilePath);
}

// ---------------------------------------------------------------- display

bool TFormKeyPress::LoadConfiguration(const QString& path) {
    ShowFileName(QString());
    QString error;
    switch (Configuration->Load(path, error)) {
    case TConfiguration::TLoad::Missing:
        if (ShowUserDialog(
                this, QStringLiteral("File"),
                QStringLiteral("Cannot open pedals.txt configuration file.\nCreate a new "
                               "file?"),
                TDialogKind::Warning, TDialogButton::Yes | TDialogButton::No) != TDialogResult::Yes)
            return false;
        // Edits not yet saved stay, modified, to be saved into the new file.
        Configuration->StartNew();
        ShowFileName(QStringLiteral("[New file]"));
        return true;
    case TConfiguration::TLoad::Failed:
        ShowUserDialog(this, QStringLiteral("Load file"), LiteralMessage(error), TDialogKind::Error,
                       TDialogButton::Ok);
        return false;
    case TConfiguration::TLoad::Loaded: break;
    }
    ShowFileName(Configuration->FullPath());
    RefreshMacroDisplay();
    ShowFindings();
    return true;
}

// What in the file the device or this editor will not read as written: one
// message, and a marker on each input concerned that lists its findings.
void TFormKeyPress::ShowFindings(bool tell) {
    const QList<TFinding> findings = Configuration->Check();
    QSet<qsizetype> lines;
    QSet<qsizetype> inputLines;
    std::array<QStringList, PedalInputCount> perInput;
    for (const TFinding& finding : findings) {
        lines.insert(finding.Line);
        if (finding.Input == TPedalInput::none)
            continue;
        inputLines.insert(finding.Line);
        perInput[InputIndex(finding.Input)].append(QStringLiteral("Line %1: %2 — %3")
                                                       .arg(finding.Line)
                                                       .arg(finding.Offending, finding.Message));
    }
    QStringList named;
    for (TPedalInput input : PedalInputs) {
        const QStringList& found = perInput[InputIndex(input)];
        const QString list = found.join(u'\n');
        Row(input).Check->setToolTip(list);
        Row(input).Check->setAccessibleDescription(list);
        Row(input).Check->setVisible(!list.isEmpty());
        if (!found.isEmpty())
            named.append(InputRowCaption(input));
    }
    DescribeRows();
    if (findings.isEmpty() || !tell)
        return;
    // Named, so that the message alone says where to look.
    const qsizetype others = lines.size() - inputLines.size();
    if (others > 0)
        named.append(others == 1 ? QStringLiteral("1 other line")
                                 : QStringLiteral("%1 other lines").arg(others));
    ShowUserDialog(this, QStringLiteral("Check"),
                   QStringLiteral("%1 of this file will not be read as written by the pedal or by "
                                  "this editor: %2. Saving will write them as the boxes show.")
                       .arg(lines.size() == 1 ? QStringLiteral("1 line")
                                              : QStringLiteral("%1 lines").arg(lines.size()),
                            named.join(QStringLiteral(", "))),
                   TDialogKind::Information, TDialogButton::Ok);
}

// What the markers beside a macro box show, told with the box itself, so that
// a screen reader gives it with the macro.
void TFormKeyPress::DescribeRows() {
    for (TPedalInput input : PedalInputs) {
        TInputRow& row = Row(input);
        // What the input does, in short, where the keyboard is: on its box and
        // on its Configure button.
        QStringList state(InputSummary(input));
        if (Configuration->IsMarked(input))
            state.append(QStringLiteral("modified"));
        if (!row.Check->isHidden())
            state.append(QStringLiteral("Check: ") + row.Check->accessibleDescription());
        const QString description = state.join(QStringLiteral("; "));
        if (row.Memo->accessibleDescription() != description)
            row.Memo->setAccessibleDescription(description);
        if (row.Configure->accessibleDescription() != description)
            row.Configure->setAccessibleDescription(description);
    }
}

// What an input does, in words and in short; only the start of a long macro
// is built for it.
QString TFormKeyPress::InputSummary(TPedalInput input) const {
    const TKeyList& list = Configuration->InputList(input);
    return SpokenSummary(KeyService->KeyListToDisplayText(list, SummaryLength * 2), list.Count());
}

void TFormKeyPress::RefreshMacroDisplay() {
    for (TPedalInput input : PedalInputs)
        ShowInput(input);
}

void TFormKeyPress::ShowInput(TPedalInput input) {
    if (input == TPedalInput::none)
        return;
    Row(input).Memo->ShowText(
        KeyService->KeyListToDisplayText(Configuration->InputList(input), TMacroBox::ShownLength));
}

void TFormKeyPress::ShowEditedList() {
    lblInfoConfig2->setText(Instructions);
    TKeyService::TDisplayBuilder next;
    if (const TKeyList* list = EditSession->List())
        KeyService->ExtendDisplay(*list, next, TMacroBox::ShownLength);
    if (EditSession->Editing())
        AnnounceChange(Edited.Display.Spoken, next.Display.Spoken);
    // Past what the box shows, only the count of actions not shown changes.
    if (next.Display.HiddenEntries > 0 && Edited.Display.HiddenEntries > 0 &&
        next.Display.Text == Edited.Display.Text && next.Display.Ranges == Edited.Display.Ranges)
        memoConfig->AppendText(next.Display, next.Display.Text.size());
    else
        memoConfig->ShowText(next.Display);
    Edited = std::move(next);
    if (EditSession->Editing())
        memoConfig->setFocus();
}

void TFormKeyPress::SetKeyboardLayout(const QString& name, bool keep) {
    const auto layout = LayoutNamed(name);
    KeyService->SetLayout(layout);
    for (QAction* action : pmLayout->actions()) {
        if (action->isCheckable() && action->data().toString() == (layout ? name : QString()))
            action->setChecked(true);
    }
    // A layout other than the computer's is in sight all along.
    setWindowTitle(
        layout && !name.isEmpty()
            ? QStringLiteral("%1 \u2014 %2 keyboard").arg(Locations().AppTitle, layout->Name())
            : Locations().AppTitle);
    RefreshMacroDisplay();
    if (EditSession->Editing())
        ShowEditedList();
    DescribeRows();
    if (!keep)
        return;
    KeepChosenLayoutName(name);
    AnnounceOver(this,
                 QStringLiteral("Keys shown for the %1 keyboard").arg(LayoutName(layout.get())));
}

// Said, and shown where the instructions are until the next key.
void TFormKeyPress::TellUnsendable(const QString& character) {
    const QString message =
        QStringLiteral(
            "\u201C%1\u201D cannot be sent by the switch: no key of the %2 keyboard types it")
            .arg(character, LayoutName(KeyService->Layout()));
    lblInfoConfig2->setText(message);
    Announce(memoConfig, message);
}

// A key typed at the end of a macro: only its text is added to the box.
void TFormKeyPress::ShowAddedEntry() {
    lblInfoConfig2->setText(Instructions);
    const qsizetype shown = Edited.Display.Text.size();
    const size_t said = Edited.Display.Spoken.size();
    if (!KeyService->ExtendDisplay(*EditSession->List(), Edited, TMacroBox::ShownLength)) {
        ShowEditedList();
        return;
    }
    memoConfig->AppendText(Edited.Display, shown);
    memoConfig->setFocus();
    QStringList added;
    for (size_t i = said; i < Edited.Display.Spoken.size(); ++i)
        added.append(Edited.Display.Spoken[i].Words);
    if (!added.isEmpty())
        Announce(memoConfig, added.join(QStringLiteral(", ")));
}

// What an edit did to the list, said: the actions added, those removed, or
// that it was cleared.
void TFormKeyPress::AnnounceChange(const std::vector<TSpokenItem>& was,
                                   const std::vector<TSpokenItem>& now) {
    size_t same = 0;
    while (same < was.size() && same < now.size() && was[same].Words == now[same].Words)
        ++same;
    QStringList words;
    if (now.empty() && Clearing) {
        Announce(memoConfig, QStringLiteral("cleared"));
        return;
    }
    for (size_t i = same; i < now.size(); ++i)
        words.append(now[i].Words);
    if (!words.isEmpty()) {
        Announce(memoConfig, words.join(QStringLiteral(", ")));
        return;
    }
    for (size_t i = same; i < was.size(); ++i)
        words.append(was[i].Words);
    if (!words.isEmpty())
        Announce(memoConfig, QStringLiteral("removed ") + words.join(QStringLiteral(", ")));
}

void TFormKeyPress::ResizeControlMemo(TMacroBox* box) {
    for (TInputRow& row : Inputs) {
        if (row.Memo != box)
            row.Memo->Restore();
    }
    if (box->IsExpanded())
        box->Restore();
    else
        box->Expand(pnlRight->height() - 4);
}

void TFormKeyPress::ShowFileName(const QString& name) {
    // Sized to the text, but a long path is shortened in its middle rather
    // than cut off at the panel's edge; the whole path is in its tooltip.
    const int room = pnlLeft->width() - lblFileName->x() - 10;
    lblFileName->setText(lblFileName->fontMetrics().elidedText(name, Qt::ElideMiddle, room));
    lblFileName->setToolTip(name);
    lblFileName->setAccessibleName(name);
    lblFileName->adjustSize();
}

// ---------------------------------------------------------------- editing

void TFormKeyPress::ShowConfigureButtons() {
    for (TPedalInput input : PedalInputs)
        Row(input).Configure->setChecked(EditSession->Editing() && EditSession->Input() == input);
}

void TFormKeyPress::ShowEditState() {
    lblInfoConfig2->setText(Instructions);
    const bool editing = EditSession->Editing();
    for (QPushButton* control : std::as_const(EditingControls))
        control->setEnabled(editing);
    memoConfig->SetBackground(editing ? EditingColor : ConfigIdleColor);
    if (!editing) {
        memoConfig->ClearText();
        Edited = {};
    }
    lblPedal->setText(editing ? InputCaption(EditSession->Input()) : QString());
    const QString name =
        editing ? QStringLiteral("Programming the ") + InputSpoken(EditSession->Input()) +
                      QStringLiteral(", ") + ModeWords(EditSession->Mode()) +
                      QStringLiteral(". Done: ") +
                      EditingKey(TEditingCommand::Done).toString(QKeySequence::NativeText) +
                      QStringLiteral(". Cancel: ") +
                      EditingKey(TEditingCommand::Cancel).toString(QKeySequence::NativeText) +
                      QStringLiteral(". Read back: ") +
                      EditingKey(TEditingCommand::ReadBack).toString(QKeySequence::NativeText)
                : QStringLiteral("The input being programmed");
    // A mode changed in the edit is said; a new edit says its mode in its name.
    if (editing && EditSession->Input() == AnnouncedInput && EditSession->Mode() != AnnouncedMode)
        Announce(memoConfig, ModeWords(EditSession->Mode()));
    AnnouncedInput = editing ? EditSession->Input() : TPedalInput::none;
    AnnouncedMode = EditSession->Mode();
    if (memoConfig->accessibleName() != name)
        memoConfig->setAccessibleName(name);
    if (editing) {
        // Only an edit has a mode: idle, the disabled buttons keep the last one.
        (EditSession->Mode() == TActionMode::Macro ? bMultipleKeys : bSingleKey)->setChecked(true);
        // On a small screen the edit's controls come into view, the mode
        // buttons above the box last so that they win where not all fit.
        auto* scroll = findChild<QScrollArea*>(QStringLiteral("scrollContent"));
        scroll->ensureWidgetVisible(EditingControls.constLast(), 6, 6);
        scroll->ensureWidgetVisible(bSingleKey, 6, 6);
    } else if (focusWidget() == memoConfig) {
        // Ended otherwise than by Done or Cancel (the file taken in again): the
        // keyboard goes on from the input, as after them. Asked in a dialog, the
        // box has the window's focus without having the keyboard's.
        for (TPedalInput input : PedalInputs) {
            if (Row(input).Configure->isChecked())
                Row(input).Configure->setFocus();
        }
    }
    ShowConfigureButtons();
}

void TFormKeyPress::ShowChanges() {
    bSave->setEnabled(Configuration->Modified());
    for (TPedalInput input : PedalInputs)
        Row(input).Marker->setVisible(Configuration->IsMarked(input));
    DescribeRows();
}

void TFormKeyPress::SetEditState(bool on, TPedalInput input) {
    if ((on && !Configuration->IsValid() && !LoadConfiguration(Locations().PedalsFilePath)) ||
        !ConfirmPendingEdit(on)) {
        ShowConfigureButtons();
        return;
    }
    if (on)
        EditSession->Begin(input);
    else
        EditSession->End();
}

bool TFormKeyPress::ConfirmPendingEdit(bool asking) {
    if (!EditSession->Editing() || !asking)
        return true;
    switch (ShowUserDialog(this, QStringLiteral("Apply changes"),
                           QStringLiteral("Key modification in progress, apply changes?"),
                           TDialogKind::Question,
                           TDialogButton::Yes | TDialogButton::No | TDialogButton::Cancel)) {
    case TDialogResult::Yes: FinishEdit(true); return true;
    case TDialogResult::No: FinishEdit(false); return true;
    default: return false;
    }
}

// Done (apply) or Cancel: a changed input is marked and "Save" enabled.
void TFormKeyPress::FinishEdit(bool apply) {
    const TPedalInput input = EditSession->Input();
    // The keyboard goes on from the input that was programmed.
    if (input != TPedalInput::none)
        Row(input).Configure->setFocus();
    if (!apply) {
        EditSession->Cancel();
        if (input != TPedalInput::none)
            Announce(Row(input).Configure, QStringLiteral("cancelled, unchanged"));
        return;
    }
    // The history records what the edit did; an unchanged list shows as
    // it did.
    const bool changed = EditSession->Done();
    if (changed) {
        Row(input).Check->hide(); // re-programmed: what the file said is gone
        DescribeRows();
        ShowInput(input);
    }
    if (input != TPedalInput::none)
        Announce(Row(input).Configure,
                 InputSummary(input) +
                     (changed ? QStringLiteral(", modified") : QStringLiteral(", unchanged")));
}

// Only "Done" marks a change, with the input it changed. This ends an edit
// keeping what the list holds, as a save or a declined save does.
void TFormKeyPress::SetUnmodified() {
    if (EditSession->Editing())
        EditSession->End();
    // What there is now is what undo comes back to as unmodified.
    Edits->MarkSaved();
    Configuration->SetUnmodified();
}

QString TFormKeyPress::ModeWords(TActionMode mode) {
    return mode == TActionMode::Macro ? QStringLiteral("macro mode, several actions")
                                      : QStringLiteral("single action mode");
}

void TFormKeyPress::ReadBack() {
    if (EditSession->Editing())
        Announce(memoConfig, Edited.Display.Spoken.empty() && Edited.Display.HiddenEntries == 0
                                 ? QStringLiteral("no action")
                                 : memoConfig->SpokenText());
}

void TFormKeyPress::SetActionMode(TActionMode mode) {
    EditSession->SetMode(mode);
}

void TFormKeyPress::bBackspaceClick() {
    EditSession->Backspace();
}

void TFormKeyPress::bClearClick() {
    Clearing = true;
    EditSession->Clear();
    Clearing = false;
}

void TFormKeyPress::bDoneClick() {
    FinishEdit(true);
}

void TFormKeyPress::bCancelClick() {
    FinishEdit(false);
}

// ---------------------------------------------------------------- special actions

void TFormKeyPress::bSpecialActionClick() {
    pmSpecial->popup(bSpecialAction->mapToGlobal(QPoint(0, 0)));
}

void TFormKeyPress::miSpecialClick(QAction* sender) {
    const auto rows = SpecialActions();
    const qsizetype index = sender ? sender->data().toLongLong() : -1;
    if (index < 0 || index >= qsizetype(rows.size()))
        return;
    if (EditSession->ChooseRow(rows[index]) == TEditSession::TRowResult::AskDifferentPressRelease)
        EditSession->AnswerDifferentPressRelease(
            ShowUserDialog(this, QStringLiteral("Different Press & Release"),
                           QStringLiteral("Add \"Different Press && Release\" to current macro?"),
                           TDialogKind::Question,
                           TDialogButton::Yes | TDialogButton::No) == TDialogResult::Yes);
}

// ---------------------------------------------------------------- file commands

void TFormKeyPress::bOpenFileClick() {
    // Edits whose save was wanted but failed stay, rather than being replaced
    // by the file about to be opened.
    if (!AskToSaveChanges())
        return;
    const std::optional<QString> path = Prompts::FileToOpen(this, Locations().ActiveFolder);
    if (!path)
        return;
    LoadConfiguration(*path);
    SetUnmodified();
}

bool TFormKeyPress::AskToSaveChanges() {
    if (!Configuration->Modified())
        return true;
    // Escape or the dialog's close control is Cancel: the changes are only
    // dropped by saying No.
    switch (ShowUserDialog(
        this, QStringLiteral("Save"),
        QStringLiteral("Do you want to save changes to the pedal configuration file?"),
        TDialogKind::Question, TDialogButton::Yes | TDialogButton::No | TDialogButton::Cancel)) {
    case TDialogResult::Yes:
        Save();
        return !Configuration->Modified(); // a save that happened settles the changes
    case TDialogResult::No: SetUnmodified(); return true;
    default: return false;
    }
}

void TFormKeyPress::bSaveClick() {
    Save();
}

void TFormKeyPress::Save() {
    if (!Configuration->IsValid()) {
        ShowUserDialog(this, QStringLiteral("Error"),
                       QStringLiteral("File is not valid: ") +
                           LiteralMessage(Configuration->FullPath()),
                       TDialogKind::Error, TDialogButton::Ok);
        return;
    }
    // A new file, or one that failed to load and must not be written over
    // unless the user picks it, is saved through the dialog.
    if (Configuration->NeedsTarget())
        SaveConfigurationAs();
    else
        SaveConfiguration();
}

void TFormKeyPress::bSaveAsClick() {
    SaveConfigurationAs();
}

void TFormKeyPress::SaveConfigurationAs() {
    // The file last chosen for the run, so that a copy being kept is not
    // written over the device's own file by a Return.
    // Its folder gone, the name is proposed in the device's folder rather
    // than wherever the dialog last was.
    const QFileInfo last(LastSaveChoice);
    const QString folder = !LastSaveChoice.isEmpty() && last.absoluteDir().exists()
                               ? last.absolutePath()
                               : Locations().ActiveFolder;
    const std::optional<QString> path = Prompts::FileToSave(
        this, folder, LastSaveChoice.isEmpty() ? QStringLiteral("pedals.txt") : last.fileName());
    if (path)
        LastSaveChoice = *path;
    if (path && TConfiguration::CanSaveAs(*path))
        SaveConfiguration(*path);
}

// Into the target, or with saveAs into that file, which becomes the target
// only once written: a save given up or failed leaves the target, the name
// shown and whether it is new as they were.
bool TFormKeyPress::SaveConfiguration(const QString& saveAs) {
    if (saveAs.isEmpty() && !Configuration->IsValid()) {
        ShowUserDialog(this, QStringLiteral("Save"),
                       QStringLiteral("File does not exist: ") +
                           LiteralMessage(Configuration->FullPath()),
                       TDialogKind::Error, TDialogButton::Ok);
        return false;
    }
    if (!ConfirmPendingEdit(true))
        return false;
    // Changed elsewhere since the last notification: asked about first, and
    // nothing is saved when the other version was taken in.
    if (Configuration->TookInChangeElsewhere(saveAs.isEmpty() ? Configuration->FullPath() : saveAs))
        return false;
    QString error;
    if (!(saveAs.isEmpty() ? Configuration->Save(error) : Configuration->SaveAs(saveAs, error))) {
        ShowUserDialog(this, QStringLiteral("Save"),
                       QStringLiteral("Error saving configuration file: ") + LiteralMessage(error),
                       TDialogKind::Error, TDialogButton::Ok);
        return false;
    }
    // A change made elsewhere while the message is up is asked about, as
    // the edits are not settled yet; what was answered then stands.
    bool answeredMeanwhile = false;
    const QMetaObject::Connection meanwhile =
        connect(Configuration.get(), &TConfiguration::ChangesChanged, this,
                [&answeredMeanwhile] { answeredMeanwhile = true; });
    ShowUserDialog(this, QStringLiteral("Save"),
                   QStringLiteral("SAVE DONE.\n\nNOW CHANGE YOUR TD3 TO 'PLAY MODE' TO "
                                  "IMPLEMENT CHANGES."),
                   TDialogKind::Question, TDialogButton::Ok);
    disconnect(meanwhile);
    if (answeredMeanwhile)
        return true;
    ShowFileName(Configuration->FullPath());
    for (TInputRow& row : Inputs)
        row.Check->hide();
    SetUnmodified(); // describes the rows anew
    return true;
}

void TFormKeyPress::bExitClick() {
    close();
}

void TFormKeyPress::closeEvent(QCloseEvent* event) {
    // A save that was asked for and did not happen keeps the window open with
    // its changes, so they can be saved elsewhere.
    if (!AskToSaveChanges()) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---------------------------------------------------------------- undo

// Undo and redo name the input they change, and work only while no input is
// being edited: then every key is the edit's.
void TFormKeyPress::ShowHistory() {
    const bool idle = !EditSession->Editing();
    const TPedalInput undo = Edits->UndoInput();
    const TPedalInput redo = Edits->RedoInput();
    UndoAction->setEnabled(idle && undo != TPedalInput::none);
    RedoAction->setEnabled(idle && redo != TPedalInput::none);
    UndoAction->setText(undo == TPedalInput::none ? QStringLiteral("Undo")
                                                  : QStringLiteral("Undo ") + InputCaption(undo));
    RedoAction->setText(redo == TPedalInput::none ? QStringLiteral("Redo")
                                                  : QStringLiteral("Redo ") + InputCaption(redo));
}

void TFormKeyPress::contextMenuEvent(QContextMenuEvent* event) {
    if (EditSession->Editing())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("pmEdits"));
    menu.addActions({UndoAction, RedoAction});
    menu.exec(event->globalPos());
}

// ---------------------------------------------------------------- help

void TFormKeyPress::bHelpClick() {
    pmHelp->popup(bHelp->mapToGlobal(QPoint(0, 0)));
}

void TFormKeyPress::miHelpClick() {
    for (const QString& path : HelpDocumentPaths(Locations())) {
        if (QFileInfo(path).isFile()) {
            // Where it is, so that the user can open it some other way.
            if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
                ShowUserDialog(this, QStringLiteral("Help"),
                               QStringLiteral("No program to open the help file was found. The "
                                              "file is here:\n") +
                                   LiteralMessage(path),
                               TDialogKind::Warning, TDialogButton::Ok);
            return;
        }
    }
    ShowUserDialog(this, QStringLiteral("Help"), QStringLiteral("Help file not found!"),
                   TDialogKind::Warning, TDialogButton::Ok);
}

void TFormKeyPress::miAboutClick() {
    TFormAbout about(this);
    about.exec();
}

void TFormKeyPress::miTestSwitchClick() {
    if (!SwitchPad)
        SwitchPad = new TSwitchPad(*KeyService, *Configuration, this);
    SwitchPad->Open();
}
