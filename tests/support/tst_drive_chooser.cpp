/*
 * Checks the dialog that asks which drive is the pedal's: what its list shows and what it returns
 * for Return and Escape. The dialog blocks its caller, so the keys are pressed from a timer
 * callback that runs inside the dialog's event loop.
 */
#include "support/drive_chooser.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

class TestDriveChooser : public QObject {
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
};

void TestDriveChooser::choose_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("chosen");
    QTest::addRow("first, as offered") << 0 << Qt::Key_Return << "/media/a/TD3/";
    QTest::addRow("second") << 1 << Qt::Key_Return << "/media/b/";
    QTest::addRow("cancelled") << 1 << Qt::Key_Escape << "";
}

void TestDriveChooser::choose() {
    QFETCH(int, row);
    QFETCH(Qt::Key, key);
    QFETCH(QString, chosen);
    QStringList shown;
    // Set up before the call that blocks. The references stay valid because the callback runs
    // while this function waits in that call.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstDrives"));
        QVERIFY(list);
        for (int i = 0; i < list->count(); ++i)
            shown.append(list->item(i)->text());
        // The first row is current from the start, so row 0 needs no key press.
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, key);
    });
    const std::optional<QString> result =
        ChoosePedalDrive({{QStringLiteral("/media/a/TD3/"), QStringLiteral("TD3")},
                          {QStringLiteral("/media/b/"), QString()}});
    // A cancelled dialog is compared as an empty string.
    QCOMPARE(result.value_or(QString()), chosen);
    // Each drive named by its label and its path, or its path alone.
    QCOMPARE(shown,
             (QStringList{QStringLiteral("TD3 (/media/a/TD3/)"), QStringLiteral("/media/b/")}));
}

QTEST_MAIN(TestDriveChooser)
#include "tst_drive_chooser.moc"
