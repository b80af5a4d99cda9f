// The main window's controls: made, named and placed as the design has them.
#include "app/u_form_keypress.h"

#include "app/device_picture.h"
#include "app/editing_keys.h"
#include "app/form_controls.h"
#include "app/menu_search.h"
#include "keys/u_keyboard_layout.h"
#include "session/u_edit_history.h"
#include "session/u_editor.h"
#include "support/button_icons.h"
#include "support/contrast.h"
#include "support/set_form_font.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Pixels kept free on each side of a focused control. ShowSpan adds them at both ends, 12 in all,
// and only where the view has room for them.
constexpr int FocusRoom = 6;

// Scrolls to the whole control that takes the focus, however it came there
// (Tab, a shortcut, the end of an edit), with room for the focus frame around
// it; of one larger than the view, its top left. QScrollArea's own scrolling
// on Tab shows only a text box's caret, and would undo that.
class TFocusScroll : public QScrollArea {
public:
    // The signal is the application's, so it also reports focus in other windows and menus. now is
    // null when the focus leaves the program, and isAncestorOf lets through only controls inside
    // the scrolled content, which mapTo needs to have a valid parent to map to.
    explicit TFocusScroll(QWidget* parent) : QScrollArea(parent) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && widget() && widget()->isAncestorOf(now))
                Show(QRect(now->mapTo(widget(), QPoint(0, 0)), now->size()));
        });
    }

protected:
    // Goes past QScrollArea's version straight to QWidget's, which moves the focus without
    // scrolling. The focusChanged handler above then does the scrolling, for Tab as for every
    // other way in.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    // Moves one scroll bar as little as needed to bring a span into view, and not at all if it is
    // there already. With the bar at 0 and 400 pixels of room, a control at 390, 25 long, becomes
    // 384 and 37 long; it ends at 421, so the bar goes to 21.
    static void ShowSpan(QScrollBar* bar, int start, int length, int room) {
        // A span longer than the view is cut to the view and gets no margin. Both branches below
        // then lead to the same value, its start, which is how the top left of an oversized
        // control comes to be shown.
        length = std::min(length, room);
        if (length + 2 * FocusRoom <= room) {
            start -= FocusRoom;
            length += 2 * FocusRoom;
        }
        // A start made negative by the margin, as for a control at the very edge, does no harm:
        // setValue keeps the bar within its range.
        if (start < bar->value())
            bar->setValue(start);
        else if (start + length > bar->value() + room)
            bar->setValue(start + length - room);
    }
    // The area is in the content's coordinates. The scroll bars count in the same pixels, so the
    // two axes can be handled apart with no conversion.
    void Show(const QRect& area) {
        ShowSpan(horizontalScrollBar(), area.x(), area.width(), viewport()->width());
        ShowSpan(verticalScrollBar(), area.y(), area.height(), viewport()->height());
    }
};

// The drop-down mark of the special-actions button, drawn: the usual faces
// lack a triangle glyph, and looking for a face that has one slows start-up.
class TDropDownMark : public QWidget {
public:
    explicit TDropDownMark(QWidget* parent) : QWidget(parent) {
        // The mark lies on top of its button; without this a click on the triangle would end here
        // and not open the menu.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Read at each painting from the mark's own palette, so a palette set later still counts.
        // As a child of the button the mark is disabled along with it and then takes the greyed
        // colour.
        p.setBrush(palette().color(foregroundRole()));
        // Five pixels wide with the tip down, in coordinates that fit the 17 × 25 area
        // CreateEditingControls gives the mark.
        p.drawPolygon(QPolygonF({{9, 11}, {14, 11}, {11.5, 16.5}}));
    }
};

} // namespace

void TFormKeyPress::CreateControls() {
    setObjectName(QStringLiteral("FormKeyPress"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    // Greyed-out captions the style's pale grey would leave too faint to read.
    const QColor button = white.color(QPalette::Disabled, QPalette::Button);
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        white.setColor(
            QPalette::Disabled, role,
            DarkenedForContrast(white.color(QPalette::Disabled, role), button.darker(110)));
    setPalette(white);
    SetPixelSize(this, 16);
    // Set before the controls exist, which take it from the window: text
    // measured in another face first would load that face for nothing.
    SetFormFont(this, QStringLiteral("Tahoma Bold"));

    // The designed layout, whole, in an area that scrolls where the screen
    // is smaller than the window was designed for.
    auto* content = new QWidget(this); // the scroll area takes it below
    content->setObjectName(QStringLiteral("pnlContent"));
    content->setFixedSize(LeftPanelWidth + RightPanelWidth + 20, WindowHeight);
    pnlLeft = new QWidget(content);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setGeometry(0, 0, LeftPanelWidth, WindowHeight);
    SetPixelSize(pnlLeft, 12);
    pnlRight = new QWidget(content);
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
    auto* scroll = new TFocusScroll(this);
    scroll->setObjectName(QStringLiteral("scrollContent"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the controls take the focus, and Tab scrolls to them
    scroll->setWidget(content);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroll);
    // Styled by a sheet, the button and its triangle take the application's
    // colours.
    bSpecialAction->setPalette(white);
    bSpecialAction->findChild<TDropDownMark*>()->setPalette(white);

    pmHelp = new QMenu(this);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    pmHelp->addAction(QStringLiteral("Help"), this, &TFormKeyPress::miHelpClick)
        ->setObjectName(QStringLiteral("miHelp"));
    pmHelp->addAction(QStringLiteral("About"), this, &TFormKeyPress::miAboutClick)
        ->setObjectName(QStringLiteral("miAbout"));
    pmHelp->addAction(QStringLiteral("Test the switch"), this, &TFormKeyPress::miTestSwitchClick)
        ->setObjectName(QStringLiteral("miTestSwitch"));
    // The keyboard the keys are shown for: the computer's, or that of the
    // computer the switch is programmed for.
    pmHelp
        ->addAction(QStringLiteral("Keyboard layout\u2026"), this,
                    &TFormKeyPress::miKeyboardLayoutClick)
        ->setObjectName(QStringLiteral("miKeyboardLayout"));
    pmSpecial = new QMenu(this);
    pmSpecial->setObjectName(QStringLiteral("pmSpecial"));
    pmSpecial->setAccessibleName(QStringLiteral("Special actions"));
    connect(pmSpecial, &QMenu::aboutToShow, this, [this] { Narration->MenuOpened(); });
    // After Qt has told a reader of the row, which it says first.
    connect(
        pmSpecial, &QMenu::hovered, this,
        [this](QAction* row) { Narration->MenuRow(row->data().toLongLong()); },
        Qt::QueuedConnection);
    auto* search = new TMenuSearch(pmSpecial, [this](QStringView text, qsizetype from) {
        return FindSpecialAction(text, from, KeyService.Names());
    });
    connect(search, &TMenuSearch::NotFound, this,
            [this](const QString& text) { Narration->MenuSearchMissed(text); });
    // Its headings are disabled rows, drawn as dark as the others.
    QPalette headings = pmSpecial->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        headings.setColor(QPalette::Disabled, role, headings.color(QPalette::Active, role));
    pmSpecial->setPalette(headings);

    // Undo and redo of finished edits, by the platform's shortcuts and by the
    // context menu of the window's empty area.
    UndoAction = new QAction(this);
    UndoAction->setObjectName(QStringLiteral("actUndo"));
    UndoAction->setShortcut(QKeySequence::Undo);
    RedoAction = new QAction(this);
    RedoAction->setObjectName(QStringLiteral("actRedo"));
    // Some desktops bind Redo to Ctrl+Shift+Z alone; Ctrl+Y is as expected.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
#if !defined(Q_OS_MACOS)
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
#endif
    RedoAction->setShortcuts(redoKeys);
    addActions({UndoAction, RedoAction});
    connect(UndoAction, &QAction::triggered, &Edits, &TEditHistory::Undo);
    connect(RedoAction, &QAction::triggered, &Edits, &TEditHistory::Redo);
    // And as buttons in the picture's empty corner, so that they are seen:
    // what they would change, and their keys.
    const auto mirror = [this](QAction* action, const char* name, QRect geometry) {
        QPushButton* button = MakeButton(pnlLeft, name, action->text(), geometry);
        const QKeySequence key = action->shortcut();
        const auto show = [button, action, key] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
            button->setToolTip(WithKey(action->text(), key));
            button->setAccessibleDescription(key.toString(QKeySequence::NativeText));
        };
        connect(action, &QAction::changed, button, show);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        show();
    };
    mirror(UndoAction, "bUndo", {14, 124, 140, 25});
    mirror(RedoAction, "bRedo", {160, 124, 140, 25});
}

void TFormKeyPress::CreateInputRows() {
    for (TPedalInput input : PedalInputs) {
        const TInputLayout& layout = InputLayout(input);
        TInputRow& row = Row(input);
        row.Configure = MakeButton(pnlLeft, layout.Configure, QStringLiteral("Configure"),
                                   layout.ConfigureGeometry);
        row.Configure->setCheckable(true);
        row.Configure->setAccessibleName(QStringLiteral("Configure the ") + InputSpoken(input));
        connect(row.Configure, &QPushButton::clicked, this, [this, input] {
            if (!Model->Files().StartEdit(input))
                ShowConfigureButtons();
        });
        // Beside it, an edit that keeps what the input does, to change a key
        // of it where it is.
        row.Edit = MakeButton(pnlLeft, layout.Edit, QStringLiteral("Edit"), layout.EditGeometry);
        row.Edit->setAccessibleName(QStringLiteral("Edit the ") + InputSpoken(input) +
                                    QStringLiteral(" in place"));
        row.EditAction = new QAction(QStringLiteral("Edit ") + InputCaption(input), this);
        row.EditAction->setObjectName(QStringLiteral("mi") + Latin(layout.Edit + 1));
        connect(row.Edit, &QPushButton::clicked, row.EditAction, &QAction::trigger);
        connect(row.EditAction, &QAction::triggered, this, [this, input] {
            if (!Model->Files().StartEdit(input, TEditStart::Keep))
                ShowConfigureButtons();
        });

        const int top = layout.CaptionTop;
        MakeLabel(pnlRight, layout.CaptionName, InputRowCaption(input), {7, top, 200, 20}, 16, true)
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
        orange.setColor(QPalette::WindowText, QColor(176, 88, 0)); // readable on white
        row.Check->setPalette(orange);
        row.Check->hide();
        row.Memo = MakeMemo(pnlRight, layout.Memo, {7, top + 20, 450, 43}, false);
        row.Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        row.Memo->setAccessibleName(QStringLiteral("What the ") + InputSpoken(input) +
                                    QStringLiteral(" does"));
        auto* more =
            MakeButton(pnlRight, layout.More, QStringLiteral("..."), {460, top + 20, 19, 24});
        more->setToolTip(QStringLiteral("Show more..."));
        more->setAccessibleName(QStringLiteral("Show more of the ") + InputSpoken(input));
        more->setFocusPolicy(Qt::ClickFocus);
        connect(more, &QPushButton::clicked, this,
                [this, input] { ResizeControlMemo(Row(input).Memo); });
    }
}

void TFormKeyPress::CreateEditingControls() {
    Instructions =
        QStringLiteral("SELECT SINGLE OR MULTIPLE THEN TYPE IN THE BOX OR SELECT SPECIAL ACTION");
    // A message told here takes two lines where one does not hold it.
    lblInfoConfig2 = MakeLabel(pnlRight, "lblInfoConfig2", Instructions, {-6, 1, 491, 32}, 12);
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
    (new TDropDownMark(bSpecialAction))->setGeometry(95, 0, 17, 25);
    connect(bSpecialAction, &QPushButton::clicked, this, &TFormKeyPress::bSpecialActionClick);
    auto* shSpecialAction = new QFrame(pnlRight);
    shSpecialAction->setObjectName(QStringLiteral("shSpecialAction"));
    shSpecialAction->setGeometry(464, 33, 1, 23);
    shSpecialAction->setFrameStyle(QFrame::VLine | QFrame::Plain);
    shSpecialAction->setAttribute(Qt::WA_TransparentForMouseEvents);

    memoConfig = MakeMemo(pnlRight, "memoConfig", {7, 61, 478, 61}, true);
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
        QAction* action =
            row.Kind == TRowKind::Separator
                ? pmSpecial->addSeparator()
                : pmSpecial->addAction(Latin(SpecialActionCaption(row, KeyService.Names())));
        action->setObjectName(Latin(row.Name));
        if (row.Kind == TRowKind::Header) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            // A heading, read as one and passed over by the arrow keys.
            action->setEnabled(false);
        } else if (row.Kind == TRowKind::Action) {
            action->setData(index);
            connect(action, &QAction::triggered, this, [this, action] { miSpecialClick(action); });
        }
    }
}
