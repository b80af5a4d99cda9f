#include "app/macro_box.h"

#include <QAbstractTextDocumentLayout>
#include <QLocale>
#include <QScrollBar>
#include <QTextBlock>

namespace {

constexpr int LinePixels = 20;
const QColor HighlightColor(255, 0, 0);

} // namespace

QString WithVisibleSpaces(QString text) {
    return text.replace(u' ', QChar(0x2423));
}

int MemoLineCount(const QTextEdit* box) {
    QTextDocument* document = box->document();
    document->documentLayout()->documentSize(); // lays the text out
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 0;
    return lines;
}

TMacroBox::TMacroBox(QWidget* parent, bool visibleSpaces)
    : QTextEdit(parent), VisibleSpaces(visibleSpaces) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFocusPolicy(Qt::ClickFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setCursorWidth(0);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The keyboard's Menu key is just another key while editing.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TMacroBox::ShowText(const TDisplayText& display) {
    TDisplayText next = display;
    if (VisibleSpaces)
        next.Text = WithVisibleSpaces(next.Text);

    // Ranges only ever grow at the end of a list that grew at its end.
    const bool grewAtEnd =
        Shown.HiddenEntries == 0 && next.HiddenEntries == 0 && !Shown.Text.isEmpty() &&
        next.Text.size() >= Shown.Text.size() && next.Text.startsWith(Shown.Text) &&
        next.Ranges.size() >= Shown.Ranges.size() &&
        std::equal(Shown.Ranges.begin(), Shown.Ranges.end(), next.Ranges.begin()) &&
        std::all_of(next.Ranges.begin() + Shown.Ranges.size(), next.Ranges.end(),
                    [&](const TPedalPos& range) { return range.StartPos >= Shown.Text.size(); });
    QTextCursor cursor(document());
    if (grewAtEnd) {
        if (next.Text.size() == Shown.Text.size())
            return;
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        AppendSegments(cursor, next.Text, next.Ranges, Shown.Text.size());
    } else {
        // One pass, text and colours together, laid out once at the end.
        document()->clear();
        cursor.beginEditBlock();
        AppendSegments(cursor, next.Text, next.Ranges, 0);
        if (next.HiddenEntries > 0) {
            QTextCharFormat plain;
            plain.setForeground(palette().color(QPalette::Text));
            cursor.insertText(QStringLiteral(u" \u2026 ") + QLocale().toString(next.HiddenEntries) +
                                  QStringLiteral(" more actions not shown"),
                              plain);
        }
    }
    cursor.endEditBlock();
    Shown = std::move(next);
}

void TMacroBox::AppendSegments(QTextCursor& cursor, const QString& text, const TPedalsPos& ranges,
                               qsizetype from) {
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    QTextCharFormat red;
    red.setForeground(HighlightColor);
    qsizetype position = from;
    for (const TPedalPos& range : ranges) {
        if (range.EndPos <= from)
            continue;
        if (range.StartPos > position)
            cursor.insertText(text.sliced(position, range.StartPos - position), plain);
        cursor.insertText(text.sliced(range.StartPos, range.EndPos - range.StartPos), red);
        position = range.EndPos;
    }
    if (position < text.size())
        cursor.insertText(text.sliced(position), plain);
}

void TMacroBox::ClearText() {
    document()->clear();
    Shown = {};
}

void TMacroBox::SetBackground(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

void TMacroBox::KeepAsDefault() {
    CollapsedHeight = height();
    CollapsedColor = palette().color(QPalette::Base);
}

bool TMacroBox::Expand(int maxBottom) {
    const int wanted = MemoLineCount(this) * LinePixels;
    if (wanted <= CollapsedHeight)
        return false;
    const int room = std::max(CollapsedHeight, maxBottom - y());
    resize(width(), std::min(wanted, room));
    setVerticalScrollBarPolicy(wanted > room ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    raise();
    SetBackground(QColor(255, 255, 200));
    return true;
}

void TMacroBox::Restore() {
    resize(width(), CollapsedHeight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setValue(0);
    SetBackground(CollapsedColor);
}

void TMacroBox::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    setCursorWidth(0);
}

void TMacroBox::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    setCursorWidth(0);
}
