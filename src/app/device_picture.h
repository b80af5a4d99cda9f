#pragma once

#include <QWidget>

// The foot switch with all its inputs, drawn as vector art: the hub with its
// USB cable, jacks 3 and 4 at its left, jacks 1 and 2 at its right, two LEDs,
// and the three pedals below, each labelled. The main window places each
// "Configure" button beside the input it programs.
class TDevicePicture : public QWidget {
    Q_OBJECT
public:
    explicit TDevicePicture(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {556, 503}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
