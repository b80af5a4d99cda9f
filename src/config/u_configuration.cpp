#include "config/u_configuration.h"

#include "config/u_file_watch.h"
#include "keys/u_key_service.h"

#include <QFileInfo>

TConfiguration::TConfiguration(const TKeyService& keys, QObject* parent)
    : QObject(parent), Keys(keys) {}

TConfiguration::TLoad TConfiguration::Load(const QString& path, QString& error) {
    error.clear();
    // Leaving before LoadFile keeps the target, the lists and the watch as they were.
    if (!TFileService::CheckFileExists(path))
        return TLoad::Missing;
    File.LoadFile(path, error);
    if (!error.isEmpty()) {
        // What is held is no longer that file's, nor the target's.
        if (Watch)
            Watch->Stop();
        return TLoad::Failed;
    }
    for (TPedalInput input : PedalInputs)
        Keys.LoadKeyList(InputList(input), File.Pedal(input));
    if (Watch)
        Watch->Follow(File.GetFullPath(), File.Digest());
    emit Loaded();
    return TLoad::Loaded;
}

// Only the target changes: the lists, what changed in them and the marks
// stay, to be saved into the new file.
void TConfiguration::StartNew() {
    File.StartNew();
}

void TConfiguration::CancelNew() {
    File.CancelNew();
}

void TConfiguration::WatchFile() {
    if (Watch)
        return;
    Watch = new TFileWatch(this);
    connect(Watch, &TFileWatch::ChangedElsewhere, this, &TConfiguration::ChangedElsewhere);
    connect(Watch, &TFileWatch::Vanished, this, &TConfiguration::FileGone);
    connect(Watch, &TFileWatch::CameBack, this, [this] {
        if (File.IsNewFile() && QFileInfo(Watch->Path()) == QFileInfo(FullPath())) {
            File.CancelNew();
            emit TargetBack();
        }
    });
}

TConfiguration::TLoad TConfiguration::Reload(QString& error) {
    // The watched path goes first; the target's stands in when there is no watch or it follows
    // nothing.
    return Load(Watch && !Watch->Path().isEmpty() ? Watch->Path() : FullPath(), error);
}

bool TConfiguration::TookInChangeElsewhere(const QString& path) {
    if (!Watch || Watch->Path().isEmpty() || QFileInfo(Watch->Path()) != QFileInfo(path))
        return false;
    // CheckNow may lead a receiver of ChangedElsewhere to load the file again; a digest that
    // differs afterwards shows that it did.
    const QByteArray held = File.Digest();
    Watch->CheckNow();
    return File.Digest() != held;
}

bool TConfiguration::Save(QString& error) {
    return SaveInto(QString(), error);
}

bool TConfiguration::SaveAs(const QString& path, QString& error) {
    return SaveInto(path, error);
}

bool TConfiguration::SaveInto(const QString& path, QString& error) {
    for (TPedalInput input : PedalInputs)
        File.SetPedal(input, Keys.KeyListToMacroText(InputList(input)));
    // A change the watch told of and that was not loaded: the person was
    // asked and chose to keep this version over it. Any later change is
    // still not written over.
    if (Watch && path.isEmpty() && !Watch->Path().isEmpty() &&
        QFileInfo(Watch->Path()) == QFileInfo(FullPath()))
        File.KeepOver(Watch->Told());
    const QByteArray before = File.Digest();
    const bool saved =
        path.isEmpty() ? File.SaveFile(error, Marks) : File.SaveFileAs(path, error, Marks);
    // Once renamed into place the new content is this program's, also when
    // syncing its folder failed afterwards: not a change from elsewhere.
    if (Watch && (saved || File.Digest() != before))
        Watch->Follow(File.GetFullPath(), File.Digest());
    return saved;
}

QList<TFinding> TConfiguration::Check() const {
    return CheckConfiguration(File, Keys, &InputLists);
}

void TConfiguration::MarkChanged(TPedalInput input) {
    // none has no place among the marks, so it is dropped before the index is taken, and no signal
    // is sent.
    if (input == TPedalInput::none)
        return;
    Marks[InputIndex(input)] = true;
    IsModified = true;
    emit ChangesChanged();
}

void TConfiguration::SetUnmodified() {
    RestoreChanges(false, {});
}

void TConfiguration::RestoreChanges(bool modified, const TChangedInputs& marks) {
    IsModified = modified;
    Marks = marks;
    emit ChangesChanged();
}
