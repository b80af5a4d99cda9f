#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Asks which of several pedal drives to open, each named by its volume label
// and its path. The chosen drive's root, or none when the user cancelled.
std::optional<QString> ChoosePedalDrive(const QStringList& roots, const QStringList& labels);
