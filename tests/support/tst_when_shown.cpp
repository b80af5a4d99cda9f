#include "support/when_shown.h"

#include <QPaintEvent>
#include <QTest>

namespace {

class TCountedPaints : public QWidget {
public:
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

} // namespace

class TestWhenShown : public QObject {
    Q_OBJECT
private slots:
    void runsOnceAfterTheFirstPaint();
};

// Not at once: after the window was painted, and never again when it is
// shown anew.
void TestWhenShown::runsOnceAfterTheFirstPaint() {
    TCountedPaints window;
    window.resize(200, 100);
    window.show();
    int runs = 0;
    int paintsWhenRun = -1;
    RunWhenShown(window, [&] {
        ++runs;
        paintsWhenRun = window.Paints;
    });
    QCOMPARE(runs, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
    QVERIFY(paintsWhenRun >= 1);

    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

QTEST_MAIN(TestWhenShown)
#include "tst_when_shown.moc"
