#include "support/widget_questions.h"

#include "support/drive_chooser.h"
#include "support/layout_chooser.h"
#include "support/prompts.h"
#include "support/user_dialog.h"

TDialogResult TWidgetQuestions::Ask(TQuestion question, const QString& detail) {
    const TQuestionText& text = QuestionText(question);
    return ShowUserDialog(Window, QuestionCaption(question), QuestionMessage(question, detail),
                          text.Kind, text.Buttons);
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
