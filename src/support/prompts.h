#pragma once

#include <QString>

#include <optional>

class QWidget;

// The file dialogs the main window asks with: to open and to save a
// configuration.
namespace Prompts {

// A file to open ("Text files (*.txt)", existing files only) or to save
// (proposing name, asking before overwriting), starting in folder when it
// exists; none when cancelled.
std::optional<QString> FileToOpen(QWidget* parent, const QString& folder);
std::optional<QString> FileToSave(QWidget* parent, const QString& folder, const QString& name);

} // namespace Prompts
