#include "app/accessible_macro_box.h"

#include "app/macro_box.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A macro box, read as words: what the eye reads as "a{F5} {lmouse}" a
// screen reader reads "a, F5 key, space, left mouse click", each action's
// words parted from the next by ", ", or by "," and a line break where the
// box's line ends. The parting is two characters either way, so that offsets
// in the words do not move when the box lays its lines out again. A position
// in the box stands for the action that it shows, and an offset in the words
// for the action that it reads.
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
        // Not the tooltip in its place: a reader would say it at every visit.
        if (t == QAccessible::Description)
            return Box()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface
    QString text(int startOffset, int endOffset) const override {
        const int count = characterCount();
        startOffset = std::clamp(startOffset, 0, count);
        endOffset = endOffset < 0 ? count : std::clamp(endOffset, startOffset, count);
        if (startOffset == endOffset)
            return {};
        // Only the actions in the range: a reader walks a long macro piece
        // by piece.
        const auto& actions = Actions();
        size_t i = ActionAtWords(startOffset);
        const int from = actions[i].WordsAt;
        QString words;
        for (; i < actions.size() && from + words.size() < endOffset; ++i) {
            words += actions[i].Words;
            if (i + 1 < actions.size())
                words += LastOnLine(i) ? QStringLiteral(",\n") : QStringLiteral(", ");
        }
        return words.mid(startOffset - from, endOffset - startOffset);
    }
    int characterCount() const override {
        return Actions().empty() ? 0 : TMacroBox::WordsEnd(Actions().back());
    }
    // A line is the actions that begin on a line of the box; a word, one
    // action; a character, one of the words. Moving about reads one line or
    // one action, never the whole macro again.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        if (Actions().empty() || offset < 0 || offset > characterCount())
            return None(startOffset, endOffset);
        switch (type) {
        case QAccessible::CharBoundary:
            return Range(offset, CharacterEnd(offset), startOffset, endOffset);
        case QAccessible::WordBoundary: {
            // With the parting after it, up to the next action, as a word
            // runs up to the next word's start for AT-SPI: Orca says what
            // Control+Right passed over from that.
            const size_t action = ActionAtWords(offset);
            return Range(Actions()[action].WordsAt,
                         action + 1 < Actions().size() ? Actions()[action + 1].WordsAt
                                                       : characterCount(),
                         startOffset, endOffset);
        }
        case QAccessible::LineBoundary: {
            const auto [first, last] = LineOf(ActionAtWords(offset));
            return Range(Actions()[first].WordsAt,
                         last + 1 < Actions().size() ? Actions()[last + 1].WordsAt
                                                     : characterCount(),
                         startOffset, endOffset);
        }
        default:
            return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
        }
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        if (Actions().empty() || offset <= 0 || offset > characterCount())
            return None(startOffset, endOffset);
        switch (type) {
        case QAccessible::CharBoundary:
            return textAtOffset(CharacterStart(offset - 1), type, startOffset, endOffset);
        case QAccessible::WordBoundary:
        case QAccessible::LineBoundary: {
            const size_t here = ActionAtWords(offset);
            const size_t first = type == QAccessible::LineBoundary ? LineOf(here).first : here;
            if (first == 0)
                return None(startOffset, endOffset);
            return textAtOffset(Actions()[first - 1].WordsAt, type, startOffset, endOffset);
        }
        default:
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        }
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        if (Actions().empty() || offset < 0 || offset >= characterCount())
            return None(startOffset, endOffset);
        switch (type) {
        case QAccessible::CharBoundary:
            return textAtOffset(CharacterEnd(offset), type, startOffset, endOffset);
        case QAccessible::WordBoundary:
        case QAccessible::LineBoundary: {
            const size_t here = ActionAtWords(offset);
            const size_t last = type == QAccessible::LineBoundary ? LineOf(here).second : here;
            if (last + 1 >= Actions().size())
                return None(startOffset, endOffset);
            return textAtOffset(Actions()[last + 1].WordsAt, type, startOffset, endOffset);
        }
        default:
            return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
        }
    }
    // Editing, the caret is the point, just after the words of the action
    // before it: coming back to the box (after the special-actions menu, say)
    // a reader reads that action, the one just added.
    int cursorPosition() const override {
        const int point = Box()->PointAt();
        if (!Box()->IsEditingBox() || point < 0 || Actions().empty())
            return WordsStartOf(Box()->textCursor().position());
        return point <= Actions().front().Start
                   ? 0
                   : TMacroBox::WordsEnd(Actions()[Box()->ActionAt(point - 1)]);
    }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    int selectionCount() const override { return Box()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = Box()->textCursor();
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = WordsStartOf(cursor.selectionStart());
            *endOffset = WordsEndOf(cursor.selectionEnd());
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
        cursor.setPosition(BoxStartOf(startOffset));
        cursor.setPosition(startOffset == endOffset ? BoxStartOf(endOffset) : BoxEndOf(endOffset),
                           QTextCursor::KeepAnchor);
        Box()->setTextCursor(cursor);
    }
    // Where the action shows that the offset reads.
    QRect characterRect(int offset) const override {
        if (Actions().empty())
            return {};
        const TMacroBox::TReadAction& action = Actions()[ActionAtWords(offset)];
        QTextCursor cursor(Box()->document());
        cursor.setPosition(Box()->PositionOf(action.Start));
        QRect rect = Box()->cursorRect(cursor);
        cursor.setPosition(Box()->PositionOf(action.End), QTextCursor::KeepAnchor);
        rect.setWidth(std::max(1, Box()->fontMetrics().horizontalAdvance(cursor.selectedText())));
        return QRect(Box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return WordsStartOf(
            Box()->cursorForPosition(Box()->viewport()->mapFromGlobal(point)).position());
    }
    void scrollToSubstring(int startIndex, int) override {
        Box()->setTextCursor(QTextCursor(Box()->document()));
        setCursorPosition(startIndex);
        Box()->ensureCursorVisible();
    }
    // An action's words, in the names Qt's bridges pass on: those of a
    // special key are underlined, as its run in the box is, which typed text
    // never is.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        if (Actions().empty() || offset < 0 || offset >= characterCount())
            return None(startOffset, endOffset);
        const TMacroBox::TReadAction& action = Actions()[ActionAtWords(offset)];
        *startOffset = action.WordsAt;
        *endOffset = TMacroBox::WordsEnd(action);
        // The parting after it is plain.
        if (offset >= *endOffset) {
            *startOffset = *endOffset;
            *endOffset += TMacroBox::WordsGap;
        }
        QTextCursor cursor(Box()->document());
        cursor.setPosition(Box()->PositionOf(action.Start) + 1);
        const QTextCharFormat format = cursor.charFormat();
        const QColor colour = format.foreground().color();
        QString attributes = QStringLiteral("color:rgb(%1,%2,%3);")
                                 .arg(colour.red())
                                 .arg(colour.green())
                                 .arg(colour.blue());
        if (offset < TMacroBox::WordsEnd(action) && TMacroBox::IsSpecialKey(format))
            attributes += QStringLiteral("text-underline-style:solid;"
                                         "text-underline-type:single;");
        return attributes;
    }

private:
    TMacroBox* Box() const { return static_cast<TMacroBox*>(widget()); }
    const std::vector<TMacroBox::TReadAction>& Actions() const { return Box()->ReadActions(); }
    static QString None(int* startOffset, int* endOffset) {
        *startOffset = *endOffset = -1;
        return {};
    }
    QString Range(int start, int end, int* startOffset, int* endOffset) const {
        *startOffset = start;
        *endOffset = end;
        return text(start, end);
    }

    // The action whose words (or the parting after them) hold offset.
    size_t ActionAtWords(int offset) const {
        const auto& actions = Actions();
        const auto after = std::upper_bound(
            actions.begin() + 1, actions.end(), offset,
            [](int at, const TMacroBox::TReadAction& action) { return at < action.WordsAt; });
        return size_t(after - actions.begin()) - 1;
    }
    // A caret or a selection's start in the box: the start of the words of
    // the action it is in; past the last, the end.
    int WordsStartOf(int position) const {
        if (Actions().empty())
            return 0;
        const int shown = Box()->DisplayOffsetOf(position);
        if (shown >= Actions().back().End)
            return characterCount();
        return Actions()[Box()->ActionAt(shown)].WordsAt;
    }
    // A selection's end in the box: the end of the words of the action
    // that holds the character before it.
    int WordsEndOf(int position) const {
        const int shown = Box()->DisplayOffsetOf(position);
        if (Actions().empty() || shown <= 0)
            return 0;
        return TMacroBox::WordsEnd(Actions()[Box()->ActionAt(shown - 1)]);
    }
    // And back: where the action that an offset reads begins or ends in the
    // box.
    int BoxStartOf(int offset) const {
        if (Actions().empty() || offset >= characterCount())
            return Box()->document()->characterCount() - 1;
        return Box()->PositionOf(Actions()[ActionAtWords(std::max(0, offset))].Start);
    }
    int BoxEndOf(int offset) const {
        if (Actions().empty() || offset <= 0)
            return 0;
        return Box()->PositionOf(Actions()[ActionAtWords(offset - 1)].End);
    }

    // The laid-out line that holds a position in the box: where it starts
    // and ends.
    std::pair<int, int> LineAround(int position) const {
        const QTextBlock block = Box()->document()->findBlock(position);
        if (!block.isValid())
            return {position, position};
        Box()->document()->documentLayout()->blockBoundingRect(block); // lays it out
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        if (!line.isValid())
            return {block.position(), block.position() + block.length() - 1};
        return {block.position() + line.textStart(),
                block.position() + line.textStart() + line.textLength()};
    }
    // The first and last of the actions that begin on the line where the
    // given one begins. The editing box's lines are its actions: keys typed
    // there are recorded, not moved over, and a reader coming back to it
    // reads the action at the point, not the whole line around it again.
    std::pair<size_t, size_t> LineOf(size_t action) const {
        if (Box()->IsEditingBox())
            return {action, action};
        const auto& actions = Actions();
        const auto [start, end] = LineAround(Box()->PositionOf(actions[action].Start));
        size_t first = Box()->ActionAt(Box()->DisplayOffsetOf(start));
        if (Box()->PositionOf(actions[first].Start) < start)
            ++first; // begun on the line before
        const size_t last = end > start ? Box()->ActionAt(Box()->DisplayOffsetOf(end - 1)) : action;
        return {std::min(first, action), std::max(last, action)};
    }
    // Whether the action after this one begins on a line of its own.
    bool LastOnLine(size_t action) const {
        const auto& actions = Actions();
        return Box()->PositionOf(actions[action + 1].Start) >=
               LineAround(Box()->PositionOf(actions[action].Start)).second;
    }
    // One character of the words: a pair of surrogates is one.
    int CharacterEnd(int offset) const {
        const QString two = text(offset, offset + 2);
        return offset + (two.size() == 2 && two.front().isHighSurrogate() ? 2 : 1);
    }
    int CharacterStart(int offset) const {
        const QString two = text(std::max(0, offset - 1), offset + 1);
        return offset - (offset > 0 && two.size() == 2 && two.back().isLowSurrogate() ? 1 : 0);
    }
};

} // namespace

QAccessibleInterface* NewAccessibleMacroBox(TMacroBox* box) {
    return new TAccessibleMacroBox(box);
}
