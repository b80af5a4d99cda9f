#pragma once

#include "keys/u_key_service.h"

#include <QObject>

#include <vector>

class TEditSession;

// Where the insertion point of an edit goes: past one action shown, to the
// left or to the right, or to the start or the end of the list.
enum class TPointMove { Left, Right, Start, End };

// What the editing box shows of the edit in progress: the display text of
// the edited list, built key by key as keys are added at its end, and
// afresh when the list changes otherwise. What is said of a change comes
// with it: a key added is shown and then said; a list rewritten (a key
// removed, a mode's clearing) is said and then shown, so that the box's own
// text events follow the words.
class TEditDisplay : public QObject {
    Q_OBJECT
public:
    TEditDisplay(const TKeyService& keys, TEditSession& session, QObject* parent = nullptr);

    const TDisplayText& Display() const { return Built.Display; }
    // Builds it again: the keys are shown otherwise (another layout).
    void Redraw();
    // Whether what is said of each action is built: only when someone
    // listens (a screen reader).
    void SetWords(bool words);
    // The whole recording in words; "no action" when there is none.
    QString SpokenText() const;

    // Where the edit's insertion point shows in the display text: before the
    // action its entry is part of, or at the end.
    qsizetype PointOffset() const;
    // Moves the insertion point past the actions as they are shown: a double
    // click is one step, not three.
    void MovePoint(TPointMove move);
    // Where the insertion point is, in words: "after a, before F5 key".
    QString PointWords() const;

signals:
    // Views: show the display afresh; or, past what a box shows, only the
    // count of actions not shown changed.
    void Redrawn(bool onlyHiddenCount);
    // Views: the text from shownFrom on was added at the end.
    void Appended(qsizetype shownFrom);
    // The edit ended: nothing is shown.
    void Emptied();
    // For what is said: before a redraw, what it read before; after an
    // append, from which of its actions on it reads anew.
    void Rewritten(const std::vector<TSpokenItem>& was);
    void Extended(size_t saidFrom);
    // The insertion point moved with the list as it was.
    void PointMoved();

private:
    // An empty display, built as this one is.
    TKeyService::TDisplayBuilder NewBuilder() const;
    void Append();
    // Whether the point may stop before entry index (between two actions).
    bool IsStop(qsizetype index) const;

    const TKeyService& Keys;
    TEditSession& Session;
    bool Words = true; // before Built, which is made with it
    TKeyService::TDisplayBuilder Built;
};
