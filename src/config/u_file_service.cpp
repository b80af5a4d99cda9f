#include "config/u_file_service.h"

#include "config/u_log_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

struct TTag {
    QByteArrayView Text;
    TPedalInput Input;
    bool IsMacro;
};

// In the order in which a line is tried; pedal tags are 8 bytes, jack tags 7.
constexpr TTag Tags[] = {
    {"[lpedal]", TPedalInput::lpedal, false}, {"{lpedal}", TPedalInput::lpedal, true},
    {"[mpedal]", TPedalInput::mpedal, false}, {"{mpedal}", TPedalInput::mpedal, true},
    {"[rpedal]", TPedalInput::rpedal, false}, {"{rpedal}", TPedalInput::rpedal, true},
    {"[jack1]", TPedalInput::jack1, false},   {"{jack1}", TPedalInput::jack1, true},
    {"[jack2]", TPedalInput::jack2, false},   {"{jack2}", TPedalInput::jack2, true},
    {"[jack3]", TPedalInput::jack3, false},   {"{jack3}", TPedalInput::jack3, true},
    {"[jack4]", TPedalInput::jack4, false},   {"{jack4}", TPedalInput::jack4, true},
};
constexpr qsizetype LongestTag = 8;
constexpr qsizetype ChunkSize = 1 << 20;

constexpr QByteArrayView TagNames[] = {"",      "lpedal", "mpedal", "rpedal",
                                       "jack1", "jack2",  "jack3",  "jack4"};

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool IsAscii(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Lower-cases UTF-8 text: ASCII on a fast path, anything else by Unicode rules
// that do not depend on the locale, so A to Z always become a to z.
QByteArray LowerUtf8(QByteArrayView text) {
    if (!IsAscii(text))
        return QString::fromUtf8(text).toLower().toUtf8();
    QByteArray lowered(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), lowered.begin(), AsciiLower);
    return lowered;
}

// The tag that starts an already lower-cased line, or none. Most lines of a
// large file are notes, so they are turned away on their first byte.
const TTag* MatchTag(QByteArrayView lowered) {
    if (lowered.size() < 7 || (lowered[0] != '[' && lowered[0] != '{'))
        return nullptr;
    for (const TTag& tag : Tags) {
        if (lowered.size() >= tag.Text.size() &&
            std::memcmp(lowered.data(), tag.Text.data(), tag.Text.size()) == 0)
            return &tag;
    }
    return nullptr;
}

// Finds the tag of a line in any letter case. Lower-casing non-ASCII text costs
// more, so only a line whose first bytes are not ASCII pays for
// lowering all of it; the lowered line is handed back when it was made.
const TTag* FindTag(QByteArrayView line, QByteArray* lowered) {
    const QByteArrayView head = line.first(std::min(line.size(), LongestTag));
    if (IsAscii(head)) {
        char buffer[LongestTag];
        std::transform(head.begin(), head.end(), buffer, AsciiLower);
        return MatchTag(QByteArrayView(buffer, head.size()));
    }
    *lowered = LowerUtf8(line);
    return MatchTag(*lowered);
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

TFailure FailureOf(const QFileDevice& file) {
    return {FileErrorName(file.error()), file.errorString()};
}

} // namespace

void TLineSplitter::Feed(QByteArrayView chunk) {
    const char* position = chunk.data();
    const char* const end = position + chunk.size();
    if (AfterCr && position < end) {
        if (*position == '\n')
            ++position;
        AfterCr = false;
    }
    // The next LF and the next CR, each found once: a file that uses only one
    // kind of line end is not searched over and over for the other.
    const char* nextLf = nullptr;
    const char* nextCr = nullptr;
    const auto next = [end](const char* from, const char* found, char wanted) {
        if (found && found >= from)
            return found;
        const void* hit = std::memchr(from, wanted, end - from);
        return hit ? static_cast<const char*>(hit) : end;
    };
    while (position < end) {
        nextLf = next(position, nextLf, '\n');
        nextCr = next(position, nextCr, '\r');
        const char* stop = std::min(nextLf, nextCr);
        if (stop == end) {
            Partial.append(position, end - position);
            return;
        }
        if (Partial.isEmpty()) {
            Lines.append(QByteArray(position, stop - position));
        } else {
            Partial.append(position, stop - position);
            Lines.append(std::exchange(Partial, QByteArray()));
        }
        if (*stop == '\r') {
            if (stop + 1 == end)
                AfterCr = true;
            else if (stop[1] == '\n')
                ++stop;
        }
        position = stop + 1;
    }
}

void TLineSplitter::Finish() {
    if (!Partial.isEmpty())
        Lines.append(std::exchange(Partial, QByteArray()));
    AfterCr = false;
}

QList<QByteArray> SplitLines(QByteArrayView content) {
    QList<QByteArray> lines;
    TLineSplitter splitter(lines);
    splitter.Feed(content);
    splitter.Finish();
    return lines;
}

bool TFileService::CheckFileExists(const QString& Path) {
    return !Path.isEmpty() && QFileInfo::exists(Path);
}

void TFileService::LoadFile(const QString& Path, QString& Error) {
    Error.clear();
    const qsizetype slash = Path.lastIndexOf(u'/');
    Folder = Path.left(std::max<qsizetype>(slash, 0)) + u'/';
    FileName = Path.mid(slash + 1);
    Lines.clear();

    // Read in pieces rather than whole: a large file then needs no second
    // buffer of its own size beside its lines.
    QFile file(Folder + FileName);
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        QByteArray chunk(ChunkSize, Qt::Uninitialized);
        TLineSplitter splitter(Lines);
        qint64 read = 0;
        while ((read = file.read(chunk.data(), chunk.size())) > 0)
            splitter.Feed(QByteArrayView(chunk.constData(), read));
        splitter.Finish();
        if (read == 0) {
            ParseLines();
            return;
        }
    }
    Error =
        QStringLiteral("Error loading file: ") + Path + QStringLiteral(", ") + file.errorString();
    LogException(FailureOf(file), Error);
}

bool TFileService::IsValid() const {
    return (!FileName.isEmpty() && !Folder.isEmpty() && QFileInfo::exists(Folder + FileName)) ||
           IsNewFile;
}

bool TFileService::SetFile(const QString& Path) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    if (slash < 0)
        return false;
    const QString folder = slash == 0 ? QStringLiteral("/") : Path.left(slash);
    if (!QFileInfo(folder).isDir())
        return false;
    Folder = folder.endsWith(u'/') ? folder : folder + u'/';
    FileName = Path.mid(slash + 1);
    if (!QFileInfo::exists(Path))
        IsNewFile = true;
    return true;
}

void TFileService::ClearPedals() {
    Pedals.fill(TPedalText());
}

void TFileService::ParseLines() {
    ClearPedals();
    for (const QByteArray& line : std::as_const(Lines)) {
        QByteArray lowered;
        const TTag* tag = FindTag(line, &lowered);
        if (!tag)
            continue;
        // The byte after the tag is the separator; it is skipped unseen.
        const qsizetype textStart = tag->Text.size() + 1;
        TPedalText& pedal = Pedal(tag->Input);
        if (lowered.isNull())
            pedal.Text = line.size() > textStart
                             ? QString::fromUtf8(LowerUtf8(QByteArrayView(line).sliced(textStart)))
                             : QString();
        else
            pedal.Text = QString::fromUtf8(
                QByteArrayView(lowered).sliced(std::min(textStart, lowered.size())));
        pedal.IsMacro = pedal.IsMacro || tag->IsMacro;
    }
}

TPedalInput TFileService::FindLineInput(QByteArrayView line) {
    QByteArray lowered;
    const TTag* tag = FindTag(line, &lowered);
    return tag ? tag->Input : TPedalInput::none;
}

QByteArray TFileService::BuildPedalLine(const TPedalText& Rec, TPedalInput Input) {
    if (Input == TPedalInput::none)
        return {};
    const QByteArrayView name = TagNames[static_cast<int>(Input)];
    const QByteArray text = Rec.Text.toUtf8();
    QByteArray line;
    line.reserve(name.size() + text.size() + 3);
    line.append(Rec.IsMacro ? '{' : '[')
        .append(name)
        .append(Rec.IsMacro ? "}>" : "]>")
        .append(text);
    return line;
}

bool TFileService::WriteLines(QFileDevice& file) const {
    QByteArray chunk;
    chunk.reserve(ChunkSize);
    for (const QByteArray& line : std::as_const(Lines)) {
        if (chunk.size() + line.size() + 1 > ChunkSize && !chunk.isEmpty()) {
            if (file.write(chunk) != chunk.size())
                return false;
            chunk.resize(0);
        }
        chunk.append(line).append('\n');
    }
    return file.write(chunk) == chunk.size();
}

bool TFileService::SaveFile(QString& Error) {
    Error.clear();
    if (Lines.isEmpty()) {
        for (int input = 1; input <= PedalInputCount; ++input) {
            const auto pedalInput = static_cast<TPedalInput>(input);
            Lines.append(BuildPedalLine(Pedal(pedalInput), pedalInput));
        }
    } else {
        for (QByteArray& line : Lines) {
            const TPedalInput input = FindLineInput(line);
            if (input != TPedalInput::none)
                line = BuildPedalLine(Pedal(input), input);
        }
    }

    // Written beside the old file and swapped in only when complete, so a
    // failure at any point leaves the user's configuration as it was.
    const QString path = Folder + FileName;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && WriteLines(file) &&
        file.commit()) {
        IsNewFile = false;
        return true;
    }
    Error =
        QStringLiteral("Error saving file: ") + path + QStringLiteral(", ") + file.errorString();
    LogException(FailureOf(file), Error);
    return false;
}
