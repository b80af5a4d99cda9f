#pragma once

#include "config/u_configuration_check.h"
#include "config/u_const.h"
#include "config/u_file_service.h"
#include "keys/u_keys.h"

#include <QObject>

class TFileWatch;
class TKeyService;

// The configuration being edited: the file it comes from and goes to, the
// seven inputs' key lists, whether anything changed since it was loaded or
// saved, and which inputs were re-programmed. The one place that says what
// the configuration is.
class TConfiguration : public QObject {
    Q_OBJECT
public:
    explicit TConfiguration(const TKeyService& keys, QObject* parent = nullptr);

    // The key list of one of the seven inputs (never none).
    TKeyList& InputList(TPedalInput input) { return InputLists[InputIndex(input)]; }
    const TKeyList& InputList(TPedalInput input) const { return InputLists[InputIndex(input)]; }

    enum class TLoad {
        Loaded,  // the key lists hold the file
        Missing, // no such file; nothing changed
        Failed,  // error holds why; nothing changed but the target
    };
    TLoad Load(const QString& path, QString& error);
    // The user agreed to start a new file: the next save asks where.
    void StartNew();
    // The new file is given up for one that was found (a pedal drive plugged
    // in): saves go where that one is.
    void CancelNew();

    // Watches the file last loaded or saved for changes made elsewhere
    // (ChangedElsewhere); the window does, the command line has no need.
    void WatchFile();
    // Loads that file again, after it changed elsewhere.
    TLoad Reload(QString& error);
    // Tells a change made elsewhere to the watched file at once
    // (ChangedElsewhere), so that a save into path right after it does not
    // write over it. True when what is held was replaced by the other version
    // meanwhile; false at once for another file.
    bool TookInChangeElsewhere(const QString& path);

    bool IsValid() const { return File.IsValid(); }
    bool IsNewFile() const { return File.IsNewFile(); }
    // Saving must ask where: a new file, or one that failed to load.
    bool NeedsTarget() const { return File.IsNewFile() || File.LoadFailed(); }
    QString FullPath() const { return File.GetFullPath(); }
    // A path that can be saved into (its folder exists).
    static bool CanSaveAs(const QString& path) { return TFileService::CanSetFile(path); }
    // Writes the key lists to the target; an input marked as changed that has
    // no line in the file gets one. False with error set when it failed.
    bool Save(QString& error);
    // Writes as Save does, to path, which becomes the target once written: a
    // failed write leaves the target as it was.
    bool SaveAs(const QString& path, QString& error);
    // The last save wrote nothing because another program changed (or
    // removed) the file since it was loaded or saved here, and not as a
    // change the person was told of: what to keep is theirs to decide.
    bool ChangedSinceRead() const { return File.ChangedSinceRead(); }

    bool Modified() const { return IsModified; }
    bool IsMarked(TPedalInput input) const { return Marks[InputIndex(input)]; }
    // An input was re-programmed: it is marked, and the configuration modified.
    void MarkChanged(TPedalInput input);
    // Saved, reloaded or its changes declined: nothing modified, no marks.
    void SetUnmodified();
    // Sets the modified state and the marks as they were (undo, redo).
    void RestoreChanges(bool modified, const TChangedInputs& marks);

    // What in the file as loaded the device or this editor will not read as
    // written.
    QList<TFinding> Check() const;

signals:
    void ChangesChanged(); // Modified or a mark changed
    // The key lists hold a file just read: what was done before is not
    // this file's to undo.
    void Loaded();
    // The watched file holds content that is neither what was loaded nor what
    // was saved here; told once per change.
    void ChangedElsewhere();
    // The watched file is gone: removed, or its drive taken away.
    void FileGone();
    // The file of a configuration marked new is back as it was: saves go
    // into it again.
    void TargetBack();

private:
    // Into the target, or into path and then the target.
    bool SaveInto(const QString& path, QString& error);

    const TKeyService& Keys;
    TInputLists InputLists;
    TFileService File;
    TFileWatch* Watch = nullptr;
    bool IsModified = false;
    TChangedInputs Marks{};
};
