// The main window by keyboard alone: the keys of the editing commands and of
// the file commands, the order of Tab, and a focus that can be seen.
#include "app/u_form_keypress.h"

#include "app/editing_keys.h"
#include "app/focus_frame.h"
#include "app/form_controls.h"
#include "session/u_editor.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

namespace {

// A button's shortcut clicks it at once, not after the pressed look Qt shows
// for a tenth of a second: keys typed right after a command's chord belong
// after it (a key typed just after the chord of Multiple Actions must not be
// wiped by the switch), and the focus stays where the keys go.
class TClickAtOnce : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut)
            return false;
        static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
};

// The platform's key, or where it binds none (Quit on Windows, Save As on
// Windows and plain X11 desktops) the one most programs use.
QKeySequence StandardKey(QKeySequence::StandardKey key, QKeyCombination otherwise) {
    const QKeySequence bound(key);
    return bound.isEmpty() ? QKeySequence(otherwise) : bound;
}

} // namespace

void TFormKeyPress::CreateKeyboardRoutes() {
    const auto button = [this](const char* name) { return findChild<QPushButton*>(Latin(name)); };
    // A command's key on its button: the button's shortcut (which a screen
    // reader announces as its key binding) and its tooltip.
    auto* atOnce = new TClickAtOnce(this);
    const auto setKey = [atOnce](QAbstractButton* button, const QKeySequence& key) {
        if (key.isEmpty())
            return;
        button->installEventFilter(atOnce);
        button->setShortcut(key);
        button->setToolTip(WithKey(button->text(), key));
    };
    setKey(button("bDone"), EditingKey(TEditingCommand::Done));
    setKey(button("bCancel"), EditingKey(TEditingCommand::Cancel));
    setKey(button("bBackspace"), EditingKey(TEditingCommand::Backspace));
    setKey(button("bClear"), EditingKey(TEditingCommand::Clear));
    setKey(bSingleKey, EditingKey(TEditingCommand::Single));
    setKey(bMultipleKeys, EditingKey(TEditingCommand::Macro));
    setKey(bSpecialAction, EditingKey(TEditingCommand::SpecialActions));
    auto* readBack = new QAction(this);
    readBack->setObjectName(QStringLiteral("actReadBack"));
    readBack->setShortcut(EditingKey(TEditingCommand::ReadBack));
    connect(readBack, &QAction::triggered, this, [this] { Narration->ReadBack(); });
    addAction(readBack);
    const auto addPointMove = [this](TEditingCommand command, TPointMove move, const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(Latin(name));
        action->setShortcut(EditingKey(command));
        connect(action, &QAction::triggered, this,
                [this, move] { Model->Edited().MovePoint(move); });
        addAction(action);
    };
    addPointMove(TEditingCommand::PointLeft, TPointMove::Left, "actPointLeft");
    addPointMove(TEditingCommand::PointRight, TPointMove::Right, "actPointRight");
    addPointMove(TEditingCommand::PointStart, TPointMove::Start, "actPointStart");
    addPointMove(TEditingCommand::PointEnd, TPointMove::End, "actPointEnd");
    memoConfig->setToolTip(
        WithKey(QStringLiteral("Next key into the macro as typed, even an editing key"),
                EditingKey(TEditingCommand::TypeNextKey)));

    // The file commands by the platform's keys; while an input is edited the
    // key capture keeps these keys for the macro.
    setKey(button("bOpenFile"), QKeySequence(QKeySequence::Open));
    setKey(bSave, QKeySequence(QKeySequence::Save));
    auto* nothingToSave = new QAction(this);
    nothingToSave->setObjectName(QStringLiteral("actNothingToSave"));
    nothingToSave->setShortcut(QKeySequence::Save);
    connect(nothingToSave, &QAction::triggered, this, [this] { Narration->NothingToSave(); });
    addAction(nothingToSave);
    setKey(button("bSaveAs"), StandardKey(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    setKey(button("bExit"), StandardKey(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));
    QAction* miHelp = pmHelp->findChild<QAction*>(QStringLiteral("miHelp"));
    miHelp->setShortcuts(QKeySequence::HelpContents);
    addAction(miHelp); // shown in the menu, working from the window
    QAction* miTestSwitch = pmHelp->findChild<QAction*>(QStringLiteral("miTestSwitch"));
    miTestSwitch->setShortcut(Qt::CTRL | Qt::Key_T);
    addAction(miTestSwitch);
    bHelp->setToolTip(WithKey(QStringLiteral("Help"), QKeySequence(QKeySequence::HelpContents)));

    // F2 edits in place, as it renames in place on the desktops, on any of
    // the input's controls; the menu of its two buttons (the Menu key, a
    // right click) holds both commands.
    for (TPedalInput input : PedalInputs) {
        TInputRow& row = Row(input);
        row.EditAction->setShortcut(Qt::Key_F2);
        row.EditAction->setShortcutContext(Qt::WidgetShortcut);
        auto* configure = new QAction(QStringLiteral("Configure ") + InputCaption(input), this);
        connect(configure, &QAction::triggered, row.Configure, &QPushButton::click);
        for (QWidget* control :
             {static_cast<QWidget*>(row.Configure), static_cast<QWidget*>(row.Edit)}) {
            control->addActions({configure, row.EditAction});
            control->setContextMenuPolicy(Qt::ActionsContextMenu);
        }
        row.Memo->addAction(row.EditAction);
        row.Edit->setToolTip(
            WithKey(QStringLiteral("Edit, keeping what it does"), row.EditAction->shortcut()));
    }

    // Tab goes as a person reads the window: the file commands, the inputs as
    // the picture lays them out (each Configure, then its Edit), the editing
    // controls, then each input's box and its "..." button.
    QList<QWidget*> order;
    for (const char* name : {"bOpenFile", "bSave", "bSaveAs", "bExit", "bHelp", "bUndo", "bRedo"})
        order.append(button(name));
    for (TPedalInput input :
         {TPedalInput::jack3, TPedalInput::jack1, TPedalInput::jack4, TPedalInput::jack2,
          TPedalInput::lpedal, TPedalInput::mpedal, TPedalInput::rpedal})
        order.append({Row(input).Configure, Row(input).Edit});
    for (const char* name : {"bSingleKey", "bMultipleKeys", "bSpecialAction", "bBackspace",
                             "bClear", "bCancel", "bDone"})
        order.append(button(name));
    for (TPedalInput input : PedalInputs) {
        TMacroBox* box = Row(input).Memo;
        box->setFocusPolicy(Qt::StrongFocus);
        box->setTabChangesFocus(true);
        // Read and scrolled by keys, changed by none.
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QPushButton* more = button(InputLayout(input).More);
        more->setFocusPolicy(Qt::StrongFocus);
        order.append({box, more});
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    new TFocusFrame(this);
}

// Return on a button does what Space does. While an input is edited the key
// capture has taken Return for the macro before it comes here. A held Return
// (the one that closed a dialog, say) presses nothing.
void TFormKeyPress::keyPressEvent(QKeyEvent* event) {
    auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (focused && enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            focused->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
