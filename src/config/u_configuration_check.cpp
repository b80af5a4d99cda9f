#include "config/u_configuration_check.h"

#include "config/u_file_service.h"
#include "keys/u_key_service.h"
#include "keys/u_macro_items.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

constexpr qsizetype LongestShown = 160;
// Findings alike listed before the next one stands for the rest.
constexpr qsizetype ListedAlike = 3;

// Control characters shown so that they can be seen, and a long text cut
// short: a message is read by a person.
QString Visible(QStringView text) {
    const bool cut = text.size() > LongestShown;
    if (cut)
        text = text.first(LongestShown);
    QString shown;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            shown += c;
    }
    return cut ? shown + QChar(0x2026) : shown;
}

// Tests the same range that Visible spells out, so a tab counts as a control character too.
bool HasControl(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// Findings alike past the first few are counted, not made: a file of a
// million such lines is told in a few findings, not a million, and the last
// one listed says how many more there are.
class TAlike {
public:
    // The next finding is to be made (one of the first, or the one that
    // stands for the rest); otherwise it is only counted with Skip.
    bool Wants() const { return Made <= ListedAlike; }
    void Add(QList<TFinding>& findings, TFinding finding) {
        ++Made;
        Standing = findings.size();
        findings.append(std::move(finding));
    }
    void Skip(qsizetype line) {
        ++More;
        LastLine = line;
    }
    // The one made last takes the count of those skipped after it.
    void Close(QList<TFinding>& findings) const {
        if (More == 0)
            return;
        TFinding& standing = findings[Standing];
        standing.More = More;
        standing.Message +=
            LastLine == standing.Line
                ? QStringLiteral(" (and %1 more like it on this line)").arg(More)
                : QStringLiteral(" (and %1 more like it, to line %2)").arg(More).arg(LastLine);
    }

private:
    qsizetype Made = 0;
    qsizetype More = 0;
    qsizetype LastLine = 0;
    qsizetype Standing = -1;
};

// The findings inside one input line's text, as the reader takes it.
class TLineChecker {
public:
    // Keys and findings are held by reference and must outlive the checker. Every finding it adds
    // carries this one line number.
    TLineChecker(const TKeyService& keys, QList<TFinding>& findings, TPedalInput input,
                 qsizetype line)
        : Keys(keys), Findings(findings), Input(input), Line(line) {}

    bool Check(QStringView text, bool isMacro) {
        if (text.isEmpty())
            return false;
        const bool found = isMacro ? CheckMacro(text) : CheckSingle(text);
        Alike.Close(Findings);
        return found;
    }

private:
    // The message is made only for a finding that is listed.
    template <typename TMessage>
    void Add(QStringView offending, const TMessage& message,
             TFindingKind kind = TFindingKind::Dropped) {
        Found = true;
        if (!Alike.Wants()) {
            Alike.Skip(Line);
            return;
        }
        QString text;
        if constexpr (std::is_invocable_v<TMessage>)
            text = message();
        else
            text = message;
        Alike.Add(Findings, {Input, Line, Visible(offending), text, kind});
    }

    void CheckItem(QStringView item, QStringView body) {
        if (body.isEmpty())
            Add(item, QStringLiteral("an empty item: nothing is read"));
        else if (HasControl(body))
            Add(item, QStringLiteral("an item with a control character matches no key; saving "
                                     "drops it"));
        else if (!Keys.FindKeyByToken(body))
            Add(item, [body] {
                return QStringLiteral("no key is called \"%1\"; saving drops it").arg(body);
            });
    }

    bool CheckSingle(QStringView text) {
        if (text.front() != u'[') {
            Add(text, text.front() == u'{'
                          ? QStringLiteral("a macro's {...} items on a single-action line "
                                           "(\"[\" tag): nothing is read")
                          : QStringLiteral("text before the item: nothing is read"));
            return Found;
        }
        const qsizetype close = text.indexOf(u']');
        if (close < 0) {
            Add(text, QStringLiteral("an item with no closing \"]\": nothing is read"));
            return Found;
        }
        // For "[a]b" close is 2: the item is "[a]", the body "a", and "b" is left as the text
        // after it.
        CheckItem(text.first(close + 1), text.sliced(1, close - 1));
        const QStringView after = text.sliced(close + 1);
        if (!after.isEmpty())
            Add(after, after.contains(u'[') || after.contains(u'{')
                           ? QStringLiteral("a single action holds one item: only the first is "
                                            "kept")
                           : QStringLiteral("text after the item: dropped"));
        return Found;
    }

    bool CheckMacro(QStringView text) {
        if (text.front() != u'{') {
            Add(text, text.front() == u'['
                          ? QStringLiteral("a single action's [...] item on a macro line (\"{\" "
                                           "tag): nothing is read")
                          : QStringLiteral("text before the first item: nothing is read"));
            return Found;
        }
        // By key code, the item that pressed it; a few at a time.
        std::vector<std::pair<quint16, QStringView>> pressed;
        qsizetype position = 0;
        while (position < text.size()) {
            const std::optional<TMacroItemText> found = FindMacroItem(text, position);
            const qsizetype start = found ? found->Start : text.size();
            if (start > position)
                Add(text.sliced(position, start - position),
                    found ? QStringLiteral("text between items: dropped")
                          : QStringLiteral("text after the last item: dropped"));
            if (!found)
                break;
            const QStringView item = found->Item;
            const QStringView body = found->Body;
            const bool press = found->Press;
            const bool release = found->Release;
            if (!found->Closed) {
                Add(item, QStringLiteral("an item with no closing \"}\": dropped"));
                break;
            }
            PressOrRelease = PressOrRelease || press || release;
            position = found->End;
            if (body.isEmpty()) {
                if (position < text.size())
                    Add(text.sliced(position), [item] {
                        return QStringLiteral(
                                   "reading stops at the empty item %1: the rest is dropped")
                            .arg(item);
                    });
                else
                    Add(item, QStringLiteral("an empty item at the end: reading stops there; "
                                             "saving drops it"));
                break;
            }
            const TKeyRow* key = HasControl(body) ? nullptr : Keys.FindKeyByToken(body);
            if (!key) {
                CheckItem(item, body);
                continue;
            }
            const auto held = std::find_if(pressed.begin(), pressed.end(), [key](const auto& p) {
                return p.first == key->KeyCode;
            });
            if (press && held == pressed.end()) {
                pressed.emplace_back(key->KeyCode, item);
            } else if (release) {
                if (held == pressed.end())
                    Add(item, QStringLiteral("a release with no press before it: dropped"));
                else
                    pressed.erase(held);
            }
        }
        for (const auto& [code, item] : pressed)
            Add(item,
                IsModifierCode(code)
                    ? QStringLiteral("pressed and never released: saving releases it")
                    : QStringLiteral("pressed and never released: saving makes it a tap"),
                TFindingKind::ChangedOnSave);
        return Found;
    }

    const TKeyService& Keys;
    QList<TFinding>& Findings;
    TPedalInput Input;
    qsizetype Line;
    bool Found = false;
    TAlike Alike;

public:
    // Items that hold keys: only those can be written back otherwise
    // without being at fault themselves.
    bool PressOrRelease = false;
};

// Why a line that looks like an input line is not read as one.
enum class TNotRead { NoSuchInput, ByteOrderMark, AfterSpaces };
constexpr int NotReadKinds = 3;
// Lines alike: of one input (none too), not read for one reason.
using TOtherLinesAlike = std::array<std::array<TAlike, NotReadKinds>, PedalInputCount + 1>;

// A line that looks like an input line but is not read as one.
void CheckOtherLine(QByteArrayView line, qsizetype number, QList<TFinding>& findings,
                    TOtherLinesAlike& alike) {
    static const QRegularExpression tagLike(QStringLiteral("^(\\s*)([\\[{]([a-z]+[0-9]*)[\\]}])"),
                                            QRegularExpression::CaseInsensitiveOption);
    const bool byteOrderMark = line.startsWith("\xEF\xBB\xBF");
    if (byteOrderMark)
        line = line.sliced(3);
    // Most such lines are notes or blank: turned away on their first byte.
    const auto start =
        std::find_if(line.begin(), line.end(), [](char c) { return c != ' ' && c != '\t'; });
    if (start == line.end() || (*start != '[' && *start != '{'))
        return;
    const QString text = QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 64)));
    const QRegularExpressionMatch match = tagLike.match(text);
    if (!match.hasMatch())
        return;
    const QString name = match.captured(3).toLower();
    TPedalInput input = TPedalInput::none;
    for (TPedalInput candidate : PedalInputs) {
        if (name == InputName(candidate))
            input = candidate;
    }
    TNotRead why = TNotRead::NoSuchInput;
    if (input == TPedalInput::none) {
        // Words in brackets may just be a note; only input-like names count.
        if (!name.startsWith(QStringLiteral("jack")) && !name.endsWith(QStringLiteral("pedal")))
            return;
    } else if (byteOrderMark) {
        why = TNotRead::ByteOrderMark;
    } else if (!match.captured(1).isEmpty()) {
        why = TNotRead::AfterSpaces;
    } else {
        return;
    }
    TAlike& lines = alike[static_cast<int>(input)][static_cast<int>(why)];
    if (!lines.Wants()) {
        lines.Skip(number);
        return;
    }
    const QString reason =
        why == TNotRead::NoSuchInput     ? QStringLiteral("no input is called \"%1\"").arg(name)
        : why == TNotRead::ByteOrderMark ? QStringLiteral("the line starts with a byte-order mark")
                                         : QStringLiteral("the tag comes after spaces");
    lines.Add(findings, {input, number,
                         (byteOrderMark ? QStringLiteral("\\xef\\xbb\\xbf") : QString()) +
                             Visible(match.captured(0)),
                         reason + QStringLiteral(": the line is not read as an input's; saving "
                                                 "keeps it as it is"),
                         TFindingKind::KeptOnSave});
}

} // namespace

QList<TFinding> CheckConfiguration(const TFileService& file, const TKeyService& keys,
                                   const TInputLists* loaded) {
    QList<TFinding> findings;
    // Each input's last line, which is the one read, and how many it has.
    struct TInputLines {
        qsizetype Count = 0;
        qsizetype Last = 0;
        QByteArrayView LastLine;
    };
    std::array<TInputLines, PedalInputCount> inputLines;
    TOtherLinesAlike otherLines;
    qsizetype number = 0;
    for (const QByteArrayView line : file.Lines()) {
        ++number;
        const TPedalInput input = TFileService::FindLineInput(line);
        if (input == TPedalInput::none) {
            CheckOtherLine(line, number, findings, otherLines);
            continue;
        }
        TInputLines& lines = inputLines[InputIndex(input)];
        ++lines.Count;
        lines.Last = number;
        lines.LastLine = line;
    }
    for (const auto& byInput : otherLines) {
        for (const TAlike& alike : byInput)
            alike.Close(findings);
    }

    // Earlier lines of an input are written over with the last one's text:
    // only one that reads otherwise loses something.
    std::array<QList<TFinding>, PedalInputCount> repeats;
    if (std::any_of(inputLines.begin(), inputLines.end(),
                    [](const TInputLines& lines) { return lines.Count > 1; })) {
        std::array<TAlike, PedalInputCount> alike;
        number = 0;
        for (const QByteArrayView line : file.Lines()) {
            ++number;
            const TPedalInput input = TFileService::FindLineInput(line);
            if (input == TPedalInput::none)
                continue;
            const int index = InputIndex(input);
            const TInputLines& lines = inputLines[index];
            if (number == lines.Last || TFileService::ReadAlike(line, lines.LastLine))
                continue;
            if (!alike[index].Wants()) {
                alike[index].Skip(number);
                continue;
            }
            alike[index].Add(
                repeats[index],
                {input, number,
                 Visible(QString::fromUtf8(line.first(std::min(line.size(), LongestShown * 4)))),
                 QStringLiteral("a second line for %1: the last one (line %2) is read and "
                                "written over this one too")
                     .arg(InputName(input))
                     .arg(lines.Last),
                 TFindingKind::ChangedOnSave});
        }
        for (int index = 0; index < PedalInputCount; ++index)
            alike[index].Close(repeats[index]);
    }

    for (TPedalInput input : PedalInputs) {
        const int index = InputIndex(input);
        if (inputLines[index].Count == 0)
            continue;
        // What the file service took from the input's lines: the last one's
        // text, braces when any of them has them.
        const TPedalText& text = file.Pedal(input);
        const qsizetype lastLine = inputLines[index].Last;
        const qsizetype before = findings.size();
        findings.append(repeats[index]);
        TLineChecker checker(keys, findings, input, lastLine);
        const bool found = checker.Check(text.Text, text.IsMacro);

        // What saving writes, worked out only when it is to be said or
        // compared: a long macro is not written twice for nothing.
        std::optional<TPedalText> written;
        const auto writtenText = [&]() -> const TPedalText& {
            if (!written) {
                if (loaded) {
                    written = keys.KeyListToMacroText((*loaded)[index]);
                } else {
                    TKeyList parsed;
                    keys.LoadKeyList(parsed, text);
                    written = keys.KeyListToMacroText(parsed);
                }
            }
            return *written;
        };
        // Forms of held keys that mean something else once written back.
        if (!found && checker.PressOrRelease &&
            writtenText().Text.compare(text.Text, Qt::CaseInsensitive) != 0)
            findings.append({input, lastLine, Visible(text.Text),
                             QStringLiteral("not read as written"), TFindingKind::ChangedOnSave});
        if (findings.size() == before)
            continue;
        const QString saving =
            QStringLiteral("; saving writes ") +
            Visible(QString::fromUtf8(TFileService::BuildPedalLine(writtenText(), input)));
        for (qsizetype i = before; i < findings.size(); ++i)
            findings[i].Message += saving;
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const TFinding& a, const TFinding& b) { return a.Line < b.Line; });
    return findings;
}

QString FindingsSummary(const QList<TFinding>& findings) {
    QSet<qsizetype> lines;
    QSet<qsizetype> inputLines;
    std::array<bool, PedalInputCount> named{};
    for (const TFinding& finding : findings) {
        lines.insert(finding.Line);
        if (finding.Input == TPedalInput::none)
            continue;
        inputLines.insert(finding.Line);
        named[InputIndex(finding.Input)] = true;
    }
    // Named, so that the message alone says where to look.
    QStringList where;
    for (TPedalInput input : PedalInputs) {
        if (named[InputIndex(input)])
            where.append(InputRowCaption(input));
    }
    const qsizetype others = lines.size() - inputLines.size();
    if (others > 0)
        where.append(others == 1 ? QStringLiteral("1 other line")
                                 : QStringLiteral("%1 other lines").arg(others));
    return QStringLiteral("%1 of this file will not be read as written by the pedal or by this "
                          "editor: %2. Saving will write them as the boxes show.")
        .arg(lines.size() == 1 ? QStringLiteral("1 line")
                               : QStringLiteral("%1 lines").arg(lines.size()),
             where.join(QStringLiteral(", ")));
}

QString InputFindings(const QList<TFinding>& findings, TPedalInput input) {
    QStringList found;
    for (const TFinding& finding : findings) {
        if (finding.Input == input)
            found.append(QStringLiteral("Line %1: %2 — %3")
                             .arg(finding.Line)
                             .arg(finding.Offending, finding.Message));
    }
    return found.join(u'\n');
}
