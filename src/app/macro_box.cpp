#include "app/macro_box.h"

#include "app/announcements.h"
#include "keys/u_spoken_words.h"

#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int LinePixels = 20;
constexpr int SpecialKeyProperty = QTextFormat::UserProperty;

QPlainTextDocumentLayout* DocumentLayout(const QPlainTextEdit* box) {
    return qobject_cast<QPlainTextDocumentLayout*>(box->document()->documentLayout());
}

} // namespace

// Qt's plain-text layout, which repaints the whole of a paragraph that
// changes, and the whole box where paragraphs come or go or change height.
// While the box adds to the end of its text it repaints from where it added,
// itself, instead: a key repaints what it added, not the whole line.
class TMacroBox::TEndLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    // Changes from position on are the box's to repaint, until Resume().
    void LeaveRepaintFrom(int position) { From = position; }
    void Resume() { From = -1; }

protected:
    void documentChanged(int from, int removed, int added) override {
        if (From < 0 || from < From) {
            QPlainTextDocumentLayout::documentChanged(from, removed, added);
            return;
        }
        const QSizeF size = documentSize();
        {
            const QSignalBlocker quiet(this);
            QPlainTextDocumentLayout::documentChanged(from, removed, added);
        }
        if (documentSize() != size)
            emit documentSizeChanged(documentSize());
    }

private:
    int From = -1;
};

// The box's border, drawn again over its text area. At a scale that puts the
// box's edge between two screen pixels, the frame's one-pixel pen falls on the
// pixel just outside the box and is cut off. Edges filled as areas cover a
// pixel inside it.
class TMacroBox::TBorder : public QWidget {
public:
    explicit TBorder(TMacroBox* box) : QWidget(box) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        box->installEventFilter(this);
        Follow(box->size());
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            Follow(static_cast<QResizeEvent*>(event)->size());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor color = parentWidget()->palette().color(QPalette::WindowText);
        const int w = width(), h = height();
        painter.fillRect(0, 0, w, 1, color);
        painter.fillRect(0, h - 1, w, 1, color);
        painter.fillRect(0, 0, 1, h, color);
        painter.fillRect(w - 1, 0, 1, h, color);
    }

private:
    // Only its edges: what the text area repaints inside them does not
    // repaint the border.
    void Follow(QSize size) {
        setGeometry(QRect(QPoint(), size));
        setMask(QRegion(rect()) - rect().adjusted(2, 2, -2, -2));
        raise();
    }
};

QColor SpecialKeyColor() {
    return QColor(200, 0, 0);
}

QString WithVisibleSpaces(QString text) {
    return text.replace(u' ', QChar(0x2423));
}

QString WithEdgeSpacesVisible(QString text) {
    for (qsizetype i = 0; i < text.size() && text[i] == u' '; ++i)
        text[i] = QChar(0x2423);
    for (qsizetype i = text.size() - 1; i >= 0 && text[i] == u' '; --i)
        text[i] = QChar(0x2423);
    return text;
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
    if (EditingBox) {
        auto* keys = new QTextDocument(this);
        Layout = new TEndLayout(keys);
        keys->setDocumentLayout(Layout);
        setDocument(keys);
    }
    // Qt's text control tells a screen reader of each change in the
    // notation's characters and the box's offsets, from the document's
    // changes; the box tells it in the words read instead. Nothing else here
    // listens to them: the layout is told by the document itself.
    disconnect(document(), &QTextDocument::contentsChange, nullptr, nullptr);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFocusPolicy(Qt::ClickFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    new TBorder(this);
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
    const std::vector<TReadAction> was = Forget();
    AppendText(display, 0);
    // A row's box shows its macro from the start.
    if (!EditingBox)
        setTextCursor(QTextCursor(document()));
    // Shown afresh, mostly as it was: only what differs is told, between
    // the actions kept at the start and those kept at the end.
    size_t kept = 0;
    while (kept < was.size() && kept < Actions.size() && was[kept].Words == Actions[kept].Words)
        ++kept;
    size_t tail = 0;
    while (tail < was.size() - kept && tail < Actions.size() - kept &&
           was[was.size() - 1 - tail].Words == Actions[Actions.size() - 1 - tail].Words)
        ++tail;
    const int from = kept == 0 ? 0 : WordsEnd(Actions[kept - 1]);
    int to = from;
    // What an edit adds here the window says as it comes, as for a key added
    // at the end: told as inserted text too, it would be said twice.
    if (!EditingBox && kept < Actions.size())
        to = tail == 0 ? WordsEnd(Actions.back())
                       : Actions[Actions.size() - tail].WordsAt - (kept == 0 ? 0 : WordsGap);
    TellWordsChanged(this, from, std::max(from, to),
                     std::span(was).subspan(kept, was.size() - kept - tail), tail > 0);
}

bool TMacroBox::IsSpecialKey(const QTextCharFormat& format) {
    return format.boolProperty(SpecialKeyProperty);
}

void TMacroBox::AppendText(const TDisplayText& display, qsizetype from) {
    // Added where the count of actions not shown began: it comes after.
    const int addedAt = NoteStart;
    // A box shown afresh is repainted whole, as Qt does; the editing box
    // repaints what a key adds itself.
    const bool adding = EditingBox && addedAt > 0;
    const TLineMetrics lineWas = adding ? TLineMetrics::Of(LineAt(addedAt)) : TLineMetrics();
    // The count of actions not shown, when there is one, is taken away first.
    const bool removing = addedAt < document()->characterCount() - 1;
    QTextCursor cursor(document());
    // One pass, text and colours together, laid out once at the end.
    cursor.beginEditBlock();
    cursor.setPosition(addedAt);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    const int lineStart = document()->lastBlock().position();
    const std::vector<TSpan> items = AppendSegments(cursor, display, from);
    AddActions(display, from);
    if (adding)
        Layout->LeaveRepaintFrom(addedAt);
    cursor.endEditBlock();
    if (!EditingBox)
        return;
    // Laid out as the box draws it: what no longer fits on the last line
    // goes to lines of its own.
    const QTextBlock last = document()->lastBlock();
    DocumentLayout(this)->ensureBlockLayout(last);
    // Where what was added shows: broken off just before it, the line it
    // left is as it was, unless something was taken from that line.
    int shownFrom = addedAt;
    if (last.layout()->lineCount() > 1) {
        cursor.beginEditBlock();
        if (BreakLastParagraph(cursor, lineStart, last.layout()->lineAt(0).width(), items) ==
                addedAt &&
            !removing)
            ++shownFrom;
        cursor.endEditBlock();
    }
    Layout->Resume();
    // The lines keep their shaped glyphs: otherwise every repaint of the
    // last line shapes it again, and a key costs more as the line grows.
    for (QTextBlock block = document()->findBlock(lineStart); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    // The box's own cursor waits at the end, where it moves along with what
    // is added; a selection made with the mouse goes.
    if (textCursor().hasSelection() || !textCursor().atEnd())
        moveCursor(QTextCursor::End);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    if (adding)
        RepaintFrom(shownFrom, lineWas);
}

QTextLine TMacroBox::LineAt(int position) const {
    const QTextBlock block = document()->findBlock(position);
    return block.layout()->lineForTextPosition(position - block.position());
}

TMacroBox::TLineMetrics TMacroBox::TLineMetrics::Of(const QTextLine& line) {
    if (!line.isValid())
        return {};
    return {line.ascent(), line.descent(), line.height()};
}

// From the glyph before position, whose overhang (two pixels left of it at
// most) the text after it may have covered, to the end of the box; the whole
// of its line where the line's height is not what it was, which moves
// everything on it.
void TMacroBox::RepaintFrom(int position, const TLineMetrics& lineWas) {
    const QTextBlock block = document()->findBlock(position);
    const QRectF paragraph = blockBoundingGeometry(block).translated(contentOffset());
    const int inBlock = position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    if (paragraph.isEmpty() || !line.isValid()) {
        viewport()->update();
        return;
    }
    const qreal left =
        TLineMetrics::Of(line) != lineWas
            ? 0
            : paragraph.left() + line.cursorToX(std::max(inBlock - 1, line.textStart())) - 2;
    const QRect rest =
        QRectF(left, paragraph.top() + line.y(), viewport()->width() - left, line.height())
            .toAlignedRect();
    // With lines after it, those too; a lone rectangle is clipped to faster.
    if (block == document()->lastBlock() && line.lineNumber() == block.layout()->lineCount() - 1)
        viewport()->update(rest);
    else
        viewport()->update(QRegion(rest) +
                           QRect(0, rest.bottom() + 1, viewport()->width(), viewport()->height()));
    Repainting = rest;
}

QTextCharFormat TMacroBox::PlainFormat() const {
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    return plain;
}

// Adds the display's text from from on, and its count of actions not shown;
// gives where the highlighted items and the count went.
std::vector<TMacroBox::TSpan>
TMacroBox::AppendSegments(QTextCursor& cursor, const TDisplayText& display, qsizetype from) {
    const QTextCharFormat plain = PlainFormat();
    QTextCharFormat red;
    red.setForeground(SpecialKeyColor());
    // Told apart without its colour too.
    red.setFontUnderline(true);
    red.setProperty(SpecialKeyProperty, true);
    // The editing box shows every space, each run as it is added.
    const QString edges = EditingBox ? QString() : WithEdgeSpacesVisible(display.Text);
    const QStringView text(EditingBox ? display.Text : edges);
    const auto append = [&](QStringView run, const QTextCharFormat& format) {
        cursor.insertText(EditingBox ? WithVisibleSpaces(run.toString()) : run.toString(), format);
    };
    std::vector<TSpan> items;
    qsizetype position = from;
    // Ranges are in order: those before from were drawn already.
    const TPedalsPos& ranges = display.Ranges;
    const auto first =
        std::lower_bound(ranges.begin(), ranges.end(), from,
                         [](const TPedalPos& range, qsizetype at) { return range.EndPos <= at; });
    for (auto range = first; range != ranges.end(); ++range) {
        if (range->StartPos > position)
            append(text.sliced(position, range->StartPos - position), plain);
        const int start = cursor.position();
        append(text.sliced(range->StartPos, range->EndPos - range->StartPos), red);
        items.push_back({start, cursor.position()});
        position = range->EndPos;
    }
    if (position < text.size())
        append(text.sliced(position), plain);
    NoteStart = cursor.position();
    if (display.HiddenEntries > 0) {
        cursor.insertText(HiddenActionsNote(display.HiddenEntries), plain);
        items.push_back({NoteStart, cursor.position()});
    }
    return items;
}

// The editing box's last paragraph is cut where the box wraps it, so that
// every line is a paragraph of its own and a key added later lays out the
// last line only. Qt lays the lines out as the box would; a highlighted item
// that does not fit goes to the next line whole.
int TMacroBox::BreakLastParagraph(QTextCursor& cursor, int lineStart, qreal lineWidth,
                                  const std::vector<TSpan>& items) {
    const QTextBlock last = document()->lastBlock();
    QList<QTextLayout::FormatRange> formats;
    for (auto fragment = last.begin(); !fragment.atEnd(); ++fragment)
        formats.append({fragment.fragment().position() - lineStart, fragment.fragment().length(),
                        fragment.fragment().charFormat()});
    QTextLayout lines(last.text(), document()->defaultFont());
    lines.setTextOption(document()->defaultTextOption());
    lines.setFormats(formats);
    std::vector<int> breaks;
    auto item = items.begin();
    lines.beginLayout();
    for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
        line.setLineWidth(lineWidth);
        const int start = lineStart + line.textStart();
        const int end = start + line.textLength();
        while (item != items.end() && item->End <= end)
            ++item;
        if (item != items.end() && item->Start > start && item->Start < end)
            line.setNumColumns(item->Start - start);
        if (start > lineStart)
            breaks.push_back(start);
    }
    lines.endLayout();
    // The last first, so that the positions before it hold.
    for (auto at = breaks.rbegin(); at != breaks.rend(); ++at) {
        cursor.setPosition(*at);
        cursor.insertBlock();
        if (*at <= NoteStart)
            ++NoteStart;
    }
    cursor.movePosition(QTextCursor::End);
    return breaks.empty() ? -1 : breaks.front();
}

void TMacroBox::ShowPoint(int displayOffset) {
    PointOffset = displayOffset;
    PlacePoint();
}

void TMacroBox::PlacePoint() {
    if (!EditingBox)
        return;
    QRect bar;
    if (PointOffset >= 0) {
        const int position = PositionOf(PointOffset);
        const QTextBlock block = document()->findBlock(position);
        // Each line is a paragraph of its own, and the scroll bar counts them.
        const int line = block.blockNumber();
        const int lines = std::max(1, viewport()->height() / LinePixels);
        QScrollBar* scroll = verticalScrollBar();
        if (line < scroll->value())
            scroll->setValue(line);
        else if (line >= scroll->value() + lines)
            scroll->setValue(line - lines + 1);
        // Where cursorRect() puts a caret there, without a cursor of its own
        // to lay out and a layout's property to read on every key.
        const QRectF paragraph = blockBoundingGeometry(block);
        const int inBlock = position - block.position();
        const QTextLine text = block.layout()->lineForTextPosition(inBlock);
        const QPointF offset = contentOffset();
        const QRect caret = (text.isValid() ? QRectF(paragraph.left() + text.cursorToX(inBlock),
                                                     paragraph.top() + text.y(), 0, text.height())
                                            : QRectF(paragraph.topLeft(), QSizeF(0, 10)))
                                .toRect()
                                .translated(int(offset.x()), int(offset.y()));
        bar = QRect(caret.left() - 1, caret.top(), 3, caret.height());
    }
    if (bar == PointBar)
        return;
    // Only where it was and where it goes, of which a key typed at the end
    // has had the box repaint both already.
    const QRect was = std::exchange(PointBar, bar);
    for (const QRect& changed : {was, bar}) {
        if (!Repainting.contains(changed))
            viewport()->update(changed);
    }
}

// A bar between two actions, as dark as the text: the box's own caret is a
// line too thin to see on yellow, and blinks. Drawn over the text, not as a
// widget of its own: moving a widget on every key costs more than the key.
void TMacroBox::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    Repainting = QRect();
    if (PointBar.isEmpty() || !event->rect().intersects(PointBar))
        return;
    QPainter painter(viewport());
    painter.fillRect(PointBar, viewport()->palette().color(QPalette::Text));
}

// Scrolling moves what is painted, and what is still to be painted, along
// with the text: the bar is taken away where it was, and put where it is now.
void TMacroBox::scrollContentsBy(int dx, int dy) {
    viewport()->update(std::exchange(PointBar, QRect()));
    Repainting = QRect();
    QPlainTextEdit::scrollContentsBy(dx, dy);
    PlacePoint();
}

void TMacroBox::ClearText() {
    ShowPoint(-1);
    const std::vector<TReadAction> was = Forget();
    TellWordsChanged(this, 0, 0, was, false);
}

std::vector<TMacroBox::TReadAction> TMacroBox::Forget() {
    document()->clear();
    NoteStart = 0;
    HiddenEntries = 0;
    return std::exchange(Actions, {});
}

// The display's actions from from on, after those the box has; the count of
// actions not shown last.
void TMacroBox::AddActions(const TDisplayText& display, qsizetype from) {
    if (HiddenEntries > 0)
        Actions.pop_back();
    const auto add = [this](int start, int end, const QString& words) {
        const int at = Actions.empty() ? 0 : WordsEnd(Actions.back()) + WordsGap;
        Actions.push_back({start, end, at, words});
    };
    // In display order: the items added start at or after from.
    const auto first =
        std::lower_bound(display.Spoken.begin(), display.Spoken.end(), from,
                         [](const TSpokenItem& item, qsizetype at) { return item.Start < at; });
    for (auto item = first; item != display.Spoken.end(); ++item)
        add(item->Start, item->End, item->Words);
    HiddenEntries = display.HiddenEntries;
    if (HiddenEntries > 0) {
        const int start = int(display.Text.size());
        add(start, start + int(HiddenActionsNote(HiddenEntries).size()),
            HiddenActionsWords(HiddenEntries));
    }
}

QString TMacroBox::SpokenText() const {
    QStringList words;
    words.reserve(qsizetype(Actions.size()));
    for (const TReadAction& action : Actions)
        words.append(action.Words);
    return words.join(QStringLiteral(", "));
}

size_t TMacroBox::ActionAt(int displayOffset) const {
    const auto after =
        std::upper_bound(Actions.begin() + 1, Actions.end(), displayOffset,
                         [](int at, const TReadAction& action) { return at < action.Start; });
    return size_t(after - Actions.begin()) - 1;
}

int TMacroBox::DisplayOffsetOf(int position) const {
    position = std::clamp(position, 0, document()->characterCount() - 1);
    return position - document()->findBlock(position).blockNumber();
}

int TMacroBox::PositionOf(int displayOffset) const {
    // Paragraph n begins n breaks on from its first display offset: the
    // last paragraph that begins at or before displayOffset holds it. Keys
    // are mostly added on the last, where the point waits.
    const QTextBlock last = document()->lastBlock();
    int high = last.blockNumber();
    int low = last.position() - high <= displayOffset ? high : 0;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (document()->findBlockByNumber(middle).position() - middle <= displayOffset)
            low = middle;
        else
            high = middle - 1;
    }
    return std::clamp(displayOffset + low, 0, document()->characterCount() - 1);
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

// Keys are recorded, never typed: an input method or the compose rules would
// take a dead key and its letter for a character of their own.
QVariant TMacroBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled)
        return false;
    return QPlainTextEdit::inputMethodQuery(query);
}

void TMacroBox::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    setCursorWidth(0);
}

// A word is an action, as a screen reader reads it: Control+Right and
// Control+Left go from one action to the next, where the notation's words
// would stop inside "{F5}" and say nothing new.
void TMacroBox::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool forward = event->key() == Qt::Key_Right;
    if (EditingBox || Actions.empty() ||
        (modifiers != Qt::ControlModifier &&
         modifiers != (Qt::ControlModifier | Qt::ShiftModifier)) ||
        (!forward && event->key() != Qt::Key_Left)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    const int shown = DisplayOffsetOf(cursor.position());
    const size_t here = ActionAt(shown);
    int to = 0;
    if (forward)
        to = here + 1 < Actions.size() ? Actions[here + 1].Start : Actions.back().End;
    else if (shown > Actions[here].Start)
        to = Actions[here].Start;
    else if (here > 0)
        to = Actions[here - 1].Start;
    cursor.setPosition(PositionOf(to), modifiers & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                     : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}
