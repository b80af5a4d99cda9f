// The macro boxes: the editing box keeps each line a paragraph of its own,
// broken where Qt wraps the text, a red key moved to the next line whole; its
// colours follow the ranges; keys added at its end draw it as a box built
// afresh does; an input's row shows its macro as one paragraph.
#include "app/form_controls.h"
#include "app/macro_box.h"

#include "box_pixels.h"
#include "random_key_list.h"

#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

// A box set up as the window sets up its boxes.
struct TBox {
    explicit TBox(bool editingBox) : Box(nullptr, editingBox) {
        SetPixelSize(&Box, 16, editingBox);
        Box.resize(editingBox ? QSize(478, 61) : QSize(450, 43));
        Box.show();
    }
    TMacroBox Box;
};

// The box's paragraphs, as laid out.
QStringList Paragraphs(const QPlainTextEdit& box) {
    QStringList paragraphs;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
        paragraphs.append(block.text());
    return paragraphs;
}

// Which characters of the box, paragraph breaks left out, are red.
QString RedMask(const QPlainTextEdit& box) {
    QString mask;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const bool red = it.fragment().charFormat().foreground().color() == QColor(200, 0, 0);
            mask += QString(it.fragment().length(), red ? u'r' : u'.');
        }
    }
    return mask;
}

QString ExpectedMask(const TDisplayText& display) {
    QString mask(display.Text.size(), u'.');
    for (const TPedalPos& range : display.Ranges)
        mask.replace(range.StartPos, range.EndPos - range.StartPos,
                     QString(range.EndPos - range.StartPos, u'r'));
    return mask;
}

// A display text of plain pieces and red ones, as the key service makes it.
TDisplayText DisplayOf(const QStringList& pieces) {
    TDisplayText display;
    for (const QString& piece : pieces) {
        const bool red = piece.startsWith(u'{');
        if (red)
            display.Ranges.append(
                {qint32(display.Text.size()), qint32(display.Text.size() + piece.size())});
        display.Text += piece;
    }
    return display;
}

QStringList Repeated(const QStringList& pieces, int times) {
    QStringList all;
    for (int i = 0; i < times; ++i)
        all += pieces;
    return all;
}

} // namespace

class TestMacroBox : public QObject {
    Q_OBJECT
private slots:
    void oneParagraphPerLine_data();
    void oneParagraphPerLine();
    void plainTextBrokenAsQtWrapsIt();
    void coloursFollowTheRanges();
    void keysAddedAtTheEndAsAFreshBox();
    void thePointShowsWhereItIs();
    void rowShowsOneParagraphFromItsStart();
    void rowShowsSpacesAtItsEdges_data();
    void rowShowsSpacesAtItsEdges();
};

void TestMacroBox::rowShowsSpacesAtItsEdges_data() {
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("shown");
    QTest::addRow("a trailing space") << QStringList{"Dear Sir, "} << u"Dear Sir,\u2423"_s;
    QTest::addRow("leading spaces") << QStringList{"  a"} << u"\u2423\u2423a"_s;
    QTest::addRow("around a red key") << QStringList{" ", "{F5}", " b "} << u"\u2423{F5} b\u2423"_s;
    QTest::addRow("spaces only") << QStringList{"  "} << u"\u2423\u2423"_s;
    QTest::addRow("none at the edges") << QStringList{"a b"} << u"a b"_s;
}

// An input's box shows a space at its start or end as a mark, and those
// between words as spaces; its colours stay where they were.
void TestMacroBox::rowShowsSpacesAtItsEdges() {
    QFETCH(QStringList, pieces);
    QFETCH(QString, shown);
    TBox row(false);
    const TDisplayText display = DisplayOf(pieces);
    row.Box.ShowText(display);
    QCOMPARE(row.Box.toPlainText(), shown);
    QCOMPARE(RedMask(row.Box), ExpectedMask(display));
}

void TestMacroBox::oneParagraphPerLine_data() {
    QTest::addColumn<QStringList>("pieces");
    QTest::addRow("letters") << QStringList(300, QStringLiteral("a"));
    QTest::addRow("red keys") << QStringList(200, QStringLiteral("{F5}"));
    QTest::addRow("mixed, with spaces")
        << Repeated({QStringLiteral("he"), QStringLiteral("{cmd+c}"), QStringLiteral("l o "),
                     QStringLiteral("{lmouse-dblclick}"), QStringLiteral("w")},
                    40);
    QTest::addRow("a red key longer than a line")
        << QStringList{QStringLiteral("ab"), QStringLiteral("{") + QString(120, u'x') + u'}',
                       QStringLiteral("cd")};
}

// Each paragraph is one line as the box lays it out, and no red key is cut
// unless it is longer than a line.
void TestMacroBox::oneParagraphPerLine() {
    QFETCH(QStringList, pieces);
    TBox editing(true);
    const TDisplayText display = DisplayOf(pieces);
    editing.Box.ShowText(display);
    const QStringList paragraphs = Paragraphs(editing.Box);
    QVERIFY(paragraphs.size() > 2);
    QCOMPARE(MemoLineCount(&editing.Box), paragraphs.size());
    QCOMPARE(paragraphs.join(QString()), WithVisibleSpaces(display.Text));
    QList<int> starts;
    int position = 0;
    for (const QString& paragraph : paragraphs) {
        starts.append(position);
        position += int(paragraph.size());
    }
    // A red key is cut only where it begins a line.
    for (int start : starts) {
        for (const TPedalPos& range : display.Ranges) {
            if (range.StartPos < start && range.EndPos > start)
                QVERIFY2(starts.contains(range.StartPos), qPrintable(QString::number(start)));
        }
    }
}

// Plain text breaks where Qt's own layout wraps it as one paragraph.
void TestMacroBox::plainTextBrokenAsQtWrapsIt() {
    TBox editing(true);
    const QString text = QString(150, u'm') + QString(200, u'i') + QStringLiteral("ab cd ef");
    editing.Box.ShowText(DisplayOf({text}));
    QPlainTextEdit whole;
    whole.setFont(editing.Box.font());
    whole.setWordWrapMode(editing.Box.wordWrapMode());
    whole.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    whole.resize(editing.Box.size());
    whole.show();
    whole.setPlainText(WithVisibleSpaces(text));
    const QTextBlock block = whole.document()->firstBlock();
    MemoLineCount(&whole);
    QStringList lines;
    for (int index = 0; index < block.layout()->lineCount(); ++index) {
        const QTextLine line = block.layout()->lineAt(index);
        lines.append(block.text().mid(line.textStart(), line.textLength()));
    }
    QVERIFY(lines.size() > 3);
    QCOMPARE(Paragraphs(editing.Box), lines);
}

void TestMacroBox::coloursFollowTheRanges() {
    TBox editing(true);
    const TDisplayText display = DisplayOf(Repeated({QStringLiteral("a"), QStringLiteral("{F5}"),
                                                     QStringLiteral("{tab}"), QStringLiteral("bc")},
                                                    30));
    editing.Box.ShowText(display);
    QVERIFY(editing.Box.document()->blockCount() > 1);
    QCOMPARE(RedMask(editing.Box), ExpectedMask(display));
    // The rest in the box's text colour.
    const QTextCharFormat plain =
        editing.Box.document()->firstBlock().begin().fragment().charFormat();
    QCOMPARE(plain.foreground().color(), editing.Box.palette().color(QPalette::Text));
}

// Seeded random keys added one at a time, past the count of what is shown:
// the box is what a box built afresh from the whole text is, and shows on
// screen what it would drawn whole.
void TestMacroBox::keysAddedAtTheEndAsAFreshBox() {
    TKeyService keys;
    QRandomGenerator random(20261216);
    const TKeyList entries = RandomKeyList(
        keys, random,
        {.MinCount = 400, .MaxCount = 400, .Codes = {65, 66, 32, 9, 116, 13, 27, 81, 10001}});
    TKeyList list;
    list.SetMacro(true);
    TBox editing(true);
    TBox fresh(true);
    QVERIFY(QTest::qWaitForWindowExposed(&editing.Box));
    TKeyService::TDisplayBuilder builder;
    constexpr qsizetype Shown = 600;
    for (qsizetype key = 0; key < entries.Count(); ++key) {
        list.Add(entries.Items(key));
        const qsizetype from = builder.Display.Text.size();
        QVERIFY(keys.ExtendDisplay(list, builder, Shown));
        editing.Box.AppendText(builder.Display, from);
        fresh.Box.ShowText(keys.KeyListToDisplayText(list, Shown));
        QCOMPARE(Paragraphs(editing.Box), Paragraphs(fresh.Box));
        QCOMPARE(RedMask(editing.Box), RedMask(fresh.Box));
        QCOMPARE(MemoLineCount(&editing.Box), editing.Box.document()->blockCount());
        QVERIFY(editing.Box.textCursor().atEnd());
        // What each key repainted leaves the box as drawn whole.
        QCoreApplication::processEvents();
        QCOMPARE(OnScreen(editing.Box), DrawnAfresh(editing.Box));
        if (QTest::currentTestFailed())
            return;
    }
    // Its lines are paragraphs of their own, wherever they break.
    QVERIFY(editing.Box.toPlainText().remove(u'\n').endsWith(
        QStringLiteral(" more actions not shown")));
}

// The edit point is a bar at its place, in sight, as the box drawn afresh
// shows it: it leaves nothing behind where it was, at the end as keys are
// added, back along the lines to the start, or once it is gone.
void TestMacroBox::thePointShowsWhereItIs() {
    TBox editing(true);
    TMacroBox& box = editing.Box;
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QStringList pieces =
        Repeated({QStringLiteral("ab"), QStringLiteral("{F5}"), QStringLiteral("{ctrl+c}")}, 20);
    TDisplayText display;
    std::vector<int> starts;
    // Just left of where a caret shows at the offset, past the breaks
    // between the paragraphs before it.
    const auto barAt = [&box](int offset) {
        int position = offset;
        for (QTextBlock block = box.document()->begin().next();
             block.isValid() && block.position() - block.blockNumber() <= offset;
             block = block.next())
            ++position;
        QTextCursor at(box.document());
        at.setPosition(position);
        return box.cursorRect(at).topLeft() - QPoint(1, 0);
    };
    const auto showsBar = [&](int offset) {
        box.ShowPoint(offset);
        QCoreApplication::processEvents();
        const QImage shown = OnScreen(box);
        QCOMPARE(shown, DrawnAfresh(box));
        QCOMPARE(PointBars(box, shown),
                 offset < 0 ? QList<QPoint>() : QList<QPoint>{barAt(offset)});
    };
    QStringList shown;
    for (const QString& piece : pieces) {
        const qsizetype from = display.Text.size();
        starts.push_back(int(from));
        shown.append(piece);
        display = DisplayOf(shown);
        box.AppendText(display, from);
        showsBar(int(display.Text.size()));
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(box.document()->blockCount() > 6);
    // Moved off the end that the last key repainted, and back.
    showsBar(starts.back());
    showsBar(int(display.Text.size()));
    // Scrolled away, it scrolls back to the point.
    QScrollBar* scroll = box.verticalScrollBar();
    const int atEnd = scroll->value();
    scroll->setValue(0);
    QCOMPARE(scroll->value(), atEnd);
    showsBar(int(display.Text.size()));
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        showsBar(*start);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(scroll->value(), 0);
    showsBar(-1);
}

void TestMacroBox::rowShowsOneParagraphFromItsStart() {
    TBox row(false);
    const TDisplayText display =
        DisplayOf(Repeated({QStringLiteral("a b"), QStringLiteral("{F5}")}, 40));
    row.Box.ShowText(display);
    QCOMPARE(row.Box.document()->blockCount(), 1);
    QCOMPARE(row.Box.toPlainText(), display.Text);
    QCOMPARE(RedMask(row.Box), ExpectedMask(display));
    QVERIFY(MemoLineCount(&row.Box) > 2);
    QCOMPARE(row.Box.textCursor().position(), 0);
}

QTEST_MAIN(TestMacroBox)
#include "tst_macro_box.moc"
