#pragma once

// The peak resident size of this process so far, in bytes; 0 where the
// system does not say (it is read from Linux's /proc).

#include <QByteArray>
#include <QFile>

inline qint64 PeakResidentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}
