#pragma once

#include "app/macro_box.h"
#include "config/u_const.h"
#include "keys/u_key_service.h"
#include "session/u_edit_session.h"
#include "session/u_narration.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QButtonGroup;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TComputerKeyboard;
class TConfiguration;
class TDevicePicture;
class TEditHistory;
class TEditor;
class TKeyCapture;
class TNarration;
class TKeyService;
class TSwitchPad;
class TWidgetQuestions;

// The size of the main window where the screen leaves the given area free:
// 1106 × 675, or 20 pixels less than the area in a dimension that does not
// fit (the content then scrolls).
QSize WindowSizeForScreen(QSize available);
// Where a window's frame goes so that all of it lies in the free area: made
// smaller where it is larger, then moved in from the edges it runs over.
QRect FrameInside(QRect frame, QRect available);

// The main window: the seven inputs of the foot switch, the editing of one of
// them, the file commands and the help menu. The rules, the flows and what
// the person is asked live in the model; the window shows it and passes the
// clicks and keys on.
class TFormKeyPress : public QWidget {
    Q_OBJECT
public:
    // The window in its idle state, with no file: shown, it is given one
    // with LoadConfiguration, or told to wait for a pedal drive.
    explicit TFormKeyPress(QWidget* parent = nullptr);
    ~TFormKeyPress() override;

    // Loads a configuration file into the key lists and the boxes; true when
    // the window now has a usable target (the file, or a new file to create).
    bool LoadConfiguration(const QString& path);
    // Opens no file and waits for a pedal drive to be plugged in: an
    // installed copy started with none connected.
    void WaitForPedalDrive();

    // Shows the keys as a layout types them (by its xkeyboard-config name;
    // empty: the computer's own), and keeps the choice for the next start.
    void SetKeyboardLayout(const QString& name, bool keep = true);

    TEditor& Editor() { return *Model; }
    TEditSession& Session();
    TConfiguration& Document();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void bBackspaceClick();
    void bClearClick();
    void bDoneClick();
    void bCancelClick();
    void bSpecialActionClick();
    void miSpecialClick(QAction* sender);
    void bOpenFileClick();
    void bSaveClick();
    void bSaveAsClick();
    void bExitClick();
    void bHelpClick();
    void miHelpClick();
    void miAboutClick();
    void miTestSwitchClick();
    void miKeyboardLayoutClick();

private:
    struct TInputRow {
        QPushButton* Configure = nullptr;
        QPushButton* Edit = nullptr; // an edit that keeps what the input does
        QAction* EditAction = nullptr;
        QLabel* Marker = nullptr;
        QLabel* Check = nullptr; // what in the file will not be read as written
        TMacroBox* Memo = nullptr;
    };

    void CreateControls();
    void CreateInputRows();
    void CreateEditingControls();
    void BuildSpecialActionsMenu();
    void CreateKeyboardRoutes();
    void FormCreate();
    void ConnectModel();
    // Once the window manager's frame is known: all of it on the screen.
    void FitFrameToScreen();
    // The seven boxes drawn again from their key lists.
    void RefreshMacroDisplay();
    // One input's box drawn again from its key list (none: no box).
    void ShowInput(TPedalInput input);
    void ResizeControlMemo(TMacroBox* box);
    void SetActionMode(TActionMode mode);

    void ShowEditState();
    void ShowEnded(TPedalInput input, TEditEnd how);
    void ShowChanges();
    void ShowEditedList(bool onlyHiddenCount);
    void ShowAddedEntry(qsizetype shownFrom);
    void ShowPoint();
    int PointShown() const;
    void ShowConfigureButtons();
    void ShowFileName(const QString& name);
    void ShowReading(bool reading);
    void ShowHistory();
    void ShowFindings();
    void ShowLayout();
    void DescribeRows();
    // Words said where the narration says them.
    void DescribeEditingBox();
    TInputRow& Row(TPedalInput input) { return Inputs[InputIndex(input)]; }

    std::unique_ptr<TWidgetQuestions> Questions;
    std::unique_ptr<TEditor> Model;
    TKeyService& KeyService;
    TEditHistory& Edits;
    // Declared after what they hold references to, so that they go first
    // (before the window's children too).
    std::unique_ptr<TKeyCapture> Capture;
    std::unique_ptr<TNarration> Narration;
    QAction* UndoAction = nullptr;
    QAction* RedoAction = nullptr;

    std::array<TInputRow, PedalInputCount> Inputs;
    QWidget* pnlLeft = nullptr;
    QWidget* pnlRight = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bHelp = nullptr;
    QLabel* lblFileName = nullptr;
    QLabel* lblInfoConfig2 = nullptr;
    QString Instructions; // what it says while nothing else is to be told
    QLabel* lblPedal = nullptr;
    QPushButton* bSingleKey = nullptr;
    QPushButton* bMultipleKeys = nullptr;
    QPushButton* bSpecialAction = nullptr;
    TMacroBox* memoConfig = nullptr;
    QList<QPushButton*> EditingControls;
    QMenu* pmHelp = nullptr;
    TComputerKeyboard* ComputerKeyboard = nullptr;
    TSwitchPad* SwitchPad = nullptr; // made on first use
    QMenu* pmSpecial = nullptr;
    QColor ConfigIdleColor;
    bool FrameFitted = false;
};
