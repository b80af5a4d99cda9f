#include "session/u_switch_test.h"

#include "keys/u_key_codes.h"
#include "keys/u_spoken_words.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// Two clicks this close are a double click, as the boxes show one.
constexpr quint64 DoubleClickWithin = 500;
// A gap this long is a delay whatever the pace: the shortest the switch makes
// is 125 ms.
constexpr quint64 GapAlwaysShown = 100;

bool IsPlainClick(const TKey& key) {
    return key.KeyCode == KeyCode::LeftMouse && key.Modifiers.IsEmpty();
}

// The same modifiers, whichever went down first.
bool SameModifiers(const TModifiers& a, const TModifiers& b) {
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (!b.Contains(a.At(i)))
            return false;
    }
    return true;
}

// Modifier keys entered on their own carry letters that the file drops.
bool SameAction(const TKey& a, const TKey& b) {
    return a.KeyCode == b.KeyCode &&
           (IsModifierCode(a.KeyCode) || SameModifiers(a.Modifiers, b.Modifiers));
}

bool CannotArrive(quint16 code) {
    switch (code) {
    case KeyCode::Speed1:
    case KeyCode::Speed3:
    case KeyCode::Speed5:
    case KeyCode::Delay125:
    case KeyCode::Delay500:
    case KeyCode::Separator: return true;
    default: return false;
    }
}

qsizetype CommonStart(const TKeyList& a, const TKeyList& b) {
    qsizetype i = 0;
    while (i < a.Count() && i < b.Count() && SameAction(a.Items(i), b.Items(i)))
        ++i;
    return i;
}

// How many of a's actions b has too, in any order.
qsizetype CommonActions(const TKeyList& a, const TKeyList& b) {
    std::vector<bool> used(size_t(b.Count()), false);
    qsizetype common = 0;
    for (const TKey& key : a) {
        for (qsizetype j = 0; j < b.Count(); ++j) {
            if (!used[size_t(j)] && SameAction(key, b.Items(j))) {
                used[size_t(j)] = true;
                ++common;
                break;
            }
        }
    }
    return common;
}

QString Milliseconds(quint64 ms) {
    return QString::number(ms) + QStringLiteral(" ms");
}

// One action in the boxes' notation, a typed character in quotes.
QString ActionText(const TKeyService& keys, const TKey& key) {
    TKeyList one;
    one.SetMacro(true);
    one.Add(key);
    const QString text = keys.KeyListToDisplayText(one).Text;
    if (text.trimmed().isEmpty())
        return u'{' + keys.Shown(key).DisplayName + u'}';
    if (text.startsWith(u'{'))
        return text;
    return QStringLiteral(u"\u201C") + text + QStringLiteral(u"\u201D");
}

} // namespace

TSwitchTest::TSwitchTest(const TKeyService& keys) : Scratch(keys), Session(keys, Scratch) {}

void TSwitchTest::EndStaleLine(quint64 time) {
    if (LineOpen() && (HoldEndedNow || (HeldSince.empty() && time >= LastTime + PressEndsAfter)))
        EndLine();
}

void TSwitchTest::BeginLine() {
    Kept.emplace_back();
    Kept.back().Number = ++LinesBegun;
    if (qsizetype(Kept.size()) > KeptLines)
        Kept.pop_front();
    LineHadHold = false;
    Session.Begin(TPedalInput::lpedal);
    Session.SetMode(TActionMode::Macro);
}

TSwitchTest::TChange TSwitchTest::EndLine() {
    // The session stays on the line: a repeat that comes after all goes on
    // with it.
    Kept.back().Closed = true;
    HoldEndedNow = false;
    return TChange::Ended;
}

void TSwitchTest::FollowList(quint64 down, std::optional<quint64> up) {
    TSwitchLine& line = Kept.back();
    const TKeyList& list = Scratch.InputList(TPedalInput::lpedal);
    while (qsizetype(line.Times.size()) > list.Count())
        line.Times.pop_back();
    while (qsizetype(line.Times.size()) < list.Count())
        line.Times.push_back({down, up});
    line.Actions = list;
}

TSwitchTest::TChange TSwitchTest::Down(quint16 code, quint64 time, bool autoRepeat) {
    // A key held down on X11 comes again as a release and a press at one
    // moment, not always marked as a repeat: the release was none.
    const bool repeatsRelease = time != 0 && code == Released.Code && time == Released.Time;
    const TReleased released = std::exchange(Released, {});
    if (autoRepeat || repeatsRelease) {
        if (repeatsRelease && !Kept.empty() && released.Line == &Kept.back()) {
            TSwitchLine& line = Kept.back();
            line.Closed = false;
            HoldEndedNow = false;
            HeldSince.emplace(code, released.Since);
            if (released.Entry >= 0 && released.Entry < line.Actions.Count())
                line.Times[size_t(released.Entry)].Up.reset();
            Session.KeyDown(code, time, autoRepeat);
            return TChange::Changed;
        }
        if (LineOpen())
            Session.KeyDown(code, time, true);
        return TChange::None;
    }
    const bool modifierHeld = std::any_of(HeldSince.begin(), HeldSince.end(), [](const auto& held) {
        return IsModifierCode(held.first);
    });
    if (code == KeyCode::Escape && !modifierHeld) {
        EscapeCount = EscapeCount > 0 && time <= EscapeTime + PressEndsAfter ? EscapeCount + 1 : 1;
        EscapeTime = time;
    } else {
        EscapeCount = 0;
    }
    EndStaleLine(time);
    LastTime = time;
    if (!LineOpen())
        BeginLine();
    HeldSince.emplace(code, time);
    Session.KeyDown(code, time);
    FollowList(time, std::nullopt);
    return TChange::Changed;
}

bool TSwitchTest::KeyDown(quint16 code, quint64 time, bool autoRepeat) {
    Change = std::max(Change, Down(code, time, autoRepeat));
    return true;
}

bool TSwitchTest::KeyUp(quint16 code, quint64 time, bool autoRepeat) {
    Change = std::max(Change, Up(code, time, autoRepeat));
    return true;
}

TSwitchTest::TChange TSwitchTest::Up(quint16 code, quint64 time, bool autoRepeat) {
    Released = {};
    if (autoRepeat) {
        if (LineOpen())
            Session.KeyUp(code, time, true);
        return TChange::None;
    }
    const auto held = HeldSince.find(code);
    const quint64 since = held != HeldSince.end() ? held->second : time;
    if (held != HeldSince.end())
        HeldSince.erase(held);
    // Down before the pad saw it, or in a line that ended: nothing new.
    if (!LineOpen())
        return TChange::None;
    LastTime = time;
    if (time >= since + HeldAfter)
        LineHadHold = true;
    Session.KeyUp(code, time);
    // A modifier alone becomes an action when it comes up.
    FollowList(since, time);
    TSwitchLine& line = Kept.back();
    Released = {code, time, since, &line, -1};
    for (qsizetype i = line.Actions.Count() - 1; i >= 0; --i) {
        if (line.Actions.Items(i).KeyCode == code && !line.Times[size_t(i)].Up) {
            line.Times[size_t(i)].Up = time;
            Released.Entry = i;
            break;
        }
    }
    // The release of a hold is the end of the press, unless it turns out to
    // be half of a repeat.
    HoldEndedNow = HeldSince.empty() && LineHadHold;
    return TChange::Changed;
}

TSwitchTest::TChange TSwitchTest::Idle() {
    if (!LineOpen() || !HeldSince.empty())
        return TChange::None;
    return EndLine();
}

TSwitchTest::TChange TSwitchTest::Lost() {
    HeldSince.clear();
    Released = {};
    EscapeCount = 0;
    if (!LineOpen())
        return TChange::None;
    return EndLine();
}

std::vector<TLinePart> LineParts(const TKeyService& keys, const TSwitchLine& line) {
    std::vector<TLinePart> parts;
    TKeyList segment;
    segment.SetMacro(true);
    const auto flush = [&] {
        if (segment.Count() > 0)
            parts.push_back({keys.KeyListToDisplayText(segment), {}});
        segment.Clear();
    };
    const auto note = [&](const QString& text) {
        flush();
        parts.push_back({{}, text});
    };
    const qsizetype count = line.Actions.Count();
    // The switch's pace: the shortest step between two actions, once there
    // are steps enough to tell it from a delay.
    std::optional<quint64> pace;
    for (qsizetype i = 1; count >= 3 && i < count; ++i) {
        const quint64 step = line.Times[size_t(i)].Down - line.Times[size_t(i - 1)].Down;
        pace = pace ? std::min(*pace, step) : step;
    }
    std::optional<quint64> from; // where the gap before the next action counts from
    for (qsizetype i = 0; i < count; ++i) {
        const TSwitchLine::TTimes& times = line.Times[size_t(i)];
        if (from) {
            const quint64 gap = times.Down > *from ? times.Down - *from : 0;
            if (gap >= GapAlwaysShown || (pace && gap > 2 * *pace + 10))
                note(Milliseconds(gap));
        }
        const TKey& key = line.Actions.Items(i);
        if (IsPlainClick(key) && i + 1 < count && IsPlainClick(line.Actions.Items(i + 1)) &&
            line.Times[size_t(i + 1)].Down <= times.Down + DoubleClickWithin) {
            // Shown as the boxes show a double click: two clicks around a
            // delay.
            segment.Add(key);
            segment.Add(TKey(KeyCode::Delay125));
            segment.Add(line.Actions.Items(++i));
            from = line.Times[size_t(i)].Down;
            continue;
        }
        segment.Add(key);
        if (!times.Up) {
            note(QStringLiteral("held"));
            from = times.Down;
        } else if (*times.Up >= times.Down + TSwitchTest::HeldAfter) {
            note(QStringLiteral("held ") + Milliseconds(*times.Up - times.Down));
            from = *times.Up;
        } else {
            from = times.Down;
        }
    }
    flush();
    return parts;
}

QString LinePlainText(const std::vector<TLinePart>& parts) {
    QString text;
    for (const TLinePart& part : parts)
        text += part.Note.isEmpty() ? part.Notation.Text : u" (" + part.Note + u") ";
    return text.trimmed();
}

TKeyList ArrivingActions(const TKeyList& list) {
    TKeyList arriving;
    arriving.SetMacro(true);
    for (const TKey& key : list) {
        if (!CannotArrive(key.KeyCode))
            arriving.Add(key);
    }
    return arriving;
}

TSwitchMatch MatchLine(const TKeyList& arrived, const TInputLists& inputs) {
    TSwitchMatch match;
    const TKeyList line = ArrivingActions(arrived);
    if (line.Count() == 0)
        return match;
    // Nearest: the longest common start, then the most actions in common,
    // then the closest length.
    struct TScore {
        qsizetype Start = -1;
        qsizetype Common = 0;
        qsizetype LengthApart = 0;
    } best;
    TKeyList nearest;
    for (TPedalInput input : PedalInputs) {
        const TKeyList actions = ArrivingActions(inputs[size_t(InputIndex(input))]);
        if (actions.Count() == 0)
            continue;
        const qsizetype start = CommonStart(line, actions);
        if (start == line.Count() && start == actions.Count()) {
            match.Inputs.append(input);
            continue;
        }
        const TScore score{start, CommonActions(line, actions),
                           qAbs(actions.Count() - line.Count())};
        if (score.Common > 0 && std::tie(score.Start, score.Common, best.LengthApart) >
                                    std::tie(best.Start, best.Common, score.LengthApart)) {
            best = score;
            match.Closest = input;
            nearest = actions;
        }
    }
    if (!match.Inputs.isEmpty() || match.Closest == TPedalInput::none) {
        match.Closest = TPedalInput::none;
        return match;
    }
    match.At = best.Start;
    if (best.Start < nearest.Count())
        match.Expected = nearest.Items(best.Start);
    if (best.Start < line.Count())
        match.Arrived = line.Items(best.Start);
    return match;
}

namespace {

// An action as the ear has it: "Volume Up key", not "{vol+}".
QString SpokenAction(const TKeyService& keys, const TKey& key) {
    const QString words = SpokenActionWords(keys, key);
    return words.isEmpty() ? keys.Shown(key).DisplayName : words;
}

const QString PlayModeHint =
    QStringLiteral("Is the switch in play mode? Was the configuration saved?");
const QString UnsavedNote = QStringLiteral(
    "This window holds changes not saved yet: the switch still does what was saved.");

// What follows a match's first sentence: where the nearest input parts from
// the line, and whether the switch has what the window shows.
QStringList MatchDetails(const TKeyService& keys, const TSwitchMatch& match, bool unsaved) {
    QStringList sentences;
    if (match.Inputs.isEmpty()) {
        if (match.Closest != TPedalInput::none) {
            const QString closest = InputCaption(match.Closest);
            const QString place = QStringLiteral("action ") + QString::number(match.At + 1);
            if (match.Expected && match.Arrived)
                sentences.append(closest + QStringLiteral(" would send ") +
                                 ActionText(keys, *match.Expected) + QStringLiteral(" here (") +
                                 place + QStringLiteral(", where ") +
                                 ActionText(keys, *match.Arrived) + QStringLiteral(" arrived)."));
            else if (match.Expected)
                sentences.append(closest + QStringLiteral(" would go on with ") +
                                 ActionText(keys, *match.Expected) + QStringLiteral(" (") + place +
                                 QStringLiteral(")."));
            else
                sentences.append(closest + QStringLiteral(" would stop before ") +
                                 ActionText(keys, *match.Arrived) + QStringLiteral(" (") + place +
                                 QStringLiteral(")."));
        }
        sentences.append(PlayModeHint);
    }
    if (unsaved)
        sentences.append(UnsavedNote);
    return sentences;
}

// The same for the ear, short: what arrived was just heard.
QString SpokenClosest(const TKeyService& keys, const TSwitchMatch& match) {
    if (!match.Inputs.isEmpty() || match.Closest == TPedalInput::none)
        return {};
    const QString at = QStringLiteral(" at action ") + QString::number(match.At + 1);
    const QString closest = u' ' + InputCaption(match.Closest);
    if (match.Expected && match.Arrived)
        return closest + QStringLiteral(" would send ") + SpokenAction(keys, *match.Expected) + at +
               u'.';
    if (match.Expected)
        return closest + QStringLiteral(" would go on with ") +
               SpokenAction(keys, *match.Expected) + at + u'.';
    return closest + QStringLiteral(" would stop before ") + SpokenAction(keys, *match.Arrived) +
           at + u'.';
}

// The inputs a line matches, by name: the first, and those that send the
// same.
QString MatchedNames(const TSwitchMatch& match) {
    QString named = InputCaption(match.Inputs.front());
    if (match.Inputs.size() > 1) {
        QStringList others;
        for (qsizetype i = 1; i < match.Inputs.size(); ++i)
            others.append(InputCaption(match.Inputs[i]));
        named += QStringLiteral(" (the same as ") + others.join(QStringLiteral(", ")) + u')';
    }
    return named;
}

} // namespace

QStringList MatchSentences(const TKeyService& keys, const TSwitchMatch& match, bool unsaved) {
    QStringList sentences(match.Inputs.isEmpty() ? QStringLiteral("Matches no input.")
                                                 : MatchedNames(match));
    return sentences + MatchDetails(keys, match, unsaved);
}

QString SpokenLine(const TKeyService& keys, const TSwitchLine& line, const TSwitchMatch& match) {
    // The result first, then as much of the line as fits in a breath: the
    // name and the start of what arrived are heard before anything else.
    QString said =
        match.Inputs.isEmpty() ? QStringLiteral("Matches no input") : MatchedNames(match);
    said += QStringLiteral(": ");
    const qsizetype room = SpokenResultLength - 18; // what "and 1,234 more" takes
    qsizetype actions = 0, told = 0, items = 0;
    bool full = false;
    for (const TLinePart& part : LineParts(keys, line)) {
        const bool action = part.Note.isEmpty();
        QStringList words(part.Note);
        if (action) {
            words.clear();
            for (const TSpokenItem& item : part.Notation.Spoken)
                words.append(item.Words);
        }
        for (const QString& word : std::as_const(words)) {
            actions += action ? 1 : 0;
            full = full || said.size() + word.size() + 2 > room;
            if (full)
                continue;
            if (items++ > 0)
                said += QStringLiteral(", ");
            said += word;
            told += action ? 1 : 0;
        }
    }
    if (actions > told)
        said += QStringLiteral(", and ") + HowManyMore(actions - told);
    return said + u'.' + SpokenClosest(keys, match);
}

QString SpokenNotesOnce(const TSwitchMatch& match, bool unsaved, TSpokenNotes& told) {
    QString notes;
    if (match.Inputs.isEmpty() && !std::exchange(told.NoMatch, true))
        notes += u' ' + PlayModeHint;
    if (unsaved && !std::exchange(told.Unsaved, true))
        notes += u' ' + UnsavedNote;
    return notes;
}
