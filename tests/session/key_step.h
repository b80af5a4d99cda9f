#pragma once

#include <QString>

// A key of a test's script: "d30@100" is key 30 down at 100 ms, "u30@180"
// its release; a trailing "r" marks an auto-repeat.
struct TKeyStep {
    bool Down = false;
    quint16 Code = 0;
    quint64 Time = 0;
    bool Repeat = false;
};

inline TKeyStep ParseKeyStep(const QString& step) {
    QString rest = step.mid(1);
    const bool repeat = rest.endsWith(u'r');
    if (repeat)
        rest.chop(1);
    return {step.front() == u'd', quint16(rest.section(u'@', 0, 0).toUInt()),
            rest.section(u'@', 1).toULongLong(), repeat};
}
