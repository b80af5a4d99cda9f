#include "app/macro_box.h"

#include <QLocale>
#include <QScrollBar>
#include <QTextBlock>

#include <vector>

namespace {

constexpr int LinePixels = 20;
// Red, dark enough to be read on every background a box has (grey, yellow,
// pale yellow).
const QColor HighlightColor(200, 0, 0);

QPlainTextDocumentLayout* DocumentLayout(const QPlainTextEdit* box) {
    return qobject_cast<QPlainTextDocumentLayout*>(box->document()->documentLayout());
}

QString HiddenNote(qsizetype hiddenEntries) {
    return QStringLiteral(u" \u2026 ") + QLocale().toString(hiddenEntries) +
           QStringLiteral(" more actions not shown");
}

} // namespace

QString WithVisibleSpaces(QString text) {
    return text.replace(u' ', QChar(0x2423));
}

int MemoLineCount(const QPlainTextEdit* box) {
    const QPlainTextDocumentLayout* layout = DocumentLayout(box);
    int lines = 0;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        lines += block.layout()->lineCount();
    }
    return lines;
}

TMacroBox::TMacroBox(QWidget* parent, bool editingBox)
    : QPlainTextEdit(parent), EditingBox(editingBox) {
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
    ClearText();
    AppendText(display, 0);
    // A row's box shows its macro from the start.
    if (!EditingBox)
        setTextCursor(QTextCursor(document()));
}

void TMacroBox::AppendText(const TDisplayText& display, qsizetype from) {
    QTextCursor cursor(document());
    // A row's box is laid out once, at the end; the editing box's lines are
    // broken where its layout wraps them, run by run.
    if (!EditingBox)
        cursor.beginEditBlock();
    // The count of actions not shown comes after what is added.
    cursor.setPosition(NoteStart);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    AppendSegments(cursor, display, from);
    if (!EditingBox) {
        cursor.endEditBlock();
        return;
    }
    // The box's own cursor waits at the end, where it moves along with what
    // is added; a selection made with the mouse goes.
    if (textCursor().hasSelection() || !textCursor().atEnd())
        moveCursor(QTextCursor::End);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QTextCharFormat TMacroBox::PlainFormat() const {
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    return plain;
}

// Adds the display's text from from on, and its count of actions not shown.
void TMacroBox::AppendSegments(QTextCursor& cursor, const TDisplayText& display, qsizetype from) {
    const QTextCharFormat plain = PlainFormat();
    QTextCharFormat red;
    red.setForeground(HighlightColor);
    const QStringView text(display.Text);
    const auto shown = [this](QStringView run) {
        return EditingBox ? WithVisibleSpaces(run.toString()) : run.toString();
    };
    qsizetype position = from;
    // Ranges are in order: those before from were drawn already.
    const TPedalsPos& ranges = display.Ranges;
    const auto first =
        std::lower_bound(ranges.begin(), ranges.end(), from,
                         [](const TPedalPos& range, qsizetype at) { return range.EndPos <= at; });
    for (auto range = first; range != ranges.end(); ++range) {
        if (range->StartPos > position)
            AppendRun(cursor, shown(text.sliced(position, range->StartPos - position)), plain,
                      false);
        AppendRun(cursor, shown(text.sliced(range->StartPos, range->EndPos - range->StartPos)), red,
                  true);
        position = range->EndPos;
    }
    if (position < text.size())
        AppendRun(cursor, shown(text.sliced(position)), plain, false);
    NoteStart = cursor.position();
    if (display.HiddenEntries > 0)
        AppendRun(cursor, HiddenNote(display.HiddenEntries), plain, false);
}

void TMacroBox::AppendRun(QTextCursor& cursor, const QString& run, const QTextCharFormat& format,
                          bool keepWhole) {
    const int start = cursor.position();
    cursor.insertText(run, format);
    if (EditingBox)
        BreakLastParagraph(cursor, start, keepWhole);
}

// The editing box's last paragraph, laid out by the box as it is drawn, is
// cut where the box wraps it, so that every line is a paragraph of its own
// and a key added later lays out the last line only. A highlighted item
// that does not fit goes to the next line whole.
void TMacroBox::BreakLastParagraph(QTextCursor& cursor, int runStart, bool keepWhole) {
    const QPlainTextDocumentLayout* layout = DocumentLayout(this);
    for (;;) {
        const QTextBlock last = document()->lastBlock();
        layout->ensureBlockLayout(last);
        const QTextLayout* lines = last.layout();
        if (lines->lineCount() < 2)
            break;
        const int from = last.position();
        if (keepWhole && runStart > from && from + lines->lineAt(1).textStart() > runStart) {
            cursor.setPosition(runStart);
            cursor.insertBlock();
            continue;
        }
        std::vector<int> breaks;
        for (int index = 1; index < lines->lineCount(); ++index)
            breaks.push_back(from + lines->lineAt(index).textStart());
        // The last first, so that the positions before it hold.
        for (auto at = breaks.rbegin(); at != breaks.rend(); ++at) {
            cursor.setPosition(*at);
            cursor.insertBlock();
        }
        break;
    }
    cursor.movePosition(QTextCursor::End);
}

void TMacroBox::ClearText() {
    document()->clear();
    NoteStart = 0;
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

void TMacroBox::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    setCursorWidth(0);
}

void TMacroBox::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    setCursorWidth(0);
}
