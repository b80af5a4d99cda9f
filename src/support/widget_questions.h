#pragma once

#include "session/u_questions.h"

class QWidget;

// The questions of the program as the window asks them: the message dialog,
// the file dialogs and the drive chooser, over the window.
class TWidgetQuestions : public TQuestions {
public:
    explicit TWidgetQuestions(QWidget* window) : Window(window) {}

    TDialogResult Ask(TQuestion question, const QString& detail) override;
    std::optional<int> Number(TQuestion question, int minimum, int maximum, int value,
                              int step) override;
    std::optional<QString> FileToOpen(const QString& folder) override;
    std::optional<QString> FileToSave(const QString& folder, const QString& name) override;
    std::optional<QString> ChooseDrive(const QList<TPedalDrive>& drives) override;
    std::optional<QString> ChooseLayout(const QList<TLayoutChoice>& layouts,
                                        const QString& current) override;

private:
    QWidget* Window;
};
