#include "app/u_form_keypress.h"

#include "app/device_picture.h"
#include "app/key_mapping.h"
#include "config/u_file_service.h"
#include "keys/u_key_service.h"
#include "support/set_form_font.h"
#include "support/u_form_about.h"
#include "support/user_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>

TFormKeyPress* FormKeyPress = nullptr;

namespace {

constexpr int LeftPanelWidth = 598;
constexpr int RightPanelWidth = 488;
constexpr int WindowHeight = 675;
constexpr int LinePixels = 20;
const QColor EditingColor(255, 255, 0);
const QColor ExpandedColor(255, 255, 200);
const QColor HighlightColor(255, 0, 0);

// Tags of the special-actions rows: what happens to the input's mode first.
enum TModeTag { tagNone = 0, tagMacro = 1, tagSingle = 2, tagKeep = 3 };

enum TRowKind { rowSeparator, rowHeader, rowAction };

struct TSpecialRow {
    TRowKind Kind;
    const char* Caption;
    const char* Name;
    int Tag;
    quint16 Code;
    const char* Letters; // nullptr: the modifiers held when the row is chosen
};

constexpr quint16 CodeSeparator = 10011;

const TSpecialRow SpecialRows[] = {
    {rowSeparator, "-", "separator0_1", tagNone, 0, ""},
    {rowHeader, "MOUSE ACTIONS", "mouseHeader", tagNone, 0, ""},
    {rowSeparator, "-", "separator0_2", tagNone, 0, ""},
    {rowAction, "Left Mouse Click", "miLeftMouse", tagKeep, 10001, nullptr},
    {rowAction, "Left Mouse Double Click", "miMouseDblClick", tagMacro, 10001, ""},
    {rowAction, "Middle Mouse Click", "miMiddleMouse", tagKeep, 10002, nullptr},
    {rowAction, "Right Mouse Click", "miRightMouse", tagKeep, 10003, nullptr},
    {rowSeparator, "-", "separator1_1", tagNone, 0, ""},
    {rowHeader, "EDITING TOOLS", "editingHeader", tagNone, 0, ""},
    {rowSeparator, "-", "separator1_2", tagNone, 0, ""},
    {rowAction, "Cut", "miCut", tagMacro, 88, "W"},
    {rowAction, "Copy", "miCopy", tagMacro, 67, "W"},
    {rowAction, "Paste", "miPaste", tagMacro, 86, "W"},
    {rowAction, "Select All", "miSelectAll", tagMacro, 65, "W"},
    {rowAction, "Undo", "miUndo", tagMacro, 90, "W"},
    {rowSeparator, "-", "separator2_1", tagNone, 0, ""},
    {rowHeader, "MEDIA CONTROLS", "mediaHeader", tagNone, 0, ""},
    {rowSeparator, "-", "separator2_2", tagNone, 0, ""},
    {rowAction, "Mute", "miVolMute", tagSingle, 173, ""},
    {rowAction, "Volume Up", "miVolPlus", tagSingle, 175, ""},
    {rowAction, "Volume Down", "miVolMin", tagSingle, 174, ""},
    {rowAction, "Play/Pause", "miPlay", tagSingle, 179, ""},
    {rowAction, "Previous Track", "miPrev", tagSingle, 177, ""},
    {rowAction, "Next Track", "miNext", tagSingle, 176, ""},
    {rowSeparator, "-", "separator3_1", tagNone, 0, ""},
    {rowHeader, "COMMONLY USED SHORTCUTS", "commonHeader", tagNone, 0, ""},
    {rowSeparator, "-", "separator3_2", tagNone, 0, ""},
    {rowAction, "Web Browser Forward", "miWebFwd", tagMacro, 39, "W"},
    {rowAction, "Web Browser Back", "miWebBack", tagMacro, 37, "W"},
    {rowAction, "Cmd + Tab", "miCmdTab", tagMacro, 9, "W"},
    {rowAction, "Snip to File", "miSnipClip", tagMacro, 52, "S,W"},
    {rowAction, "Snip to Clipboard", "miSnipFile", tagMacro, 52, "S,C,W"},
    {rowAction, "Force Quit", "miForceQuit", tagMacro, 27, "W,A"},
    {rowSeparator, "-", "separator4_1", tagNone, 0, ""},
    {rowHeader, "PEDAL RESPONSE", "commonResponse", tagNone, 0, ""},
    {rowSeparator, "-", "separator4_2", tagNone, 0, ""},
    {rowAction, "Slow Output (speed1)", "miSpeed1", tagMacro, 10005, ""},
    {rowAction, "Default Output (speed3)", "miSpeed3", tagMacro, 10006, ""},
    {rowAction, "Fast Output (speed5)", "miSpeed5", tagMacro, 10012, ""},
    {rowAction, "Short Delay (125ms)", "mi125", tagMacro, 10007, ""},
    {rowAction, "Long Delay (500ms)", "mi500", tagMacro, 10008, ""},
    {rowAction, "Different Press && Release", "miDifPressRel", tagMacro, CodeSeparator, ""},
};

struct TInputLayout {
    const char* Configure;
    QRect ConfigureGeometry;
    const char* PedalCaption; // lblPedal while the input is edited
    const char* CaptionName;
    const char* Caption;
    int CaptionTop;
    const char* Marker;
    int MarkerLeft;
    const char* Memo;
    const char* More;
    const char* Spoken; // what a screen reader says for the input
};

const TInputLayout InputLayouts[PedalInputCount] = {
    {"bLeft",
     {57, 450, 72, 25},
     "Left pedal",
     "lblMiddle2",
     "Left Pedal",
     160,
     "lblLeftModified",
     93,
     "memoLeft",
     "bMoreLeft",
     "left pedal"},
    {"bMiddle",
     {259, 450, 72, 25},
     "Middle pedal",
     "lblRight",
     "Middle Pedal",
     226,
     "lblMiddleModified",
     115,
     "memoMiddle",
     "bMoreMiddle",
     "middle pedal"},
    {"bRight",
     {457, 450, 72, 25},
     "Right pedal",
     "lblRight1",
     "Right Pedal",
     294,
     "lblRightModified",
     104,
     "memoRight",
     "bMoreRight",
     "right pedal"},
    {"bJack1",
     {498, 256, 72, 25},
     "Jack 1",
     "lblRight2",
     "Jack 1",
     378,
     "lblJack1Modified",
     64,
     "memoJack1",
     "bMoreJack1",
     "jack 1"},
    {"bJack2",
     {498, 310, 72, 25},
     "Jack 2",
     "lblRight3",
     "Jack 2",
     446,
     "lblJack2Modified",
     64,
     "memoJack2",
     "bMoreJack2",
     "jack 2"},
    {"bJack3",
     {14, 256, 72, 25},
     "Jack 3",
     "lblRight4",
     "Jack 3",
     514,
     "lblJack3Modified",
     64,
     "memoJack3",
     "bMoreJack3",
     "jack 3"},
    {"bJack4",
     {14, 310, 72, 25},
     "Jack 4",
     "lblRight5",
     "Jack 4",
     582,
     "lblJack4Modified",
     64,
     "memoJack4",
     "bMoreJack4",
     "jack 4"},
};

QString Latin(const char* text) {
    return QString::fromLatin1(text);
}

void SetPixelSize(QWidget* widget, int pixels, bool bold = false) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget->setFont(font);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                  int pixels, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(Latin(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetPixelSize(label, pixels, bold);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                        int pixels = 13) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(Latin(name));
    button->setGeometry(geometry);
    SetPixelSize(button, pixels);
    return button;
}

QTextEdit* MakeMemo(QWidget* parent, const char* name, QRect geometry, int pixels, bool bold) {
    auto* memo = new QTextEdit(parent);
    memo->setObjectName(Latin(name));
    memo->setGeometry(geometry);
    memo->setReadOnly(true);
    memo->setUndoRedoEnabled(false);
    memo->setFocusPolicy(Qt::ClickFocus);
    memo->setFrameStyle(QFrame::Box | QFrame::Plain);
    memo->setLineWidth(1);
    memo->setCursorWidth(0);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetPixelSize(memo, pixels, bold);
    return memo;
}

} // namespace

QSize WindowSizeForScreen(QSize screen) {
    QSize size(LeftPanelWidth + RightPanelWidth + 20, WindowHeight);
    if (screen.width() < size.width())
        size.setWidth(screen.width() - 20);
    if (screen.height() < size.height())
        size.setHeight(screen.height() - 20);
    return size;
}

QString WithVisibleSpaces(QString text) {
    return text.replace(u' ', QChar(0x2423));
}

int MemoLineCount(const QTextEdit* box) {
    QTextDocument* document = box->document();
    document->documentLayout()->documentSize(); // lays the text out
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 0;
    return lines;
}

void AddKeyToEditedInput(quint16 code, const QString& letters) {
    TFormKeyPress* form = FormKeyPress;
    if (form && form->Editing && form->KeyService && form->KeyService->AddKey(code, letters))
        form->RefreshMacroDisplay(true);
}

TFormKeyPress::TFormKeyPress(QWidget* parent) : TFormKeyPress(QString(), parent) {}

TFormKeyPress::TFormKeyPress(const QString& fileToOpen, QWidget* parent) : QWidget(parent) {
    FormKeyPress = this;
    CreateControls();
    FormCreate(fileToOpen);
}

TFormKeyPress::~TFormKeyPress() {
    qApp->removeEventFilter(this);
    if (FormKeyPress == this)
        FormKeyPress = nullptr;
}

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

    lblInfoConfig =
        MakeLabel(pnlLeft, "lblInfoConfig",
                  QStringLiteral("TO RE-PROGRAM CLICK ON A \"CONFIGURE\" BUTTON, THEN SELECT "
                                 "ACTION(S) AT RIGHT"),
                  {10, 10, 569, 22}, 13);
    lblInfoInput = MakeLabel(pnlLeft, "lblInfoInput",
                             QStringLiteral("Image below shows all possible inputs. Your product "
                                            "will have only some of the pedals or jacks shown "
                                            "below"),
                             {10, 32, 577, 19}, 12);
    QPalette blue = lblInfoInput->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblInfoInput->setPalette(blue);

    bOpenFile = MakeButton(pnlLeft, "bOpenFile", QStringLiteral("Open another file"),
                           {10, 55, 132, 25}, 12);
    bSave = MakeButton(pnlLeft, "bSave", QStringLiteral("Save"), {154, 55, 92, 25});
    bSaveAs = MakeButton(pnlLeft, "bSaveAs", QStringLiteral("Save as"), {258, 55, 92, 25});
    bExit = MakeButton(pnlLeft, "bExit", QStringLiteral("Exit program"), {362, 55, 104, 25});
    bHelp = MakeButton(pnlLeft, "bHelp", QStringLiteral("Help"), {478, 55, 92, 25});
    Label3 = MakeLabel(pnlLeft, "Label3", QStringLiteral("File name:"), {10, 96, 62, 16}, 13);
    lblFileName = MakeLabel(pnlLeft, "lblFileName", QString(), {82, 96, 0, 16}, 13);
    lblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Image1 = new TDevicePicture(pnlLeft);
    Image1->setGeometry(14, 121, 556, 503);

    for (int input = 1; input <= PedalInputCount; ++input) {
        const TInputLayout& layout = InputLayouts[input - 1];
        TInputRow& row = Inputs[input];
        row.PedalCaption = Latin(layout.PedalCaption);
        row.Configure = MakeButton(pnlLeft, layout.Configure, QStringLiteral("Configure"),
                                   layout.ConfigureGeometry);
        row.Configure->setCheckable(true);
        row.Configure->setAccessibleName(QStringLiteral("Configure the ") + Latin(layout.Spoken));
        connect(row.Configure, &QPushButton::clicked, this,
                [this, input] { SetEditState(true, input); });

        const int captionTop = layout.CaptionTop;
        row.Caption = MakeLabel(pnlRight, layout.CaptionName, Latin(layout.Caption),
                                {7, captionTop, 200, 20}, 16, true);
        row.Caption->adjustSize();
        row.Marker = MakeLabel(pnlRight, layout.Marker, QStringLiteral("*Modified"),
                               {layout.MarkerLeft, captionTop, 64, 21}, 11, true);
        row.Marker->setAlignment(Qt::AlignCenter);
        row.Marker->hide();
        row.Memo = MakeMemo(pnlRight, layout.Memo, {7, captionTop + 20, 450, 43}, 16, false);
        row.Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        row.Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        row.Memo->setAccessibleName(QStringLiteral("What the ") + Latin(layout.Spoken) +
                                    QStringLiteral(" does"));
        row.More = MakeButton(pnlRight, layout.More, QStringLiteral("..."),
                              {460, captionTop + 20, 19, 24});
        row.More->setToolTip(QStringLiteral("Show more..."));
        row.More->setAccessibleName(QStringLiteral("Show more of the ") + Latin(layout.Spoken));
        row.More->setFocusPolicy(Qt::ClickFocus);
        connect(row.More, &QPushButton::clicked, this,
                [this, input] { ResizeControlMemo(Inputs[input].Memo); });
    }
    bLeft = Inputs[1].Configure;
    bMiddle = Inputs[2].Configure;
    bRight = Inputs[3].Configure;
    bJack1 = Inputs[4].Configure;
    bJack2 = Inputs[5].Configure;
    bJack3 = Inputs[6].Configure;
    bJack4 = Inputs[7].Configure;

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
    ModeGroup = new QButtonGroup(this);
    for (QPushButton* mode : {bSingleKey, bMultipleKeys}) {
        mode->setCheckable(true);
        ModeGroup->addButton(mode);
    }
    bSingleKey->setChecked(true);
    connect(bSingleKey, &QPushButton::clicked, this, [this] { SetActionMode(0); });
    connect(bMultipleKeys, &QPushButton::clicked, this, [this] { SetActionMode(1); });

    bSpecialAction = MakeButton(pnlRight, "bSpecialAction", QStringLiteral("Special Actions"),
                                {371, 32, 114, 25});
    bSpecialAction->setStyleSheet(QStringLiteral("text-align: left; padding-left: 6px;"));
    auto* triangle = new QLabel(QStringLiteral(u"\u25BE"), bSpecialAction);
    triangle->setGeometry(95, 0, 17, 25);
    triangle->setAlignment(Qt::AlignCenter);
    triangle->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(bSpecialAction, &QPushButton::clicked, this, &TFormKeyPress::bSpecialActionClick);
    shSpecialAction = new QFrame(pnlRight);
    shSpecialAction->setObjectName(QStringLiteral("shSpecialAction"));
    shSpecialAction->setGeometry(464, 33, 1, 23);
    shSpecialAction->setFrameStyle(QFrame::VLine | QFrame::Plain);
    shSpecialAction->setAttribute(Qt::WA_TransparentForMouseEvents);

    memoConfig = MakeMemo(pnlRight, "memoConfig", {7, 61, 478, 61}, 16, true);
    memoConfig->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memoConfig->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoConfig->setAccessibleName(QStringLiteral("The input being programmed"));
    memoConfig->installEventFilter(this);
    connect(memoConfig, &QTextEdit::textChanged, this, &TFormKeyPress::HideCaret);

    bBackspace = MakeButton(pnlRight, "bBackspace", QStringLiteral("Backspace"), {8, 128, 70, 25});
    bClear = MakeButton(pnlRight, "bClear", QStringLiteral("Clear"), {94, 128, 66, 25});
    bCancel = MakeButton(pnlRight, "bCancel", QStringLiteral("Cancel"), {176, 128, 75, 27});
    bCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    bCancel->setFocusPolicy(Qt::ClickFocus);
    bDone = MakeButton(pnlRight, "bDone", QStringLiteral("Done"), {402, 128, 75, 27});
    bDone->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    bDone->setFocusPolicy(Qt::ClickFocus);
    connect(bBackspace, &QPushButton::clicked, this, &TFormKeyPress::bBackspaceClick);
    connect(bClear, &QPushButton::clicked, this, &TFormKeyPress::bClearClick);
    connect(bCancel, &QPushButton::clicked, this, &TFormKeyPress::bCancelClick);
    connect(bDone, &QPushButton::clicked, this, &TFormKeyPress::bDoneClick);

    connect(bOpenFile, &QPushButton::clicked, this, &TFormKeyPress::bOpenFileClick);
    connect(bSave, &QPushButton::clicked, this, &TFormKeyPress::bSaveClick);
    connect(bSaveAs, &QPushButton::clicked, this, &TFormKeyPress::bSaveAsClick);
    connect(bExit, &QPushButton::clicked, this, &TFormKeyPress::bExitClick);
    connect(bHelp, &QPushButton::clicked, this, &TFormKeyPress::bHelpClick);

    pmHelp = new QMenu(this);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    miHelp = pmHelp->addAction(QStringLiteral("Help"), this, &TFormKeyPress::miHelpClick);
    miHelp->setObjectName(QStringLiteral("miHelp"));
    miAbout = pmHelp->addAction(QStringLiteral("About"), this, &TFormKeyPress::miAboutClick);
    miAbout->setObjectName(QStringLiteral("miAbout"));
    pmSpecial = new QMenu(this);
    pmSpecial->setObjectName(QStringLiteral("pmSpecial"));

    const QString filter = QStringLiteral("Text files (*.txt)");
    pedalOpenDialog = new QFileDialog(this);
    pedalOpenDialog->setObjectName(QStringLiteral("pedalOpenDialog"));
    pedalOpenDialog->setNameFilter(filter);
    pedalOpenDialog->setFileMode(QFileDialog::ExistingFile);
    pedalOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    pedalSaveDialog = new QFileDialog(this);
    pedalSaveDialog->setObjectName(QStringLiteral("pedalSaveDialog"));
    pedalSaveDialog->setNameFilter(filter);
    pedalSaveDialog->setFileMode(QFileDialog::AnyFile);
    pedalSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    pedalSaveDialog->setDefaultSuffix(QStringLiteral("txt"));
    pedalSaveDialog->selectFile(QStringLiteral("pedals.txt"));
}

void TFormKeyPress::FormCreate(const QString& fileToOpen) {
    const QSize screen = this->screen() ? this->screen()->geometry().size()
                                        : QSize(LeftPanelWidth + RightPanelWidth + 20, 695);
    resize(WindowSizeForScreen(screen));
    if (this->screen())
        move(this->screen()->availableGeometry().center() - rect().center());

    // Key preview: the window sees every key before the focused control does.
    qApp->installEventFilter(this);
    SetFormFont(this, QStringLiteral("Tahoma Bold"));
    ConfigIdleColor = QColor(246, 246, 246);
    QFont points = lblInfoConfig2->font();
    points.setPointSize(9);
    lblInfoConfig2->setFont(points);
    QPalette caption = lblPedal->palette();
    caption.setColor(QPalette::WindowText, caption.color(QPalette::Active, QPalette::Highlight));
    lblPedal->setPalette(caption);
    for (int input = 1; input <= PedalInputCount; ++input)
        SetMemoColor(Inputs[input].Memo, QApplication::palette().color(QPalette::Window));
    ShrinkCaptionsToFit(this);

    setWindowTitle(Locations().AppTitle);
    KeyService = std::make_unique<TKeyService>();
    FileService = std::make_unique<TFileService>();
    BuildSpecialActionsMenu();
    SetModified(0);
    SaveDialogOpen = false;
    MemoDefaultHeight = Inputs[1].Memo->height();
    MemoDefaultColor = Inputs[1].Memo->palette().color(QPalette::Base);
    LoadConfiguration(fileToOpen.isEmpty() ? Locations().PedalsFilePath : fileToOpen);
    if (QFileInfo(Locations().ActiveFolder).isDir()) {
        pedalOpenDialog->setDirectory(Locations().ActiveFolder);
        pedalSaveDialog->setDirectory(Locations().ActiveFolder);
    }
}

// ---------------------------------------------------------------- display

bool TFormKeyPress::LoadConfiguration(const QString& path) {
    ShowFileName(QString());
    if (!TFileService::CheckFileExists(path)) {
        if (ShowUserDialog(QStringLiteral("File"),
                           QStringLiteral("Cannot open pedals.txt configuration file.\nCreate a "
                                          "new file?"),
                           0, dbYes | dbNo) != drYes)
            return false;
        FileService->IsNewFile = true;
        ShowFileName(QStringLiteral("[New file]"));
        return true;
    }
    QString error;
    FileService->LoadFile(path, error);
    if (!error.isEmpty()) {
        ShowUserDialog(QStringLiteral("Load file"), error, 1, dbOk);
        return false;
    }
    ShowFileName(FileService->GetFullPath());
    for (int input = 1; input <= PedalInputCount; ++input)
        KeyService->LoadKeyList(KeyService->InputList(input), FileService->Pedals[input - 1]);
    RefreshMacroDisplay(false);
    return true;
}

void TFormKeyPress::RefreshMacroDisplay(bool editingOnly) {
    if (editingOnly) {
        const TDisplayText display = KeyService->KeyListToDisplayText(KeyService->CurrentList());
        memoConfig->setPlainText(WithVisibleSpaces(display.Text));
        ApplyHighlights(memoConfig, display.Ranges);
        memoConfig->moveCursor(QTextCursor::End);
        memoConfig->setFocus();
        return;
    }
    for (int input = 1; input <= PedalInputCount; ++input) {
        const TDisplayText display = KeyService->KeyListToDisplayText(KeyService->InputList(input));
        Inputs[input].Memo->setPlainText(display.Text);
        ApplyHighlights(Inputs[input].Memo, display.Ranges);
    }
}

void TFormKeyPress::ApplyHighlights(QTextEdit* box, const TPedalsPos& ranges) {
    QTextCursor cursor(box->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setForeground(box->palette().color(QPalette::Text));
    cursor.mergeCharFormat(plain);
    QTextCharFormat red;
    red.setForeground(HighlightColor);
    for (const TPedalPos& range : ranges) {
        cursor.setPosition(range.StartPos);
        cursor.setPosition(range.EndPos, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(red);
    }
}

void TFormKeyPress::ResizeControlMemo(QTextEdit* box) {
    for (QTextEdit* other : pnlRight->findChildren<QTextEdit*>()) {
        if (other != box && other != memoConfig)
            RestoreMemoSize(other);
    }
    if (box->height() != MemoDefaultHeight) {
        RestoreMemoSize(box);
        return;
    }
    const int wanted = MemoLineCount(box) * LinePixels;
    if (wanted > MemoDefaultHeight) {
        box->resize(box->width(), wanted);
        box->raise();
        SetMemoColor(box, ExpandedColor);
    }
}

void TFormKeyPress::RestoreMemoSize(QTextEdit* box) {
    box->resize(box->width(), MemoDefaultHeight);
    SetMemoColor(box, MemoDefaultColor);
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

void TFormKeyPress::SetMemoColor(QTextEdit* box, const QColor& color) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, color);
    box->setPalette(palette);
}

void TFormKeyPress::HideCaret() {
    memoConfig->setCursorWidth(0);
}

// ---------------------------------------------------------------- editing

void TFormKeyPress::ShowConfigureButtons() {
    for (int input = 1; input <= PedalInputCount; ++input)
        Inputs[input].Configure->setChecked(Editing && KeyService &&
                                            KeyService->CurrentInput == input);
}

void TFormKeyPress::SetEditingControlsEnabled(bool enabled) {
    for (QPushButton* control :
         {bBackspace, bClear, bCancel, bDone, bSpecialAction, bSingleKey, bMultipleKeys})
        control->setEnabled(enabled);
}

void TFormKeyPress::SetEditState(bool on, int input) {
    if ((on && !FileService->IsValid() && !LoadConfiguration(Locations().PedalsFilePath)) ||
        !ConfirmPendingEdit(on)) {
        ShowConfigureButtons();
        return;
    }
    Editing = on;
    KeyService->CurrentInput = input;
    memoConfig->clear();
    if (Editing) {
        KeyService->BackupCurrentList();
        KeyService->CurrentList()->Clear();
    }
    SetEditingControlsEnabled(Editing);
    LastKeyDown = 0;
    LastAcceptedKey = 0;
    KeyService->ClearModifiers();
    SetMemoColor(memoConfig, Editing ? EditingColor : ConfigIdleColor);
    lblPedal->setText(input >= 1 && input <= PedalInputCount ? Inputs[input].PedalCaption
                                                             : QString());
    ShowConfigureButtons();
    SetActionMode(0);
}

bool TFormKeyPress::ConfirmPendingEdit(bool asking) {
    if (!Editing || !asking)
        return true;
    switch (ShowUserDialog(QStringLiteral("Apply changes"),
                           QStringLiteral("Key modification in progress, apply changes?"), 3,
                           dbYes | dbNo | dbCancel)) {
    case drYes: bDoneClick(); return true;
    case drNo: bCancelClick(); return true;
    default: return false;
    }
}

void TFormKeyPress::SetModified(int flag) {
    Modified = flag;
    bSave->setEnabled(flag == 1);
    if (flag == 0) {
        SetEditState(false, 0);
        for (int input = 1; input <= PedalInputCount; ++input)
            Inputs[input].Marker->hide();
    }
}

void TFormKeyPress::SetActionMode(int mode) {
    TKeyList* list = KeyService->CurrentList();
    if (!list)
        return;
    const bool macro = mode == 1;
    if (list->IsMacro != macro)
        bClearClick();
    (macro ? bMultipleKeys : bSingleKey)->setChecked(true);
    list->IsMacro = macro;
}

void TFormKeyPress::FormKeyDown(quint16& key) {
    if (SaveDialogOpen || !Editing)
        return;
    const quint16 k = key;
    if (IsModifierCode(k)) {
        KeyService->ModifierDown(k);
    } else {
        if (k != LastAcceptedKey)
            AddKeyToEditedInput(k, KeyService->ModifierLetters());
        LastAcceptedKey = k;
        key = 0;
    }
    LastKeyDown = k;
}

void TFormKeyPress::FormKeyUp(quint16& key) {
    const quint16 k = key;
    if (k == LastAcceptedKey)
        LastAcceptedKey = 0;
    if (k == LastKeyDown && IsModifierCode(k)) {
        // A modifier pressed and released on its own: its letters still hold it.
        AddKeyToEditedInput(k, KeyService->ModifierLetters());
        key = 0;
    }
    if (IsModifierCode(k))
        KeyService->ModifierUp(k);
}

void TFormKeyPress::bBackspaceClick() {
    if (KeyService->RemoveLastKey())
        RefreshMacroDisplay(true);
}

void TFormKeyPress::bClearClick() {
    memoConfig->clear();
    KeyService->ClearModifiers();
    if (TKeyList* list = KeyService->CurrentList())
        list->Clear();
}

void TFormKeyPress::bDoneClick() {
    if (KeyService->IsCurrentListModified()) {
        Inputs[KeyService->CurrentInput].Marker->show();
        SetModified(1);
    }
    SetEditState(false, 0);
    RefreshMacroDisplay(false);
}

void TFormKeyPress::bCancelClick() {
    KeyService->RestoreCurrentList();
    SetEditState(false, 0);
}

bool TFormKeyPress::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memoConfig &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        HideCaret();
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        HandleKeyEvent(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TFormKeyPress::HandleKeyEvent(QObject* watched, QKeyEvent* event) {
    // Only keys meant for this window, never those typed into a dialog. A key
    // that is let through travels up to the window and comes by again; the
    // handlers give the same result the second time.
    auto* target = qobject_cast<QWidget*>(watched);
    if (!KeyService || !target || target->window() != this || QApplication::activeModalWidget())
        return false;
    quint16 key = VirtualKeyCode(*event);
    if (event->type() == QEvent::KeyPress) {
        const bool capturing = Editing && !SaveDialogOpen;
        FormKeyDown(key);
        return capturing && (key == 0 || !IsModifierCode(key));
    }
    // A held key repeats as release and press pairs on some systems: only the
    // real release counts.
    if (event->isAutoRepeat())
        return Editing;
    FormKeyUp(key);
    return key == 0;
}

// ---------------------------------------------------------------- special actions

void TFormKeyPress::BuildSpecialActionsMenu() {
    pmSpecial->clear();
    for (const TSpecialRow& row : SpecialRows) {
        QAction* action = nullptr;
        if (row.Kind == rowSeparator) {
            action = pmSpecial->addSeparator();
        } else {
            action = pmSpecial->addAction(Latin(row.Caption));
            if (row.Kind == rowHeader) {
                QFont bold = action->font();
                bold.setBold(true);
                action->setFont(bold);
            } else {
                action->setData(row.Tag);
                connect(action, &QAction::triggered, this,
                        [this, action] { miSpecialClick(action); });
            }
        }
        action->setObjectName(Latin(row.Name));
    }
}

void TFormKeyPress::bSpecialActionClick() {
    pmSpecial->popup(bSpecialAction->mapToGlobal(QPoint(0, 0)));
}

void TFormKeyPress::miSpecialClick(QAction* sender) {
    if (!sender)
        return;
    const int tag = sender->data().toInt();
    if (tag == tagSingle)
        SetActionMode(0);
    else if (tag == tagMacro)
        SetActionMode(1);

    // A row chosen counts as an action between a modifier's press and its
    // release: Shift held for a Shift-click is not also a Shift of its own.
    LastKeyDown = 0;

    const QString name = sender->objectName();
    const auto row = std::find_if(std::begin(SpecialRows), std::end(SpecialRows),
                                  [&name](const TSpecialRow& r) { return name == Latin(r.Name); });
    if (row == std::end(SpecialRows) || row->Kind != rowAction)
        return;
    if (name == QStringLiteral("miMouseDblClick")) {
        AddKeyToEditedInput(10001, QString());
        AddKeyToEditedInput(10007, QString());
        AddKeyToEditedInput(10001, QString());
    } else if (name == QStringLiteral("miDifPressRel")) {
        TKeyList* list = KeyService->CurrentList();
        TKey* last = list && list->Count() > 0 ? &list->Last() : nullptr;
        if (last && !last->Modifiers.isEmpty() && !IsModifierCode(last->KeyCode) &&
            ShowUserDialog(QStringLiteral("Different Press & Release"),
                           QStringLiteral("Add \"Different Press && Release\" to current macro?"),
                           3, dbYes | dbNo) == drYes) {
            last->DifferentPressRelease = true;
            RefreshMacroDisplay(true);
        } else {
            AddKeyToEditedInput(CodeSeparator, QString());
        }
    } else {
        AddKeyToEditedInput(row->Code,
                            row->Letters ? Latin(row->Letters) : KeyService->ModifierLetters());
    }
}

// ---------------------------------------------------------------- file commands

void TFormKeyPress::bOpenFileClick() {
    // Edits whose save was wanted but failed stay, rather than being replaced
    // by the file about to be opened.
    if (!AskToSaveChanges())
        return;
    if (pedalOpenDialog->exec() != QDialog::Accepted || pedalOpenDialog->selectedFiles().isEmpty())
        return;
    LoadConfiguration(pedalOpenDialog->selectedFiles().constFirst());
    SetModified(0);
}

bool TFormKeyPress::AskToSaveChanges() {
    if (Modified != 1)
        return true;
    if (ShowUserDialog(QStringLiteral("Save"),
                       QStringLiteral("Do you want to save changes to the pedal configuration "
                                      "file?"),
                       3, dbYes | dbNo) == drYes) {
        bSaveClick();
        return Modified == 0; // a save that happened settles the changes
    }
    SetModified(0);
    return true;
}

void TFormKeyPress::bSaveClick() {
    if (!FileService->IsValid()) {
        ShowUserDialog(QStringLiteral("Error"),
                       QStringLiteral("File is not valid: ") + FileService->GetFullPath(), 1, dbOk);
        return;
    }
    // A file that failed to load is not written over unless the user picks it.
    if (FileService->IsNewFile || FileService->LoadFailed)
        SaveConfigurationAs();
    else
        SaveConfiguration();
}

void TFormKeyPress::bSaveAsClick() {
    SaveConfigurationAs();
}

void TFormKeyPress::SaveConfigurationAs() {
    SaveDialogOpen = true;
    if (pedalSaveDialog->exec() == QDialog::Accepted &&
        !pedalSaveDialog->selectedFiles().isEmpty() &&
        FileService->SetFile(pedalSaveDialog->selectedFiles().constFirst()))
        SaveConfiguration();
    SaveDialogOpen = false;
}

bool TFormKeyPress::SaveConfiguration() {
    if (!FileService->IsValid()) {
        ShowUserDialog(QStringLiteral("Save"),
                       QStringLiteral("File does not exist: ") + FileService->GetFullPath(), 1,
                       dbOk);
        return false;
    }
    if (!ConfirmPendingEdit(true))
        return false;
    TChangedInputs changed{};
    for (int input = 1; input <= PedalInputCount; ++input) {
        FileService->Pedals[input - 1] =
            KeyService->KeyListToMacroText(KeyService->InputList(input));
        changed[input - 1] = !Inputs[input].Marker->isHidden();
    }
    QString error;
    if (!FileService->SaveFile(error, changed)) {
        ShowUserDialog(QStringLiteral("Save"),
                       QStringLiteral("Error saving configuration file: ") + error, 1, dbOk);
        return false;
    }
    ShowUserDialog(QStringLiteral("Save"),
                   QStringLiteral("SAVE DONE.\n\nNOW CHANGE YOUR TD3 TO 'PLAY MODE' TO "
                                  "IMPLEMENT CHANGES."),
                   3, dbOk);
    ShowFileName(FileService->GetFullPath());
    SetModified(0);
    return true;
}

void TFormKeyPress::bExitClick() {
    close();
}

void TFormKeyPress::closeEvent(QCloseEvent* event) {
    // A save that was asked for and did not happen keeps the window open with
    // its changes, so they can be saved elsewhere.
    if (KeyService && !AskToSaveChanges()) {
        event->ignore();
        return;
    }
    qApp->removeEventFilter(this);
    KeyService.reset();
    FileService.reset();
    event->accept();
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
    ShowUserDialog(QStringLiteral("Help"), QStringLiteral("Help file not found!"), 0, dbOk);
}

void TFormKeyPress::miAboutClick() {
    auto* about = new TFormAbout(this);
    FormAbout = about;
    about->exec();
}
