#pragma once

#include "support/user_dialog.h"

#include <QString>

#include <optional>

class QWidget;

// The questions the main window asks: the message dialog, and the file
// dialogs to open and to save a configuration. Tests queue the answers
// instead of answering dialogs; what is not queued is asked for real.
namespace Prompts {

// ShowUserDialog over parent, or the next queued answer.
TDialogResult Ask(QWidget* parent, const QString& caption, const QString& message, TDialogKind kind,
                  TDialogButtons buttons);

// A file to open ("Text files (*.txt)", existing files only) or to save
// (proposing name, asking before overwriting), starting in folder when it
// exists; none when cancelled.
std::optional<QString> FileToOpen(QWidget* parent, const QString& folder);
std::optional<QString> FileToSave(QWidget* parent, const QString& folder, const QString& name);

// For tests: the next answers, taken in order.
void QueueAnswer(TDialogResult result);
void QueueFile(std::optional<QString> path);
bool AllAnswered();
void ClearQueue();

} // namespace Prompts
