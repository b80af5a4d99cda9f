#include "app/switch_pad.h"
#include "app/u_form_keypress.h"

#include "keyboard.h"
#include "test_drive.h"
#include "window_parts.h"

#include <QApplication>
#include <QBackingStore>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// The main window on a screen smaller than it was designed for (run with a
// small or scaled virtual screen): it fits the screen's free area, and its
// content scrolls so that every control can be reached.
class TestSmallScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowFitsTheFreeArea();
    void everyControlReachable();
    void editAtTheBottomAndExpand();
    void tabScrollsToTheFocus();
    void boxesDrawnWhole();
    void switchPadFits();
    void specialActionsMenuFits();

private:
    QScrollArea* Scroll() const { return WindowParts::Part<QScrollArea>(Window, "scrollContent"); }

    TTestDrive* Drive = nullptr;
    std::unique_ptr<TFormKeyPress> Window;
};

void TestSmallScreen::init() {
    Drive = new TTestDrive;
    QByteArray longMacro = "{jack4}>";
    for (int i = 0; i < 200; ++i)
        longMacro += "{f1}{a}";
    Drive->WritePedals("[lpedal]>[escape]\n" + longMacro + '\n');
    Window = Drive->OpenWindow();
    QVERIFY(Window);
}

void TestSmallScreen::cleanup() {
    Window.reset();
    delete Drive;
}

void TestSmallScreen::windowFitsTheFreeArea() {
    const QRect free = Window->screen()->availableGeometry();
    QVERIFY2(free.width() < 1106 || free.height() < 675,
             "this test wants a screen smaller than the window's design");
    QCOMPARE(Window->size(), WindowSizeForScreen(free.size()));
    QVERIFY(free.contains(Window->frameGeometry()));
    // The content keeps its design; what does not fit scrolls.
    QWidget* content = Scroll()->widget();
    QCOMPARE(content->size(), QSize(1106, 675));
    const QSize viewport = Scroll()->viewport()->size();
    QCOMPARE(Scroll()->horizontalScrollBar()->maximum(), qMax(0, 1106 - viewport.width()));
    QCOMPARE(Scroll()->verticalScrollBar()->maximum(), qMax(0, 675 - viewport.height()));
}

// Scrolled to, a control shows whole where it fits the window, and each of
// its corners where it does not.
void TestSmallScreen::everyControlReachable() {
    QScrollArea* scroll = Scroll();
    QWidget* content = scroll->widget();
    const QRect viewport = scroll->viewport()->rect();
    const auto shows = [&](const QWidget* control, QRect part) {
        const QRect inContent(control->mapTo(content, part.topLeft()), part.size());
        // Qt counts the margin from the point to one past the edge.
        scroll->ensureVisible(inContent.center().x(), inContent.center().y(), part.width() / 2 + 1,
                              part.height() / 2 + 1);
        return viewport.contains(
            QRect(control->mapTo(scroll->viewport(), part.topLeft()), part.size()));
    };
    QStringList unreachable;
    int checked = 0;
    for (QWidget* control : content->findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || !control->isVisibleTo(Window.get()) ||
            control->objectName().startsWith(u"pnl") || control->objectName().startsWith(u"qt_"))
            continue;
        const QRect whole = control->rect();
        const bool reached =
            whole.width() <= viewport.width() && whole.height() <= viewport.height()
                ? shows(control, whole)
                : shows(control, QRect(whole.topLeft(), QSize(1, 1))) &&
                      shows(control, QRect(whole.bottomRight(), QSize(1, 1)));
        if (!reached)
            unreachable.append(control->objectName());
        ++checked;
    }
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(u' ')));
    QVERIFY(checked > 40);
}

// The bottom rows, reached by scrolling: one edited, one's box expanded to
// the bottom of the content.
void TestSmallScreen::editAtTheBottomAndExpand() {
    TKeyboard keys(Window.get());
    Scroll()->ensureWidgetVisible(Configure(Window, 6));
    QTest::mouseClick(Configure(Window, 6), Qt::LeftButton);
    QVERIFY(Window->Session().Editing());
    keys.Tap(Qt::Key_F2);
    Scroll()->ensureWidgetVisible(Button(Window, "bDone"));
    QTest::mouseClick(Button(Window, "bDone"), Qt::LeftButton);
    QCOMPARE(Memo(Window, 6)->toPlainText(), QStringLiteral("[F2]"));
    QVERIFY(Marker(Window, 6)->isVisible());

    TMacroBox* box = Memo(Window, 7);
    Scroll()->ensureWidgetVisible(More(Window, 7));
    QTest::mouseClick(More(Window, 7), Qt::LeftButton);
    QVERIFY(box->IsExpanded());
    QCOMPARE(box->y() + box->height(), box->parentWidget()->height() - 4);
    Scroll()->ensureWidgetVisible(box, 0, 0);
    QCOMPARE(box->mapTo(Scroll()->viewport(), QPoint(0, 0)).y() >= 0, true);
}

// A keyboard user sees each control that Tab brings the focus to.
void TestSmallScreen::tabScrollsToTheFocus() {
    QScrollArea* scroll = Scroll();
    const QRect viewport = scroll->viewport()->rect();
    Button(Window, "bOpenFile")->setFocus();
    QSet<QWidget*> visited;
    QStringList hidden;
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        visited.insert(focus);
        const QRect shown(focus->mapTo(scroll->viewport(), QPoint(0, 0)),
                          focus->size().boundedTo(viewport.size()));
        if (scroll->widget()->isAncestorOf(focus) && !viewport.contains(shown))
            hidden.append(focus->objectName());
    }
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u' ')));
    QVERIFY(visited.size() > 5);
}

// At a scale that puts a box's edge between two screen pixels, its border is
// still drawn on each side that is in view, and nothing drawn later covers it.
void TestSmallScreen::boxesDrawnWhole() {
    QScrollArea* scroll = Scroll();
    QStringList cut;
    for (int input = 1; input <= 7; ++input) {
        TMacroBox* box = Memo(Window, input);
        // Its rect, not its caret, which is what ensureWidgetVisible goes by.
        const QPoint centre = box->mapTo(scroll->widget(), box->rect().center());
        scroll->ensureVisible(centre.x(), centre.y(), box->width() / 2 + 10,
                              box->height() / 2 + 10);
        Window->repaint();
        const auto* store = dynamic_cast<const QImage*>(Window->backingStore()->paintDevice());
        QVERIFY(store);
        const QImage screen = store->convertToFormat(QImage::Format_RGB32);
        const qreal ratio = store->devicePixelRatio();
        const QRect logical(box->mapTo(Window.get(), QPoint()), box->size());
        const QRect inView = logical & QRect(scroll->viewport()->mapTo(Window.get(), QPoint()),
                                             scroll->viewport()->size());
        const QRectF device(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio);
        const QRectF shown(QPointF(inView.topLeft()) * ratio, QSizeF(inView.size()) * ratio);
        const QColor border = box->palette().color(QPalette::WindowText);
        // The outermost screen pixel of the box on a side, or the one inside it.
        const auto drawn = [&](QPoint at, QPoint inward) {
            return screen.pixelColor(at) == border || screen.pixelColor(at + inward) == border;
        };
        const int left = qCeil(device.left() - 0.5), right = qFloor(device.right() - 0.5);
        const int top = qCeil(device.top() - 0.5), bottom = qFloor(device.bottom() - 0.5);
        const QPoint middle = shown.center().toPoint();
        QStringList sides;
        QVERIFY2(inView.top() == logical.top() && inView.bottom() == logical.bottom(),
                 qPrintable(box->objectName()));
        if (!drawn({middle.x(), top}, {0, 1}))
            sides.append(QStringLiteral("top"));
        if (!drawn({middle.x(), bottom}, {0, -1}))
            sides.append(QStringLiteral("bottom"));
        if (inView.left() == logical.left() && !drawn({left, middle.y()}, {1, 0}))
            sides.append(QStringLiteral("left"));
        if (inView.right() == logical.right() && !drawn({right, middle.y()}, {-1, 0}))
            sides.append(QStringLiteral("right"));
        if (!sides.isEmpty())
            cut.append(box->objectName() + u':' + sides.join(u','));
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u' ')));
}

// The switch tester too fits the free area, its lines with room to read.
void TestSmallScreen::switchPadFits() {
    Action(Window, "miTestSwitch")->trigger();
    auto* pad = Window->findChild<TSwitchPad*>();
    QVERIFY(pad);
    QVERIFY(QTest::qWaitForWindowExposed(pad));
    const QRect free = pad->screen()->availableGeometry();
    QVERIFY2(free.contains(pad->frameGeometry()), qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                                                 .arg(pad->frameGeometry().width())
                                                                 .arg(pad->frameGeometry().height())
                                                                 .arg(free.width())
                                                                 .arg(free.height())));
    QVERIFY(WindowParts::Part<QWidget>(pad, "memoPadLines")->height() >= 80);
    QVERIFY(Button(pad, "bPadClose")->isVisible());
}

// The special-actions menu, taller than such a screen, stays on it and
// scrolls: a row found at its end is scrolled into view.
void TestSmallScreen::specialActionsMenuFits() {
    WindowParts::Part<QPushButton>(Window, "bLeft")->click();
    QTest::mouseClick(WindowParts::Part<QPushButton>(Window, "bSpecialAction"), Qt::LeftButton);
    auto* menu = WindowParts::Part<QMenu>(Window, "pmSpecial");
    QTRY_VERIFY(menu->isVisible());
    const QRect free = Window->screen()->availableGeometry();
    const QRect shown = menu->geometry();
    QVERIFY2(shown.top() >= free.top() && shown.bottom() <= free.bottom() &&
                 shown.width() <= free.width(),
             qPrintable(QStringLiteral("%1x%2 at %3,%4")
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(shown.x())
                            .arg(shown.y())));
    QTest::keyClicks(menu, QStringLiteral("different"));
    QVERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction()->objectName(), QStringLiteral("miDifPressRel"));
    const QRect row = menu->actionGeometry(menu->activeAction());
    QVERIFY(row.top() >= 0 && row.bottom() < menu->height());
    menu->close();
}

QTEST_MAIN(TestSmallScreen)
#include "tst_small_screen.moc"
