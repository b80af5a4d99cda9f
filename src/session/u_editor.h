#pragma once

#include "config/u_configuration.h"
#include "keys/u_key_service.h"
#include "session/u_edit_display.h"
#include "session/u_edit_history.h"
#include "session/u_edit_session.h"
#include "session/u_file_commands.h"
#include "session/u_outside_changes.h"

#include <QObject>

#include <memory>

class TKeyboardLayout;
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
    const TKeyService& Keys() const { return KeyService; }
    TConfiguration& Document() { return Configuration; }
    const TConfiguration& Document() const { return Configuration; }
    TEditSession& Session() { return EditSession; }
    const TEditSession& Session() const { return EditSession; }
    // What the editing box shows of the edit.
    TEditDisplay& Edited() { return EditDisplay; }
    const TEditDisplay& Edited() const { return EditDisplay; }
    TEditHistory& History() { return Edits; }
    TFileCommands& Files() { return FileCommands; }
    const TFileCommands& Files() const { return FileCommands; }
    TOutsideChanges& Outside() { return OutsideChanges; }

    // The layout the computer types with, as the desktop says (none: keys
    // are shown as on US keyboards); what keys are shown by unless another
    // is chosen.
    void SetComputerLayout(std::shared_ptr<const TKeyboardLayout> layout);
    // Shows the keys as the layout of that xkeyboard-config name types them
    // (empty, or one not installed: the computer's), and with keep keeps
    // the choice for the next start.
    void ChooseLayout(const QString& name, bool keep);
    // The name of the layout chosen; empty: the computer's.
    const QString& ChosenLayout() const { return LayoutChosen; }
    // Asks which layout to show the keys by, among all the desktop knows
    // with the computer's first, and keeps the one chosen.
    void AskLayout();

signals:
    // The keys are shown by another layout (or the computer's switched to
    // another); kept: the person chose it now.
    void LayoutChanged(bool kept);

private:
    void ShowBy(std::shared_ptr<const TKeyboardLayout> layout, bool kept);

    TQuestions& Questions;
    TKeyService KeyService;
    TConfiguration Configuration;
    TEditSession EditSession;
    TEditDisplay EditDisplay;
    TEditHistory Edits;
    TFileCommands FileCommands;
    TOutsideChanges OutsideChanges;
    std::shared_ptr<const TKeyboardLayout> ComputerLayout;
    QString LayoutChosen;
};
