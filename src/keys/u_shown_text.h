#pragma once

#include "keys/u_key_service.h"

#include <QString>
#include <QStringView>

#include <optional>

// A key list read from the text the editor shows of it (and quillex-cli show
// prints): typed characters as they are ("git status"), other keys and
// shortcuts in braces ("{enter}", "{ctrl+c}", "{lmouse-dblclick}", a key held
// until the input is released "{tab+{ }}"), a single action as "[F5]". Read
// only when it is shown back exactly as given; otherwise none, and offending
// holds the part that could not be read.
std::optional<TKeyList> ReadShownText(const TKeyService& keys, QStringView text,
                                      QString& offending);
