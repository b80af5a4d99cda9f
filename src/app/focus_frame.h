#pragma once

#include <QFocusFrame>

// A frame around the control that has the keyboard focus, drawn outside it in
// a dark blue that stands out against the window's white and greys (more than
// 6:1), where the style's own dotted focus mark is easily missed.
class TFocusFrame : public QFocusFrame {
    Q_OBJECT
public:
    // Follows the focus among the controls of window.
    explicit TFocusFrame(QWidget* window);

    static QColor Color();

protected:
    void paintEvent(QPaintEvent* event) override;
};
