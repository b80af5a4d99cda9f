#include "support/layout_chooser.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The search field keeps the focus while the arrows and page keys move
// through the list, so that typing on narrows it further.
class TListKeys : public QObject {
public:
    TListKeys(QListWidget* list, QObject* parent) : QObject(parent), List(list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: QCoreApplication::sendEvent(List, event); return true;
        default: return false;
        }
    }

private:
    QListWidget* List;
};

// Only the rows that hold every word of the text, in any order ("german no"
// finds "German (no dead keys)"); the current row stays when it is one of
// them, else it is the first of them.
void Narrow(QListWidget& list, const QString& text) {
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < list.count(); ++row) {
        QListWidgetItem* item = list.item(row);
        const bool shown = std::all_of(words.begin(), words.end(), [item](const QString& word) {
            return item->text().contains(word, Qt::CaseInsensitive);
        });
        item->setHidden(!shown);
        if (shown && !first)
            first = item;
    }
    QListWidgetItem* current = list.currentItem();
    if (!current || current->isHidden())
        list.setCurrentItem(first);
    if (list.currentItem())
        list.scrollToItem(list.currentItem());
}

} // namespace

std::optional<QString> ChooseKeyboardLayout(const QList<TLayoutChoice>& layouts,
                                            const QString& current, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("LayoutChooser"));
    dialog.setWindowTitle(QStringLiteral("Keyboard layout"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(
        QStringLiteral("Show the keys as this keyboard layout types them. &Search:"), &dialog);
    layout->addWidget(label);
    auto* search = new QLineEdit(&dialog);
    search->setObjectName(QStringLiteral("edtLayoutSearch"));
    search->setAccessibleName(QStringLiteral("Search keyboard layouts"));
    search->setClearButtonEnabled(true);
    label->setBuddy(search);
    layout->addWidget(search);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstLayouts"));
    list->setAccessibleName(QStringLiteral("Keyboard layouts"));
    list->setUniformItemSizes(true);
    for (const TLayoutChoice& choice : layouts) {
        // The name too, as the command line's --layout takes it.
        auto* item = new QListWidgetItem(
            choice.Name.isEmpty() ? choice.Caption
                                  : choice.Caption + QStringLiteral(" \u2014 ") + choice.Name,
            list);
        item->setData(Qt::UserRole, choice.Name);
        if (choice.Name == current)
            list->setCurrentItem(item);
    }
    if (!list->currentItem() && list->count() > 0)
        list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    QObject::connect(search, &QLineEdit::textChanged, list,
                     [list](const QString& text) { Narrow(*list, text); });
    search->installEventFilter(new TListKeys(list, &dialog));
    search->setFocus();
    // Room for a dozen rows, well inside a small laptop's screen.
    dialog.resize(520, 460);
    if (list->currentItem())
        list->scrollToItem(list->currentItem(), QAbstractItemView::PositionAtCenter);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem() ||
        list->currentItem()->isHidden())
        return std::nullopt;
    return list->currentItem()->data(Qt::UserRole).toString();
}
