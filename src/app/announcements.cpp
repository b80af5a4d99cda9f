#include "app/announcements.h"

#include <QAccessible>
#include <QWidget>

void Announce(QWidget* control, const QString& words) {
    control->setAccessibleDescription(words);
    // Qt's bridge passes a changed description on without its text, and a
    // screen reader cannot say it; a notification appearing it says.
    AnnounceOver(control->window(), words);
}

void AnnounceOver(QWidget* window, const QString& words) {
    // Nobody to hear it: no widget shown and hidden at every key.
    if (!QAccessible::isActive())
        return;
    auto* notice =
        window->findChild<QWidget*>(QStringLiteral("Announcement"), Qt::FindDirectChildrenOnly);
    if (!notice) {
        notice = new QWidget(window);
        notice->setObjectName(QStringLiteral("Announcement"));
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->setFocusPolicy(Qt::NoFocus);
        notice->setGeometry(0, 0, 1, 1); // draws nothing
    }
    notice->hide();
    notice->setAccessibleName(words);
    notice->show();
}

void TellWordsChanged(TMacroBox* box, int from, std::span<const TMacroBox::TReadAction> removed) {
    // Nobody to hear it: no words put together for nothing.
    if (!QAccessible::isActive())
        return;
    QAccessibleTextInterface* words = QAccessible::queryAccessibleInterface(box)->textInterface();
    QStringList said;
    for (const TMacroBox::TReadAction& action : removed)
        said.append(action.Words);
    QString gone = said.join(QStringLiteral(", "));
    if (from > 0 && !gone.isEmpty())
        gone.prepend(QStringLiteral(", "));
    const QString added = words->text(from, words->characterCount());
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
