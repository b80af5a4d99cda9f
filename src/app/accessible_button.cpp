#include "app/accessible_button.h"

#include <QAccessibleWidget>
#include <QPushButton>

namespace {

// A push button. Qt offers only Toggle for a checkable one, which changes its
// look and emits no click, so the command behind it never runs; and it names
// the key of none. Here every push button has Press, the click, with its key.
class TAccessibleButton : public QAccessibleWidget {
public:
    explicit TAccessibleButton(QPushButton* button)
        : QAccessibleWidget(button,
                            button->menu() ? QAccessible::ButtonMenu : QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = Button()->isCheckable();
        state.checked = Button()->isChecked();
        state.pressed = Button()->isDown();
        state.defaultButton = Button()->isDefault();
        return state;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Button()->accessibleName().isEmpty())
            return QString(Button()->text()).remove(u'&');
        if (t == QAccessible::Accelerator)
            return Key().toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != pressAction())
            QAccessibleWidget::doAction(action);
        else if (Button()->isEnabled())
            Button()->click();
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action != pressAction() || Key().isEmpty())
            return QAccessibleWidget::keyBindingsForAction(action);
        return {Key().toString(QKeySequence::NativeText)};
    }

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }
    QKeySequence Key() const {
        return Button()->shortcut().isEmpty() ? QKeySequence::mnemonic(Button()->text())
                                              : Button()->shortcut();
    }
};

} // namespace

QAccessibleInterface* NewAccessibleButton(QPushButton* button) {
    return new TAccessibleButton(button);
}
