#pragma once

#include <QAbstractTextDocumentLayout>

#include <vector>

// The editing box's document layout. The box gives each line of a macro a
// paragraph of its own and adds at the end as keys are typed, so a change
// lays out only the paragraphs it touched, and drawing and hit tests visit
// only the paragraphs concerned: Qt's own layout walks every paragraph of the
// document at each change and each paint. Paragraphs may still wrap; frames,
// tables and images are not laid out, and no caret is drawn (the box shows
// none).
class TLineLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    explicit TLineLayout(QTextDocument* document);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Lays block out with its top at top; returns its height.
    qreal LayOut(const QTextBlock& block, qreal top) const;
    // The number of the paragraph at y (clamped to the document).
    int BlockAt(qreal y) const;
    qreal Margin() const;

    // Tops[n] is the top of paragraph n; the last entry is the bottom of the
    // last paragraph.
    std::vector<qreal> Tops;
    qreal Width = -1;
};
