#pragma once

// What a screen reader's bridge is given while one listens: Qt's
// accessibility switched on, and every event that Qt passes on written down
// as Linux's bridge (Qt 6's AT-SPI adaptor) takes it from the event.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <utility>

// Qt turns accessibility on only when a bridge finds a screen reader on the
// desktop's bus, and until then QAccessible::updateAccessibility gives no
// event to anyone, an update handler included (QAccessible::setActive only
// tells activation observers; isActive() asks the platform). The offscreen
// platform has the plain platform accessibility that every platform has;
// it is switched on through Qt's platform API.
class TAccessibilityEvents {
public:
    // The events of watched (all when null), and every notification shown.
    explicit TAccessibilityEvents(const QObject* watched = nullptr) {
        Watched = watched;
        Heard.clear();
        QGuiApplicationPrivate::platform_integration->accessibility()->setActive(true);
        QAccessible::installUpdateHandler(&Record);
    }
    ~TAccessibilityEvents() {
        QAccessible::installUpdateHandler(nullptr);
        QGuiApplicationPrivate::platform_integration->accessibility()->setActive(false);
    }
    TAccessibilityEvents(const TAccessibilityEvents&) = delete;
    TAccessibilityEvents& operator=(const TAccessibilityEvents&) = delete;

    // "caret 12", "insert 5 [, F5 key]", "remove 0 [a]", "update 3 [..] [..]",
    // "description [..]", "focus", "notification [..]" (one in a status bar): what the
    // bridge sends, in turn.
    static QStringList Take() { return std::exchange(Heard, {}); }

private:
    static QString Quoted(const QString& text) { return u'[' + text + u']'; }
    static void Record(QAccessibleEvent* event) {
        QAccessibleInterface* face = event->accessibleInterface();
        if (event->type() == QAccessible::ObjectShow && face &&
            face->role() == QAccessible::Notification) {
            // Orca calls one "notification" unless it is in a status bar, and
            // says first the whole dialog that holds it, unless a window
            // comes between.
            bool inStatusBar = false;
            QAccessible::Role top = QAccessible::NoRole;
            for (QAccessibleInterface* up = face->parent(); up; up = up->parent()) {
                inStatusBar = inStatusBar || up->role() == QAccessible::StatusBar;
                if (top == QAccessible::NoRole &&
                    (up->role() == QAccessible::Window || up->role() == QAccessible::Dialog))
                    top = up->role();
            }
            QString heard = QStringLiteral("notification ");
            if (!inStatusBar)
                heard += QStringLiteral("outside a status bar ");
            if (top == QAccessible::Dialog)
                heard += QStringLiteral("in a dialog ");
            Heard.append(heard + Quoted(face->text(QAccessible::Name)));
            return;
        }
        if (Watched && event->object() != Watched)
            return;
        switch (event->type()) {
        case QAccessible::TextCaretMoved:
            // The bridge asks the interface, whatever the event says.
            Heard.append(u"caret " + QString::number(face->textInterface()->cursorPosition()));
            break;
        case QAccessible::TextInserted: {
            const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
            Heard.append(u"insert " + QString::number(inserted->changePosition()) + u' ' +
                         Quoted(inserted->textInserted()));
            break;
        }
        case QAccessible::TextRemoved: {
            const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
            Heard.append(u"remove " + QString::number(removed->changePosition()) + u' ' +
                         Quoted(removed->textRemoved()));
            break;
        }
        case QAccessible::TextUpdated: {
            const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
            Heard.append(u"update " + QString::number(updated->changePosition()) + u' ' +
                         Quoted(updated->textRemoved()) + u' ' + Quoted(updated->textInserted()));
            break;
        }
        case QAccessible::DescriptionChanged:
            Heard.append(u"description " + Quoted(face->text(QAccessible::Description)));
            break;
        case QAccessible::Focus: Heard.append(QStringLiteral("focus")); break;
        default: break;
        }
    }

    static inline const QObject* Watched = nullptr;
    static inline QStringList Heard;
};
