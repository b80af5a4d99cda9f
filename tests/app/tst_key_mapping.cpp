#include "app/key_mapping.h"

#include <QKeyEvent>
#include <QTest>

// Key events of the running platform; the codes themselves are the keys'.
class TestKeyMapping : public QObject {
    Q_OBJECT
private slots:
    void syntheticEventsUseTheQtKey();
};

// Covers the overload that takes an event and finds the platform itself. The first check is a
// precondition: on a platform other than offscreen it fails before the event is tried.
void TestKeyMapping::syntheticEventsUseTheQtKey() {
    // The offscreen platform reports no native codes, as test events carry none.
    QCOMPARE(CurrentKeyPlatform(), TKeyPlatform::None);
    // Shift and "@" go back to the US key 2, so the expected code is 50.
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_At, Qt::ShiftModifier, QStringLiteral("@"));
    QCOMPARE(int(VirtualKeyCode(event)), 50);
}

// The moc output is included below the class because Q_OBJECT is used in a .cpp file and the
// generated code needs the full declaration.
QTEST_MAIN(TestKeyMapping)
#include "tst_key_mapping.moc"
