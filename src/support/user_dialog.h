#pragma once

#include <QDialog>
#include <QFlags>
#include <QList>

class QLabel;
class QPushButton;

// The icon of the dialog; any other value shows the question.
enum class TDialogKind { Warning = 0, Error = 1, Information = 2, Question = 3 };

// The buttons of the dialog, to be combined.
enum class TDialogButton { Yes = 1, No = 2, Ok = 4, Cancel = 8 };
using TDialogButtons = QFlags<TDialogButton>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TDialogButtons)

// What the dialog gave: the pressed button's result, Cancel when it was
// closed without one.
enum class TDialogResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// The one message dialog: a title, an icon of its kind, a message, and a
// right-aligned row of stock buttons.
class TFormUserDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFormUserDialog(QWidget* parent = nullptr);

    void SetIcon(TDialogKind kind);
    void SetMessage(const QString& message);
    void AddButton(TDialogButton value);
    const QList<QPushButton*>& Buttons() const { return ButtonList; }

    QWidget* pnlBottom;
    QWidget* pnlClient;
    QWidget* pnlImage;
    QLabel* imgDialog;
    QLabel* lblMessage;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QPushButton*> ButtonList; // in creation order
    QPushButton* CancelButton = nullptr;
};

// Shows the dialog modally over parent and returns the pressed button's
// result.
TDialogResult ShowUserDialog(QWidget* parent, const QString& caption, const QString& message,
                             TDialogKind kind, TDialogButtons buttons);

// A label text as the message dialog shows it: "&&" is one "&", and a lone
// "&" (an accelerator mark) is not shown.
QString DisplayedMessage(const QString& message);

// Text for a message that the dialog shows exactly as it is, such as a path
// or a reason the system gave: each "&" doubled.
QString LiteralMessage(QString text);
