/*
 * Measures the luminance contrast of the main window's texts in two ways and requires at least
 * 4.5:1. One test reads text and background colours from the palettes and the text formats; the
 * other grabs a control's picture and works the two colours out from its pixels. Both rely on
 * ContrastRatio, which is itself checked first against known figures. For each test and each data
 * row, init makes a new drive and window, so a row that starts editing leaves nothing behind for
 * the next.
 */
#include "app/u_form_keypress.h"
#include "support/contrast.h"
#include "support/u_form_about.h"

#include "dialog_answerer.h"
#include "keyboard.h"
#include "test_drive.h"
#include "window_parts.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <map>

// Every text of the main window against what is behind it, at least 4.5:1 in
// the WCAG's luminance contrast: the colours the controls are given, and the
// pixels they are drawn with.
namespace {

QString Name(QColor colour) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// The colour of the box's text that is not its plain text: the red runs.
QColor HighlightIn(const TMacroBox* box) {
    // Walks the text run by run and returns the first colour that differs from the palette's text
    // colour. A box without such a run gives the plain colour back, which the hue check in
    // coloursGiven then has to turn down.
    const QColor plain = box->palette().color(QPalette::Text);
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QColor colour = fragment.fragment().charFormat().foreground().color();
            if (colour != plain)
                return colour;
        }
    }
    return plain;
}

// In a region of the window's picture: the commonest colour is the
// background, and the text's own colour is, of the pixels that pass ink, the
// one that stands out most (its edges are blended into the background).
struct TDrawn {
    QColor Background;
    QColor Ink;
    qreal Ratio = 0;
};

// The background has to be settled before any ratio can be taken, hence two passes over the
// counts. With 100 white, 10 black and 5 grey pixels, white is the background and black the ink,
// at 21:1. When no pixel passes ink, Ink stays an invalid colour and Ratio stays 0.
TDrawn Drawn(const QImage& shot, QRect region, const std::function<bool(QColor)>& ink) {
    std::map<QRgb, int> counts;
    // QRect's bottom and right are the last row and column inside it, so both loops include them.
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[shot.pixel(x, y)];
    }
    TDrawn drawn;
    int most = 0;
    for (const auto& [rgb, count] : counts) {
        if (count > most) {
            most = count;
            drawn.Background = QColor(rgb);
        }
    }
    for (const auto& [rgb, count] : counts) {
        const QColor colour(rgb);
        const qreal ratio = ContrastRatio(colour, drawn.Background);
        if (ink(colour) && ratio > drawn.Ratio) {
            drawn.Ratio = ratio;
            drawn.Ink = colour;
        }
    }
    return drawn;
}

// Red must lead both other channels by more than 60: (200,0,0) passes, while a pale edge pixel
// such as (255,200,200) leads by 55 and is left out.
bool Reddish(QColor c) {
    return c.red() - qMax(c.green(), c.blue()) > 60;
}
// Green is not looked at; a grey has a difference of 0 and fails.
bool Bluish(QColor c) {
    return c.blue() - c.red() > 40;
}
// The second condition keeps pure red out: (200,100,0) passes with 200 and 100, but (200,0,0) has
// green and blue alike.
bool Orangeish(QColor c) {
    return c.red() - c.blue() > 60 && c.green() - c.blue() > 20;
}
// For texts without a hue of their own. The background passes too, at 1:1, so an empty region
// gives a valid ink that fails on its ratio.
bool AnyInk(QColor) {
    return true;
}

} // namespace

class TestContrast : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ratio_data();
    void ratio();
    void coloursGiven();
    void pixelsDrawn_data();
    void pixelsDrawn();
    void aboutWindowsLink();

private:
    void Edit();

    // Owned by the test: made in init and deleted in cleanup.
    TTestDrive* Drive = nullptr;
    std::unique_ptr<TFormKeyPress> Window;
};

void TestContrast::init() {
    Drive = new TTestDrive;
    // Red keys in a box long enough to be expanded, and a line with a typo,
    // which shows the "Check" marker.
    QByteArray keys = "{lpedal}>";
    // Thirty rounds of two keys make sixty, enough for coloursGiven to find the box expanded after
    // a click on its More button.
    for (int i = 0; i < 30; ++i)
        keys += "{escape}{f1}";
    Drive->WritePedals(keys + "\n{jack1}>{ctlr}{c}\n");
    // The answer is queued before the window opens, because the message comes up while OpenWindow
    // is still loading the file.
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Window = Drive->OpenWindow();
    QVERIFY(Window);
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Check")); // what the check found
}

void TestContrast::cleanup() {
    // The window goes first, while the folder it opened its file from and the error box recorder
    // still exist.
    Window.reset();
    delete Drive;
}

void TestContrast::Edit() {
    // Opens the second row for editing and types one key into it. Escape is recorded here as a key
    // of the list and does not cancel, which the comparison confirms; it gives the editing box a
    // red run to measure.
    Configure(Window, 2)->click();
    TKeyboard(Window.get()).Tap(Qt::Key_Escape);
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(), QStringLiteral("[escape]"));
}

void TestContrast::ratio_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<qreal>("ratio");
    // The largest ratio there is: (1 + 0.05) / (0 + 0.05) = 21. The next row swaps the colours,
    // since the order must not matter.
    QTest::addRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::addRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::addRow("alike") << QColor(120, 30, 200) << QColor(120, 30, 200) << 1.0;
    QTest::addRow("blue on white") << QColor(0, 0, 255) << QColor(Qt::white) << 8.59;
    // Just over the 4.5 limit, so an error in the measure near the deciding value would show.
    QTest::addRow("grey on white") << QColor(118, 118, 118) << QColor(Qt::white) << 4.54;
}

// The measure every check below goes by, against the WCAG's own figures.
void TestContrast::ratio() {
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(qreal, ratio);
    // The table's figures are rounded to two decimals; blue on white is really about 8.593.
    QVERIFY2(qAbs(ContrastRatio(text, background) - ratio) < 0.01,
             qPrintable(QString::number(ContrastRatio(text, background))));
}

void TestContrast::coloursGiven() {
    struct TPair {
        QString What;
        QColor Text;
        QColor Background;
    };
    QList<TPair> pairs;
    const auto box = [&pairs](const QString& what, const TMacroBox* memo) {
        pairs.append({what, HighlightIn(memo), memo->palette().color(QPalette::Base)});
    };
    const auto label = [&pairs](const QLabel* control) {
        const QPalette colours = control->palette();
        // A disabled control is painted from another colour group, so its colours are read from
        // that one.
        const QPalette::ColorGroup group =
            control->isEnabled() ? QPalette::Active : QPalette::Disabled;
        // A label on a button is drawn on the button's face.
        const auto* button = qobject_cast<const QPushButton*>(control->parentWidget());
        pairs.append({control->objectName().isEmpty() ? control->text() : control->objectName(),
                      colours.color(group, QPalette::WindowText),
                      button ? button->palette().color(group, QPalette::Button)
                             : colours.color(group, QPalette::Window)});
    };

    box(QStringLiteral("red on a row's box"), Memo(Window, 1));
    // The box is measured collapsed and expanded, then collapsed again before the labels and
    // buttons are gone through.
    More(Window, 1)->click();
    QVERIFY(Memo(Window, 1)->IsExpanded());
    box(QStringLiteral("red on the expanded box"), Memo(Window, 1));
    More(Window, 1)->click();
    for (const QLabel* control : Window->findChildren<QLabel*>()) {
        // An empty label draws nothing and is passed over, except the editing caption, which is
        // measured here and once more during editing.
        if (!control->text().isEmpty() || control == Label(Window, "lblPedal"))
            label(control);
    }
    for (const QPushButton* button : Window->findChildren<QPushButton*>()) {
        const QPalette::ColorGroup group =
            button->isEnabled() ? QPalette::Active : QPalette::Disabled;
        pairs.append({button->objectName() + (button->isEnabled() ? QString() : u" (disabled)"_qs),
                      button->palette().color(group, QPalette::ButtonText),
                      button->palette().color(group, QPalette::Button)});
    }
    Edit();
    box(QStringLiteral("red on the editing box"), Box(Window, "memoConfig"));
    label(Label(Window, "lblPedal"));

    // Failures are gathered first, so one run names every pair that is too faint.
    QStringList failing;
    for (const TPair& pair : std::as_const(pairs)) {
        const qreal ratio = ContrastRatio(pair.Text, pair.Background);
        if (ratio < 4.5)
            failing.append(QStringLiteral("%1: %2 on %3 is %4:1")
                               .arg(pair.What, Name(pair.Text), Name(pair.Background))
                               .arg(ratio, 0, 'f', 2));
    }
    QVERIFY2(failing.isEmpty(), qPrintable(failing.join(u'\n')));
    // The markers and the red keys keep their hues.
    QVERIFY(Reddish(HighlightIn(Memo(Window, 1))));
    QVERIFY(Orangeish(Label(Window, "lblJack1Check")->palette().color(QPalette::WindowText)));
    QVERIFY(Bluish(Label(Window, "lblPedal")->palette().color(QPalette::WindowText)));
    // Guards the loop above against passing because hardly any controls were found.
    QVERIFY(pairs.size() > 30);
}

void TestContrast::pixelsDrawn_data() {
    QTest::addColumn<QString>("what");
    QTest::addRow("red keys in a row's box") << "memoLeft";
    QTest::addRow("red key in the editing box") << "memoConfig";
    QTest::addRow("Check marker") << "lblJack1Check";
    QTest::addRow("editing caption") << "lblPedal";
    QTest::addRow("disabled Save") << "bSave";
    QTest::addRow("USB on the picture") << "Image1";
}

void TestContrast::pixelsDrawn() {
    QFETCH(QString, what);
    // Two of the controls are measured during editing. The others need the untouched window, where
    // Save is still disabled, as its own row requires.
    if (what == QStringLiteral("memoConfig") || what == QStringLiteral("lblPedal"))
        Edit();
    else
        QVERIFY(!Button(Window, "bSave")->isEnabled());
    QWidget* control = Window->findChild<QWidget*>(what);
    QVERIFY(control);
    const QImage shot = control->grab().toImage();
    QRect region = control->rect().adjusted(3, 3, -3, -3);
    std::function<bool(QColor)> ink = AnyInk;
    // The name picks the ink and the region; both boxes match the "memo" prefix. Image1 is
    // narrowed to x 150 to 267 and y 36 to 51, and the last branch is left for bSave.
    if (what.startsWith(QStringLiteral("memo")))
        ink = Reddish;
    else if (what == QStringLiteral("lblJack1Check"))
        ink = Orangeish;
    else if (what == QStringLiteral("lblPedal"))
        ink = Bluish;
    else if (what == QStringLiteral("Image1"))
        region = QRect(150, 36, 118, 16);
    else
        region = control->rect().adjusted(5, 5, -5, -5); // within the button's frame
    const TDrawn drawn = Drawn(shot, region, ink);
    // Only the rows with a hue can fail here, when no pixel has it; this tells missing text apart
    // from faint text.
    QVERIFY2(drawn.Ink.isValid(), "no text drawn");
    QVERIFY2(drawn.Ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2 is %3:1")
                                                .arg(Name(drawn.Ink), Name(drawn.Background))
                                                .arg(drawn.Ratio, 0, 'f', 2)));
}

void TestContrast::aboutWindowsLink() {
    // The window is never shown, as only its palettes are read. It lives on the stack and is gone
    // before cleanup destroys its parent.
    TFormAbout about(Window.get());
    const QLabel* link = Label(&about, "lblWebsite");
    const QColor text = link->palette().color(QPalette::WindowText);
    QVERIFY(Bluish(text));
    QVERIFY2(ContrastRatio(text, link->palette().color(QPalette::Window)) >= 4.5,
             qPrintable(Name(text)));
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
