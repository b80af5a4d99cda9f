#pragma once

#include "keys/u_key_service.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QTextLayout>

#include <vector>

// A read-only box that shows a macro's display text with its highlights in
// red: an input's row, or the editing box (which shows spaces as "␣"). It can
// be expanded to show every line ("Show more...") and restored.
class TMacroBox : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr qsizetype ShownLength = BoxTextLength;

    // The editing box shows spaces as "␣" and keeps each line a paragraph of
    // its own, so that a key added at the end lays out one line, not all.
    TMacroBox(QWidget* parent, bool editingBox);

    // Shows a display text (made with at most ShownLength characters); a
    // screen reader is told what changed in the words it reads.
    void ShowText(const TDisplayText& display);
    // Shows display, of which the box shows the first from characters
    // already: only the rest, and the count of actions not shown, are added.
    // A screen reader is told nothing: only the editing box grows key by
    // key, and the window says each key as it comes. Told as inserted text
    // too, a key would be said twice (Orca says what is inserted after
    // Return, Tab or a Control chord); the reader finds the new end from the
    // caret, which moves along.
    void AppendText(const TDisplayText& display, qsizetype from);
    void ClearText();
    // Marks where an edit puts the keys that come, at a display text offset;
    // -1: nowhere. The box's own caret stays hidden at the end, where a
    // screen reader finds what is added.
    void ShowPoint(int displayOffset);
    // The point, before the text that moves it is shown: a screen reader
    // asks where the caret is while the text changes.
    void MovePoint(int displayOffset) { PointOffset = displayOffset; }
    int PointAt() const { return PointOffset; }

    bool IsEditingBox() const { return EditingBox; }
    // What a screen reader says of the macro shown: its actions in words,
    // one after another.
    QString SpokenText() const;

    // An action as a screen reader reads it inside the box: the stretch of
    // the display text that shows it, and where its words begin in the words
    // read for the whole box (each action's words, then two characters to
    // part them from the next). The count of actions not shown is the last.
    struct TReadAction {
        int Start;
        int End;
        int WordsAt;
        QString Words;
    };
    const std::vector<TReadAction>& ReadActions() const { return Actions; }
    static constexpr int WordsGap = 2; // ", ", or "," and a line break
    static int WordsEnd(const TReadAction& action) {
        return action.WordsAt + int(action.Words.size());
    }
    // The action that a display text offset shows (of which there is one).
    size_t ActionAt(int displayOffset) const;
    // Where a display text offset shows in the box, and back: the editing
    // box parts its lines with characters of its own.
    int PositionOf(int displayOffset) const;
    int DisplayOffsetOf(int position) const;

    int DefaultHeight() const { return CollapsedHeight; }
    QColor DefaultColor() const { return CollapsedColor; }
    void SetBackground(const QColor& color);
    // Grows to show every line, to no further down than maxBottom (in the
    // parent's coordinates), with a scroll bar when cut there. False when it
    // holds too few lines to grow.
    bool Expand(int maxBottom);
    void Restore();
    bool IsExpanded() const { return height() != CollapsedHeight; }

    // Takes the current size and background as the collapsed ones.
    void KeepAsDefault();

    // A run drawn as a special key (red and underlined), which typed
    // characters of the same text are not.
    static bool IsSpecialKey(const QTextCharFormat& format);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class TEndLayout;
    class TBorder;
    // The bar where the point is, in sight.
    void PlacePoint();
    // Where a highlighted item, or the count of actions not shown, lies in
    // the document: a line is not broken inside one.
    struct TSpan {
        int Start;
        int End;
    };
    void AddActions(const TDisplayText& display, qsizetype from);
    // Empties the box; gives the actions it read.
    std::vector<TReadAction> Forget();
    std::vector<TSpan> AppendSegments(QTextCursor& cursor, const TDisplayText& display,
                                      qsizetype from);
    // Gives where it broke first, -1 where the paragraph held one line.
    int BreakLastParagraph(QTextCursor& cursor, int lineStart, qreal lineWidth,
                           const std::vector<TSpan>& items);
    QTextCharFormat PlainFormat() const;
    // The line that holds position, invalid when not laid out.
    QTextLine LineAt(int position) const;
    // A line's heights; none for an invalid line.
    struct TLineMetrics {
        qreal Ascent = -1;
        qreal Descent = -1;
        qreal Height = -1;
        static TLineMetrics Of(const QTextLine& line);
        bool operator==(const TLineMetrics&) const = default;
    };
    void RepaintFrom(int position, const TLineMetrics& lineWas);

    bool EditingBox;
    // The editing box's layout, which leaves what is added at the end to the
    // box to repaint.
    TEndLayout* Layout = nullptr;
    int NoteStart = 0; // where "… N more actions not shown" begins
    int PointOffset = -1;
    QRect PointBar; // where the point's bar is drawn in the viewport; empty: nowhere
    // What the box has asked to have repainted since it was last painted, in
    // part: the point's bar inside it is repainted with it.
    QRect Repainting;
    std::vector<TReadAction> Actions;
    qsizetype HiddenEntries = 0;
    int CollapsedHeight = 0;
    QColor CollapsedColor;
};

// The red of a special key, dark enough to be read on every background a box
// has (grey, yellow, pale yellow, white).
QColor SpecialKeyColor();

// The number of lines a box holds as laid out, wrapped lines counted.
int MemoLineCount(const QPlainTextEdit* box);

// A display text as the editing box shows it: every space as a visible "␣".
QString WithVisibleSpaces(QString text);
// Spaces at the start and at the end as "␣", those between as they are: an
// input's box shows what it types, and a space at an edge would not show.
QString WithEdgeSpacesVisible(QString text);
