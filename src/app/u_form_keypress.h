#pragma once

#include "config/u_const.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QButtonGroup;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class TDevicePicture;
class TFileService;
class TKeyService;

// The size of the main window on a screen of the given size: 1106 × 675, less
// 20 pixels from the screen in a dimension that does not fit.
QSize WindowSizeForScreen(QSize screen);

// A display text as the editing box shows it: every space as a visible "␣".
QString WithVisibleSpaces(QString text);

// The number of lines a rich-text box holds as laid out, wrapped lines counted.
int MemoLineCount(const QTextEdit* box);

// The main window: the seven inputs of the foot switch, the editing of one of
// them, the file commands and the help menu.
class TFormKeyPress : public QWidget {
    Q_OBJECT
public:
    explicit TFormKeyPress(QWidget* parent = nullptr);
    // Opens fileToOpen instead of the drive's configuration (a file named on
    // the command line).
    explicit TFormKeyPress(const QString& fileToOpen, QWidget* parent = nullptr);
    ~TFormKeyPress() override;

    // Per input, 1 to 7 in the order of TPedalInput (index 0 unused).
    struct TInputRow {
        QPushButton* Configure = nullptr;
        QString PedalCaption;
        QLabel* Caption = nullptr;
        QLabel* Marker = nullptr;
        QTextEdit* Memo = nullptr;
        QPushButton* More = nullptr;
    };
    std::array<TInputRow, PedalInputCount + 1> Inputs;

    QWidget* pnlLeft;
    QWidget* pnlRight;
    QLabel* lblInfoConfig;
    QLabel* lblInfoInput;
    QPushButton* bOpenFile;
    QPushButton* bSave;
    QPushButton* bSaveAs;
    QPushButton* bExit;
    QPushButton* bHelp;
    QLabel* Label3;
    QLabel* lblFileName;
    TDevicePicture* Image1;
    QPushButton *bLeft, *bMiddle, *bRight, *bJack1, *bJack2, *bJack3, *bJack4;
    QLabel* lblInfoConfig2;
    QLabel* lblPedal;
    QPushButton* bSingleKey;
    QPushButton* bMultipleKeys;
    QButtonGroup* ModeGroup;
    QPushButton* bSpecialAction;
    QFrame* shSpecialAction;
    QTextEdit* memoConfig;
    QPushButton* bBackspace;
    QPushButton* bClear;
    QPushButton* bCancel;
    QPushButton* bDone;
    QMenu* pmHelp;
    QAction* miHelp;
    QAction* miAbout;
    QMenu* pmSpecial;
    QFileDialog* pedalOpenDialog;
    QFileDialog* pedalSaveDialog;

    bool Editing = false;
    int Modified = 0;
    QColor ConfigIdleColor;
    int MemoDefaultHeight = 0;
    QColor MemoDefaultColor;

    std::unique_ptr<TKeyService> KeyService;
    std::unique_ptr<TFileService> FileService;
    bool SaveDialogOpen = false;
    quint16 LastKeyDown = 0;
    quint16 LastAcceptedKey = 0;
    QDialog* FormAbout = nullptr;

    // Start-up and display.
    bool LoadConfiguration(const QString& path);
    void RefreshMacroDisplay(bool editingOnly);
    void ApplyHighlights(QTextEdit* box, const TPedalsPos& ranges);
    void ResizeControlMemo(QTextEdit* box);
    void RestoreMemoSize(QTextEdit* box);

    // Editing one input.
    void SetEditState(bool on, int input);
    bool ConfirmPendingEdit(bool asking);
    void SetModified(int flag);
    void SetActionMode(int mode);
    void FormKeyDown(quint16& key);
    void FormKeyUp(quint16& key);
    void bBackspaceClick();
    void bClearClick();
    void bDoneClick();
    void bCancelClick();

    // The special actions.
    void BuildSpecialActionsMenu();
    void bSpecialActionClick();
    void miSpecialClick(QAction* sender);

    // File commands. AskToSaveChanges tells whether the changes are settled:
    // saved, declined, or there were none.
    void bOpenFileClick();
    void bSaveClick();
    void bSaveAsClick();
    bool AskToSaveChanges();
    void SaveConfigurationAs();
    bool SaveConfiguration();
    void bExitClick();

    // Help and About.
    void bHelpClick();
    void miHelpClick();
    void miAboutClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FormCreate(const QString& fileToOpen);
    void ShowConfigureButtons();
    void SetEditingControlsEnabled(bool enabled);
    void SetMemoColor(QTextEdit* box, const QColor& color);
    void ShowFileName(const QString& name);
    void HideCaret();
    bool HandleKeyEvent(QObject* watched, QKeyEvent* event);
};

// The main window, once created.
extern TFormKeyPress* FormKeyPress;

// Adds one entry to the input being edited and redraws the editing box.
void AddKeyToEditedInput(quint16 code, const QString& letters);
