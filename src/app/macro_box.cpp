#include "app/macro_box.h"

#include "app/line_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLocale>
#include <QScrollBar>
#include <QTextBlock>

namespace {

constexpr int LinePixels = 20;
// Red, dark enough to be read on every background a box has (grey, yellow,
// pale yellow).
const QColor HighlightColor(200, 0, 0);
constexpr int SpecialKeyProperty = QTextFormat::UserProperty;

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

TMacroBox::TMacroBox(QWidget* parent, bool editingBox) : QTextEdit(parent), EditingBox(editingBox) {
    if (EditingBox) {
        // Measured for the screen the box is on, as the box set up its first
        // layout.
        auto* layout = new TLineLayout(document());
        layout->setPaintDevice(viewport());
        document()->setDocumentLayout(layout);
    }
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFocusPolicy(Qt::ClickFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setCursorWidth(0);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (EditingBox) {
        // Lines are broken here, so the width they have must not change.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setWordWrapMode(QTextOption::WrapAnywhere);
    }
    // The keyboard's Menu key is just another key while editing, and the
    // window's own menu is for its empty area.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Key names read left to right; fixed, the layout does not scan every
    // paragraph for its direction at each change.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document()->setDefaultTextOption(option);
}

void TMacroBox::ShowText(const TDisplayText& display) {
    TDisplayText next = display;
    if (EditingBox)
        next.Text = WithVisibleSpaces(next.Text);
    if (next.Text == Shown.Text && next.Ranges == Shown.Ranges && !document()->isEmpty()) {
        // A macro growing past what is shown changes only the count of what
        // is not.
        if (Shown.HiddenEntries > 0 && next.HiddenEntries > 0 &&
            next.HiddenEntries != Shown.HiddenEntries) {
            QTextCursor cursor(document());
            cursor.beginEditBlock();
            cursor.setPosition(NoteStart);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.insertText(HiddenNote(next.HiddenEntries), PlainFormat());
            cursor.endEditBlock();
            Shown.HiddenEntries = next.HiddenEntries;
        }
        if (next.HiddenEntries == Shown.HiddenEntries)
            return;
    }
    // One pass, text and colours together, laid out once at the end.
    document()->clear();
    LineWidth = 0;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    AppendSegments(cursor, next.Text, next.Ranges, 0);
    NoteStart = cursor.position();
    if (next.HiddenEntries > 0)
        cursor.insertText(HiddenNote(next.HiddenEntries), PlainFormat());
    cursor.endEditBlock();
    Shown = std::move(next);
    // A row's box shows its macro from the start.
    if (!EditingBox)
        setTextCursor(QTextCursor(document()));
}

bool TMacroBox::IsSpecialKey(const QTextCharFormat& format) {
    return format.boolProperty(SpecialKeyProperty);
}

QString TMacroBox::HiddenNote(qsizetype hiddenEntries) {
    return QStringLiteral(u" \u2026 ") + QLocale().toString(hiddenEntries) +
           QStringLiteral(" more actions not shown");
}

QTextCharFormat TMacroBox::PlainFormat() const {
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    return plain;
}

void TMacroBox::AppendText(const TDisplayText& display, qsizetype shownLength) {
    if (Shown.HiddenEntries > 0 || display.HiddenEntries > 0 || Shown.Text.size() != shownLength) {
        ShowText(display);
    } else {
        const QString added = display.Text.sliced(shownLength);
        Shown.Text += EditingBox ? WithVisibleSpaces(added) : added;
        Shown.Ranges = display.Ranges;
        QTextCursor cursor(document());
        // Moved inside the edit block, the cursor does not lay the line out.
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        AppendSegments(cursor, Shown.Text, Shown.Ranges, shownLength);
        cursor.endEditBlock();
    }
    if (!EditingBox)
        return;
    // The box's own cursor waits at the end, where it moves along with what
    // is added; a selection made with the mouse goes.
    if (textCursor().hasSelection() || !textCursor().atEnd())
        moveCursor(QTextCursor::End);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TMacroBox::AppendSegments(QTextCursor& cursor, const QString& text, const TPedalsPos& ranges,
                               qsizetype from) {
    const QTextCharFormat plain = PlainFormat();
    QTextCharFormat red;
    red.setForeground(HighlightColor);
    // Told apart without its colour too.
    red.setFontUnderline(true);
    red.setProperty(SpecialKeyProperty, true);
    qsizetype position = from;
    // Ranges are in order: those before from were drawn already.
    const auto first =
        std::lower_bound(ranges.begin(), ranges.end(), from,
                         [](const TPedalPos& range, qsizetype at) { return range.EndPos <= at; });
    for (auto range = first; range != ranges.end(); ++range) {
        if (range->StartPos > position)
            AppendRun(cursor, QStringView(text).sliced(position, range->StartPos - position), plain,
                      false);
        AppendRun(cursor,
                  QStringView(text).sliced(range->StartPos, range->EndPos - range->StartPos), red,
                  true);
        position = range->EndPos;
    }
    if (position < text.size())
        AppendRun(cursor, QStringView(text).sliced(position), plain, false);
}

// In the editing box a run goes on the current line while it fits and on a
// new paragraph when it does not: a highlighted item whole, plain text
// character by character, as the box would wrap it anyway.
void TMacroBox::AppendRun(QTextCursor& cursor, QStringView run, const QTextCharFormat& format,
                          bool keepWhole) {
    if (!EditingBox) {
        cursor.insertText(run.toString(), format);
        return;
    }
    const qreal room = viewport()->width() - 2 * document()->documentMargin() - 2;
    if (keepWhole) {
        qreal whole = 0;
        for (QChar c : run)
            whole += CharacterWidth(c);
        if (LineWidth > 0 && LineWidth + whole > room) {
            cursor.insertBlock();
            LineWidth = 0;
        }
        cursor.insertText(run.toString(), format);
        LineWidth += whole;
        return;
    }
    qsizetype start = 0;
    for (qsizetype i = 0; i < run.size(); ++i) {
        const qreal advance = CharacterWidth(run[i]);
        if (LineWidth > 0 && LineWidth + advance > room) {
            if (i > start)
                cursor.insertText(run.sliced(start, i - start).toString(), format);
            cursor.insertBlock();
            LineWidth = 0;
            start = i;
        }
        LineWidth += advance;
    }
    if (start < run.size())
        cursor.insertText(run.sliced(start).toString(), format);
}

qreal TMacroBox::CharacterWidth(QChar c) {
    auto found = Widths.constFind(c.unicode());
    if (found == Widths.constEnd())
        found = Widths.insert(c.unicode(), QFontMetricsF(font()).horizontalAdvance(c));
    return found.value();
}

void TMacroBox::ClearText() {
    document()->clear();
    LineWidth = 0;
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
    verticalScrollBar()->setValue(0);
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

void TMacroBox::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Widths.clear();
}

void TMacroBox::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    setCursorWidth(0);
}

void TMacroBox::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    setCursorWidth(0);
}
