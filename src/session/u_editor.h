#pragma once

#include "config/u_configuration.h"
#include "keys/u_key_service.h"
#include "session/u_edit_history.h"
#include "session/u_edit_session.h"
#include "session/u_file_commands.h"
#include "session/u_outside_changes.h"

#include <QObject>

class TQuestions;

// The program without its windows: the key vocabulary, the configuration,
// its edit and their history, the file commands and what happens when the
// file or the drives change elsewhere, wired to one another. The window shows it and asks
// through questions.
class TEditor : public QObject {
    Q_OBJECT
public:
    explicit TEditor(TQuestions& questions, QObject* parent = nullptr);

    TKeyService& Keys() { return KeyService; }
    TConfiguration& Document() { return Configuration; }
    TEditSession& Session() { return EditSession; }
    TEditHistory& History() { return Edits; }
    TFileCommands& Files() { return FileCommands; }
    TOutsideChanges& Outside() { return OutsideChanges; }

private:
    TKeyService KeyService;
    TConfiguration Configuration;
    TEditSession EditSession;
    TEditHistory Edits;
    TFileCommands FileCommands;
    TOutsideChanges OutsideChanges;
};
