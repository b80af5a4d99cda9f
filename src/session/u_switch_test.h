#pragma once

#include "config/u_configuration.h"
#include "config/u_const.h"
#include "keys/u_key_service.h"
#include "session/u_edit_session.h"

#include <QList>
#include <QString>

#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// What the switch sent for one press: its actions as typing them in macro
// mode would make them, and when each arrived.
struct TSwitchLine {
    // When an action's key went down and, for one held, came up (in ms).
    struct TTimes {
        quint64 Down = 0;
        std::optional<quint64> Up; // none while it is held
    };
    TKeyList Actions;          // a macro list
    std::vector<TTimes> Times; // one per action
    bool Closed = false;       // the press is over: nothing more joins this line
    quint64 Number = 0;        // counts the lines from 1
};

// The events that arrive from the switch, turned into lines: one for each
// press. A line ends when nothing arrives for a second with no key down, or
// when the keys of a hold all came up. Times are in milliseconds on a clock
// that only goes forward (the platform's event time).
class TSwitchTest : public TKeyTarget {
public:
    // Nothing arriving for this long with no key down ends a press.
    static constexpr quint64 PressEndsAfter = 1000;
    // A key down longer than this was held, not typed.
    static constexpr quint64 HeldAfter = 300;
    // No more lines are kept than this, the oldest going first.
    static constexpr qsizetype KeptLines = 50;

    explicit TSwitchTest(const TKeyService& keys);

    enum class TChange {
        None,    // nothing to show
        Changed, // the last line changed (or began)
        Ended,   // the last line ended: it is whole
    };
    // A key or a mouse button (by its action code, lmouse ...) went down or
    // up. A press can end the line before it (a second passed) and begin one.
    TChange Down(quint16 code, quint64 time, bool autoRepeat = false);
    TChange Up(quint16 code, quint64 time, bool autoRepeat = false);
    // The same, as a route's target: the change is kept for TakeChange.
    bool KeyDown(quint16 code, quint64 time, bool autoRepeat) override;
    bool KeyUp(quint16 code, quint64 time, bool autoRepeat) override;
    const TModifiers& Modifiers() const override { return Session.Modifiers(); }
    bool Listening() const override { return true; }
    // The greatest change since the last call.
    TChange TakeChange() { return std::exchange(Change, TChange::None); }
    // Nothing arrived for PressEndsAfter, or for HoldEndsAfter when
    // HoldEnded: the last line ends unless a key is still down.
    TChange Idle();
    // The keys of a hold all came up: the press is over once no repeat of
    // the last key comes at the moment it came up.
    bool HoldEnded() const { return HoldEndedNow; }
    static constexpr quint64 HoldEndsAfter = 100;
    // The window lost the keys: what is held will not come up here.
    TChange Lost();

    const std::deque<TSwitchLine>& Lines() const { return Kept; }
    // Escape pressed twice in a row, on its own, the second no more than a
    // second after the first: a person asking to leave, which one Escape
    // from the switch is not.
    bool EscapeTwice() const { return EscapeCount >= 2; }
    // The first of them: the next may close.
    bool EscapeOnce() const { return EscapeCount == 1; }

private:
    bool LineOpen() const { return !Kept.empty() && !Kept.back().Closed; }
    void EndStaleLine(quint64 time);
    void BeginLine();
    // The times follow the session's list: entries it added get these.
    void FollowList(quint64 down, std::optional<quint64> up);
    TChange EndLine();

    // The actions are typed into an input of a configuration of its own,
    // never loaded or saved, by the same rules as the window's edits.
    TConfiguration Scratch;
    TEditSession Session;
    std::deque<TSwitchLine> Kept;
    std::map<quint16, quint64> HeldSince; // keys and buttons down now
    bool LineHadHold = false;
    bool HoldEndedNow = false;
    // The last release, until the next event: a press of the same key at the
    // same moment makes it half of a repeat, and it is taken back.
    struct TReleased {
        quint16 Code = 0;
        quint64 Time = 0;
        quint64 Since = 0;
        const TSwitchLine* Line = nullptr;
        qsizetype Entry = -1; // the action that came up
    } Released;
    quint64 LastTime = 0;
    quint64 LinesBegun = 0;
    TChange Change = TChange::None;
    int EscapeCount = 0;
    quint64 EscapeTime = 0;
};

// What a line looks like: the actions in the boxes' notation, with notes
// between them ("125 ms" for a gap longer than the switch's pace, "held" for a
// key still down, "held 1840 ms" for one that came up).
struct TLinePart {
    TDisplayText Notation; // empty for a note
    QString Note;
};
std::vector<TLinePart> LineParts(const TKeyService& keys, const TSwitchLine& line);
// The parts as plain text.
QString LinePlainText(const std::vector<TLinePart>& parts);

// Which input a line matches, comparing actions and their modifiers; what
// cannot arrive as an event (delays, speeds, the press/release mark) counts
// for nothing.
struct TSwitchMatch {
    QList<TPedalInput> Inputs; // those that send just this, in input order
    // When none does: the input nearest to it, and where they part.
    TPedalInput Closest = TPedalInput::none;
    qsizetype At = -1;            // the place among the actions that can arrive
    std::optional<TKey> Expected; // what Closest sends there; none: it stops
    std::optional<TKey> Arrived;  // what arrived there; none: the line stopped
};

// The actions of a list that can arrive as events.
TKeyList ArrivingActions(const TKeyList& list);
TSwitchMatch MatchLine(const TKeyList& arrived, const TInputLists& inputs);

// What the pad says about a match, a sentence a line; unsaved: the window
// holds changes the switch does not have yet.
QStringList MatchSentences(const TKeyService& keys, const TSwitchMatch& match, bool unsaved);

// What a screen reader says for a line: the input it matches and its actions
// in words ("Jack 3: Alt+F4."), not in the notation, within the first
// SpokenResultLength characters, a long line cut short with how many more
// actions it holds; then, briefly, where it parts from the nearest input.
inline constexpr qsizetype SpokenResultLength = 80;
QString SpokenLine(const TKeyService& keys, const TSwitchLine& line, const TSwitchMatch& match);

// The notes a test says once, after the first result they fit: changes not
// saved (the switch does not have them), and, for a line that matches
// nothing, whether the switch plays what was saved. Shown after every line,
// they would be heard after every result.
struct TSpokenNotes {
    bool Unsaved = false;
    bool NoMatch = false;
};
QString SpokenNotesOnce(const TSwitchMatch& match, bool unsaved, TSpokenNotes& told);
