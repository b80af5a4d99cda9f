/*
 * Lays out a text document as a plain stack of paragraphs and answers drawing, hit testing and
 * size queries from it. Tops holds the top of each paragraph followed by the bottom of the last,
 * so paragraph n spans Tops[n] to Tops[n + 1] and the vector is one longer than the paragraph
 * count. An edit lays out the paragraphs it touched and shifts those below; the queries then
 * search Tops instead of walking the text. A negative Width means that lines are not wrapped.
 */
#include "app/line_layout.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The width of a paragraph's text as laid out, unwrapped.
qreal NaturalWidth(const QTextLayout* layout) {
    qreal widest = 0;
    for (int index = 0; index < layout->lineCount(); ++index)
        widest = std::max(widest, layout->lineAt(index).naturalTextWidth());
    return widest;
}

} // namespace

TLineLayout::TLineLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}

qreal TLineLayout::Margin() const {
    return document()->documentMargin();
}

// Breaks one paragraph into lines and returns its height, from which the caller derives the next
// top; Tops itself is not touched here.
qreal TLineLayout::LayOut(const QTextBlock& block, qreal top) const {
    QTextLayout* layout = block.layout();
    QTextOption option = document()->defaultTextOption();
    if (Width < 0)
        option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    // Unwrapped lines get a width that text will not reach. A page narrower than its two margins
    // is held at 0: width 10 with margin 8 would otherwise give -6.
    const qreal lineWidth = Width < 0 ? 1e9 : std::max<qreal>(0, Width - 2 * Margin());
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, height));
        // Whole pixels per line, as the document's own layout steps.
        height += std::ceil(line.ascent() + line.descent() + line.leading());
    }
    layout->endLayout();
    // The layout is placed in document coordinates, so draw needs no offset and hitTest subtracts
    // this position.
    layout->setPosition(QPointF(Margin(), top));
    return height;
}

// Keeps the tops above the edit, lays out first to lastChanged, and moves the rest by their old
// heights. Say a paragraph is split among five, with first 1 and lastChanged 2: count is 6 and
// oldCount 5, so keptFrom is 3 - 1 = 2, and the old paragraphs 2 to 4 move on as 3 to 5.
void TLineLayout::documentChanged(int from, int /*charsRemoved*/, int charsAdded) {
    const QTextDocument* doc = document();
    const int count = doc->blockCount();
    const int oldCount = static_cast<int>(Tops.size()) - 1;
    const qreal oldBottom = Tops.empty() ? 0 : Tops.back();
    const int end = std::min(from + charsAdded, doc->characterCount() - 1);
    int first = std::max(0, doc->findBlock(from).blockNumber());
    int lastChanged = std::max(first, doc->findBlock(end).blockNumber());
    // Paragraphs after the change keep their height and move: their old
    // tops, and the old bottom.
    const int keptFrom = lastChanged + 1 - (count - oldCount);
    const bool newWidth = doc->textWidth() != Width;
    // Everything is laid out anew when the width differs, when nothing has been laid out yet, or
    // when the old tops cannot be matched to the new paragraphs.
    if (newWidth || Tops.empty() || first > oldCount || keptFrom < 0) {
        Width = doc->textWidth();
        first = 0;
        lastChanged = count - 1;
    }
    // Has to be copied before Tops is cut below. It ends with the old bottom, so that the last
    // kept paragraph has a height too.
    const std::vector<qreal> kept = lastChanged + 1 < count
                                        ? std::vector<qreal>(Tops.begin() + keptFrom, Tops.end())
                                        : std::vector<qreal>();
    // The first changed paragraph still starts where it did. When first equals oldCount, this
    // entry is the old bottom, where an added paragraph begins.
    qreal top = first == 0 ? Margin() : Tops[first];
    Tops.resize(first);
    QTextBlock block = doc->findBlockByNumber(first);
    for (int number = first; number <= lastChanged; ++number, block = block.next()) {
        Tops.push_back(top);
        top += LayOut(block, top);
    }
    // Heights come from neighbouring old tops: kept 40, 55, 85 with top at 70 gives new tops 70
    // and 85 and a bottom of 115. The last entry is no paragraph, so the loop stops before it.
    for (std::size_t index = 0; index + 1 < kept.size(); ++index, block = block.next()) {
        Tops.push_back(top);
        block.layout()->setPosition(QPointF(Margin(), top));
        top += kept[index + 1] - kept[index];
    }
    Tops.push_back(top);

    const qreal changedTop = Tops[first];
    if (newWidth || top != oldBottom) {
        emit documentSizeChanged(documentSize());
        emit update(QRectF(0, changedTop, 1e9, 1e9));
    } else {
        // With the bottom unchanged the kept paragraphs have not moved, so repainting the changed
        // ones is enough.
        emit update(QRectF(0, changedTop, 1e9, Tops[lastChanged + 1] - changedTop));
    }
}

// Finds the last paragraph whose top is at or above y, clamped to those that exist. With Tops 4,
// 20, 36, y = 20 gives 1, y = 0 gives 0 and y = 100 gives 1. The final bottom is left out of the
// search because no paragraph starts there.
int TLineLayout::BlockAt(qreal y) const {
    if (Tops.size() < 2)
        return 0;
    const auto after = std::upper_bound(Tops.begin(), Tops.end() - 1, y);
    const int number = static_cast<int>(after - Tops.begin()) - 1;
    return std::clamp(number, 0, static_cast<int>(Tops.size()) - 2);
}

void TLineLayout::draw(QPainter* painter, const PaintContext& context) {
    if (Tops.size() < 2)
        return;
    // Without a valid clip all paragraphs are drawn.
    const bool clipped = context.clip.isValid();
    const int first = clipped ? BlockAt(context.clip.top()) : 0;
    const int last = clipped ? BlockAt(context.clip.bottom()) : static_cast<int>(Tops.size()) - 2;
    painter->setPen(context.palette.color(QPalette::Text));
    QTextBlock block = document()->findBlockByNumber(first);
    for (int number = first; number <= last && block.isValid(); ++number, block = block.next()) {
        const int start = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& selection : context.selections) {
            // Selections come in document positions and are cut to this paragraph: one from 8 to
            // 13, in a paragraph at 10 of length 6, becomes -2 to 3 and is drawn as start 0,
            // length 3.
            const int from = selection.cursor.selectionStart() - start;
            const int to = selection.cursor.selectionEnd() - start;
            if (from < length && to > 0 && to > from) {
                QTextLayout::FormatRange range;
                range.start = std::max(from, 0);
                range.length = std::min(to, length) - range.start;
                range.format = selection.format;
                selections.append(range);
            }
        }
        block.layout()->draw(painter, QPointF(), selections, context.clip);
    }
}

// As the document's own layout answers: a point above the text is the
// document's start, below it its end; between paragraphs, the start of the
// next one; beside a line, that line's nearest end.
int TLineLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    const bool exact = accuracy == Qt::ExactHit;
    const int lastPosition = document()->characterCount() - 1;
    if (Tops.size() < 2 || point.y() < Tops.front())
        return exact ? -1 : 0;
    // The first paragraph whose bottom is at or below the point.
    const auto bottom = std::lower_bound(Tops.begin() + 1, Tops.end(), point.y());
    if (bottom == Tops.end())
        return exact ? -1 : lastPosition;
    const QTextBlock block =
        document()->findBlockByNumber(static_cast<int>(bottom - Tops.begin()) - 1);
    const QTextLayout* layout = block.layout();
    const QPointF local = point - layout->position();
    if (local.y() > layout->boundingRect().bottom())
        return exact ? -1 : std::min(block.position() + block.length(), lastPosition);
    int offset = 0;
    bool onText = false;
    // Lines wholly above the point push the offset to their end, and the line that holds the point
    // settles it by x. An exact hit counts only if x also lies within that line's text.
    for (int index = 0; index < layout->lineCount(); ++index) {
        const QTextLine line = layout->lineAt(index);
        const QRectF rect = line.naturalTextRect();
        if (rect.top() > local.y()) {
            offset = std::min(offset, line.textStart());
        } else if (rect.bottom() <= local.y()) {
            offset = std::max(offset, line.textStart() + line.textLength());
        } else {
            onText = rect.left() <= local.x() && rect.right() >= local.x();
            offset = line.xToCursor(local.x(), exact ? QTextLine::CursorOnCharacter
                                                     : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    if (exact && !onText)
        return -1;
    return std::min(block.position() + offset, lastPosition);
}

// Tops starts at the upper margin, so only the lower one is added. Unwrapped, the width takes a
// walk over all paragraphs, so this is not a cheap call on a long document.
QSizeF TLineLayout::documentSize() const {
    const qreal height = Tops.empty() ? 0 : Tops.back() + Margin();
    if (Width >= 0)
        return QSizeF(Width, height);
    qreal widest = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        widest = std::max(widest, NaturalWidth(block.layout()));
    return QSizeF(widest + 2 * Margin(), height);
}

QRectF TLineLayout::frameBoundingRect(QTextFrame* frame) const {
    if (frame != document()->rootFrame())
        return QRectF();
    return QRectF(QPointF(), documentSize());
}

QRectF TLineLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid() || block.document() != document())
        return QRectF();
    const int number = block.blockNumber();
    // A paragraph that has no bottom in Tops yet, because it has not been laid out, gets an empty
    // rectangle instead of a read past the end.
    if (number + 1 >= static_cast<int>(Tops.size()))
        return QRectF();
    const qreal width =
        Width >= 0 ? std::max<qreal>(0, Width - 2 * Margin()) : NaturalWidth(block.layout());
    return QRectF(Margin(), Tops[number], width, Tops[number + 1] - Tops[number]);
}
