#include "support/layout_chooser.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

const QList<TLayoutChoice> Layouts{
    {QString(), QStringLiteral("The computer's (German)")},
    {QStringLiteral("us"), QStringLiteral("English (US)")},
    {QStringLiteral("de"), QStringLiteral("German")},
    {QStringLiteral("de(nodeadkeys)"), QStringLiteral("German (no dead keys)")},
    {QStringLiteral("fr"), QStringLiteral("French")},
    {QStringLiteral("fr(afnor)"), QStringLiteral("French (AZERTY, AFNOR)")},
};

} // namespace

class TestLayoutChooser : public QObject {
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
};

void TestLayoutChooser::choose_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<Qt::Key>>("keys"); // then, in the search field
    QTest::addColumn<QStringList>("shown");   // the rows left, current first
    QTest::addColumn<QString>("chosen");      // "-": cancelled

    const QList<Qt::Key> enter{Qt::Key_Return};
    QTest::addRow("as it is: the computer's")
        << ""
        << "" << enter << QStringList{"The computer's (German)"} << "";
    QTest::addRow("the current one is chosen at first")
        << "fr"
        << "" << enter << QStringList{"French \u2014 fr"} << "fr";
    QTest::addRow("typed: the first that matches")
        << ""
        << "fre" << enter
        << QStringList{"French \u2014 fr", "French (AZERTY, AFNOR) \u2014 fr(afnor)"} << "fr";
    QTest::addRow("every word, in any order, by name too")
        << ""
        << "no german" << enter << QStringList{"German (no dead keys) \u2014 de(nodeadkeys)"}
        << "de(nodeadkeys)";
    QTest::addRow("down the rows left")
        << ""
        << "french" << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Return}
        << QStringList{"French (AZERTY, AFNOR) \u2014 fr(afnor)", "French \u2014 fr"}
        << "fr(afnor)";
    QTest::addRow("nothing matches") << "de"
                                     << "klingon" << enter << QStringList{} << "-";
    QTest::addRow("escape") << "de"
                            << "fr" << QList<Qt::Key>{Qt::Key_Escape}
                            << QStringList{"French \u2014 fr",
                                           "French (AZERTY, AFNOR) \u2014 fr(afnor)"}
                            << "-";
}

// Typed as a person types: into the search field, which has the focus.
void TestLayoutChooser::choose() {
    QFETCH(QString, current);
    QFETCH(QString, typed);
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(QStringList, shown);
    QFETCH(QString, chosen);
    QStringList left;
    bool searchFocused = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* search =
            dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("edtLayoutSearch")) : nullptr;
        auto* list =
            dialog ? dialog->findChild<QListWidget*>(QStringLiteral("lstLayouts")) : nullptr;
        if (!search || !list) {
            if (dialog)
                dialog->close();
            return;
        }
        searchFocused = dialog->focusWidget() == search;
        QTest::keyClicks(search, typed);
        for (int i = 0; i < keys.size() - 1; ++i)
            QTest::keyClick(search, keys[i]);
        if (list->currentItem())
            left.append(list->currentItem()->text());
        for (int row = 0; row < list->count(); ++row) {
            if (!list->item(row)->isHidden() && list->item(row) != list->currentItem())
                left.append(list->item(row)->text());
        }
        if (typed.isEmpty())
            left = left.mid(0, 1); // all rows are there: the current one tells
        QTest::keyClick(search, keys.last());
    });
    const std::optional<QString> result = ChooseKeyboardLayout(Layouts, current);
    QVERIFY(searchFocused);
    QCOMPARE(left, shown);
    QCOMPARE(result.value_or(QStringLiteral("-")), chosen);
}

QTEST_MAIN(TestLayoutChooser)
#include "tst_layout_chooser.moc"
