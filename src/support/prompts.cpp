#include "support/prompts.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Built when asked for: a file dialog costs a few tens of milliseconds and
// reads the shared file-dialog history, which start-up does not need.
std::optional<QString> AskForFile(QWidget* parent, const QString& folder, bool save,
                                  const QString& name = {}) {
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

std::optional<QString> FileToOpen(QWidget* parent, const QString& folder) {
    return AskForFile(parent, folder, false);
}

std::optional<QString> FileToSave(QWidget* parent, const QString& folder, const QString& name) {
    return AskForFile(parent, folder, true, name);
}

} // namespace Prompts
