#include "app/menu_search.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

TMenuSearch::TMenuSearch(QMenu* menu, TFind find)
    : QObject(menu), Menu(menu), Find(std::move(find)) {
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [this] { Text.clear(); });
}

bool TMenuSearch::MoveTo(const QString& text) {
    const QAction* active = Menu->activeAction();
    const qsizetype from = active && active->data().isValid() ? active->data().toLongLong() : 0;
    const qsizetype found = Find(text, from);
    if (found < 0)
        return false;
    for (QAction* action : Menu->actions()) {
        if (action->data().isValid() && action->data().toLongLong() == found) {
            Menu->setActiveAction(action);
            return true;
        }
    }
    return false;
}

bool TMenuSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Menu || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts and the menu's own keys are left to it; Shift makes capitals.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->key() == Qt::Key_Backspace) {
        if (Text.isEmpty())
            return false;
        Text.chop(1);
        if (!Text.isEmpty())
            MoveTo(Text);
        return true;
    }
    const QString typed = key->text();
    // A space begins no search: it chooses the row, as in any menu.
    if (typed.size() != 1 || !typed.front().isPrint() || (Text.isEmpty() && typed == u" "))
        return false;
    if (MoveTo(Text + typed))
        Text += typed;
    else
        emit NotFound(Text + typed);
    return true;
}
