#include "config/u_configuration.h"

#include "keys/u_key_service.h"

TConfiguration::TConfiguration(TKeyService& keys, QObject* parent) : QObject(parent), Keys(keys) {}

TConfiguration::TLoad TConfiguration::Load(const QString& path, QString& error) {
    error.clear();
    if (!TFileService::CheckFileExists(path))
        return TLoad::Missing;
    File.LoadFile(path, error);
    if (!error.isEmpty())
        return TLoad::Failed;
    for (TPedalInput input : PedalInputs)
        Keys.LoadKeyList(Keys.InputList(static_cast<int>(input)), File.Pedal(input));
    return TLoad::Loaded;
}

void TConfiguration::StartNew() {
    File.IsNewFile = true;
}

bool TConfiguration::Save(QString& error) {
    for (TPedalInput input : PedalInputs)
        File.Pedal(input) = Keys.KeyListToMacroText(Keys.InputList(static_cast<int>(input)));
    return File.SaveFile(error, Marks);
}

void TConfiguration::MarkChanged(TPedalInput input) {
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
