#include "app/u_form_keypress.h"

#include "app/device_picture.h"
#include "app/edit_history.h"
#include "app/form_controls.h"
#include "app/key_capture.h"
#include "config/u_configuration.h"
#include "config/u_configuration_check.h"
#include "keys/u_key_service.h"
#include "support/button_icons.h"
#include "support/prompts.h"
#include "support/set_form_font.h"
#include "support/u_form_about.h"
#include "support/user_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QUrl>

namespace {

constexpr int LeftPanelWidth = 598;
constexpr int RightPanelWidth = 488;
constexpr int WindowHeight = 675;
const QColor EditingColor(255, 255, 0);

} // namespace

QSize WindowSizeForScreen(QSize screen) {
    QSize size(LeftPanelWidth + RightPanelWidth + 20, WindowHeight);
    if (screen.width() < size.width())
        size.setWidth(screen.width() - 20);
    if (screen.height() < size.height())
        size.setHeight(screen.height() - 20);
    return size;
}

TFormKeyPress::TFormKeyPress(QWidget* parent) : TFormKeyPress(QString(), parent) {}

TFormKeyPress::TFormKeyPress(const QString& fileToOpen, QWidget* parent)
    : QWidget(parent), KeyService(std::make_unique<TKeyService>()),
      Configuration(std::make_unique<TConfiguration>(*KeyService)),
      EditSession(std::make_unique<TEditSession>(*KeyService)),
      Edits(std::make_unique<TEditHistory>(*KeyService, *Configuration)) {
    CreateControls();
    FormCreate(fileToOpen);
}

TFormKeyPress::~TFormKeyPress() = default;

void TFormKeyPress::CreateControls() {
    setObjectName(QStringLiteral("FormKeyPress"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    SetPixelSize(this, 16);

    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setGeometry(0, 0, LeftPanelWidth, WindowHeight);
    SetPixelSize(pnlLeft, 12);
    pnlRight = new QWidget(this);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    pnlRight->setGeometry(LeftPanelWidth, 0, RightPanelWidth, WindowHeight);

    MakeLabel(pnlLeft, "lblInfoConfig",
              QStringLiteral("TO RE-PROGRAM CLICK ON A \"CONFIGURE\" BUTTON, THEN SELECT "
                             "ACTION(S) AT RIGHT"),
              {10, 10, 569, 22}, 13);
    QLabel* lblInfoInput =
        MakeLabel(pnlLeft, "lblInfoInput",
                  QStringLiteral("Image below shows all possible inputs. Your product will have "
                                 "only some of the pedals or jacks shown below"),
                  {10, 32, 577, 19}, 12);
    QPalette blue = lblInfoInput->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblInfoInput->setPalette(blue);

    auto* bOpenFile = MakeButton(pnlLeft, "bOpenFile", QStringLiteral("Open another file"),
                                 {10, 55, 132, 25}, 12);
    bSave = MakeButton(pnlLeft, "bSave", QStringLiteral("Save"), {154, 55, 92, 25});
    auto* bSaveAs = MakeButton(pnlLeft, "bSaveAs", QStringLiteral("Save as"), {258, 55, 92, 25});
    auto* bExit = MakeButton(pnlLeft, "bExit", QStringLiteral("Exit program"), {362, 55, 104, 25});
    bHelp = MakeButton(pnlLeft, "bHelp", QStringLiteral("Help"), {478, 55, 92, 25});
    MakeLabel(pnlLeft, "Label3", QStringLiteral("File name:"), {10, 96, 62, 16}, 13);
    lblFileName = MakeLabel(pnlLeft, "lblFileName", QString(), {82, 96, 0, 16}, 13);
    lblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* Image1 = new TDevicePicture(pnlLeft);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(14, 121, 556, 503);
    connect(bOpenFile, &QPushButton::clicked, this, &TFormKeyPress::bOpenFileClick);
    connect(bSave, &QPushButton::clicked, this, &TFormKeyPress::bSaveClick);
    connect(bSaveAs, &QPushButton::clicked, this, &TFormKeyPress::bSaveAsClick);
    connect(bExit, &QPushButton::clicked, this, &TFormKeyPress::bExitClick);
    connect(bHelp, &QPushButton::clicked, this, &TFormKeyPress::bHelpClick);

    CreateInputRows();
    CreateEditingControls();

    pmHelp = new QMenu(this);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    pmHelp->addAction(QStringLiteral("Help"), this, &TFormKeyPress::miHelpClick)
        ->setObjectName(QStringLiteral("miHelp"));
    pmHelp->addAction(QStringLiteral("About"), this, &TFormKeyPress::miAboutClick)
        ->setObjectName(QStringLiteral("miAbout"));
    pmSpecial = new QMenu(this);
    pmSpecial->setObjectName(QStringLiteral("pmSpecial"));

    // Undo and redo of finished edits, by the platform's shortcuts and by the
    // context menu of the window's empty area.
    UndoAction = new QAction(this);
    UndoAction->setObjectName(QStringLiteral("actUndo"));
    UndoAction->setShortcut(QKeySequence::Undo);
    RedoAction = new QAction(this);
    RedoAction->setObjectName(QStringLiteral("actRedo"));
    RedoAction->setShortcuts(QKeySequence::keyBindings(QKeySequence::Redo));
    addActions({UndoAction, RedoAction});
    connect(UndoAction, &QAction::triggered, this, [this] { Edits->Undo(); });
    connect(RedoAction, &QAction::triggered, this, [this] { Edits->Redo(); });
}

void TFormKeyPress::CreateInputRows() {
    for (TPedalInput input : PedalInputs) {
        const TInputLayout& layout = InputLayout(input);
        TInputRow& row = Row(input);
        row.PedalCaption = Latin(layout.PedalCaption);
        row.Configure = MakeButton(pnlLeft, layout.Configure, QStringLiteral("Configure"),
                                   layout.ConfigureGeometry);
        row.Configure->setCheckable(true);
        row.Configure->setAccessibleName(QStringLiteral("Configure the ") + Latin(layout.Spoken));
        connect(row.Configure, &QPushButton::clicked, this,
                [this, input] { SetEditState(true, input); });

        const int top = layout.CaptionTop;
        MakeLabel(pnlRight, layout.CaptionName, Latin(layout.Caption), {7, top, 200, 20}, 16, true)
            ->adjustSize();
        row.Marker = MakeLabel(pnlRight, layout.Marker, QStringLiteral("*Modified"),
                               {layout.MarkerLeft, top, 64, 21}, 11, true);
        row.Marker->setAlignment(Qt::AlignCenter);
        row.Marker->hide();
        row.Check =
            MakeLabel(pnlRight,
                      QString::fromLatin1(layout.Marker)
                          .replace(QStringLiteral("Modified"), QStringLiteral("Check"))
                          .toLatin1()
                          .constData(),
                      QStringLiteral("Check"), {layout.MarkerLeft + 66, top, 48, 21}, 11, true);
        row.Check->setAlignment(Qt::AlignCenter);
        QPalette orange = row.Check->palette();
        orange.setColor(QPalette::WindowText, QColor(224, 112, 0));
        row.Check->setPalette(orange);
        row.Check->hide();
        row.Memo = MakeMemo(pnlRight, layout.Memo, {7, top + 20, 450, 43}, false);
        row.Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        row.Memo->setAccessibleName(QStringLiteral("What the ") + Latin(layout.Spoken) +
                                    QStringLiteral(" does"));
        auto* more =
            MakeButton(pnlRight, layout.More, QStringLiteral("..."), {460, top + 20, 19, 24});
        more->setToolTip(QStringLiteral("Show more..."));
        more->setAccessibleName(QStringLiteral("Show more of the ") + Latin(layout.Spoken));
        more->setFocusPolicy(Qt::ClickFocus);
        connect(more, &QPushButton::clicked, this,
                [this, input] { ResizeControlMemo(Row(input).Memo); });
    }
}

void TFormKeyPress::CreateEditingControls() {
    lblInfoConfig2 = MakeLabel(
        pnlRight, "lblInfoConfig2",
        QStringLiteral("SELECT SINGLE OR MULTIPLE THEN TYPE IN THE BOX OR SELECT SPECIAL ACTION"),
        {-6, 10, 491, 22}, 12);
    lblInfoConfig2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblPedal = MakeLabel(pnlRight, "lblPedal", QString(), {8, 35, 113, 21}, 16, true);
    lblPedal->setAlignment(Qt::AlignCenter);

    bSingleKey =
        MakeButton(pnlRight, "bSingleKey", QStringLiteral("Single Action"), {122, 32, 92, 25});
    bMultipleKeys = MakeButton(pnlRight, "bMultipleKeys",
                               QStringLiteral("Multiple Actions (Macro)"), {217, 32, 152, 25});
    auto* modeGroup = new QButtonGroup(this);
    for (QPushButton* mode : {bSingleKey, bMultipleKeys}) {
        mode->setCheckable(true);
        modeGroup->addButton(mode);
    }
    bSingleKey->setChecked(true);
    connect(bSingleKey, &QPushButton::clicked, this,
            [this] { SetActionMode(TActionMode::Single); });
    connect(bMultipleKeys, &QPushButton::clicked, this,
            [this] { SetActionMode(TActionMode::Macro); });

    bSpecialAction = MakeButton(pnlRight, "bSpecialAction", QStringLiteral("Special Actions"),
                                {371, 32, 114, 25});
    bSpecialAction->setStyleSheet(QStringLiteral("text-align: left; padding-left: 6px;"));
    auto* triangle = new QLabel(QStringLiteral(u"\u25BE"), bSpecialAction);
    triangle->setGeometry(95, 0, 17, 25);
    triangle->setAlignment(Qt::AlignCenter);
    triangle->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(bSpecialAction, &QPushButton::clicked, this, &TFormKeyPress::bSpecialActionClick);
    auto* shSpecialAction = new QFrame(pnlRight);
    shSpecialAction->setObjectName(QStringLiteral("shSpecialAction"));
    shSpecialAction->setGeometry(464, 33, 1, 23);
    shSpecialAction->setFrameStyle(QFrame::VLine | QFrame::Plain);
    shSpecialAction->setAttribute(Qt::WA_TransparentForMouseEvents);

    memoConfig = MakeMemo(pnlRight, "memoConfig", {7, 61, 478, 61}, true);
    memoConfig->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memoConfig->setAccessibleName(QStringLiteral("The input being programmed"));

    auto* bBackspace =
        MakeButton(pnlRight, "bBackspace", QStringLiteral("Backspace"), {8, 128, 70, 25});
    auto* bClear = MakeButton(pnlRight, "bClear", QStringLiteral("Clear"), {94, 128, 66, 25});
    auto* bCancel = MakeButton(pnlRight, "bCancel", QStringLiteral("Cancel"), {176, 128, 75, 27});
    bCancel->setIcon(CancelIcon());
    bCancel->setFocusPolicy(Qt::ClickFocus);
    auto* bDone = MakeButton(pnlRight, "bDone", QStringLiteral("Done"), {402, 128, 75, 27});
    bDone->setIcon(DoneIcon());
    bDone->setFocusPolicy(Qt::ClickFocus);
    connect(bBackspace, &QPushButton::clicked, this, &TFormKeyPress::bBackspaceClick);
    connect(bClear, &QPushButton::clicked, this, &TFormKeyPress::bClearClick);
    connect(bCancel, &QPushButton::clicked, this, &TFormKeyPress::bCancelClick);
    connect(bDone, &QPushButton::clicked, this, &TFormKeyPress::bDoneClick);
    EditingControls = {bBackspace,     bClear,     bCancel,      bDone,
                       bSpecialAction, bSingleKey, bMultipleKeys};
}

void TFormKeyPress::BuildSpecialActionsMenu() {
    pmSpecial->clear();
    const auto rows = SpecialActions();
    for (qsizetype index = 0; index < qsizetype(rows.size()); ++index) {
        const TSpecialAction& row = rows[index];
        QAction* action = row.Kind == TRowKind::Separator
                              ? pmSpecial->addSeparator()
                              : pmSpecial->addAction(Latin(row.Caption));
        action->setObjectName(Latin(row.Name));
        if (row.Kind == TRowKind::Header) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
        } else if (row.Kind == TRowKind::Action) {
            action->setData(index);
            connect(action, &QAction::triggered, this, [this, action] { miSpecialClick(action); });
        }
    }
}

void TFormKeyPress::FormCreate(const QString& fileToOpen) {
    const QSize screen = this->screen() ? this->screen()->geometry().size()
                                        : QSize(LeftPanelWidth + RightPanelWidth + 20, 695);
    resize(WindowSizeForScreen(screen));
    if (this->screen())
        move(this->screen()->availableGeometry().center() - rect().center());

    SetFormFont(this, QStringLiteral("Tahoma Bold"));
    ConfigIdleColor = QColor(246, 246, 246);
    QFont points = lblInfoConfig2->font();
    points.setPointSize(9);
    lblInfoConfig2->setFont(points);
    QPalette caption = lblPedal->palette();
    caption.setColor(QPalette::WindowText, caption.color(QPalette::Active, QPalette::Highlight));
    lblPedal->setPalette(caption);
    for (TInputRow& row : Inputs) {
        row.Memo->SetBackground(QApplication::palette().color(QPalette::Window));
        row.Memo->KeepAsDefault();
    }
    ShrinkCaptionsToFit(this);
    setWindowTitle(Locations().AppTitle);
    BuildSpecialActionsMenu();

    // Keys while editing go one way: capture, session, list, editing box.
    Capture = new TKeyCapture(*EditSession, this);
    Capture->WatchPopup(pmSpecial);
    connect(EditSession.get(), &TEditSession::ListChanged, this, &TFormKeyPress::ShowEditedList);
    connect(EditSession.get(), &TEditSession::EntryAdded, this, &TFormKeyPress::ShowAddedEntry);
    connect(EditSession.get(), &TEditSession::StateChanged, this, &TFormKeyPress::ShowEditState);
    connect(Configuration.get(), &TConfiguration::ChangesChanged, this,
            &TFormKeyPress::ShowChanges);
    connect(Edits.get(), &TEditHistory::Changed, this, [this] {
        RefreshMacroDisplay(false);
        ShowHistory();
    });
    connect(EditSession.get(), &TEditSession::StateChanged, this, &TFormKeyPress::ShowHistory);
    SetModified(false);
    ShowEditState();
    LoadConfiguration(fileToOpen.isEmpty() ? Locations().PedalsFilePath : fileToOpen);
}

// ---------------------------------------------------------------- display

bool TFormKeyPress::LoadConfiguration(const QString& path) {
    ShowFileName(QString());
    QString error;
    switch (Configuration->Load(path, error)) {
    case TConfiguration::TLoad::Missing:
        if (Prompts::Ask(QStringLiteral("File"),
                         QStringLiteral("Cannot open pedals.txt configuration file.\nCreate a new "
                                        "file?"),
                         TDialogKind::Warning,
                         TDialogButton::Yes | TDialogButton::No) != TDialogResult::Yes)
            return false;
        Configuration->StartNew();
        Edits->Forget();
        ShowFileName(QStringLiteral("[New file]"));
        return true;
    case TConfiguration::TLoad::Failed:
        Prompts::Ask(QStringLiteral("Load file"), error, TDialogKind::Error, TDialogButton::Ok);
        return false;
    case TConfiguration::TLoad::Loaded: break;
    }
    ShowFileName(Configuration->FullPath());
    Edits->Forget();
    RefreshMacroDisplay(false);
    ShowFindings();
    return true;
}

// What in the file the device or this editor will not read as written: one
// message, and a marker on each input concerned that lists its findings.
void TFormKeyPress::ShowFindings() {
    const QList<TFinding> findings =
        CheckConfiguration(Configuration->FileService().Lines, *KeyService);
    QSet<qsizetype> lines;
    std::array<QStringList, PedalInputCount> perInput;
    for (const TFinding& finding : findings) {
        lines.insert(finding.Line);
        if (finding.Input != TPedalInput::none)
            perInput[InputIndex(finding.Input)].append(
                QStringLiteral("Line %1: %2 — %3")
                    .arg(finding.Line)
                    .arg(finding.Offending, finding.Message));
    }
    for (TPedalInput input : PedalInputs) {
        const QString list = perInput[InputIndex(input)].join(u'\n');
        Row(input).Check->setToolTip(list);
        Row(input).Check->setAccessibleDescription(list);
        Row(input).Check->setVisible(!list.isEmpty());
    }
    if (findings.isEmpty())
        return;
    Prompts::Ask(QStringLiteral("Check"),
                 QStringLiteral("%1 of this file will not be read as written by the pedal or by "
                                "this editor. Saving will write them as the boxes show.")
                     .arg(lines.size() == 1 ? QStringLiteral("1 line")
                                            : QStringLiteral("%1 lines").arg(lines.size())),
                 TDialogKind::Information, TDialogButton::Ok);
}

void TFormKeyPress::RefreshMacroDisplay(bool editingOnly) {
    if (editingOnly) {
        ShowEditedList();
        return;
    }
    for (TPedalInput input : PedalInputs)
        Row(input).Memo->ShowText(KeyService->KeyListToDisplayText(
            KeyService->InputList(static_cast<int>(input)), TMacroBox::ShownLength));
}

void TFormKeyPress::ShowEditedList() {
    Edited = {};
    KeyService->ExtendDisplay(EditSession->List(), Edited, TMacroBox::ShownLength);
    memoConfig->ShowText(Edited.Display);
    if (EditSession->Editing()) {
        memoConfig->moveCursor(QTextCursor::End);
        memoConfig->setFocus();
    }
}

// A key typed at the end of a macro: only its text is added to the box.
void TFormKeyPress::ShowAddedEntry() {
    const qsizetype shown = Edited.Display.Text.size();
    if (!KeyService->ExtendDisplay(EditSession->List(), Edited, TMacroBox::ShownLength)) {
        ShowEditedList();
        return;
    }
    memoConfig->AppendText(Edited.Display, shown);
    memoConfig->moveCursor(QTextCursor::End);
    memoConfig->setFocus();
}

void TFormKeyPress::ResizeControlMemo(TMacroBox* box) {
    for (TInputRow& row : Inputs) {
        if (row.Memo != box)
            row.Memo->Restore();
    }
    if (box->IsExpanded())
        box->Restore();
    else
        box->Expand(pnlRight->mapFrom(this, QPoint(0, height())).y() - 4);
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
    const bool editing = EditSession->Editing();
    for (QPushButton* control : std::as_const(EditingControls))
        control->setEnabled(editing);
    memoConfig->SetBackground(editing ? EditingColor : ConfigIdleColor);
    if (!editing)
        memoConfig->ClearText();
    lblPedal->setText(editing ? Row(EditSession->Input()).PedalCaption : QString());
    (EditSession->Mode() == TActionMode::Macro ? bMultipleKeys : bSingleKey)->setChecked(true);
    ShowConfigureButtons();
}

void TFormKeyPress::ShowChanges() {
    bSave->setEnabled(Configuration->Modified());
    for (TPedalInput input : PedalInputs)
        Row(input).Marker->setVisible(Configuration->IsMarked(input));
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
    switch (Prompts::Ask(QStringLiteral("Apply changes"),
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
    if (!apply) {
        EditSession->Cancel();
        return;
    }
    // The backup is the list as it was before the edit.
    if (EditSession->Done()) {
        Edits->Record(input, KeyService->BackupList);
        Row(input).Check->hide(); // re-programmed: what the file said is gone
    }
    RefreshMacroDisplay(false);
}

void TFormKeyPress::SetModified(bool modified) {
    if (modified)
        return; // only "Done" marks a change, with the input it changed
    // Ends an edit keeping what the list holds, as a save or a declined save does.
    if (EditSession->Editing())
        EditSession->End();
    // What there is now is what undo comes back to as unmodified.
    Edits->MarkSaved();
    Configuration->SetUnmodified();
}

void TFormKeyPress::SetActionMode(TActionMode mode) {
    EditSession->SetMode(mode);
}

void TFormKeyPress::bBackspaceClick() {
    EditSession->Backspace();
}

void TFormKeyPress::bClearClick() {
    EditSession->Clear();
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
            Prompts::Ask(QStringLiteral("Different Press & Release"),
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
    SetModified(false);
}

bool TFormKeyPress::AskToSaveChanges() {
    if (!Configuration->Modified())
        return true;
    if (Prompts::Ask(QStringLiteral("Save"),
                     QStringLiteral("Do you want to save changes to the pedal configuration file?"),
                     TDialogKind::Question,
                     TDialogButton::Yes | TDialogButton::No) == TDialogResult::Yes) {
        Save();
        return !Configuration->Modified(); // a save that happened settles the changes
    }
    SetModified(false);
    return true;
}

void TFormKeyPress::bSaveClick() {
    Save();
}

void TFormKeyPress::Save() {
    if (!Configuration->IsValid()) {
        Prompts::Ask(QStringLiteral("Error"),
                     QStringLiteral("File is not valid: ") + Configuration->FullPath(),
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
    Capture->SetEnabled(false);
    const std::optional<QString> path = Prompts::FileToSave(this, Locations().ActiveFolder);
    if (path && Configuration->SetTarget(*path))
        SaveConfiguration();
    Capture->SetEnabled(true);
}

bool TFormKeyPress::SaveConfiguration() {
    if (!Configuration->IsValid()) {
        Prompts::Ask(QStringLiteral("Save"),
                     QStringLiteral("File does not exist: ") + Configuration->FullPath(),
                     TDialogKind::Error, TDialogButton::Ok);
        return false;
    }
    if (!ConfirmPendingEdit(true))
        return false;
    QString error;
    if (!Configuration->Save(error)) {
        Prompts::Ask(QStringLiteral("Save"),
                     QStringLiteral("Error saving configuration file: ") + error,
                     TDialogKind::Error, TDialogButton::Ok);
        return false;
    }
    Prompts::Ask(QStringLiteral("Save"),
                 QStringLiteral("SAVE DONE.\n\nNOW CHANGE YOUR TD3 TO 'PLAY MODE' TO "
                                "IMPLEMENT CHANGES."),
                 TDialogKind::Question, TDialogButton::Ok);
    ShowFileName(Configuration->FullPath());
    for (TInputRow& row : Inputs)
        row.Check->hide();
    SetModified(false);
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
    UndoAction->setText(undo == TPedalInput::none
                            ? QStringLiteral("Undo")
                            : QStringLiteral("Undo ") + Row(undo).PedalCaption);
    RedoAction->setText(redo == TPedalInput::none
                            ? QStringLiteral("Redo")
                            : QStringLiteral("Redo ") + Row(redo).PedalCaption);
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
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
            return;
        }
    }
    Prompts::Ask(QStringLiteral("Help"), QStringLiteral("Help file not found!"),
                 TDialogKind::Warning, TDialogButton::Ok);
}

void TFormKeyPress::miAboutClick() {
    TFormAbout about(this);
    about.exec();
}
