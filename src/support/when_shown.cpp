#include "support/when_shown.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

class TWhenShown : public QObject {
public:
    TWhenShown(QWindow* window, std::function<void()> work)
        : QObject(window), Work(std::move(work)) {
        window->installEventFilter(this);
        QTimer::singleShot(1000, this, &TWhenShown::Run);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Queued: the window paints itself on this event, after the filter.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, this, &TWhenShown::Run);
        return false;
    }

private:
    void Run() {
        if (!Work)
            return;
        // Taken first: what it asks runs event loops of its own.
        const std::function<void()> work = std::exchange(Work, nullptr);
        work();
        deleteLater();
    }
    std::function<void()> Work;
};

} // namespace

void RunWhenShown(QWidget& window, std::function<void()> work) {
    new TWhenShown(window.windowHandle(), std::move(work));
}
