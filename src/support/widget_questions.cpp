#include "support/widget_questions.h"

#include "support/drive_chooser.h"
#include "support/layout_chooser.h"
#include "support/prompts.h"
#include "support/user_dialog.h"

#include <QInputDialog>
#include <QLabel>
#include <QSpinBox>

TDialogResult TWidgetQuestions::Ask(TQuestion question, const QString& detail) {
    const TQuestionText& text = QuestionText(question);
    return ShowUserDialog(Window, QuestionCaption(question), QuestionMessage(question, detail),
                          text.Kind, text.Buttons);
}

std::optional<int> TWidgetQuestions::Number(TQuestion question, int minimum, int maximum, int value,
                                            int step) {
    QInputDialog dialog(Window);
    dialog.setObjectName(QStringLiteral("dlgNumber"));
    dialog.setWindowTitle(QuestionCaption(question));
    dialog.setLabelText(DisplayedMessage(QuestionMessage(question)));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(minimum, maximum);
    dialog.setIntValue(value);
    dialog.setIntStep(step);
    // The box is what the keyboard is in: it says what it asks for.
    if (auto* box = dialog.findChild<QSpinBox*>()) {
        box->setObjectName(QStringLiteral("edtNumber"));
        box->setAccessibleName(QuestionCaption(question));
        box->setAccessibleDescription(dialog.labelText());
        box->setGroupSeparatorShown(true);
    }
    // A question of some words on lines of a reading width.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setWordWrap(true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.intValue();
}

std::optional<QString> TWidgetQuestions::FileToOpen(const QString& folder) {
    return Prompts::FileToOpen(Window, folder);
}

std::optional<QString> TWidgetQuestions::FileToSave(const QString& folder, const QString& name) {
    return Prompts::FileToSave(Window, folder, name);
}

std::optional<QString> TWidgetQuestions::ChooseLayout(const QList<TLayoutChoice>& layouts,
                                                      const QString& current) {
    return ChooseKeyboardLayout(layouts, current, Window);
}

std::optional<QString> TWidgetQuestions::ChooseDrive(const QList<TPedalDrive>& drives) {
    return ChoosePedalDrive(drives, Window);
}
