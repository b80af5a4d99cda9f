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
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The lines of the pad, which keeps the keys: every key and chord is the
// switch's, none moves the focus or fires a shortcut.
class TPadLines : public QTextEdit {
public:
    TPadLines(QWidget* parent, std::function<bool(QEvent*)> take)
        : QTextEdit(parent), Take(std::move(take)) {}

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride: event->accept(); return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return Take(event);
        default: return QTextEdit::event(event);
        }
    }
    // The viewport's clicks come here.
    void mousePressEvent(QMouseEvent* event) override { Take(event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { Take(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { Take(event); }
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }

private:
    std::function<bool(QEvent*)> Take;
};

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
    for (QTimer* timer : {tmrPadIdle, tmrPadHoldEnd})
        connect(timer, &QTimer::timeout, this, [this] { Show(Tester->Idle()); });
    Tester = std::make_unique<TSwitchTest>(keys);
    Clock.start();
}

TSwitchPad::~TSwitchPad() = default;

void TSwitchPad::Open() {
    if (!isVisible()) {
        Tester = std::make_unique<TSwitchTest>(Keys);
        LinesTold = 0;
        memoPadLines->clear();
        memoPadLines->setAccessibleDescription(QString());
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
        // Resolved against the layout as the editor records it.
        const auto* key = static_cast<QKeyEvent*>(event);
        const TXkbKeyResult resolved = KeyOfEvent(*key, Keys.Layout()).Key;
        const quint64 time = EventTime(*key);
        const bool press = event->type() == QEvent::KeyPress;
        if (press && resolved.DeadCode && !key->isAutoRepeat()) {
            Tester->Down(resolved.DeadCode, time);
            Tester->Up(resolved.DeadCode, time);
        }
        // A character no key of the layout types is nothing the switch sent.
        if (resolved.Code)
            change = press ? Tester->Down(resolved.Code, time, key->isAutoRepeat())
                           : Tester->Up(resolved.Code, time, key->isAutoRepeat());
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
    Show(change);
    if (Tester->EscapeTwice())
        close();
    else
        lblPadStatus->setText(Tester->EscapeOnce()
                                  ? QStringLiteral("Press Escape again to close the test.")
                                  : EscapeNote);
    return true;
}

void TSwitchPad::Show(TSwitchTest::TChange change) {
    if (change == TSwitchTest::TChange::None)
        return;
    const std::deque<TSwitchLine>& lines = Tester->Lines();
    if (change == TSwitchTest::TChange::Changed)
        (Tester->HoldEnded() ? tmrPadHoldEnd : tmrPadIdle)->start();
    memoPadLines->setHtml(LinesHtml());
    memoPadLines->verticalScrollBar()->setValue(memoPadLines->verticalScrollBar()->maximum());
    // Each line is said once, when it ended (the next press may have ended
    // it): a screen reader follows the description of the focused control.
    QStringList said;
    for (const TSwitchLine& line : lines) {
        if (!line.Closed || line.Number <= LinesTold)
            continue;
        LinesTold = line.Number;
        said.append(
            SpokenLine(Keys, line, MatchLine(line.Actions, InputLists()), Document.Modified()));
    }
    if (said.isEmpty())
        return;
    Announce(memoPadLines, said.join(u' '));
}

void TSwitchPad::ShowLinesAgain() {
    const int scrolled = memoPadLines->verticalScrollBar()->value();
    memoPadLines->setHtml(LinesHtml());
    memoPadLines->verticalScrollBar()->setValue(scrolled);
}

TInputLists TSwitchPad::InputLists() const {
    TInputLists inputs;
    for (TPedalInput input : PedalInputs)
        inputs[size_t(InputIndex(input))] = Document.InputList(input);
    return inputs;
}

QString TSwitchPad::LinesHtml() const {
    const TInputLists inputs = InputLists();
    QString html;
    for (const TSwitchLine& line : Tester->Lines()) {
        html += QStringLiteral("<p style=\"white-space:pre-wrap\">");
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
                html += QStringLiteral("<span style=\"") + MatchStyle +
                        QStringLiteral("\">\u2714 ") + sentences[i].toHtmlEscaped() +
                        QStringLiteral("</span>");
            else
                html += sentences[i].toHtmlEscaped();
        }
        html += QStringLiteral("</p>");
    }
    return html;
}
