#include "support/user_dialog.h"

#include "support/dialog_icons.h"
#include "support/set_form_font.h"

#include "config/u_const.h"
#include "session/u_narration.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int DialogWidth = 481;
constexpr int DialogHeight = 146;
constexpr int StripHeight = 42;
constexpr int StripGap = 8; // above and below a message that fills the dialog
constexpr int ImageWidth = 88;
constexpr int ButtonWidth = 90;
constexpr int ButtonGap = 10;

struct TButtonKind {
    TDialogButton Value;
    const char* Caption;
    TDialogResult Result;
    bool IsCancel;
};

// The order counts: ShowUserDialog adds buttons from left to right as listed here. The last one
// added without IsCancel becomes the default, and the last one with it answers Escape.
constexpr TButtonKind ButtonKinds[] = {
    {TDialogButton::Yes, "Yes", TDialogResult::Yes, false},
    {TDialogButton::No, "No", TDialogResult::No, true},
    {TDialogButton::Ok, "OK", TDialogResult::Ok, false},
    {TDialogButton::Cancel, "Cancel", TDialogResult::Cancel, true},
};

} // namespace

// Treats & as a caption would: "&Save" shows as "Save", "A && B" as "A & B", and a lone & at the
// end disappears.
QString DisplayedMessage(const QString& message) {
    QString shown;
    shown.reserve(message.size());
    for (qsizetype i = 0; i < message.size(); ++i) {
        if (message[i] == u'&') {
            if (i + 1 < message.size() && message[i + 1] == u'&')
                shown += u'&';
            // Steps onto the character after the &; a second & has been added already and must not
            // be added twice.
            ++i;
            if (i < message.size() && message[i] != u'&')
                shown += message[i];
            continue;
        }
        shown += message[i];
    }
    return shown;
}

TFormUserDialog::TFormUserDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormUserDialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(DialogWidth, DialogHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QFont dialogFont = font();
    dialogFont.setPixelSize(16);
    setFont(dialogFont);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setGeometry(0, DialogHeight - StripHeight, DialogWidth, StripHeight);
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    pnlClient->setGeometry(0, 0, DialogWidth, DialogHeight - StripHeight);
    pnlImage = new QWidget(pnlClient);
    pnlImage->setObjectName(QStringLiteral("pnlImage"));
    pnlImage->setGeometry(0, 0, ImageWidth, pnlClient->height());
    imgDialog = new QLabel(pnlImage);
    imgDialog->setObjectName(QStringLiteral("imgDialog"));
    imgDialog->setGeometry(pnlImage->rect());
    imgDialog->setAlignment(Qt::AlignCenter);

    lblMessage = new QLabel(pnlClient);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(ImageWidth, 0, DialogWidth - ImageWidth, pnlClient->height());
    lblMessage->setAutoFillBackground(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblMessage->setWordWrap(true);
    lblMessage->setTextFormat(Qt::PlainText);
    // A path or a reason told can be selected and copied, by mouse or by
    // keyboard (Tab reaches it after the buttons).
    lblMessage->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblMessage->setFocusPolicy(Qt::StrongFocus);
    QFont bold = lblMessage->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    lblMessage->setFont(bold);

    SetFormFont(this, QStringLiteral("Helvetica"));
}

void TFormUserDialog::SetIcon(TDialogKind kind) {
    const int index = static_cast<int>(kind);
    // Kinds 0 to 2 share their numbers with DialogIcon; anything else becomes the question mark.
    imgDialog->setPixmap(DialogIcon(index >= 0 && index <= 2 ? index : 3, devicePixelRatioF()));
}

void TFormUserDialog::SetMessage(const QString& message) {
    lblMessage->setText(DisplayedMessage(message));
    lblMessage->setAccessibleDescription(lblMessage->text());
    // A message longer than the dialog's lines (a long path and a reason)
    // makes it taller rather than being cut off, up to the screen's height.
    const int needed = lblMessage->heightForWidth(lblMessage->width()) + 2 * StripGap;
    const int room = screen() ? screen()->availableGeometry().height() - 80 : needed;
    const int least = DialogHeight - StripHeight;
    const int client = std::min(std::max(needed, least), std::max(room, least));
    if (client == pnlClient->height())
        return;
    setFixedSize(DialogWidth, client + StripHeight);
    pnlBottom->move(0, client);
    pnlClient->resize(DialogWidth, client);
    pnlImage->resize(ImageWidth, client);
    imgDialog->setGeometry(pnlImage->rect());
    lblMessage->resize(lblMessage->width(), client);
}

void TFormUserDialog::AddButton(TDialogButton value) {
    const auto kind = std::find_if(std::begin(ButtonKinds), std::end(ButtonKinds),
                                   [value](const TButtonKind& k) { return k.Value == value; });
    auto* button = new QPushButton(QString::fromLatin1(kind->Caption), pnlBottom);
    const int n = int(ButtonList.size()) + 1;
    button->setObjectName(QStringLiteral("btn%1").arg(n));
    button->setFont(pnlBottom->font());
    // An auto-default button would become the default on getting the focus, and Enter would then
    // press it instead of the one chosen below.
    button->setAutoDefault(false);
    button->resize(ButtonWidth, button->sizeHint().height());
    const int result = static_cast<int>(kind->Result);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    // A later button of the same role takes the role over.
    if (kind->IsCancel) {
        CancelButton = button;
    } else {
        for (QPushButton* other : std::as_const(ButtonList))
            other->setDefault(false);
        button->setDefault(true);
    }
    ButtonList.append(button);

    const int width = pnlBottom->width();
    // Every button moves when one is added, which keeps the row at the right edge: with two
    // buttons and a width of 481 they go to 281 and 381.
    for (int i = 0; i < n; ++i)
        ButtonList[i]->move(width - (n - i) * ButtonWidth - (n - i) * ButtonGap, 0);
    // A child added to a window already on screen stays hidden until it is shown.
    button->show();
}

void TFormUserDialog::keyPressEvent(QKeyEvent* event) {
    // Clicking the button closes the dialog with that button's result, so Escape on a Yes and No
    // question gives No rather than Cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && CancelButton) {
        CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

TDialogResult ShowUserDialog(QWidget* parent, const QString& caption, const QString& message,
                             TDialogKind kind, TDialogButtons buttons) {
    TFormUserDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.SetMessage(message);
    dialog.SetIcon(kind);
    for (const TButtonKind& button : ButtonKinds) {
        if (buttons.testFlag(button.Value))
            dialog.AddButton(button.Value);
    }
    // The keyboard starts on the default button, not in the message.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isDefault())
            button->setFocus();
    }
    const int result = dialog.exec();
    // Closed with its close control (or Escape without a cancel button).
    return result == QDialog::Rejected ? TDialogResult::Cancel : static_cast<TDialogResult>(result);
}

void ShowErrorBox(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), message, QMessageBox::Ok, parent);
    // The toolkit's own label: what a screen reader reads of the box.
    if (auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        text->setAccessibleName(ErrorBoxWords(message));
    box.exec();
}
