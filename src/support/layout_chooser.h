#pragma once

#include "keys/u_layout_list.h"

#include <QString>

#include <optional>

class QWidget;

// Asks which keyboard layout the keys are shown by, over parent: the
// layouts in the order given, current chosen at first, narrowed to those
// whose caption or name holds what is typed in the search field. The chosen
// one's name, or none when the person cancelled or nothing matched.
std::optional<QString> ChooseKeyboardLayout(const QList<TLayoutChoice>& layouts,
                                            const QString& current, QWidget* parent = nullptr);
