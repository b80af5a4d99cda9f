#include "app/announcements.h"

#include <QAccessible>
#include <QEvent>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace {

// The notices said last, taken in turn: a reader still reading one finds
// its words there while the next ones are said.
class TAnnouncements : public QWidget {
public:
    static constexpr int Kept = 16;

    explicit TAnnouncements(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("Announcements"));
        window->installEventFilter(this);
        Place(this);
        // Between the notices and a dialog: a reader that finds a notice in
        // a dialog says the whole dialog before it.
        Pane = new QWidget(this);
        Pane->setObjectName(QStringLiteral("AnnouncementPane"));
        Place(Pane);
        for (int i = 0; i < Kept; ++i) {
            auto* notice = new QWidget(Pane);
            notice->setObjectName(QStringLiteral("Announcement"));
            Place(notice);
            notice->hide();
        }
        show();
    }

    void Say(const QString& words) {
        // A reader listens to the active window only: words said as a
        // dialog closes wait for the window to be active again.
        if (!window()->isActiveWindow()) {
            Held.append(words);
            return;
        }
        auto* notice = static_cast<QWidget*>(Pane->children().at(Next));
        Next = (Next + 1) % Kept;
        notice->hide();
        notice->setAccessibleName(words);
        notice->show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window())
            return false;
        if (event->type() == QEvent::WindowActivate) {
            for (const QString& words : std::exchange(Held, {}))
                Say(words);
        } else if (event->type() == QEvent::Hide) {
            // Gone with the window: shown again, it would say them all anew.
            Held.clear();
            for (QObject* notice : Pane->children())
                static_cast<QWidget*>(notice)->hide();
        }
        return false;
    }

private:
    // Draws nothing, takes no click and no key.
    static void Place(QWidget* widget) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget->setFocusPolicy(Qt::NoFocus);
        widget->setGeometry(0, 0, 1, 1);
    }

    QWidget* Pane = nullptr;
    int Next = 0;
    QStringList Held;
};

} // namespace

void Announce(QWidget* over, const QString& words) {
    // Nobody to hear it: no widget shown and hidden at every key.
    if (!QAccessible::isActive() || words.isEmpty())
        return;
    QWidget* window = over->window();
    auto* said = static_cast<TAnnouncements*>(
        window->findChild<QWidget*>(QStringLiteral("Announcements"), Qt::FindDirectChildrenOnly));
    if (!said)
        said = new TAnnouncements(window);
    said->Say(words);
}

void TellWordsChanged(TMacroBox* box, int from, int to,
                      std::span<const TMacroBox::TReadAction> removed, bool beforeKept) {
    // Nobody to hear it: no words put together for nothing.
    if (!QAccessible::isActive())
        return;
    QAccessibleTextInterface* words = QAccessible::queryAccessibleInterface(box)->textInterface();
    QStringList said;
    for (const TMacroBox::TReadAction& action : removed)
        said.append(action.Words);
    // With the parting that went along: the one before, or at the start the
    // one after.
    QString gone = said.join(QStringLiteral(", "));
    if (!gone.isEmpty() && from > 0)
        gone.prepend(QStringLiteral(", "));
    else if (!gone.isEmpty() && beforeKept)
        gone.append(QStringLiteral(", "));
    const QString added = words->text(from, to);
    if (gone.isEmpty() && added.isEmpty())
        return;
    if (gone.isEmpty()) {
        QAccessibleTextInsertEvent event(box, from, added);
        QAccessible::updateAccessibility(&event);
    } else if (added.isEmpty()) {
        QAccessibleTextRemoveEvent event(box, from, gone);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(box, from, gone, added);
        QAccessible::updateAccessibility(&event);
    }
}
