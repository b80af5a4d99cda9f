#pragma once

// Another program that writes a file in place, as a shell's ">" does: the
// file is cut short when opened, then written piece by piece, then closed.

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

class TInPlaceWriter {
public:
    explicit TInPlaceWriter(const QString& path)
        : Fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC)) {}
    ~TInPlaceWriter() { Close(); }
    TInPlaceWriter(const TInPlaceWriter&) = delete;
    TInPlaceWriter& operator=(const TInPlaceWriter&) = delete;

    bool IsOpen() const { return Fd >= 0; }
    bool Write(QByteArrayView bytes) {
        return Fd >= 0 && ::write(Fd, bytes.data(), size_t(bytes.size())) == bytes.size();
    }
    void Close() {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }

    // Whether a writer that will not wait could open the file for writing
    // now; a lease held on it says no (and that writer is then waited for).
    static bool OpensAtOnce(const QString& path) {
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

private:
    int Fd = -1;
};
