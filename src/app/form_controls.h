#pragma once

#include "config/u_const.h"

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class TMacroBox;

// The main window's designed size: its two panels side by side.
inline constexpr int LeftPanelWidth = 598;
inline constexpr int RightPanelWidth = 488;
inline constexpr int WindowHeight = 675;

// Where each input's controls go on the main window, and their names.
struct TInputLayout {
    const char* Configure;
    QRect ConfigureGeometry;
    // Beside Configure, on the side away from the picture's edge.
    const char* Edit;
    QRect EditGeometry;
    const char* CaptionName;
    int CaptionTop;
    const char* Marker;
    int MarkerLeft;
    const char* Memo;
    const char* More;
};

const TInputLayout& InputLayout(TPedalInput input);

QString Latin(const char* text);
// Sets the size of a control's font; bold where asked, otherwise the weight it
// takes from its window.
void SetPixelSize(QWidget* widget, int pixels, bool bold = false);
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                  int pixels, bool bold = false);
// A label's text on one line, or on two where one does not hold it. Told on
// every key: the label is laid out again only when its text changes.
void SetFittingText(QLabel* label, const QString& text);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                        int pixels = 13);
TMacroBox* MakeMemo(QWidget* parent, const char* name, QRect geometry, bool editingBox);
