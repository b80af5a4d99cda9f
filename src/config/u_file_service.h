#pragma once

#include "config/u_const.h"
#include "config/u_lines.h"
#include "config/u_log_files.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QIODevice;

// The most a configuration file may hold. The device's own files are a few
// kilobytes; anything near this is not a pedal configuration, and refusing it
// keeps a wrong file (or an endless one) from taking the machine's memory.
inline constexpr qint64 MaxConfigurationBytes = qint64(64) << 20;

// Inputs the user re-programmed, in TPedalInput order from lpedal.
using TChangedInputs = std::array<bool, PedalInputCount>;

// The seven inputs' assignments, in TPedalInput order from lpedal.
using TPedalTexts = std::array<TPedalText, PedalInputCount>;

// The current configuration file: its lines as read (kept as bytes, so that
// lines which are not input lines go back to the drive unchanged), the seven
// inputs taken out of them, and which file is current.
class TFileService {
public:
    // A relative Path, here and in SetFile, is taken in the working folder.
    static bool CheckFileExists(const QString& Path);
    void LoadFile(const QString& Path, QString& Error);
    // Holds lines that come from elsewhere than the target (a text given on
    // the command line) and takes the inputs out of them; the target stays.
    void LoadLines(TLines lines);
    QString GetFullPath() const { return Folder + FileName; }
    bool IsValid() const;
    bool SetFile(const QString& Path);
    // A path SetFile takes: its folder exists.
    static bool CanSetFile(const QString& Path);
    // An input in changed that has no line in the file gets one at the end.
    // Saves of one file take turns with those of other programs through a
    // lock file beside it (LockFilePath), and replace only what was read (or
    // last written): see ChangedSinceRead.
    bool SaveFile(QString& Error, const TChangedInputs& changed = {});
    // Writes to Path and makes it the target; when the write fails, the
    // target stays what it was. The person chose Path: whatever it holds is
    // replaced.
    bool SaveFileAs(const QString& Path, QString& Error, const TChangedInputs& changed = {});
    // The last save wrote nothing because the file no longer holds what was
    // read from it (or last written to it): another program changed or
    // removed it meanwhile. Loading it again, or saving as, decides what
    // becomes of it; no failure report is written for it.
    bool ChangedSinceRead() const { return FoundChanged; }

    // The lock file of a configuration: hidden, beside it, named after it
    // (".pedals.txt.lock"), so that every program that has the drive finds
    // the same one, and it goes with the drive.
    static QString LockFilePath(const QString& path);
    // How long a save waits for another program's save of the same file.
    static constexpr int LockWaitMs = 10000;

    // Every line of the current file, as last read or written.
    const TLines& Lines() const { return HeldLines; }

    // The configuration has not been written to its target yet.
    bool IsNewFile() const { return NewFile; }
    // The user agreed to create a new file: the next save makes it.
    void StartNew() { NewFile = true; }
    // The new file is given up for one that exists.
    void CancelNew() { NewFile = false; }
    // The last load of the target failed: what is held is not that file's
    // content, so it must not be written over it without the user choosing it.
    bool LoadFailed() const { return LastLoadFailed; }

    // What the file says after a load; what the next save writes.
    const TPedalTexts& Pedals() const { return PedalTexts; }
    const TPedalText& Pedal(TPedalInput input) const { return PedalTexts[InputIndex(input)]; }
    void SetPedal(TPedalInput input, TPedalText text) {
        PedalTexts[InputIndex(input)] = std::move(text);
    }

    // The fingerprint (ContentDigest) of the bytes last read from the target
    // or written to it: what the file holds as far as this service knows, and
    // what a save may replace. Empty when the target was chosen rather than
    // read (a new file, Save as): then whatever it holds is replaced.
    const QByteArray& Digest() const { return HeldDigest; }
    // The person was told that the target now holds other content (of this
    // digest) and chose to keep this configuration over it: saves replace it
    // as they would what was read.
    void KeepOver(const QByteArray& digest) { HeldDigest = digest; }

    static QByteArray BuildPedalLine(const TPedalText& Rec, TPedalInput Input);
    // The input whose tag starts the line, in any letter case; none for other lines.
    static TPedalInput FindLineInput(QByteArrayView line);
    // Two input lines that the reader takes alike: one input, in one form,
    // with one text (the tag's letter case and the separator aside).
    static bool ReadAlike(QByteArrayView line, QByteArrayView other);

private:
    void ClearPedals();
    void ParseLines();
    std::optional<TFailure> WriteTarget(const QString& path);

    TLines HeldLines;
    QString Folder;   // ends with "/" once set
    QString FileName; // without its folder
    bool NewFile = false;
    bool LastLoadFailed = false;
    TPedalTexts PedalTexts;
    QByteArray HeldDigest;
    bool FoundChanged = false;
};

// Reads a configuration from the device to its end into lines, and into
// digest when given. False when reading failed or the content passed
// MaxConfigurationBytes; lines then hold what was read.
bool ReadConfigurationLines(QIODevice& device, TLines& lines, QCryptographicHash* digest = nullptr);

// How a file's content is fingerprinted, to tell a change from elsewhere from
// the content this program read or wrote itself.
inline constexpr QCryptographicHash::Algorithm DigestAlgorithm = QCryptographicHash::Blake2b_160;
QByteArray ContentDigest(QByteArrayView bytes);

// Puts a folder's entries on the device: after a file was renamed into it,
// the new name must reach the drive, not only the computer's cache. None on
// success.
using TFolderSync = std::function<std::optional<TFailure>(const QString& folder)>;
std::optional<TFailure> SyncFolder(const QString& folder);
// The step a save runs after its rename; tests replace it, and an empty
// function puts SyncFolder back.
void SetFolderSync(TFolderSync sync);

// Where a save stands when tests may act on the file from elsewhere: it holds
// the lock and has neither read nor written anything yet; or it has read the
// file back, found what it read before, and renames next.
enum class TSaveStep { Locked, ReadBack };
using TSaveStepHook = std::function<void(TSaveStep)>;
void SetSaveStepHook(TSaveStepHook hook);
