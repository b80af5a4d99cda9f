#include "app/accessibility.h"

#include "app/macro_box.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QFrame>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>

#include <tuple>
#include <utility>

namespace {

// A push button. Qt offers only Toggle for a checkable one, which changes its
// look and emits no click, so the command behind it never runs; and it names
// the key of none. Here every push button has Press, the click, with its key.
class TAccessibleButton : public QAccessibleWidget {
public:
    explicit TAccessibleButton(QPushButton* button)
        : QAccessibleWidget(button,
                            button->menu() ? QAccessible::ButtonMenu : QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = Button()->isCheckable();
        state.checked = Button()->isChecked();
        state.pressed = Button()->isDown();
        state.defaultButton = Button()->isDefault();
        return state;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Button()->accessibleName().isEmpty())
            return QString(Button()->text()).remove(u'&');
        if (t == QAccessible::Accelerator)
            return Key().toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != pressAction())
            QAccessibleWidget::doAction(action);
        else if (Button()->isEnabled())
            Button()->click();
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action != pressAction() || Key().isEmpty())
            return QAccessibleWidget::keyBindingsForAction(action);
        return {Key().toString(QKeySequence::NativeText)};
    }

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }
    QKeySequence Key() const {
        return Button()->shortcut().isEmpty() ? QKeySequence::mnemonic(Button()->text())
                                              : Button()->shortcut();
    }
};

// A macro box: read-only text whose "␣" is a space, and whose highlighted
// runs are special keys (an underline and a colour on the screen).
class TAccessibleMacroBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TAccessibleMacroBox(TMacroBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The editing box takes keys: a reader must not call it read-only.
        state.readOnly = !Box()->IsEditingBox();
        state.editable = Box()->IsEditingBox();
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return Box()->SpokenText();
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface
    QString text(int startOffset, int endOffset) const override {
        // Only the range asked for: a reader walks a long macro piece by piece.
        QTextCursor range(Box()->document());
        range.setPosition(Clamped(startOffset));
        range.setPosition(endOffset < startOffset ? characterCount() : Clamped(endOffset),
                          QTextCursor::KeepAnchor);
        return Readable(range.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    }
    int characterCount() const override { return Box()->document()->characterCount() - 1; }
    // A line is a line as the box shows it: reading a long macro line by line
    // never says the whole of it again. Other units are Qt's.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
        std::tie(*startOffset, *endOffset) = LineAround(Clamped(offset));
        return text(*startOffset, *endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        const int start = LineAround(Clamped(offset)).first;
        if (start == 0) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return textAtOffset(start - 1, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
        int end = LineAround(Clamped(offset)).second;
        // Past the paragraph's end, the next paragraph's first line.
        if (end < characterCount() && LineAround(end).first != end)
            ++end;
        if (end >= characterCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return textAtOffset(end, type, startOffset, endOffset);
    }
    int cursorPosition() const override { return Box()->textCursor().position(); }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    int selectionCount() const override { return Box()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = Box()->textCursor();
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override {
        QTextCursor cursor = Box()->textCursor();
        cursor.clearSelection();
        Box()->setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override {
        QTextCursor cursor = Box()->textCursor();
        cursor.setPosition(Clamped(startOffset));
        cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
        Box()->setTextCursor(cursor);
    }
    QRect characterRect(int offset) const override {
        QTextCursor cursor(Box()->document());
        cursor.setPosition(Clamped(offset));
        QRect rect = Box()->cursorRect(cursor);
        const QString character = text(offset, offset + 1);
        rect.setWidth(std::max(1, Box()->fontMetrics().horizontalAdvance(character)));
        return QRect(Box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Box()->cursorForPosition(Box()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int) override {
        QTextCursor cursor(Box()->document());
        cursor.setPosition(Clamped(startIndex));
        Box()->setTextCursor(cursor);
        Box()->ensureCursorVisible();
    }
    // The run of one format around offset, in the names Qt's bridges pass on:
    // a special key's run is underlined, which typed text never is.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        const QTextBlock block = Box()->document()->findBlock(offset);
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment run = fragment.fragment();
            if (!run.contains(offset))
                continue;
            *startOffset = run.position();
            *endOffset = run.position() + run.length();
            const QTextCharFormat format = run.charFormat();
            const QColor colour = format.foreground().color();
            QString attributes = QStringLiteral("color:rgb(%1,%2,%3);")
                                     .arg(colour.red())
                                     .arg(colour.green())
                                     .arg(colour.blue());
            if (TMacroBox::IsSpecialKey(format))
                attributes += QStringLiteral("text-underline-style:solid;"
                                             "text-underline-type:single;");
            return attributes;
        }
        return {};
    }

private:
    TMacroBox* Box() const { return static_cast<TMacroBox*>(widget()); }
    // The laid-out line that holds offset: where it starts and ends.
    std::pair<int, int> LineAround(int offset) const {
        const QTextBlock block = Box()->document()->findBlock(offset);
        if (!block.isValid())
            return {offset, offset};
        Box()->document()->documentLayout()->blockBoundingRect(block); // lays it out
        const QTextLine line = block.layout()->lineForTextPosition(offset - block.position());
        if (!line.isValid())
            return {block.position(), block.position() + block.length() - 1};
        return {block.position() + line.textStart(),
                block.position() + line.textStart() + line.textLength()};
    }
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
    // One character for one: offsets stay those of the box's cursor.
    static QString Readable(QString text) {
        return text.replace(QChar(0x2423), u' ').replace(QChar::Nbsp, u' ');
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("TMacroBox"))
        return new TAccessibleMacroBox(static_cast<TMacroBox*>(object));
    if (className == QLatin1String("QPushButton"))
        return new TAccessibleButton(static_cast<QPushButton*>(object));
    // A line drawn to divide, not a window.
    if (className == QLatin1String("QFrame")) {
        auto* line = static_cast<QFrame*>(object);
        const bool divides =
            line->frameShape() == QFrame::VLine || line->frameShape() == QFrame::HLine;
        return divides ? new QAccessibleWidget(line, QAccessible::Separator) : nullptr;
    }
    // A main window of plain widgets: a frame, as a screen reader expects a
    // top-level window to be.
    if (className == QLatin1String("QWidget")) {
        auto* widget = static_cast<QWidget*>(object);
        if (widget->objectName() == QLatin1String("Announcement"))
            return new QAccessibleWidget(widget, QAccessible::Notification);
        return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
    }
    return nullptr;
}

} // namespace

void Announce(QWidget* control, const QString& words) {
    control->setAccessibleDescription(words);
    // Qt's bridge passes a changed description on without its text, and a
    // screen reader cannot say it; a notification appearing it says.
    AnnounceOver(control->window(), words);
}

void AnnounceOver(QWidget* window, const QString& words) {
    // Nobody to hear it: no widget shown and hidden at every key.
    if (!QAccessible::isActive())
        return;
    auto* notice =
        window->findChild<QWidget*>(QStringLiteral("Announcement"), Qt::FindDirectChildrenOnly);
    if (!notice) {
        notice = new QWidget(window);
        notice->setObjectName(QStringLiteral("Announcement"));
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->setFocusPolicy(Qt::NoFocus);
        notice->setGeometry(0, 0, 1, 1); // draws nothing
    }
    notice->hide();
    notice->setAccessibleName(words);
    notice->show();
}

void InstallAccessibleInterfaces() {
    QAccessible::installFactory(Factory);
}
