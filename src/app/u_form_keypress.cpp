#include "app/u_form_keypress.h"

#include "app/accessibility.h"
#include "app/announcements.h"
#include "app/dialog_return.h"
#include "app/editing_keys.h"
#include "app/form_controls.h"
#include "app/key_capture.h"
#include "app/keyboard_choice.h"
#include "app/switch_pad.h"
#include "config/u_configuration.h"
#include "config/u_configuration_check.h"
#include "keys/u_key_service.h"
#include "keys/u_keyboard_layout.h"
#include "keys/u_spoken_words.h"
#include "session/u_editor.h"
#include "session/u_narration.h"
#include "support/contrast.h"
#include "support/set_form_font.h"
#include "support/u_form_about.h"
#include "support/widget_questions.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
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
    : QWidget(parent), Questions(std::make_unique<TWidgetQuestions>(this)),
      Model(std::make_unique<TEditor>(*Questions)), KeyService(Model->Keys()),
      Edits(Model->History()) {
    InstallAccessibleInterfaces();
    CreateControls();
    FormCreate();
}

TFormKeyPress::~TFormKeyPress() = default;

TEditSession& TFormKeyPress::Session() {
    return Model->Session();
}

TConfiguration& TFormKeyPress::Document() {
    return Model->Document();
}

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
    ComputerKeyboard = new TComputerKeyboard(this);
    Model->SetComputerLayout(ComputerKeyboard->Layout());
    ConnectModel();
    ReturnAfterDialogs(this);
    const auto wordsForListeners = [this] {
        Model->Edited().SetWords(QAccessible::isActive());
        RefreshMacroDisplay();
    };
    wordsForListeners();
    WhenListenersChange(this, wordsForListeners);
    ShowChanges();
    ShowEditState();
}

// Keys while editing go one way: capture, session, list, editing box. What
// the model does, the window shows.
void TFormKeyPress::ConnectModel() {
    TEditSession& session = Model->Session();
    TConfiguration& document = Model->Document();
    TFileCommands& files = Model->Files();
    Capture = std::make_unique<TKeyCapture>(session, this, pmSpecial);
    // Before the capture: the key is read by the group it came in.
    ComputerKeyboard->FollowKeysOf(this);
    connect(&Model->Edited(), &TEditDisplay::Redrawn, this, &TFormKeyPress::ShowEditedList);
    connect(&Model->Edited(), &TEditDisplay::Appended, this, &TFormKeyPress::ShowAddedEntry);
    connect(&Model->Edited(), &TEditDisplay::Emptied, memoConfig, &TMacroBox::ClearText);
    connect(&Model->Edited(), &TEditDisplay::PointMoved, this, &TFormKeyPress::ShowPoint);
    connect(&session, &TEditSession::StateChanged, this, &TFormKeyPress::ShowEditState);
    connect(&session, &TEditSession::ListChanged, this, &TFormKeyPress::DescribeEditingBox);
    connect(&session, &TEditSession::EntryAdded, this, &TFormKeyPress::DescribeEditingBox);
    connect(&session, &TEditSession::Ended, this, &TFormKeyPress::ShowEnded);
    connect(&document, &TConfiguration::ChangesChanged, this, &TFormKeyPress::ShowChanges);
    connect(&document, &TConfiguration::TargetBack, this,
            [this] { ShowFileName(Model->Document().FullPath()); });
    connect(&Edits, &TEditHistory::Changed, this, &TFormKeyPress::ShowHistory);
    connect(&session, &TEditSession::StateChanged, this, &TFormKeyPress::ShowHistory);
    connect(&files, &TFileCommands::FileNameShown, this, &TFormKeyPress::ShowFileName);
    connect(&files, &TFileCommands::Reading, this, &TFormKeyPress::ShowReading);
    connect(&files, &TFileCommands::Loaded, this, &TFormKeyPress::RefreshMacroDisplay);
    connect(&files, &TFileCommands::Reloaded, this, &TFormKeyPress::RefreshMacroDisplay);
    connect(&files, &TFileCommands::FindingsChanged, this, &TFormKeyPress::ShowFindings);
    connect(Model.get(), &TEditor::LayoutChanged, this, &TFormKeyPress::ShowLayout);
    connect(ComputerKeyboard, &TComputerKeyboard::Changed, this,
            [this] { Model->SetComputerLayout(ComputerKeyboard->Layout()); });
    // Only undo and redo change a list behind its box's back.
    connect(&Edits, &TEditHistory::Undone, this, &TFormKeyPress::ShowInput);
    connect(&Edits, &TEditHistory::Redone, this, &TFormKeyPress::ShowInput);

    // Told after everything else the model's events do here: what the boxes
    // show has changed by then.
    Narration = std::make_unique<TNarration>(*Model);
    connect(Narration.get(), &TNarration::Said, this,
            [this](const QString& words) { Announce(this, words); });
    connect(Narration.get(), &TNarration::Status, this, [this](const QString& message) {
        SetFittingText(lblInfoConfig2, message.isEmpty() ? Instructions : message);
    });
    connect(Capture.get(), &TKeyCapture::Unsendable, Narration.get(), &TNarration::Unsendable);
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
    Model->Outside().WaitForPedalDrive();
}

// ---------------------------------------------------------------- display

bool TFormKeyPress::LoadConfiguration(const QString& path) {
    return Model->Files().Load(path);
}

// A marker on each input that the file says something of that will not be
// read as written, which lists its findings.
void TFormKeyPress::ShowFindings() {
    for (TPedalInput input : PedalInputs) {
        const QString& list = Model->Files().Findings(input);
        Row(input).Check->setToolTip(list);
        Row(input).Check->setAccessibleDescription(FindingsSpoken(*Model, input));
        Row(input).Check->setVisible(!list.isEmpty());
    }
    DescribeRows();
}

// What the input does, in short, where the keyboard is: on its box and on
// its Configure button, with what its markers show, so that a screen reader
// gives it with the macro.
void TFormKeyPress::DescribeRows() {
    for (TPedalInput input : PedalInputs) {
        TInputRow& row = Row(input);
        const QString description = InputDescription(*Model, input);
        if (row.Memo->accessibleDescription() != description)
            row.Memo->setAccessibleDescription(description);
        if (row.Configure->accessibleDescription() != description)
            row.Configure->setAccessibleDescription(description);
    }
}

void TFormKeyPress::RefreshMacroDisplay() {
    for (TPedalInput input : PedalInputs)
        ShowInput(input);
}

void TFormKeyPress::ShowInput(TPedalInput input) {
    if (input == TPedalInput::none)
        return;
    // The box of the input edited keeps what it held until the edit ends.
    const TEditSession& session = Model->Session();
    const TKeyList& list = session.Editing() && session.Input() == input
                               ? session.Before()
                               : Model->Document().InputList(input);
    // Words only for a listener: a long macro's cost many times its text.
    Row(input).Memo->ShowText(KeyService.KeyListToDisplayText(
        list, TMacroBox::ShownLength,
        QAccessible::isActive() ? TKeyService::TActions::Words : TKeyService::TActions::Places));
}

void TFormKeyPress::ShowEditedList(bool onlyHiddenCount) {
    const TDisplayText& display = Model->Edited().Display();
    // Focused before its caret moves: a screen reader that hears of the
    // caret first takes the box as focused already, and never says its name.
    if (Model->Session().Editing())
        memoConfig->setFocus();
    memoConfig->MovePoint(PointShown());
    // Past what the box shows, only the count of actions not shown changes.
    if (onlyHiddenCount)
        memoConfig->AppendText(display, display.Text.size());
    else
        memoConfig->ShowText(display);
    ShowPoint();
}

// A key typed at the end of a macro: only its text is added to the box.
void TFormKeyPress::ShowAddedEntry(qsizetype shownFrom) {
    memoConfig->MovePoint(PointShown());
    memoConfig->AppendText(Model->Edited().Display(), shownFrom);
    ShowPoint();
    memoConfig->setFocus();
}

int TFormKeyPress::PointShown() const {
    return Model->Session().Editing() ? int(Model->Edited().PointOffset()) : -1;
}

void TFormKeyPress::ShowPoint() {
    memoConfig->ShowPoint(PointShown());
}

void TFormKeyPress::SetKeyboardLayout(const QString& name, bool keep) {
    Model->ChooseLayout(name, keep);
}

void TFormKeyPress::ShowLayout() {
    const QString& name = Model->ChosenLayout();
    // A layout other than the computer's is in sight all along.
    setWindowTitle(name.isEmpty() ? Locations().AppTitle
                                  : QStringLiteral("%1 \u2014 %2 keyboard")
                                        .arg(Locations().AppTitle, KeyService.Layout()->Name()));
    RefreshMacroDisplay();
    DescribeRows();
    if (SwitchPad)
        SwitchPad->ShowLinesAgain();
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

// The read holds the event loop: the file's name and the busy cursor are
// put on the screen before it, not after. The window's own cursor, so that
// an error box over it has the usual one.
void TFormKeyPress::ShowReading(bool reading) {
    if (!reading) {
        unsetCursor();
        return;
    }
    setCursor(Qt::WaitCursor);
    if (isVisible())
        lblFileName->repaint();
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
        Row(input).Configure->setChecked(Model->Session().Editing() &&
                                         Model->Session().Input() == input);
}

void TFormKeyPress::ShowEditState() {
    const bool editing = Model->Session().Editing();
    for (QPushButton* control : std::as_const(EditingControls))
        control->setEnabled(editing);
    memoConfig->SetBackground(editing ? EditingColor : ConfigIdleColor);
    lblPedal->setText(editing ? InputCaption(Model->Session().Input()) : QString());
    const QString name = EditingBoxName(*Model);
    if (memoConfig->accessibleName() != name)
        memoConfig->setAccessibleName(name);
    DescribeEditingBox();
    if (editing) {
        // Only an edit has a mode: idle, the disabled buttons keep the last one.
        (Model->Session().Mode() == TActionMode::Macro ? bMultipleKeys : bSingleKey)
            ->setChecked(true);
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

void TFormKeyPress::DescribeEditingBox() {
    const QString description = EditingBoxDescription(*Model);
    if (memoConfig->accessibleDescription() != description)
        memoConfig->setAccessibleDescription(description);
}

void TFormKeyPress::ShowChanges() {
    bSave->setEnabled(Model->Document().Modified());
    // Its key, with nothing to save, says so rather than nothing.
    findChild<QAction*>(QStringLiteral("actNothingToSave"))->setEnabled(!bSave->isEnabled());
    for (TPedalInput input : PedalInputs)
        Row(input).Marker->setVisible(Model->Document().IsMarked(input));
    DescribeRows();
}

// Done or Cancel: the keyboard goes on from the input that was programmed,
// and a changed input shows what it does now.
void TFormKeyPress::ShowEnded(TPedalInput input, TEditEnd how) {
    if (how == TEditEnd::Stopped)
        return;
    (Model->Session().KeepsList() ? Row(input).Edit : Row(input).Configure)->setFocus();
    if (how == TEditEnd::Applied)
        ShowInput(input);
}

void TFormKeyPress::SetActionMode(TActionMode mode) {
    Model->Session().SetMode(mode);
}

void TFormKeyPress::bBackspaceClick() {
    Model->Session().Backspace();
}

void TFormKeyPress::bClearClick() {
    Model->Session().Clear();
}

void TFormKeyPress::bDoneClick() {
    Model->Session().Done();
}

void TFormKeyPress::bCancelClick() {
    Model->Session().Cancel();
}

// ---------------------------------------------------------------- special actions

void TFormKeyPress::bSpecialActionClick() {
    pmSpecial->popup(bSpecialAction->mapToGlobal(QPoint(0, 0)));
}

void TFormKeyPress::miSpecialClick(QAction* sender) {
    const auto rows = SpecialActions();
    const qsizetype index = sender ? sender->data().toLongLong() : -1;
    if (index >= 0 && index < qsizetype(rows.size()))
        Model->Session().ChooseRow(rows[index], *Questions);
}

// ---------------------------------------------------------------- file commands

void TFormKeyPress::bOpenFileClick() {
    Model->Files().Open();
}

void TFormKeyPress::bSaveClick() {
    Model->Files().Save();
}

void TFormKeyPress::bSaveAsClick() {
    Model->Files().SaveAs();
}

void TFormKeyPress::bExitClick() {
    close();
}

void TFormKeyPress::closeEvent(QCloseEvent* event) {
    // A save that was asked for and did not happen keeps the window open with
    // its changes, so they can be saved elsewhere.
    if (!Model->Files().AskToSaveChanges()) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---------------------------------------------------------------- undo

// Undo and redo name the input they change, and work only while no input is
// being edited: then every key is the edit's.
void TFormKeyPress::ShowHistory() {
    const bool idle = !Model->Session().Editing();
    const TPedalInput undo = Edits.UndoInput();
    const TPedalInput redo = Edits.RedoInput();
    UndoAction->setEnabled(idle && undo != TPedalInput::none);
    RedoAction->setEnabled(idle && redo != TPedalInput::none);
    UndoAction->setText(undo == TPedalInput::none ? QStringLiteral("Undo")
                                                  : QStringLiteral("Undo ") + InputCaption(undo));
    RedoAction->setText(redo == TPedalInput::none ? QStringLiteral("Redo")
                                                  : QStringLiteral("Redo ") + InputCaption(redo));
}

void TFormKeyPress::contextMenuEvent(QContextMenuEvent* event) {
    if (Model->Session().Editing())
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
    Model->Files().Help(
        [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
}

void TFormKeyPress::miAboutClick() {
    TFormAbout about(this);
    about.exec();
}

void TFormKeyPress::miTestSwitchClick() {
    if (!SwitchPad) {
        SwitchPad = new TSwitchPad(KeyService, Model->Document(), this);
        ComputerKeyboard->FollowKeysOf(SwitchPad);
    }
    SwitchPad->Open();
}

void TFormKeyPress::miKeyboardLayoutClick() {
    Model->AskLayout();
}
