#include "app/form_controls.h"

#include "app/macro_box.h"

#include <QLabel>
#include <QPushButton>

namespace {

// clang-format off
const TInputLayout InputLayouts[PedalInputCount] = {
    {"bLeft", {57, 450, 72, 25}, "bLeftEdit", {131, 450, 44, 25}, "lblMiddle2", 160, "lblLeftModified", 93, "memoLeft", "bMoreLeft"},
    {"bMiddle", {259, 450, 72, 25}, "bMiddleEdit", {333, 450, 44, 25}, "lblRight", 226, "lblMiddleModified", 115, "memoMiddle", "bMoreMiddle"},
    {"bRight", {457, 450, 72, 25}, "bRightEdit", {531, 450, 44, 25}, "lblRight1", 294, "lblRightModified", 104, "memoRight", "bMoreRight"},
    {"bJack1", {498, 256, 72, 25}, "bJack1Edit", {452, 256, 44, 25}, "lblRight2", 378, "lblJack1Modified", 64, "memoJack1", "bMoreJack1"},
    {"bJack2", {498, 310, 72, 25}, "bJack2Edit", {452, 310, 44, 25}, "lblRight3", 446, "lblJack2Modified", 64, "memoJack2", "bMoreJack2"},
    {"bJack3", {14, 256, 72, 25}, "bJack3Edit", {88, 256, 44, 25}, "lblRight4", 514, "lblJack3Modified", 64, "memoJack3", "bMoreJack3"},
    {"bJack4", {14, 310, 72, 25}, "bJack4Edit", {88, 310, 44, 25}, "lblRight5", 582, "lblJack4Modified", 64, "memoJack4", "bMoreJack4"},
};
// clang-format on

} // namespace

const TInputLayout& InputLayout(TPedalInput input) {
    // The input's value less one is the row, so the table must keep the order of TPedalInput, and
    // the input must be a real one, not none.
    return InputLayouts[static_cast<int>(input) - 1];
}

QString Latin(const char* text) {
    return QString::fromLatin1(text);
}

// Works on a copy of the font the widget already has, so the family stays. Pixels, not points,
// keep the text in proportion to the fixed geometries whatever the screen's resolution setting.
void SetPixelSize(QWidget* widget, int pixels, bool bold) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    if (bold)
        font.setBold(true);
    widget->setFont(font);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                  int pixels, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(Latin(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetPixelSize(label, pixels, bold);
    return label;
}

void SetFittingText(QLabel* label, const QString& text) {
    if (label->text() == text)
        return;
    const bool wrap = label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width();
    if (label->wordWrap() != wrap)
        label->setWordWrap(wrap);
    label->setText(text);
}

// A button made after its parent is on screen stays hidden until it is shown.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                        int pixels) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(Latin(name));
    button->setGeometry(geometry);
    SetPixelSize(button, pixels);
    return button;
}

// editingBox goes to the box itself and also chooses the weight: the box for editing is bold, the
// others keep the window's weight, all at 16 pixels.
TMacroBox* MakeMemo(QWidget* parent, const char* name, QRect geometry, bool editingBox) {
    auto* memo = new TMacroBox(parent, editingBox);
    memo->setObjectName(Latin(name));
    memo->setGeometry(geometry);
    SetPixelSize(memo, 16, editingBox);
    return memo;
}
