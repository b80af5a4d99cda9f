#pragma once

#include "keys/u_key_service.h"

#include <QColor>
#include <QTextEdit>

// A read-only box that shows a macro's display text with its highlights in
// red: an input's row, or the editing box (which shows spaces as "␣"). It can
// be expanded to show every line ("Show more...") and restored.
class TMacroBox : public QTextEdit {
    Q_OBJECT
public:
    // No more than this many characters are laid out, whatever the macro's
    // length: several times what the box shows at its largest.
    static constexpr qsizetype ShownLength = 20000;

    TMacroBox(QWidget* parent, bool visibleSpaces);

    // Shows a display text (made with at most ShownLength characters). When
    // the new text only adds to the end of what is shown, only the addition
    // is laid out.
    void ShowText(const TDisplayText& display);
    void ClearText();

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

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void AppendSegments(QTextCursor& cursor, const QString& text, const TPedalsPos& ranges,
                        qsizetype from);

    bool VisibleSpaces;
    TDisplayText Shown; // as laid out, spaces already made visible
    int CollapsedHeight = 0;
    QColor CollapsedColor;
};

// The number of lines a rich-text box holds as laid out, wrapped lines counted.
int MemoLineCount(const QTextEdit* box);

// A display text as the editing box shows it: every space as a visible "␣".
QString WithVisibleSpaces(QString text);
