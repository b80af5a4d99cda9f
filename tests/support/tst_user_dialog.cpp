#include "config/u_const.h"
#include "support/dialog_icons.h"
#include "support/user_dialog.h"

#include "dialog_answerer.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

using TButtonPlaces = QList<QPair<QString, int>>;

namespace {

// The dialog with the numbers of its kinds, buttons and results.
int Show(const QString& caption, const QString& message, int kind, int buttons) {
    // The casts let through numbers that may have no name in the enums, such as kind 7 or button
    // bit 16.
    return static_cast<int>(ShowUserDialog(nullptr, caption, message,
                                           static_cast<TDialogKind>(kind),
                                           TDialogButtons::fromInt(buttons)));
}

} // namespace

class TestUserDialog : public QObject {
    Q_OBJECT
private slots:
    void buttonRow_data();
    void buttonRow();
    void answers_data();
    void answers();
    void icons_data();
    void icons();
    void messageAndTitle();
    void errorBoxTellsItsFirstWords();
    void longMessageMakesTheDialogTaller();
    void eachCallBuildsAFreshWindow();
    void displayedMessage_data();
    void displayedMessage();
    void literalMessage_data();
    void literalMessage();
    void messageCanBeCopied();
};

// clang-format off
void TestUserDialog::buttonRow_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<TButtonPlaces>("places");
    // The numbers are sums of bits: 3 is Yes and No together, 4 is OK and 8 is Cancel, so 11 is
    // Yes, No and Cancel.
    QTest::addRow("none") << 0 << TButtonPlaces{};
    // The row is filled from the right. The last button sits at 381 and ends at 381 + 90 = 471, 10
    // short of the strip's width; each one before it starts 100 further left.
    QTest::addRow("OK") << 4 << TButtonPlaces{{"OK", 381}};
    QTest::addRow("Yes No") << 3 << TButtonPlaces{{"Yes", 281}, {"No", 381}};
    QTest::addRow("Yes No Cancel") << 11 << TButtonPlaces{{"Yes", 181}, {"No", 281}, {"Cancel", 381}};
    QTest::addRow("all four") << 15 << TButtonPlaces{{"Yes", 81}, {"No", 181}, {"OK", 281}, {"Cancel", 381}};
    // The sum is 52, of which just the 4 for OK has an effect.
    QTest::addRow("higher bits ignored") << (16 | 32 | 4) << TButtonPlaces{{"OK", 381}};
}
// clang-format on

void TestUserDialog::buttonRow() {
    QFETCH(int, buttons);
    QFETCH(TButtonPlaces, places);
    TButtonPlaces seen;
    QSize size;
    TDialogAnswerer answerer;
    // Runs while Show is waiting, so the captured locals are still there; the comparisons with
    // them follow after the dialog has closed.
    answerer.Then([&](QWidget* dialog) {
        size = dialog->size();
        auto* strip = dialog->findChild<QWidget*>(QStringLiteral("pnlBottom"));
        QCOMPARE(strip->geometry(), QRect(0, 104, 481, 42));
        const QList<QPushButton*> row = strip->findChildren<QPushButton*>();
        for (int i = 0; i < row.size(); ++i) {
            // The names count from 1 in the order of the row, left to right, as the rising x
            // positions in the table show.
            QCOMPARE(row[i]->objectName(), QStringLiteral("btn%1").arg(i + 1));
            QCOMPARE(row[i]->width(), 90);
            QCOMPARE(row[i]->y(), 0);
            seen.append({row[i]->text(), row[i]->x()});
        }
        dialog->close();
    });
    // Closing the window gives 2, whichever buttons the row has.
    QCOMPARE(Show(QStringLiteral("Title"), QStringLiteral("Message"), 3, buttons), 2);
    // Shows that the dialog did open and its answer was taken up.
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(seen, places);
    QCOMPARE(size, QSize(481, 146));
}

void TestUserDialog::answers_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    // The results are 1 for OK, 2 for Cancel, 6 for Yes and 7 for No.
    QTest::addRow("Yes No Cancel, Return") << 11 << "Return" << 6;
    QTest::addRow("Yes No Cancel, Escape") << 11 << "Escape" << 2;
    QTest::addRow("Yes No Cancel, No") << 11 << "No" << 7;
    // Without a Cancel button Escape answers No, while the close control still gives 2, as the row
    // for it below shows.
    QTest::addRow("Yes No, Escape") << 3 << "Escape" << 7;
    QTest::addRow("Yes No, Return") << 3 << "Return" << 6;
    QTest::addRow("Yes No, close control") << 3 << "close" << 2;
    QTest::addRow("OK, Return") << 4 << "Return" << 1;
    // There is no Cancel button here either, yet Escape gives 2 and not the result of OK.
    QTest::addRow("OK, Escape") << 4 << "Escape" << 2;
    QTest::addRow("OK Cancel, Return") << 12 << "Return" << 1;
    QTest::addRow("OK Cancel, Escape") << 12 << "Escape" << 2;
    QTest::addRow("no buttons, close control") << 0 << "close" << 2;
}

void TestUserDialog::answers() {
    QFETCH(int, buttons);
    QFETCH(QString, how);
    QFETCH(int, result);
    TDialogAnswerer answerer;
    // A word other than these three is taken as the caption of the button to press.
    if (how == QStringLiteral("Return"))
        answerer.Then(TDialogAnswerer::Key(Qt::Key_Return));
    else if (how == QStringLiteral("Escape"))
        answerer.Then(TDialogAnswerer::Key(Qt::Key_Escape));
    else if (how == QStringLiteral("close"))
        answerer.Then(TDialogAnswerer::Close());
    else
        answerer.Then(TDialogAnswerer::Press(how));
    QCOMPARE(Show(QStringLiteral("Title"), QStringLiteral("Message"), 3, buttons), result);
}

void TestUserDialog::icons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon");
    QTest::addRow("warning") << 0 << 0;
    QTest::addRow("error") << 1 << 1;
    QTest::addRow("information") << 2 << 2;
    QTest::addRow("question") << 3 << 3;
    // A kind outside 0 to 3 falls back to the question icon.
    QTest::addRow("7 is a question") << 7 << 3;
    QTest::addRow("-1 is a question") << -1 << 3;
}

void TestUserDialog::icons() {
    QFETCH(int, kind);
    QFETCH(int, icon);
    QImage shown;
    TDialogAnswerer answerer;
    answerer.Then([&](QWidget* dialog) {
        auto* image = dialog->findChild<QLabel*>(QStringLiteral("imgDialog"));
        // The picture is copied out before the close, while the label is certain to exist.
        shown = image->pixmap().toImage();
        dialog->close();
    });
    Show(QStringLiteral("Title"), QStringLiteral("Message"), kind, 4);
    QCOMPARE(shown, DialogIcon(icon).toImage());
    // The shown icon has to equal its own picture and differ from the other three. This would also
    // fail if two of the icons were the same picture.
    for (int other = 0; other < 4; ++other)
        QCOMPARE(shown == DialogIcon(other).toImage(), other == icon);
}

void TestUserDialog::messageAndTitle() {
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    // The title goes in with a single ampersand and is shown unchanged; in the message a doubled
    // one stands for one.
    Show(QStringLiteral("Different Press & Release"),
         QStringLiteral("Add \"Different Press && Release\"\nto current macro?"), 3, 4);
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Different Press & Release"));
    QCOMPARE(answerer.Seen[0].Message,
             QStringLiteral("Add \"Different Press & Release\"\nto current macro?"));
}

// Shown whole; a screen reader hears the first words, the message dialog
// after it the rest.
void TestUserDialog::errorBoxTellsItsFirstWords() {
    const QString message = QStringLiteral("Error saving file: /media/TD3/active/pedals.txt, "
                                           "No space left on device");
    QString shown;
    QString heard;
    TDialogAnswerer answerer;
    answerer.Then([&](QWidget* dialog) {
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        shown = label->text();
        heard = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    ShowErrorBox(nullptr, message);
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, ApplicationTitle());
    QCOMPARE(shown, message);
    QCOMPARE(heard, QStringLiteral("Error saving file"));
}

// A failure's path and reason may take many lines: all of them are shown,
// the buttons below them; a short message keeps the dialog's own size.
void TestUserDialog::longMessageMakesTheDialogTaller() {
    const QString reason = QStringLiteral(
        "Error saving configuration file: Error saving file: /media/someone/TD3/active/"
        "pedals.txt, every line of an input is written with its whole text, and those of rpedal "
        "would make the file larger than 64 MiB, the most a pedal configuration may hold; "
        "nothing was written");
    for (const QString& message : {QStringLiteral("Help file not found!"), reason}) {
        TFormUserDialog dialog;
        dialog.SetMessage(message);
        dialog.AddButton(TDialogButton::Ok);
        const QLabel* label = dialog.lblMessage;
        QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(message));
        QCOMPARE(dialog.pnlBottom->geometry().bottom(), dialog.height() - 1);
        QVERIFY(dialog.pnlClient->geometry().bottom() < dialog.pnlBottom->y());
        QCOMPARE(dialog.height() > 146, message == reason);
    }
}

void TestUserDialog::eachCallBuildsAFreshWindow() {
    TDialogAnswerer answerer;
    // Answers are used up in order: Cancel goes to the first dialog and gives 2, OK to the second
    // and gives 1.
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("Cancel")))
        .Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    QCOMPARE(Show(QStringLiteral("First"), QStringLiteral("One"), 0, 11), 2);
    QCOMPARE(Show(QStringLiteral("Second"), QStringLiteral("Two"), 1, 4), 1);
    QCOMPARE(answerer.Seen.size(), 2);
    QCOMPARE(answerer.Seen[0].Buttons,
             (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}));
    // No button of the first dialog may be left over in the second.
    QCOMPARE(answerer.Seen[1].Buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(answerer.Seen[1].Title, QStringLiteral("Second"));
}

void TestUserDialog::displayedMessage_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addRow("plain") << "Help file not found!"
                           << "Help file not found!";
    QTest::addRow("doubled ampersand") << "Press && Release"
                                       << "Press & Release";
    // A single ampersand marks an accelerator and is dropped, as is one at the end of the text.
    QTest::addRow("accelerator mark") << "&Save"
                                      << "Save";
    QTest::addRow("line feed kept") << "SAVE DONE.\n\nNOW"
                                    << "SAVE DONE.\n\nNOW";
    QTest::addRow("trailing mark") << "end&"
                                   << "end";
}

void TestUserDialog::displayedMessage() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(DisplayedMessage(message), shown);
}

// These texts must come through unchanged. Shown without LiteralMessage, "a && b" would lose one
// ampersand and "R&" its last character.
void TestUserDialog::literalMessage_data() {
    QTest::addColumn<QString>("text");
    QTest::addRow("none") << "/media/PEDAL/active/pedals.txt";
    QTest::addRow("one") << "/media/Tom & Jerry/active/pedals.txt";
    QTest::addRow("doubled") << "a && b";
    QTest::addRow("last") << "R&";
    QTest::addRow("only") << "&";
}

// LiteralMessage has to undo in advance what DisplayedMessage does, so the two together give back
// the text.
void TestUserDialog::literalMessage() {
    QFETCH(QString, text);
    QCOMPARE(DisplayedMessage(LiteralMessage(text)), text);
}

// A path told in a message is selected and copied by keyboard; the keyboard
// starts on the default button, so Return still answers.
void TestUserDialog::messageCanBeCopied() {
    QApplication::clipboard()->clear();
    const QString path = QStringLiteral("/media/me/TD3/TD3 Quillex App Help.pdf");
    const QString message =
        QuestionMessage(TQuestion::HelpNotOpened, path).replace(QStringLiteral("&&"), "&");
    TDialogAnswerer answerer;
    answerer.Then([](QWidget* dialog) {
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"));
        QVERIFY(label);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btn1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), label);
        QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(label, Qt::Key_Return);
    });
    QCOMPARE(Show(QStringLiteral("Help"), QuestionMessage(TQuestion::HelpNotOpened, path), 0, 4),
             1);
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(QApplication::clipboard()->text(), message);
    QVERIFY(QApplication::clipboard()->text().endsWith(path));
}

// The dialogs are widgets, so this test needs the full QApplication that this macro creates.
QTEST_MAIN(TestUserDialog)
#include "tst_user_dialog.moc"
