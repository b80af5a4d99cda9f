#pragma once

#include <QPixmap>

// The four icons of the message dialog, drawn as vector art at the screen's
// pixel density: 0 warning, 1 error, 2 information, 3 question.
QPixmap DialogIcon(int kind, qreal devicePixelRatio = 1.0);
