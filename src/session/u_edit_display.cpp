#include "session/u_edit_display.h"

#include "keys/u_spoken_words.h"
#include "session/u_edit_session.h"

#include <algorithm>

TEditDisplay::TEditDisplay(const TKeyService& keys, TEditSession& session, QObject* parent)
    : QObject(parent), Keys(keys), Session(session), Built(NewBuilder()) {
    connect(&session, &TEditSession::ListChanged, this, &TEditDisplay::Redraw);
    connect(&session, &TEditSession::EntryAdded, this, &TEditDisplay::Append);
    connect(&session, &TEditSession::PointMoved, this, &TEditDisplay::PointMoved);
    connect(&session, &TEditSession::StateChanged, this, [this] {
        if (Session.Editing())
            return;
        Built = NewBuilder();
        emit Emptied();
    });
}

void TEditDisplay::Redraw() {
    TKeyService::TDisplayBuilder next = NewBuilder();
    if (const TKeyList* list = Session.List())
        Keys.ExtendDisplay(*list, next, BoxTextLength);
    const TDisplayText& now = next.Display;
    const TDisplayText& before = Built.Display;
    const bool onlyHiddenCount = now.HiddenEntries > 0 && before.HiddenEntries > 0 &&
                                 now.Text == before.Text && now.Ranges == before.Ranges;
    std::vector<TSpokenItem> was = std::move(Built.Display.Spoken);
    Built = std::move(next);
    emit Rewritten(was);
    emit Redrawn(onlyHiddenCount);
}

TKeyService::TDisplayBuilder TEditDisplay::NewBuilder() const {
    TKeyService::TDisplayBuilder builder;
    builder.Words = Words;
    // The insertion point is shown where its entry's text begins.
    builder.Starts = true;
    return builder;
}

void TEditDisplay::Append() {
    const qsizetype shown = Built.Display.Text.size();
    const size_t said = Built.Display.Spoken.size();
    if (!Keys.ExtendDisplay(*Session.List(), Built, BoxTextLength)) {
        Redraw();
        return;
    }
    emit Appended(shown);
    emit Extended(said);
}

void TEditDisplay::SetWords(bool words) {
    if (words == Words)
        return;
    Words = words;
    Built.Words = words;
    if (Session.Editing())
        Redraw();
}

QString TEditDisplay::SpokenText() const {
    const TDisplayText& display = Built.Display;
    if (display.Spoken.empty() && display.HiddenEntries == 0)
        return QStringLiteral("no action");
    QStringList words;
    for (const TSpokenItem& item : display.Spoken)
        words.append(item.Words);
    if (display.HiddenEntries > 0)
        words.append(HiddenActionsWords(display.HiddenEntries));
    return words.join(QStringLiteral(", "));
}

qsizetype TEditDisplay::PointOffset() const {
    const std::vector<qint32>& starts = Built.Display.EntryStarts;
    const size_t point = size_t(Session.Point());
    return point < starts.size() ? starts[point] : Built.Display.Text.size();
}

bool TEditDisplay::IsStop(qsizetype index) const {
    const std::vector<qint32>& starts = Built.Display.EntryStarts;
    return index <= 0 || size_t(index) >= starts.size() ||
           starts[size_t(index)] != starts[size_t(index) - 1];
}

void TEditDisplay::MovePoint(TPointMove move) {
    const TKeyList* list = Session.List();
    if (!list)
        return;
    const qsizetype count = list->Count();
    qsizetype point = Session.Point();
    switch (move) {
    case TPointMove::Start: point = 0; break;
    case TPointMove::End: point = count; break;
    case TPointMove::Left:
        do
            --point;
        while (point > 0 && !IsStop(point));
        break;
    case TPointMove::Right:
        do
            ++point;
        while (point < count && !IsStop(point));
        break;
    }
    Session.SetPoint(point);
}

QString TEditDisplay::PointWords() const {
    const std::vector<TSpokenItem>& spoken = Built.Display.Spoken;
    const qsizetype offset = PointOffset();
    // The actions shown before the point end by its offset; the first after
    // begins there.
    const auto after =
        std::find_if(spoken.begin(), spoken.end(),
                     [offset](const TSpokenItem& item) { return item.Start >= offset; });
    if (spoken.empty() && Built.Display.HiddenEntries == 0)
        return QStringLiteral("no action");
    QStringList words;
    if (after == spoken.begin())
        words.append(QStringLiteral("at the start"));
    else
        words.append(QStringLiteral("after ") + std::prev(after)->Words);
    if (after != spoken.end())
        words.append(QStringLiteral("before ") + after->Words);
    else if (Built.Display.HiddenEntries == 0)
        words.append(QStringLiteral("at the end"));
    return words.join(QStringLiteral(", "));
}
