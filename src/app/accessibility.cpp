#include "app/accessibility.h"

#include "app/accessible_button.h"
#include "app/accessible_macro_box.h"
#include "app/macro_box.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QPushButton>

#include <utility>

namespace {

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("TMacroBox"))
        return NewAccessibleMacroBox(static_cast<TMacroBox*>(object));
    if (className == QLatin1String("QPushButton"))
        return NewAccessibleButton(static_cast<QPushButton*>(object));
    // A line drawn to divide, not a window.
    if (className == QLatin1String("QFrame")) {
        auto* line = static_cast<QFrame*>(object);
        const bool divides =
            line->frameShape() == QFrame::VLine || line->frameShape() == QFrame::HLine;
        return divides ? new QAccessibleWidget(line, QAccessible::Separator) : nullptr;
    }
    // A main window of plain widgets: a frame, as a screen reader expects a
    // top-level window to be.
    if (className == QLatin1String("QWidget")) {
        auto* widget = static_cast<QWidget*>(object);
        if (widget->objectName() == QLatin1String("Announcement"))
            return new QAccessibleWidget(widget, QAccessible::Notification);
        // What holds the notices: a reader speaks a notice in a status bar
        // without calling it one.
        if (widget->objectName() == QLatin1String("Announcements"))
            return new QAccessibleWidget(widget, QAccessible::StatusBar);
        // A window of its own to a reader, which then says no window around
        // a notice.
        if (widget->objectName() == QLatin1String("AnnouncementPane"))
            return new QAccessibleWidget(widget, QAccessible::Window);
        return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
    }
    return nullptr;
}

class TListenerWatch : public QObject, public QAccessible::ActivationObserver {
public:
    TListenerWatch(QObject* owner, std::function<void()> changed)
        : QObject(owner), Changed(std::move(changed)) {
        QAccessible::installActivationObserver(this);
    }
    ~TListenerWatch() override { QAccessible::removeActivationObserver(this); }
    void accessibilityActiveChanged(bool) override { Changed(); }

private:
    std::function<void()> Changed;
};

} // namespace

void InstallAccessibleInterfaces() {
    QAccessible::installFactory(Factory);
}

void WhenListenersChange(QObject* owner, std::function<void()> changed) {
    new TListenerWatch(owner, std::move(changed));
}
