#pragma once

#include <QList>
#include <QString>

// A keyboard layout by its xkeyboard-config name ("de", "ch(fr)") and what
// xkeyboard-config calls it ("German (Switzerland)").
struct TLayoutChoice {
    QString Name;
    QString Caption;
    bool operator==(const TLayoutChoice&) const = default;
};

// The layouts and their variants that an xkeyboard-config rules file
// (evdev.xml) describes, in its order, each variant after its layout;
// empty when it cannot be read.
QList<TLayoutChoice> ReadLayoutList(const QString& path);

// Those of the installed xkeyboard-config, read when first asked for: the
// file is large, and most runs never look at it.
const QList<TLayoutChoice>& InstalledLayouts();
