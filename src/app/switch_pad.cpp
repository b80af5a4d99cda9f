#include "app/switch_pad.h"

#include "app/announcements.h"
#include "app/key_mapping.h"
#include "app/macro_box.h"
#include "config/u_configuration.h"
#include "keys/u_key_codes.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// The lines of the pad, which keeps the keys: every key and chord is the
// switch's, none moves the focus or fires a shortcut.
class TPadLines : public QTextEdit {
public:
    TPadLines(QWidget* parent, std::function<bool(QEvent*)> take)
        : QTextEdit(parent), Take(std::move(take)) {}

    // No input method: one would take dead keys and the compose key's
    // sequences for itself, and the switch's keys would never arrive.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        return query == Qt::ImEnabled ? QVariant(false) : QTextEdit::inputMethodQuery(query);
    }

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
        // Accepting the override tells Qt that this widget wants the key itself, so it comes back
        // as a plain KeyPress instead of firing a shortcut.
        case QEvent::ShortcutOverride: event->accept(); return true;
        // Kept from QTextEdit::event, where Tab could move the focus and the arrows could scroll.
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return Take(event);
        default: return QTextEdit::event(event);
        }
    }
    // The viewport's clicks come here.
    void mousePressEvent(QMouseEvent* event) override { Take(event); }
    // Qt sends the second of two quick presses as a double click instead of a press; without this
    // its release would come with no press before it.
    void mouseDoubleClickEvent(QMouseEvent* event) override { Take(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { Take(event); }
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }

private:
    // Its result for a key is returned to Qt as that of event(): true means the key was used up
    // here.
    std::function<bool(QEvent*)> Take;
};

// A button other than these three gives 0, which Take reads as "nothing to record".
quint16 ButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return KeyCode::LeftMouse;
    case Qt::MiddleButton: return KeyCode::MiddleMouse;
    case Qt::RightButton: return KeyCode::RightMouse;
    default: return 0;
    }
}

// The boxes' red, and a grey that keeps 4.5:1 on white.
const QString SpecialKeyStyle = QStringLiteral("color:") + SpecialKeyColor().name() +
                                QStringLiteral(";text-decoration:underline");
const QString NoteStyle = QStringLiteral("color:#595959;font-style:italic");
const QString MatchStyle = QStringLiteral("color:#006400;font-weight:bold");

// Copies the text between ranges plainly and wraps each range in the special key style: "abcde"
// with a range from 1 to 3 gives a, styled bc, then de. Ranges must be in rising order without
// overlap, EndPos being one past the last character. Each piece is escaped after it is cut, as
// escaping first would lengthen the text and shift the positions.
QString NotationHtml(const TDisplayText& display) {
    QString html;
    qsizetype at = 0;
    for (const TPedalPos& range : display.Ranges) {
        html += display.Text.mid(at, range.StartPos - at).toHtmlEscaped();
        html += QStringLiteral("<span style=\"") + SpecialKeyStyle + QStringLiteral("\">") +
                display.Text.mid(range.StartPos, range.EndPos - range.StartPos).toHtmlEscaped() +
                QStringLiteral("</span>");
        at = range.EndPos;
    }
    return html + display.Text.mid(at).toHtmlEscaped();
}

const QString DesktopNote = QStringLiteral(
    "Keys that the desktop keeps for itself (on many desktops media keys and volume, Super, "
    "Alt+Tab, Alt+F4) never reach this window: a pedal that sends one may work and still show "
    "nothing here. A media key that does arrive is shown.");
const QString EscapeNote = QStringLiteral("Escape twice, or Close, ends the test.");

} // namespace

TSwitchPad::TSwitchPad(const TKeyService& keys, const TConfiguration& document, QWidget* parent)
    : QDialog(parent), Keys(keys), Document(document) {
    setObjectName(QStringLiteral("frmSwitchPad"));
    setWindowTitle(QStringLiteral("Test the switch"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("Press a pedal or a switch"), this);
    prompt->setObjectName(QStringLiteral("lblPadPrompt"));
    QFont big = prompt->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    prompt->setFont(big);
    auto* desktop = new QLabel(DesktopNote, this);
    desktop->setObjectName(QStringLiteral("lblPadDesktop"));
    desktop->setWordWrap(true);
    // A screen reader says it each time the test opens: the gist.
    desktop->setAccessibleName(QStringLiteral(
        "Keys the desktop keeps, such as media keys, Super and Alt+Tab, may not arrive here."));
    memoPadLines = new TPadLines(this, [this](QEvent* event) { return Take(event); });
    memoPadLines->setObjectName(QStringLiteral("memoPadLines"));
    memoPadLines->setAccessibleName(QStringLiteral("What the switch sent"));
    memoPadLines->setReadOnly(true);
    memoPadLines->setTextInteractionFlags(Qt::NoTextInteraction);
    memoPadLines->setFocusPolicy(Qt::StrongFocus);
    memoPadLines->setMinimumHeight(80);
    lblPadStatus = new QLabel(EscapeNote, this);
    lblPadStatus->setObjectName(QStringLiteral("lblPadStatus"));
    lblPadStatus->setWordWrap(true);
    // Reached by the mouse and by Escape twice: every key here is the switch's.
    bPadClose = new QPushButton(QStringLiteral("Close"), this);
    bPadClose->setObjectName(QStringLiteral("bPadClose"));
    bPadClose->setAccessibleName(QStringLiteral("Close the switch test"));
    bPadClose->setFocusPolicy(Qt::NoFocus);
    bPadClose->setAutoDefault(false);
    connect(bPadClose, &QPushButton::clicked, this, &QDialog::close);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblPadStatus, 1);
    bottom->addWidget(bPadClose);
    layout->addWidget(prompt);
    layout->addWidget(desktop);
    layout->addWidget(memoPadLines, 1);
    layout->addLayout(bottom);
    for (QWidget* label : {static_cast<QWidget*>(prompt), static_cast<QWidget*>(desktop),
                           static_cast<QWidget*>(lblPadStatus)})
        label->setFocusPolicy(Qt::NoFocus);

    tmrPadIdle = new QTimer(this);
    tmrPadIdle->setObjectName(QStringLiteral("tmrPadIdle"));
    tmrPadIdle->setSingleShot(true);
    tmrPadIdle->setInterval(int(TSwitchTest::PressEndsAfter));
    tmrPadHoldEnd = new QTimer(this);
    tmrPadHoldEnd->setObjectName(QStringLiteral("tmrPadHoldEnd"));
    tmrPadHoldEnd->setSingleShot(true);
    tmrPadHoldEnd->setInterval(int(TSwitchTest::HoldEndsAfter));
    // A long macro arrives a key every few milliseconds: its line is drawn
    // again at most this often while it grows, and whole once it ends.
    tmrPadDraw = new QTimer(this);
    tmrPadDraw->setObjectName(QStringLiteral("tmrPadDraw"));
    tmrPadDraw->setSingleShot(true);
    tmrPadDraw->setInterval(100);
    connect(tmrPadDraw, &QTimer::timeout, this, &TSwitchPad::ShowLines);
    for (QTimer* timer : {tmrPadIdle, tmrPadHoldEnd})
        connect(timer, &QTimer::timeout, this, [this] { Show(Tester->Idle()); });
    NewTester();
    Clock.start();
}

void TSwitchPad::NewTester() {
    Route.reset();
    Tester = std::make_unique<TSwitchTest>(Keys);
    Route = std::make_unique<TKeyRoute>(Keys, *Tester);
}

TSwitchPad::~TSwitchPad() = default;

void TSwitchPad::Open() {
    if (!isVisible()) {
        NewTester();
        LinesTold = 0;
        NotesTold = {};
        Reading = 0;
        ShownFirst = ShownLast = 0;
        ShownLastClosed = false;
        memoPadLines->clear();
        memoPadLines->setExtraSelections({});
        lblPadStatus->setText(EscapeNote);
        // Fits small screens: no more than nine tenths of the free area of the
        // main window's screen.
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
        const QSize room = screen ? screen->availableGeometry().size() * 0.9 : QSize(640, 480);
        resize(QSize(640, 480).boundedTo(room));
    }
    show();
    raise();
    activateWindow();
    memoPadLines->setFocus();
}

// The platform's time is used unless it is 0. A made-up time is at least 1 and rises with each
// call: two events while Clock reads 500 get 501 and 502.
quint64 TSwitchPad::EventTime(const QInputEvent& event) {
    if (event.timestamp() != 0)
        return event.timestamp();
    // Made up events come one after another, never at one moment as the
    // halves of a repeat do.
    MadeUpTime = qMax(MadeUpTime + 1, quint64(Clock.elapsed()) + 1);
    return MadeUpTime;
}

bool TSwitchPad::event(QEvent* event) {
    // A window that lost the keys will not see what is let go meanwhile.
    if (event->type() == QEvent::WindowDeactivate && Tester)
        Show(Tester->Lost());
    return QDialog::event(event);
}

// Clicks over the pad outside its lines (on its texts) count too.
void TSwitchPad::mousePressEvent(QMouseEvent* event) {
    Take(event);
}
void TSwitchPad::mouseDoubleClickEvent(QMouseEvent* event) {
    Take(event);
}
void TSwitchPad::mouseReleaseEvent(QMouseEvent* event) {
    Take(event);
}

bool TSwitchPad::Take(QEvent* event) {
    TSwitchTest::TChange change = TSwitchTest::TChange::None;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Up and Down read the results again, one by one.
        if (const int step = ReadingStep(*key)) {
            if (event->type() == QEvent::KeyPress)
                ReadLine(step);
            event->accept();
            return true;
        }
        // Taken as the editor takes it. A character no key of the layout
        // types is nothing the switch sent.
        TKeyEvent keyEvent = KeyEventOf(*key);
        keyEvent.Time = EventTime(*key);
        Route->Take(keyEvent);
        change = Tester->TakeChange();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const quint16 code = ButtonCode(mouse->button());
        if (code == 0)
            break;
        const quint64 time = EventTime(*mouse);
        change = event->type() == QEvent::MouseButtonRelease ? Tester->Up(code, time)
                                                             : Tester->Down(code, time);
        break;
    }
    default: return false;
    }
    event->accept();
    // Leaving: the Escape before is not a result to tell.
    if (Tester->EscapeTwice()) {
        close();
        return true;
    }
    Show(change);
    lblPadStatus->setText(Tester->EscapeOnce()
                              ? QStringLiteral("Press Escape again to close the test.")
                              : EscapeNote);
    return true;
}

void TSwitchPad::Show(TSwitchTest::TChange change) {
    if (change == TSwitchTest::TChange::None || !isVisible())
        return;
    const std::deque<TSwitchLine>& lines = Tester->Lines();
    if (change == TSwitchTest::TChange::Changed) {
        (Tester->HoldEnded() ? tmrPadHoldEnd : tmrPadIdle)->start();
        if (tmrPadDraw->isActive())
            return;
        if (Drawn.isValid() && Drawn.elapsed() < tmrPadDraw->interval()) {
            tmrPadDraw->start();
            return;
        }
    }
    ShowLines();
    // Each line is said once, when it ended (the next press may have ended
    // it).
    QStringList said;
    std::optional<TInputLists> inputs;
    for (const TSwitchLine& line : lines) {
        if (!line.Closed || line.Number <= LinesTold)
            continue;
        LinesTold = line.Number;
        Reading = line.Number;
        if (!inputs)
            inputs = InputLists();
        const TSwitchMatch match = MatchLine(line.Actions, *inputs);
        said.append(SpokenLine(Keys, line, match) +
                    SpokenNotesOnce(match, Document.Modified(), NotesTold));
    }
    if (said.isEmpty())
        return;
    Announce(this, said.join(u' '));
}

int TSwitchPad::ReadingStep(const QKeyEvent& key) {
    if (key.modifiers() & ~Qt::KeypadModifier)
        return 0;
    return key.key() == Qt::Key_Up ? -1 : key.key() == Qt::Key_Down ? 1 : 0;
}

// The line before or after the one read last, said and marked; past the
// first or the last, the same again.
void TSwitchPad::ReadLine(int step) {
    const std::deque<TSwitchLine>& lines = Tester->Lines();
    if (lines.empty()) {
        Announce(this, QStringLiteral("No results yet"));
        return;
    }
    auto at = std::find_if(lines.begin(), lines.end(),
                           [this](const TSwitchLine& line) { return line.Number == Reading; });
    if (at == lines.end())
        at = step < 0 ? lines.end() : lines.begin();
    else if (step < 0 && at != lines.begin())
        --at;
    else if (step > 0 && std::next(at) != lines.end())
        ++at;
    if (at == lines.end())
        --at;
    Reading = at->Number;
    QTextEdit::ExtraSelection marked;
    marked.cursor = QTextCursor(
        memoPadLines->document()->findBlockByNumber(int(std::distance(lines.begin(), at))));
    marked.cursor.select(QTextCursor::BlockUnderCursor);
    marked.format.setBackground(memoPadLines->palette().color(QPalette::AlternateBase));
    memoPadLines->setExtraSelections({marked});
    const QRect where = memoPadLines->cursorRect(marked.cursor);
    memoPadLines->verticalScrollBar()->setValue(memoPadLines->verticalScrollBar()->value() +
                                                where.top() -
                                                memoPadLines->viewport()->height() / 3);
    Announce(this, SpokenLine(Keys, *at, MatchLine(at->Actions, InputLists())));
}

void TSwitchPad::ShowLinesAgain() {
    const int scrolled = memoPadLines->verticalScrollBar()->value();
    memoPadLines->clear();
    ShownFirst = ShownLast = 0;
    ShownLastClosed = false;
    ShowLines();
    memoPadLines->verticalScrollBar()->setValue(scrolled);
}

TInputLists TSwitchPad::InputLists() const {
    TInputLists inputs;
    // Each list goes into the slot InputIndex gives, so the order of PedalInputs does not matter.
    for (TPedalInput input : PedalInputs)
        inputs[size_t(InputIndex(input))] = Document.InputList(input);
    return inputs;
}

// The lines, each a paragraph: those gone from the tester taken away, the
// last drawn again while it grows, new ones added; what was shown stays, so
// that a screen reader is not told the whole text anew at every key.
void TSwitchPad::ShowLines() {
    tmrPadDraw->stop();
    Drawn.start();
    const std::deque<TSwitchLine>& lines = Tester->Lines();
    QTextDocument* document = memoPadLines->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (; ShownLast > 0 && ShownFirst < lines.front().Number; ++ShownFirst) {
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    const TInputLists inputs = InputLists();
    for (const TSwitchLine& line : lines) {
        if (line.Number < ShownLast || (line.Number == ShownLast && ShownLastClosed))
            continue;
        ShownLastClosed = line.Closed;
        if (line.Number == ShownLast) {
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        } else {
            cursor.movePosition(QTextCursor::End);
            if (ShownLast > 0)
                cursor.insertBlock();
            else
                ShownFirst = line.Number;
            ShownLast = line.Number;
        }
        cursor.insertHtml(LineHtml(line, inputs));
    }
    cursor.endEditBlock();
    memoPadLines->verticalScrollBar()->setValue(memoPadLines->verticalScrollBar()->maximum());
}

QString TSwitchPad::LineHtml(const TSwitchLine& line, const TInputLists& inputs) const {
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const TLinePart& part : LineParts(Keys, line)) {
        if (part.Note.isEmpty())
            html += NotationHtml(part.Notation);
        else
            html += QStringLiteral(" <span style=\"") + NoteStyle + QStringLiteral("\">") +
                    part.Note.toHtmlEscaped() + QStringLiteral("</span> ");
    }
    const TSwitchMatch match = MatchLine(line.Actions, inputs);
    const QStringList sentences = MatchSentences(Keys, match, Document.Modified());
    html += QStringLiteral("<br>");
    for (qsizetype i = 0; i < sentences.size(); ++i) {
        if (i > 0)
            html += u' ';
        if (i == 0 && !match.Inputs.isEmpty())
            html += QStringLiteral("<span style=\"") + MatchStyle + QStringLiteral("\">\u2714 ") +
                    sentences[i].toHtmlEscaped() + QStringLiteral("</span>");
        else
            html += sentences[i].toHtmlEscaped();
    }
    return html + QStringLiteral("</span>");
}
