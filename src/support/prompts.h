#pragma once

#include "support/user_dialog.h"

#include <QString>

#include <optional>

class QWidget;

// The questions the main window asks: the message dialog, and the file
// dialogs to open and to save a configuration.
namespace Prompts {

// ShowUserDialog over parent.
TDialogResult Ask(QWidget* parent, const QString& caption, const QString& message, TDialogKind kind,
                  TDialogButtons buttons);

// A file to open ("Text files (*.txt)", existing files only) or to save
// (proposing name, asking before overwriting), starting in folder when it
// exists; none when cancelled.
std::optional<QString> FileToOpen(QWidget* parent, const QString& folder);
std::optional<QString> FileToSave(QWidget* parent, const QString& folder, const QString& name);

} // namespace Prompts
