#include "config/u_file_service.h"

#include "config/u_log_files.h"
#include "config/u_quiet_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX // std::min and std::max stay usable
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr qsizetype ChunkSize = 1 << 20;

// The tag that starts an input line: "[lpedal]" or "{lpedal}" ... "{jack4}".
struct TTag {
    TPedalInput Input = TPedalInput::none;
    bool IsMacro = false;
    qsizetype Size = 0;
};

bool SameAsciiLetters(char a, char b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    return lower(a) == lower(b);
}

// The tag that starts a line, in any letter case, or none. Tags are ASCII, so
// the line's head is compared byte for byte with only A to Z folded: a line is
// never re-encoded before it is cut, and most lines of a large file, the
// notes, are turned away on their first byte.
std::optional<TTag> FindTag(QByteArrayView line) {
    if (line.size() < 7 || (line[0] != '[' && line[0] != '{'))
        return std::nullopt;
    const bool isMacro = line[0] == '{';
    for (TPedalInput input : PedalInputs) {
        const QLatin1String name = InputName(input);
        if (line.size() > name.size() + 1 && line[name.size() + 1] == (isMacro ? '}' : ']') &&
            std::equal(name.begin(), name.end(), line.begin() + 1, SameAsciiLetters))
            return TTag{input, isMacro, name.size() + 2};
    }
    return std::nullopt;
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Bytes taken by the character at the start of text: one UTF-8 sequence when
// the bytes form a valid one, otherwise one byte.
qsizetype CharacterLength(QByteArrayView text) {
    if (text.isEmpty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    qsizetype length = 1;
    unsigned char low = 0x80;
    unsigned char high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 1;
    }
    if (text.size() < length)
        return 1;
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high)
        return 1;
    for (qsizetype i = 2; i < length; ++i) {
        if (!IsContinuation(text[i]))
            return 1;
    }
    return length;
}

// What an input line says: its input and text (lower-cased, as read); none
// for a line that is not an input line.
struct TPedalLine {
    TPedalInput Input = TPedalInput::none;
    TPedalText Text;
};

TPedalLine ReadPedalLine(QByteArrayView line) {
    const std::optional<TTag> tag = FindTag(line);
    if (!tag)
        return {};
    // One character after the tag is the separator; it is skipped unseen.
    const QByteArrayView rest = line.sliced(tag->Size);
    const QByteArrayView text = rest.sliced(CharacterLength(rest));
    return {tag->Input, {QString::fromUtf8(text).toLower(), tag->IsMacro}};
}

QString FileErrorName(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::NoError: return QStringLiteral("NoError");
    case QFileDevice::ReadError: return QStringLiteral("ReadError");
    case QFileDevice::WriteError: return QStringLiteral("WriteError");
    case QFileDevice::FatalError: return QStringLiteral("FatalError");
    case QFileDevice::ResourceError: return QStringLiteral("ResourceError");
    case QFileDevice::OpenError: return QStringLiteral("OpenError");
    case QFileDevice::AbortError: return QStringLiteral("AbortError");
    case QFileDevice::TimeOutError: return QStringLiteral("TimeOutError");
    case QFileDevice::UnspecifiedError: return QStringLiteral("UnspecifiedError");
    case QFileDevice::RemoveError: return QStringLiteral("RemoveError");
    case QFileDevice::RenameError: return QStringLiteral("RenameError");
    case QFileDevice::PositionError: return QStringLiteral("PositionError");
    case QFileDevice::ResizeError: return QStringLiteral("ResizeError");
    case QFileDevice::PermissionsError: return QStringLiteral("PermissionsError");
    case QFileDevice::CopyError: return QStringLiteral("CopyError");
    }
    return QStringLiteral("UnspecifiedError");
}

// The failure as the file reports it right after the step that failed; later
// steps (closing, discarding) would reset it.
TFailure FailureOf(const QFileDevice& file, QFileDevice::FileError fallback) {
    if (file.error() == QFileDevice::NoError)
        return {FileErrorName(fallback), file.errorString()};
    return {FileErrorName(file.error()), file.errorString()};
}

const TFailure TooLarge{QStringLiteral("ResourceError"),
                        QStringLiteral("the file is larger than 64 MiB, the most a pedal "
                                       "configuration may hold")};
const TFailure ChangedMeanwhile{QStringLiteral("ChangedError"),
                                QStringLiteral("another program changed the file since it was "
                                               "read; nothing was written")};
const TFailure RemovedMeanwhile{QStringLiteral("ChangedError"),
                                QStringLiteral("another program removed the file since it was "
                                               "read; nothing was written")};
const TFailure KeptChanging{QStringLiteral("TimeOutError"),
                            QStringLiteral("another program kept writing the file; nothing was "
                                           "written, try again once it has finished")};
const TFailure LockHeld{
    QStringLiteral("TimeOutError"),
    QStringLiteral("another program has been saving the file for more than %1 seconds; nothing "
                   "was written")
        .arg(TFileService::LockWaitMs / 1000)};

// A file that changes while it is read, or a writer that came meanwhile,
// makes it read again once more than that.
constexpr int ReadAttempts = 3;

// A write that stops short is asked to go on, so that the call that cannot
// go on reports why (a full drive, a size limit).
bool WriteAll(QFileDevice& file, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

// Reads the file at path into lines and its digest, once no other program is
// writing it (half of another program's write is not a configuration), or
// says why it was refused or failed. Only regular files: a pipe would block
// before any window shows, and a device such as /dev/zero never ends.
std::optional<TFailure> ReadFile(const QString& path, TLines& lines, QCryptographicHash& digest) {
    TQuietFile quiet;
    for (int attempt = 0; attempt < ReadAttempts; ++attempt) {
        if (std::optional<TFailure> failure = quiet.Open(path))
            return failure;
        QFile& file = quiet.File();
        if (file.size() > MaxConfigurationBytes)
            return TooLarge;
        lines.Clear();
        digest.reset();
        lines.Reserve(file.size() + 1);
        if (!ReadConfigurationLines(file, lines, &digest)) {
            if (file.error() == QFileDevice::NoError)
                return TooLarge; // it grew while being read
            return FailureOf(file, QFileDevice::ReadError);
        }
        if (quiet.Settled())
            return std::nullopt;
    }
    return KeptChanging;
}

// The digest of what the file at path holds now, read once no other program
// writes it and held so (quiet) until the caller lets go; empty when nothing
// is there. A file larger than a configuration is read no further than that:
// it is not what was read before in any case.
std::optional<TFailure> ReadBack(const QString& path, TQuietFile& quiet, QByteArray& digest) {
    digest.clear();
    if (std::optional<TFailure> failure = quiet.Open(path))
        return quiet.Missing() ? std::nullopt : failure;
    QFile& file = quiet.File();
    QCryptographicHash hash(DigestAlgorithm);
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    qint64 total = 0;
    qint64 read = 0;
    while (total <= MaxConfigurationBytes && (read = file.read(chunk.data(), chunk.size())) > 0) {
        hash.addData(QByteArrayView(chunk.constData(), read));
        total += read;
    }
    if (read < 0)
        return FailureOf(file, QFileDevice::ReadError);
    digest = hash.result();
    return std::nullopt;
}

// Waits for another program's save of the same file to end. A lock file that
// cannot be made at all (a full drive, a folder that is gone) leaves the
// save to go on: writing the file meets the same cause, and tells it.
std::optional<TFailure> TakeLock(QLockFile& lock) {
    for (int waited = 0;; waited += TQuietFile::PauseMs) {
        if (lock.tryLock(0) || lock.error() != QLockFile::LockFailedError)
            return std::nullopt;
        if (waited >= TFileService::LockWaitMs)
            return LockHeld;
        PauseForOthers(TQuietFile::PauseMs);
    }
}

TFolderSync& FolderSyncStep() {
    static TFolderSync step = SyncFolder;
    return step;
}

TSaveStepHook& SaveStep() {
    static TSaveStepHook step;
    return step;
}

void ReachStep(TSaveStep step) {
    if (SaveStep())
        SaveStep()(step);
}

TFailure SyncFailure(const QString& folder, const QString& message) {
    return {
        QStringLiteral("SyncError"),
        QStringLiteral("the folder %1 could not be synced to the drive: %2").arg(folder, message)};
}

// A relative path is the working folder's, as QFileInfo (and so
// CheckFileExists) takes it; an absolute one stays as given.
QString InWorkingFolder(const QString& path) {
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::current().absoluteFilePath(path);
}

// A path's folder (ending with "/") and file name, a relative path taken in
// the working folder.
std::pair<QString, QString> FolderAndName(const QString& path) {
    const QString target = InWorkingFolder(path);
    const qsizetype slash = target.lastIndexOf(u'/');
    return {target.left(std::max<qsizetype>(slash, 0)) + u'/', target.mid(slash + 1)};
}

} // namespace

QByteArray ContentDigest(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, DigestAlgorithm);
}

std::optional<TFailure> SyncFolder(const QString& folder) {
#if defined(Q_OS_WIN)
    // Only a handle opened for writing can be flushed, and Windows gives one
    // for a folder to administrators alone; without it there is nothing more
    // a program can do.
    const QString native = QDir::toNativeSeparators(folder);
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()),
                                      GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            return std::nullopt;
        return SyncFailure(folder, qt_error_string(int(error)));
    }
    const bool flushed = FlushFileBuffers(handle);
    const DWORD error = flushed ? 0 : GetLastError();
    CloseHandle(handle);
    if (!flushed)
        return SyncFailure(folder, qt_error_string(int(error)));
    return std::nullopt;
#else
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SyncFailure(folder, qt_error_string(errno));
    int result = -1;
#if defined(Q_OS_MACOS)
    // fsync leaves the entry in the drive's own cache on macOS; F_FULLFSYNC
    // empties that cache too, the file's data with it.
    result = ::fcntl(fd, F_FULLFSYNC);
#endif
    if (result != 0) {
        do
            result = ::fsync(fd);
        while (result != 0 && errno == EINTR);
    }
    const int error = result == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all: nothing more to do there.
    if (result != 0 && error != EINVAL)
        return SyncFailure(folder, qt_error_string(error));
    return std::nullopt;
#endif
}

void SetFolderSync(TFolderSync sync) {
    FolderSyncStep() = sync ? std::move(sync) : TFolderSync(SyncFolder);
}

void SetSaveStepHook(TSaveStepHook hook) {
    SaveStep() = std::move(hook);
}

QString TFileService::LockFilePath(const QString& path) {
    const auto [folder, name] = FolderAndName(path);
    return folder + u'.' + name + QStringLiteral(".lock");
}

bool ReadConfigurationLines(QIODevice& device, TLines& lines, QCryptographicHash* digest) {
    // A small file needs no piece larger than itself.
    const qint64 known = device.isSequential() ? ChunkSize : device.size() - device.pos() + 1;
    QByteArray chunk(qsizetype(std::clamp<qint64>(known, 1, ChunkSize)), Qt::Uninitialized);
    TLineSplitter splitter(lines);
    qint64 total = 0;
    qint64 read = 0;
    while ((read = device.read(chunk.data(), chunk.size())) > 0) {
        total += read;
        if (total > MaxConfigurationBytes)
            return false;
        splitter.Feed(QByteArrayView(chunk.constData(), read));
        if (digest)
            digest->addData(QByteArrayView(chunk.constData(), read));
    }
    splitter.Finish();
    return read == 0;
}

bool TFileService::CheckFileExists(const QString& Path) {
    return !Path.isEmpty() && QFileInfo::exists(Path);
}

void TFileService::LoadFile(const QString& Path, QString& Error) {
    Error.clear();
    std::tie(Folder, FileName) = FolderAndName(Path);

    // Read aside and taken over only when complete: after a failure the lines
    // held stay those of the configuration the window still shows.
    TLines read;
    QCryptographicHash digest(DigestAlgorithm);
    const std::optional<TFailure> failure = ReadFile(Folder + FileName, read, digest);
    LastLoadFailed = failure.has_value();
    if (!failure) {
        NewFile = false; // the file is there: saves go into it
        read.Squeeze();
        HeldDigest = digest.result();
        LoadLines(std::move(read));
        return;
    }
    // What that file holds is not known: nothing read here may replace it
    // unasked.
    HeldDigest.clear();
    Error = QStringLiteral("Error loading file: ") + Path + QStringLiteral(", ") + failure->Message;
    LogException(*failure, Error);
}

void TFileService::LoadLines(TLines lines) {
    HeldLines = std::move(lines);
    ParseLines();
}

bool TFileService::IsValid() const {
    return (!FileName.isEmpty() && !Folder.isEmpty() && QFileInfo::exists(Folder + FileName)) ||
           NewFile;
}

bool TFileService::CanSetFile(const QString& Path) {
    return !Path.isEmpty() && QFileInfo(FolderAndName(Path).first).isDir();
}

bool TFileService::SetFile(const QString& Path) {
    if (!CanSetFile(Path))
        return false;
    auto [folder, name] = FolderAndName(Path);
    Folder = std::move(folder);
    FileName = std::move(name);
    LastLoadFailed = false; // the user chose this target
    HeldDigest.clear();     // and whatever it holds is theirs to replace
    if (!QFileInfo::exists(GetFullPath()))
        NewFile = true;
    return true;
}

void TFileService::ClearPedals() {
    PedalTexts.fill(TPedalText());
}

void TFileService::ParseLines() {
    ClearPedals();
    for (const QByteArrayView line : HeldLines) {
        const TPedalLine read = ReadPedalLine(line);
        if (read.Input == TPedalInput::none)
            continue;
        TPedalText& pedal = PedalTexts[InputIndex(read.Input)];
        pedal.Text = read.Text.Text;
        pedal.IsMacro = pedal.IsMacro || read.Text.IsMacro;
    }
}

TPedalInput TFileService::FindLineInput(QByteArrayView line) {
    const std::optional<TTag> tag = FindTag(line);
    return tag ? tag->Input : TPedalInput::none;
}

bool TFileService::ReadAlike(QByteArrayView line, QByteArrayView other) {
    const std::optional<TTag> tag = FindTag(line);
    const std::optional<TTag> otherTag = FindTag(other);
    if (!tag || !otherTag || tag->Input != otherTag->Input || tag->IsMacro != otherTag->IsMacro)
        return false;
    const QByteArrayView rest = line.sliced(tag->Size);
    const QByteArrayView otherRest = other.sliced(otherTag->Size);
    // Most repeats are the same bytes: no text is made for those.
    if (rest.sliced(CharacterLength(rest)) == otherRest.sliced(CharacterLength(otherRest)))
        return true;
    return ReadPedalLine(line).Text == ReadPedalLine(other).Text;
}

QByteArray TFileService::BuildPedalLine(const TPedalText& Rec, TPedalInput Input) {
    if (Input == TPedalInput::none)
        return {};
    const QLatin1String name = InputName(Input);
    const QByteArray text = Rec.Text.toUtf8();
    QByteArray line;
    line.reserve(name.size() + text.size() + 3);
    line.append(Rec.IsMacro ? '{' : '[')
        .append(name.data(), name.size())
        .append(Rec.IsMacro ? "}>" : "]>")
        .append(text);
    return line;
}

bool TFileService::SaveFileAs(const QString& Path, QString& Error, const TChangedInputs& changed) {
    Error.clear();
    const auto kept = std::tuple(Folder, FileName, NewFile, LastLoadFailed, HeldDigest);
    if (!SetFile(Path)) {
        Error = QStringLiteral("Error saving file: ") + Path +
                QStringLiteral(", the folder does not exist");
        return false;
    }
    if (SaveFile(Error, changed))
        return true;
    // The lines are what was to be written; which file is the target, and
    // what is known of its content, are as before.
    std::tie(Folder, FileName, NewFile, LastLoadFailed, HeldDigest) = kept;
    return false;
}

bool TFileService::SaveFile(QString& Error, const TChangedInputs& changed) {
    Error.clear();
    FoundChanged = false;
    // Each input's line is made once: a file may hold thousands of lines of
    // one input, all written alike.
    std::array<QByteArray, PedalInputCount> built;
    for (TPedalInput input : PedalInputs)
        built[InputIndex(input)] = BuildPedalLine(Pedal(input), input);
    // Which inputs have a line, and how many bytes the rebuilt lines take,
    // before any is built: a long macro on an input of many lines would make
    // a file larger than a configuration may be, which could not be read
    // again.
    TChangedInputs hasLine{};
    std::array<qint64, PedalInputCount> inputBytes{};
    qint64 otherBytes = 0;
    for (const QByteArrayView line : HeldLines) {
        const TPedalInput input = FindLineInput(line);
        if (input == TPedalInput::none) {
            otherBytes += line.size() + 1;
        } else {
            hasLine[InputIndex(input)] = true;
            inputBytes[InputIndex(input)] += built[InputIndex(input)].size() + 1;
        }
    }
    // A re-programmed input without a line would otherwise not be saved; with
    // no lines at all, the seven are written.
    std::array<bool, PedalInputCount> appended{};
    for (TPedalInput input : PedalInputs) {
        const int index = InputIndex(input);
        appended[index] = HeldLines.IsEmpty() || (changed[index] && !hasLine[index]);
        if (appended[index])
            inputBytes[index] += built[index].size() + 1;
    }
    const qint64 size =
        std::accumulate(inputBytes.begin(), inputBytes.end(), otherBytes, std::plus<>());
    const QString path = Folder + FileName;
    if (size > MaxConfigurationBytes) {
        const auto largest = std::max_element(inputBytes.begin(), inputBytes.end());
        const TFailure failure{
            QStringLiteral("ResourceError"),
            QStringLiteral("every line of an input is written with its whole text, and those of "
                           "%1 would make the file larger than 64 MiB, the most a pedal "
                           "configuration may hold; nothing was written")
                .arg(InputName(PedalInputs[size_t(largest - inputBytes.begin())]))};
        Error =
            QStringLiteral("Error saving file: ") + path + QStringLiteral(", ") + failure.Message;
        LogException(failure, Error);
        return false;
    }

    TLines rebuilt;
    rebuilt.Reserve(size);
    for (const QByteArrayView line : HeldLines) {
        const TPedalInput input = FindLineInput(line);
        rebuilt.Append(input == TPedalInput::none ? line : built[InputIndex(input)]);
    }
    for (TPedalInput input : PedalInputs) {
        if (appended[InputIndex(input)])
            rebuilt.Append(built[InputIndex(input)]);
    }
    HeldLines = std::move(rebuilt);

    const std::optional<TFailure> failure = WriteTarget(path);
    if (!failure) {
        NewFile = false;
        LastLoadFailed = false;
        return true;
    }
    Error = QStringLiteral("Error saving file: ") + path + QStringLiteral(", ") + failure->Message;
    if (!FoundChanged)
        LogException(*failure, Error);
    return false;
}

std::optional<TFailure> TFileService::WriteTarget(const QString& path) {
    QLockFile lock(LockFilePath(path));
    if (std::optional<TFailure> failure = TakeLock(lock))
        return failure;
    ReachStep(TSaveStep::Locked);

    // Written beside the old file and swapped in only when complete, so a
    // failure at any point leaves the user's configuration as it was. The
    // half-written file is gone before the report is written: on a full drive
    // it holds the space the report needs.
    QSaveFile file(path);
    const QByteArray& bytes = HeldLines.Bytes();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FailureOf(file, QFileDevice::OpenError);
    if (!WriteAll(file, bytes)) {
        const TFailure failure = FailureOf(file, QFileDevice::WriteError);
        file.cancelWriting();
        return failure;
    }

    // Only then is the file read again, as close to the rename as can be: it
    // must still hold what was read, and be held from that read to the rename
    // so that no program writes it in between (or waits to).
    TQuietFile now;
    for (int attempt = 1;; ++attempt) {
        QByteArray digest;
        if (std::optional<TFailure> failure = ReadBack(path, now, digest)) {
            file.cancelWriting();
            return failure;
        }
        if (!HeldDigest.isEmpty() && digest != HeldDigest) {
            file.cancelWriting();
            FoundChanged = true;
            return digest.isEmpty() ? RemovedMeanwhile : ChangedMeanwhile;
        }
        ReachStep(TSaveStep::ReadBack);
        if (digest.isEmpty() || now.Settled())
            break;
        if (attempt == ReadAttempts) {
            file.cancelWriting();
            return KeptChanging;
        }
    }
    if (!file.commit())
        return FailureOf(file, QFileDevice::WriteError);
    // In place: whatever follows, the file now holds these bytes. A writer
    // that waited goes on in the file it opened, which is no longer this one.
    now.Close();
    HeldDigest = ContentDigest(bytes);
    // The data was synced before the rename; the folder holding the new name
    // is synced after it, so that "saved" means on the drive.
    return FolderSyncStep()(Folder);
}
