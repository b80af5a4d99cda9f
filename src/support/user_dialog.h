#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

// Button values of ShowUserDialog, to be added together.
enum TDialogButton { dbYes = 1, dbNo = 2, dbOk = 4, dbCancel = 8 };

// Results of ShowUserDialog.
enum TDialogResult { drOk = 1, drCancel = 2, drYes = 6, drNo = 7 };

// The one message dialog: a title, an icon of its kind, a message, and a
// right-aligned row of stock buttons.
class TFormUserDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFormUserDialog(QWidget* parent = nullptr);

    void SetIcon(int kind);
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

// Shows the dialog modally and returns the pressed button's result, or 2 when
// it was closed without one. kind: 0 warning, 1 error, 2 information, anything
// else question. buttons: a sum of TDialogButton values.
int ShowUserDialog(const QString& caption, const QString& message, int kind, int buttons);

// A label text as the message dialog shows it: "&&" is one "&", and a lone
// "&" (an accelerator mark) is not shown.
QString DisplayedMessage(const QString& message);
