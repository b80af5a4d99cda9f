#pragma once

#include "keys/u_key_service.h"

#include <QObject>

#include <vector>

class TEditSession;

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

private:
    void Append();

    const TKeyService& Keys;
    TEditSession& Session;
    TKeyService::TDisplayBuilder Built;
    bool Words = true;
};
