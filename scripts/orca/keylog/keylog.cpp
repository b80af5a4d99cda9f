// keylog.so: LD_PRELOAD instrumentation for any Qt 6 Widgets program (no code
// of the program is changed). Logs every KeyPress / KeyRelease /
// ShortcutOverride seen by two application-wide event filters:
//   F (front): re-installed every 200 ms, so it runs before every other
//              application event filter (Qt calls the last installed first):
//              it sees what the X11 side delivers and what Qt's AT-SPI bridge
//              re-posts, before anyone may eat it;
//   B (back):  installed when QCoreApplication is built, before the program's
//              and the bridge's filters: it sees what nobody ate.
// Also W: a window (QMenu/QDialog...) shown. Log file: $KEYLOG_FILE (default stderr).
// Exports klog(fmt, ...) (e.g. for gdb dprintf-style call; tried here, gdb
// attached to Quillex hung or crashed the run, so not used by chord-probe).
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

static FILE* out = nullptr;

static double now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

extern "C" __attribute__((visibility("default"))) int klog(const char* fmt, ...) {
    if (!out)
        return 0;
    fprintf(out, "%.3f ", now_ms());
    va_list ap;
    va_start(ap, fmt);
    int n = vfprintf(out, fmt, ap);
    va_end(ap);
    fflush(out);
    return n;
}

static const char* kind(QEvent::Type t) {
    switch (t) {
    case QEvent::KeyPress: return "press  ";
    case QEvent::KeyRelease: return "release";
    case QEvent::ShortcutOverride: return "override";
    default: return "?";
    }
}

static QString keyName(int key) {
    switch (key) {
    case Qt::Key_Control: return QStringLiteral("Control");
    case Qt::Key_Alt: return QStringLiteral("Alt");
    case Qt::Key_Shift: return QStringLiteral("Shift");
    case Qt::Key_Meta: return QStringLiteral("Meta");
    default: return QKeySequence(key).toString();
    }
}

static QString mods(Qt::KeyboardModifiers m) {
    QString s;
    if (m & Qt::ControlModifier)
        s += u'C';
    if (m & Qt::AltModifier)
        s += u'A';
    if (m & Qt::ShiftModifier)
        s += u'S';
    if (m & Qt::MetaModifier)
        s += u'M';
    return s.isEmpty() ? QStringLiteral("-") : s;
}

class TKeyLog : public QObject {
public:
    explicit TKeyLog(char tag) : Tag(tag) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && Tag == 'F') {
            klog("%c show    %s %s\n", Tag, watched->metaObject()->className(),
                 qPrintable(watched->objectName()));
            return false;
        }
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return false;
        // one line per delivery: a key goes up the parents, log only the
        // first widget (the target) of each event object
        if (event == Last && watched != LastTarget) {
            for (QObject* o = LastTarget ? LastTarget->parent() : nullptr; o; o = o->parent())
                if (o == watched)
                    return false; // the same event going up to a parent
        }
        Last = event;
        LastTarget = watched;
        auto* k = static_cast<QKeyEvent*>(event);
        klog("%c %s %-8s spont=%d xtime=%llu mods=%-3s scan=%u vk=%u rep=%d to=%s:%s\n", Tag,
             kind(t), qPrintable(keyName(k->key())), event->spontaneous() ? 1 : 0,
             (unsigned long long)k->timestamp(), qPrintable(mods(k->modifiers())),
             k->nativeScanCode(), k->nativeVirtualKey(), k->isAutoRepeat() ? 1 : 0,
             watched->metaObject()->className(), qPrintable(watched->objectName()));
        return false;
    }

private:
    char Tag;
    QEvent* Last = nullptr;
    QPointer<QObject> LastTarget;
};

static void start() {
    const char* path = getenv("KEYLOG_FILE");
    out = path ? fopen(path, "a") : stderr;
    auto* back = new TKeyLog('B');
    qApp->installEventFilter(back);
    auto* front = new TKeyLog('F');
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [front] {
        qApp->removeEventFilter(front);
        qApp->installEventFilter(front);
    });
    timer->start(200);
    timespec rt;
    clock_gettime(CLOCK_REALTIME, &rt);
    klog("keylog: started realtime=%.3f\n", rt.tv_sec * 1000.0 + rt.tv_nsec / 1e6);
}
Q_COREAPP_STARTUP_FUNCTION(start)
