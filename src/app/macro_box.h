#pragma once

#include "keys/u_key_service.h"

#include <QColor>
#include <QHash>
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

    // The editing box shows spaces as "␣" and keeps each line a paragraph of
    // its own, so that a key added at the end lays out one line, not all.
    TMacroBox(QWidget* parent, bool editingBox);

    // Shows a display text (made with at most ShownLength characters).
    void ShowText(const TDisplayText& display);
    // Shows display, of which what is shown is the first shownLength
    // characters: only the rest is added and laid out.
    void AppendText(const TDisplayText& display, qsizetype shownLength);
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

    // A run drawn as a special key (red and underlined), which typed
    // characters of the same text are not.
    static bool IsSpecialKey(const QTextCharFormat& format);

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void AppendSegments(QTextCursor& cursor, const QString& text, const TPedalsPos& ranges,
                        qsizetype from);
    void AppendRun(QTextCursor& cursor, QStringView run, const QTextCharFormat& format,
                   bool keepWhole);
    qreal CharacterWidth(QChar c);
    QTextCharFormat PlainFormat() const;
    static QString HiddenNote(qsizetype hiddenEntries);

    bool EditingBox;
    TDisplayText Shown;  // as laid out, spaces already made visible
    qreal LineWidth = 0; // of the editing box's last line
    int NoteStart = 0;   // where "… N more actions not shown" begins
    QHash<char16_t, qreal> Widths;
    int CollapsedHeight = 0;
    QColor CollapsedColor;
};

// The number of lines a rich-text box holds as laid out, wrapped lines counted.
int MemoLineCount(const QTextEdit* box);

// A display text as the editing box shows it: every space as a visible "␣".
QString WithVisibleSpaces(QString text);
