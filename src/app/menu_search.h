#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMenu;

// Typing while a menu is open: the keyboard goes to the first row, from the
// one it is on, whose caption holds what was typed so far; Backspace takes
// the last character back, and Return chooses the row as always. The text
// starts afresh each time the menu opens.
class TMenuSearch : public QObject {
    Q_OBJECT
public:
    // find: the row index that holds a text, searching from a row index on;
    // -1 for none. A row index is what the menu's actions hold as data.
    using TFind = std::function<qsizetype(QStringView text, qsizetype from)>;
    TMenuSearch(QMenu* menu, TFind find);

signals:
    // No row holds the text; it is left as it was before its last character.
    void NotFound(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves to the row that holds the text; false when none does.
    bool MoveTo(const QString& text);

    QMenu* Menu;
    TFind Find;
    QString Text;
};
