#pragma once

#include "session/u_editing_commands.h"

#include <QKeySequence>

// An editing command's chord as the window binds it.
QKeySequence EditingKey(TEditingCommand command);

// "Done (Ctrl+Alt+Shift+D)": a control's caption with its key, as its
// tooltip shows it.
QString WithKey(const QString& caption, const QKeySequence& key);
