#pragma once

#include "session/u_questions.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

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

// The error box of a failure report, modal over parent: the message whole,
// and to a screen reader only its first words (ErrorBoxWords), which the
// message dialog that follows repeats in full.
void ShowErrorBox(QWidget* parent, const QString& message);

// A label text as the message dialog shows it: "&&" is one "&", and a lone
// "&" (an accelerator mark) is not shown.
QString DisplayedMessage(const QString& message);
