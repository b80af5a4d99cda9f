#pragma once

#include "config/u_const.h"

#include <QString>

#include <optional>

class QWidget;

// Asks which of several pedal drives to open, each named by its volume label
// and its path, over parent. The chosen drive's root, or none when the user
// cancelled.
std::optional<QString> ChoosePedalDrive(const QList<TPedalDrive>& drives,
                                        QWidget* parent = nullptr);
