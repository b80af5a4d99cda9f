#pragma once

#include "config/u_configuration.h"
#include "config/u_configuration_check.h"
#include "keys/u_inputs.h"
#include "session/u_edit_session.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class TQuestions;

// The file commands and the questions before anything is lost: loading a
// configuration, Open, Save and Save as, settling an edit in progress before
// a save or another input's edit, and the question before unsaved changes
// go. What happened is told by signals; what the person must answer or know
// is asked through the questions.
class TFileCommands : public QObject {
    Q_OBJECT
public:
    TFileCommands(TConfiguration& document, TEditSession& session, TQuestions& questions,
                  QObject* parent = nullptr);

    // Loads a configuration file into the key lists; true when there is a
    // usable target now (the file, or a new file to create).
    bool Load(const QString& path);
    // Takes in the watched file again, after it changed elsewhere, without a
    // message over what the person is doing.
    void Reload();
    // No pedal drive yet: edits go to a new file until one appears.
    void WaitForPedalDrive();

    void Open();
    void Save();
    void SaveAs();
    // Asks before unsaved changes are lost; true when they are settled:
    // saved, declined, or there were none.
    bool AskToSaveChanges();
    // Settles an edit in progress before another command (asking: the
    // command asks first); false when the person kept editing.
    bool ConfirmPendingEdit(bool asking);
    // Starts editing an input, loading the drive's configuration first when
    // there is no usable one; false when no edit began.
    bool StartEdit(TPedalInput input, TEditStart start = TEditStart::Empty);
    // Ends an edit, and what there is now is saved as far as undo and the
    // markers are concerned (a save, declined changes, another file).
    void SetUnmodified();

    // What the file last read says of an input that will not be read as
    // written, a line each; gone once the input is re-programmed or the file
    // saved.
    const QString& Findings(TPedalInput input) const { return Found[InputIndex(input)]; }

    // The user's guide, opened with open (the desktop's viewer, true when it
    // started); told when there is none.
    void Help(const std::function<bool(const QString& path)>& open);

signals:
    // The name the window shows for its file: the path, "[New file]",
    // "[No pedal drive]", or empty after a load that failed; while a file is
    // read, its path and "(reading…)".
    void FileNameShown(const QString& name);
    // A file is being read, and (false) no longer, before anything is asked
    // of it: a large one takes a moment, in which the window shows it is busy.
    void Reading(bool reading);
    // The key lists hold the file just read (loaded), or read again after a
    // change elsewhere (reloaded); findings follow.
    void Loaded(const QString& path);
    void Reloaded(const QString& path);
    // A file the person chose to open was read.
    void Opened(const QString& path);
    void FindingsChanged();
    void LoadFailed(const QString& error);
    void Saved(const QString& path);
    void SaveFailed(const QString& error);
    // A command given up by the person: nothing was done.
    void Cancelled();
    // The changes are settled: nothing modified, no marks.
    void Settled();

private:
    // Into the target, or with saveAs into that file, which becomes the
    // target only once written.
    bool SaveConfiguration(const QString& saveAs = QString());
    void ShowLoaded(bool tellFindings);
    // A load or reload, told as Reading.
    TConfiguration::TLoad Read(const std::function<TConfiguration::TLoad()>& read);
    void SetFindings(const QList<TFinding>& findings);

    TConfiguration& Document;
    TEditSession& Session;
    TQuestions& Questions;
    QString LastSaveChoice; // the file last chosen to save into
    std::array<QString, PedalInputCount> Found;
};
