#include "session/u_edit_display.h"

#include "keys/u_spoken_words.h"
#include "session/u_edit_session.h"

TEditDisplay::TEditDisplay(const TKeyService& keys, TEditSession& session, QObject* parent)
    : QObject(parent), Keys(keys), Session(session) {
    connect(&session, &TEditSession::ListChanged, this, &TEditDisplay::Redraw);
    connect(&session, &TEditSession::EntryAdded, this, &TEditDisplay::Append);
    connect(&session, &TEditSession::StateChanged, this, [this] {
        if (Session.Editing())
            return;
        Built = {};
        Built.Words = Words;
        emit Emptied();
    });
}

void TEditDisplay::Redraw() {
    TKeyService::TDisplayBuilder next;
    next.Words = Words;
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
