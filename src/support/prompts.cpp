#include "support/prompts.h"

#include "support/user_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QQueue>

namespace {

QQueue<TDialogResult>& Answers() {
    static QQueue<TDialogResult> answers;
    return answers;
}

QQueue<std::optional<QString>>& Files() {
    static QQueue<std::optional<QString>> files;
    return files;
}

// Built when asked for: a file dialog costs a few tens of milliseconds and
// reads the shared file-dialog history, which start-up does not need.
std::optional<QString> AskForFile(QWidget* parent, const QString& folder, bool save,
                                  const QString& name = {}) {
    if (!Files().isEmpty())
        return Files().dequeue();
    QFileDialog dialog(parent);
    dialog.setObjectName(save ? QStringLiteral("pedalSaveDialog")
                              : QStringLiteral("pedalOpenDialog"));
    dialog.setNameFilter(QStringLiteral("Text files (*.txt)"));
    if (QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    if (save) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.selectFile(name);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

namespace Prompts {

TDialogResult Ask(QWidget* parent, const QString& caption, const QString& message, TDialogKind kind,
                  TDialogButtons buttons) {
    if (!Answers().isEmpty())
        return Answers().dequeue();
    return ShowUserDialog(parent, caption, message, kind, buttons);
}

std::optional<QString> FileToOpen(QWidget* parent, const QString& folder) {
    return AskForFile(parent, folder, false);
}

std::optional<QString> FileToSave(QWidget* parent, const QString& folder, const QString& name) {
    return AskForFile(parent, folder, true, name);
}

void QueueAnswer(TDialogResult result) {
    Answers().enqueue(result);
}

void QueueFile(std::optional<QString> path) {
    Files().enqueue(std::move(path));
}

bool AllAnswered() {
    return Answers().isEmpty() && Files().isEmpty();
}

void ClearQueue() {
    Answers().clear();
    Files().clear();
}

} // namespace Prompts
