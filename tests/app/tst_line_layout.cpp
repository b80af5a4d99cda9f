// The editing box's layout against Qt's own: the same document, built by the
// same edits, laid out by the editing box and by a box on Qt's layout, must draw the same pixels
// and give the same paragraph rectangles and positions under the mouse, as it is built, as keys are
// added at its end, and after changes in its middle and to its width.
#include "app/line_layout.h"
#include "app/macro_box.h"

#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// The editing box, and a box on Qt's own layout set up as the editing box is.
struct TBoxes {
    TBoxes() {
        QFont font = Ours.font();
        font.setPixelSize(16);
        Ours.setFont(font);
        Qts.setFont(font);
        Qts.setReadOnly(true);
        Qts.setWordWrapMode(Ours.wordWrapMode());
        Qts.setVerticalScrollBarPolicy(Ours.verticalScrollBarPolicy());
        Qts.setHorizontalScrollBarPolicy(Ours.horizontalScrollBarPolicy());
        Qts.setTextInteractionFlags(Ours.textInteractionFlags());
        Qts.setFrameStyle(Ours.frameStyle());
        Qts.setLineWidth(Ours.lineWidth());
        Qts.setCursorWidth(0);
        Qts.document()->setDefaultTextOption(Ours.document()->defaultTextOption());
        for (QTextEdit* box : {static_cast<QTextEdit*>(&Ours), &Qts}) {
            box->resize(478, 61);
            box->show();
        }
    }
    // The same edit made to both documents.
    template <typename Edit> void Both(Edit edit) {
        for (QTextEdit* box : {static_cast<QTextEdit*>(&Ours), &Qts}) {
            QTextCursor cursor(box->document());
            cursor.beginEditBlock();
            edit(cursor);
            cursor.endEditBlock();
        }
    }
    TMacroBox Ours{nullptr, true};
    QTextEdit Qts;
};

QTextCharFormat Red() {
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    return red;
}

// Lines as the editing box makes them: plain text, keys in red, one paragraph
// per line, an empty one, and one too long for the box, which wraps.
void Fill(QTextCursor& cursor) {
    cursor.insertText(QStringLiteral("a\u2423b"));
    cursor.insertText(QStringLiteral("{F5}{ctrl+c}"), Red());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("hello"));
    cursor.insertBlock();
    cursor.insertBlock();
    cursor.insertText(QString(90, u'w'));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("{lmouse}"), Red());
    cursor.insertText(QStringLiteral("tail"));
}

void CompareLayouts(TBoxes& boxes) {
    QTextDocument* ours = boxes.Ours.document();
    QTextDocument* qts = boxes.Qts.document();
    QCOMPARE(ours->toPlainText(), qts->toPlainText());
    QCOMPARE(ours->documentLayout()->documentSize(), qts->documentLayout()->documentSize());
    for (QTextBlock block = ours->begin(), other = qts->begin(); block.isValid();
         block = block.next(), other = other.next()) {
        QCOMPARE(ours->documentLayout()->blockBoundingRect(block),
                 qts->documentLayout()->blockBoundingRect(other));
        QCOMPARE(block.layout()->lineCount(), other.layout()->lineCount());
    }
    const QSizeF size = qts->documentLayout()->documentSize();
    for (qreal y = -6; y < size.height() + 6; y += 3) {
        for (qreal x = -6; x < size.width() + 6; x += 5) {
            for (Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit}) {
                const int found = ours->documentLayout()->hitTest(QPointF(x, y), accuracy);
                const int expected = qts->documentLayout()->hitTest(QPointF(x, y), accuracy);
                if (found != expected)
                    QFAIL(qPrintable(QStringLiteral("hit test at %1,%2 (%3): %4 instead of %5")
                                         .arg(x)
                                         .arg(y)
                                         .arg(accuracy == Qt::FuzzyHit ? "fuzzy" : "exact")
                                         .arg(found)
                                         .arg(expected)));
            }
        }
    }
    QCOMPARE(boxes.Ours.grab().toImage(), boxes.Qts.grab().toImage());
}

} // namespace

class TestLineLayout : public QObject {
    Q_OBJECT
private slots:
    void empty();
    void built();
    void keysAddedAtTheEnd();
    void changedInTheMiddle_data();
    void changedInTheMiddle();
    void newWidth();
    void selectedAndScrolled();
    void withoutWidth();
    void randomEdits();
};

void TestLineLayout::empty() {
    TBoxes boxes;
    QVERIFY(qobject_cast<TLineLayout*>(boxes.Ours.document()->documentLayout()));
    QVERIFY(!qobject_cast<TLineLayout*>(boxes.Qts.document()->documentLayout()));
    CompareLayouts(boxes);
}

void TestLineLayout::built() {
    TBoxes boxes;
    boxes.Both(Fill);
    CompareLayouts(boxes);
}

// As typing does it: a few characters at a time at the end, now and then on a
// new line, with the box following the end.
void TestLineLayout::keysAddedAtTheEnd() {
    TBoxes boxes;
    for (int key = 0; key < 60; ++key) {
        boxes.Both([key](QTextCursor& cursor) {
            cursor.movePosition(QTextCursor::End);
            if (key % 7 == 6)
                cursor.insertBlock();
            if (key % 3 == 0)
                cursor.insertText(QStringLiteral("{F%1}").arg(key % 12 + 1), Red());
            else
                cursor.insertText(QString(1, QChar(u'a' + key % 26)));
        });
        for (QTextEdit* box : {static_cast<QTextEdit*>(&boxes.Ours), &boxes.Qts})
            box->ensureCursorVisible();
        CompareLayouts(boxes);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestLineLayout::changedInTheMiddle_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("added");
    QTest::addRow("text that makes a line wrap") << 10 << 0 << QString(70, u'x');
    QTest::addRow("a line break added") << 12 << 0 << QStringLiteral("\n");
    QTest::addRow("a line break taken away") << 18 << 1 << QString();
    QTest::addRow("a wrapping line taken away") << 26 << 91 << QString();
    QTest::addRow("the first character") << 0 << 1 << QStringLiteral("z");
    QTest::addRow("everything") << 0 << 126 << QString();
}

void TestLineLayout::changedInTheMiddle() {
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, added);
    TBoxes boxes;
    boxes.Both(Fill);
    boxes.Both([&](QTextCursor& cursor) {
        cursor.setPosition(position);
        cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
        cursor.insertText(added);
    });
    CompareLayouts(boxes);
}

void TestLineLayout::newWidth() {
    TBoxes boxes;
    boxes.Both(Fill);
    for (int width : {300, 120, 600}) {
        for (QTextEdit* box : {static_cast<QTextEdit*>(&boxes.Ours), &boxes.Qts})
            box->resize(width, 100);
        CompareLayouts(boxes);
    }
}

void TestLineLayout::selectedAndScrolled() {
    TBoxes boxes;
    boxes.Both(Fill);
    for (QTextEdit* box : {static_cast<QTextEdit*>(&boxes.Ours), &boxes.Qts}) {
        QTextCursor selection(box->document());
        selection.setPosition(5);
        selection.setPosition(40, QTextCursor::KeepAnchor);
        box->setTextCursor(selection);
        box->setFocus();
    }
    CompareLayouts(boxes);
    for (int scrolled : {10, 1000}) {
        for (QTextEdit* box : {static_cast<QTextEdit*>(&boxes.Ours), &boxes.Qts})
            box->verticalScrollBar()->setValue(scrolled);
        CompareLayouts(boxes);
    }
}

// A document not shown in a box has no width: its lines do not wrap.
void TestLineLayout::withoutWidth() {
    QTextDocument ours;
    ours.setDocumentLayout(new TLineLayout(&ours));
    QTextDocument qts;
    for (QTextDocument* document : {&ours, &qts}) {
        QTextCursor cursor(document);
        Fill(cursor);
    }
    QCOMPARE(ours.documentLayout()->documentSize(), qts.documentLayout()->documentSize());
    for (QTextBlock block = ours.begin(), other = qts.begin(); block.isValid();
         block = block.next(), other = other.next()) {
        QCOMPARE(block.layout()->lineCount(), 1);
        QCOMPARE(ours.documentLayout()->blockBoundingRect(block),
                 qts.documentLayout()->blockBoundingRect(other));
    }
}

// Seeded random edits anywhere in the document, plain and red, with and
// without line breaks, compared after each.
void TestLineLayout::randomEdits() {
    TBoxes boxes;
    boxes.Both(Fill);
    QRandomGenerator random(20261216);
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("{F5}"), QStringLiteral("\n"),
                              QString(60, u'm'), QStringLiteral("x\ny")};
    for (int edit = 0; edit < 80; ++edit) {
        const int length = boxes.Qts.document()->characterCount() - 1;
        const int position = random.bounded(length + 1);
        const int removed = random.bounded(std::min(length - position, 12) + 1);
        const QString& added = pieces[random.bounded(5)];
        const bool red = random.bounded(2) == 0;
        boxes.Both([&](QTextCursor& cursor) {
            cursor.setPosition(position);
            cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
            cursor.insertText(added, red ? Red() : QTextCharFormat());
        });
        CompareLayouts(boxes);
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(TestLineLayout)
#include "tst_line_layout.moc"
