#include "support/set_form_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace {

// How a face is set on a font, worked out once for all the controls of a
// window: looking a family up in the font database costs.
struct TFace {
    QStringList Families;
    bool Bold = false;
};

TFace FaceFor(const QString& face) {
    if (QFontDatabase::hasFamily(face))
        return {{face}, false};
    // Faces such as "Tahoma Bold" name a family and a weight in one.
    QString family = face;
    const bool bold = family.endsWith(QStringLiteral(" Bold"));
    if (bold)
        family.chop(5);
    // Metric-compatible sans faces come before whatever the system would pick,
    // so captions sized for the intended face still fit.
    return {{family, QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
             QStringLiteral("Helvetica")},
            bold};
}

QFont WithFace(QFont font, const TFace& face) {
    font.setFamilies(face.Families);
    if (face.Bold)
        font.setBold(true);
    if (face.Families.size() > 1)
        font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

void SetFormFont(QWidget* window, const QString& faceName) {
    const TFace face = FaceFor(faceName);
    window->setFont(WithFace(window->font(), face));
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls)
        control->setFont(WithFace(control->font(), face));
}

namespace {

constexpr int SmallestPixelSize = 8;

// Fits the text into width; returns the font to use.
QFont FittingFont(QFont font, const QString& text, int width) {
    int pixels = QFontInfo(font).pixelSize();
    while (pixels > SmallestPixelSize && QFontMetrics(font).horizontalAdvance(text) > width) {
        --pixels;
        font.setPixelSize(pixels);
    }
    return font;
}

} // namespace

void ShrinkCaptionsToFit(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->wordWrap() && !label->text().isEmpty() && label->width() > 0)
            label->setFont(FittingFont(label->font(), label->text(), label->width()));
    }
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        // Room for the frame, and for the icon where there is one.
        int room = button->width() - 10;
        if (!button->icon().isNull())
            room -= button->iconSize().width() + 4;
        for (const QWidget* part : button->findChildren<QWidget*>())
            room -= part->width();
        if (!button->text().isEmpty())
            button->setFont(FittingFont(button->font(), button->text(), room));
    }
}
