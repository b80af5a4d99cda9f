#pragma once

// Answers the modal dialogs that a test's action opens, in order, from inside
// their own event loops, and remembers what each one showed.

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

struct TSeenDialog {
    QString Name; // its objectName
    QString Title;
    QString Message; // the message dialog's text
    QStringList Buttons;
    QImage Icon;
};

class TDialogAnswerer : public QObject {
public:
    using TAnswer = std::function<void(QWidget*)>;

    TDialogAnswerer() {
        connect(&Poll, &QTimer::timeout, this, &TDialogAnswerer::Look);
        Poll.start(5);
    }

    TDialogAnswerer& Then(TAnswer answer) {
        Answers.push_back(std::move(answer));
        return *this;
    }
    bool AllAnswered() const { return Answers.empty(); }

    QList<TSeenDialog> Seen;

    // Presses the button with that caption.
    static TAnswer Press(const QString& caption) {
        return [caption](QWidget* dialog) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == caption) {
                    button->click();
                    return;
                }
            }
            QFAIL(qPrintable(QStringLiteral("no button ") + caption));
        };
    }
    // Types a key into the dialog, as the keyboard would.
    static TAnswer Key(Qt::Key key) {
        return [key](QWidget* dialog) { QTest::keyClick(dialog, key); };
    }
    // The window's close control.
    static TAnswer Close() {
        return [](QWidget* dialog) { dialog->close(); };
    }
    static TAnswer ChooseFile(const QString& path) {
        return [path](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            const QFileInfo chosen(path);
            files->setDirectory(chosen.absolutePath());
            // Typed into the name box, as a person would: selectFile() leaves a
            // box that has the focus alone.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(chosen.fileName());
            static_cast<QDialog*>(files)->accept(); // checks the choice as the dialog would
        };
    }
    static TAnswer Cancel() {
        return [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); };
    }

protected:
    // A dialog object that is shown again (the file dialogs are kept) counts
    // as a new dialog once it was hidden. The window under it gets the
    // keyboard back, as a desktop gives it (offscreen, nothing would).
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Answered.data() && event->type() == QEvent::Hide) {
            if (QWidget* under = Answered->parentWidget())
                under->window()->activateWindow();
            Answered = nullptr;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Look() {
        QWidget* dialog = QApplication::activeModalWidget();
        if (Answers.empty() || !dialog || !dialog->isVisible() || dialog == Answered.data())
            return;
        Answered = dialog;
        dialog->installEventFilter(this);
        TSeenDialog seen{dialog->objectName(), dialog->windowTitle(), {}, {}, {}};
        if (auto* icon = dialog->findChild<QLabel*>(QStringLiteral("imgDialog")))
            seen.Icon = icon->pixmap().toImage();
        if (auto* message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage")))
            seen.Message = message->text();
        if (QWidget* strip = dialog->findChild<QWidget*>(QStringLiteral("pnlBottom"))) {
            for (QPushButton* button : strip->findChildren<QPushButton*>())
                seen.Buttons.append(button->text());
        }
        Seen.append(seen);
        TAnswer answer = std::move(Answers.front());
        Answers.pop_front();
        // Answered from the event loop rather than from this poll, so that a
        // dialog the answer itself opens can be answered in turn.
        QTimer::singleShot(0, dialog, [dialog, answer] { answer(dialog); });
    }

    QTimer Poll;
    std::deque<TAnswer> Answers;
    QPointer<QWidget> Answered;
};
