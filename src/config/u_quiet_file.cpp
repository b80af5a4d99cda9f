#include "config/u_quiet_file.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <csignal>
#include <mutex>
#endif

namespace {

std::function<void(int)>& PauseStep() {
    static std::function<void(int)> step;
    return step;
}

bool GLeasesUsed = true;

const TFailure NotRegularFile{QStringLiteral("OpenError"),
                              QStringLiteral("not a regular file (a folder, a device or a pipe)")};
const TFailure BeingWritten{
    QStringLiteral("TimeOutError"),
    QStringLiteral("another program is writing the file and did not finish within %1 seconds; "
                   "try again once it has")
        .arg(TQuietFile::WaitMs / 1000)};

#if defined(Q_OS_UNIX)
TQuietFile::TStamp StampOf(const struct stat& st) {
#if defined(Q_OS_MACOS)
    const timespec& modified = st.st_mtimespec;
#else
    const timespec& modified = st.st_mtim;
#endif
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(modified.tv_sec) * 1000000000 + modified.tv_nsec};
}
#endif

TQuietFile::TStamp StampOfPath(const QString& path) {
#if defined(Q_OS_UNIX)
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return StampOf(st);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {0, 0, info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000};
#endif
}

// Modified so lately that a writer may be between two of its writes.
bool Lately(const TQuietFile::TStamp& stamp) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
    return now - stamp.ModifiedNs < qint64(TQuietFile::RestMs) * 1000000;
}

#if defined(Q_OS_LINUX)
// A lease taken is given up when a program opens the file to write: the
// kernel says so with a signal, SIGIO unless set otherwise, whose default
// ends the process. This program asks (F_GETLEASE) instead of being told, so
// the signal gets a handler that does nothing, unless the program already
// handles it. A handler, unlike an ignored signal, is not passed on to the
// programs this one starts.
void QuietLeaseBreaks() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            return;
        struct sigaction quiet {};
        quiet.sa_handler = [](int) {};
        quiet.sa_flags = SA_RESTART;
        sigemptyset(&quiet.sa_mask);
        ::sigaction(SIGIO, &quiet, nullptr);
    });
}
#endif

} // namespace

void PauseForOthers(int ms) {
    if (PauseStep())
        PauseStep()(ms);
    else
        QThread::msleep(ulong(ms));
}

void SetPauseForOthers(std::function<void(int ms)> pause) {
    PauseStep() = std::move(pause);
}

void SetLeasesUsed(bool used) {
    GLeasesUsed = used;
}

std::optional<TFailure> TQuietFile::Open(const QString& path) {
    Close();
    Path = path;
    NotThere = false;
    Waited = 0;
    const QByteArray native = QFile::encodeName(path);
    std::optional<TFailure> failure;
    for (;;) {
        switch (TryOpen(native, failure)) {
        case TTry::Open: return std::nullopt;
        case TTry::Failed: return failure;
        case TTry::Busy: break;
        }
        if (Waited >= WaitMs)
            return BeingWritten;
        Wait(PauseMs);
    }
}

void TQuietFile::Wait(int ms) {
    PauseForOthers(ms);
    Waited += ms;
}

TQuietFile::TTry TQuietFile::TryOpen(const QByteArray& native, std::optional<TFailure>& failure) {
#if defined(Q_OS_UNIX)
    // Not blocking: a pipe would wait for a writer, and a file another
    // program holds a write lease on would wait for that program.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            return TTry::Busy;
        NotThere = error == ENOENT;
        failure = TFailure{QStringLiteral("OpenError"), qt_error_string(error)};
        return TTry::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        failure = NotRegularFile;
        return TTry::Failed;
    }
    Opened = StampOf(st);
#if defined(Q_OS_LINUX)
    if (GLeasesUsed) {
        QuietLeaseBreaks();
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
            Leased = true;
        } else if (errno == EAGAIN) {
            ::close(fd);
            return TTry::Busy;
        }
        // Otherwise the file system has no leases, or not for this file (a
        // program may lease only its own files): its size and time tell.
    }
#endif
    if (!Handle.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                     QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        failure = TFailure{QStringLiteral("OpenError"), Handle.errorString()};
        Leased = false;
        return TTry::Failed;
    }
#else
    Q_UNUSED(native);
    const QFileInfo info(Path);
    if (info.exists() && !info.isFile()) {
        failure = NotRegularFile;
        return TTry::Failed;
    }
    Opened = StampOfPath(Path);
    Handle.setFileName(Path);
    if (!Handle.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        NotThere = !QFileInfo::exists(Path);
        failure = TFailure{QStringLiteral("OpenError"), Handle.errorString()};
        return TTry::Failed;
    }
#endif
    // Written lately, it may be between two writes of a program that opens
    // it for each (a shell's ">>"), or with no lease, in the middle of one:
    // held for a moment, a writer that comes meanwhile is seen (and, with a
    // lease, made to wait).
    if (Lately(Opened)) {
        Wait(StillMs);
        if (!Settled()) {
            Close();
            return TTry::Busy;
        }
    }
    return TTry::Open;
}

bool TQuietFile::Settled() const {
    if (!Handle.isOpen())
        return false;
#if defined(Q_OS_LINUX)
    // While a writer waits, the lease reports the kind it is to become.
    if (Leased && ::fcntl(Handle.handle(), F_GETLEASE) != F_RDLCK)
        return false;
#endif
    return StampOfPath(Path) == Opened;
}

void TQuietFile::Close() {
#if defined(Q_OS_LINUX)
    if (Leased && Handle.isOpen())
        ::fcntl(Handle.handle(), F_SETLEASE, F_UNLCK);
#endif
    Leased = false;
    Handle.close();
}
