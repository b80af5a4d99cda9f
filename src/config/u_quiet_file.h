#pragma once

#include "config/u_log_files.h"

#include <QFile>
#include <QString>

#include <functional>
#include <optional>

// A file opened for reading at a moment when no other program is writing it,
// so that what is read from it is whole, never half of another program's
// write. On Linux a read lease says so without guessing: the kernel refuses
// one while any program holds the file open for writing, and while it is held
// a program that opens the file to write waits until it is let go. Elsewhere,
// and on file systems without leases, the file's size and modification time
// must stay the same across a short pause.
class TQuietFile {
public:
    TQuietFile() = default;
    ~TQuietFile() { Close(); }
    TQuietFile(const TQuietFile&) = delete;
    TQuietFile& operator=(const TQuietFile&) = delete;

    // Opens path, a regular file, once no other program writes it, waiting
    // for that at most WaitMs. None when it is open.
    std::optional<TFailure> Open(const QString& path);
    // Open failed because nothing is at the path.
    bool Missing() const { return NotThere; }
    QFile& File() { return Handle; }
    // Since Open nothing changed the file, nothing took its name, and no
    // program waits to write it: what was read is what the path holds, and
    // replacing it now takes nothing from anyone.
    bool Settled() const;
    void Close();

    static constexpr int WaitMs = 3000;
    // Between two looks at a file that is being written.
    static constexpr int PauseMs = 25;
    // A file last modified longer ago than this is at rest (a FAT drive
    // dates its files to 2 s); one modified since is held for StillMs, and
    // must see no writer come and keep its size and time meanwhile.
    static constexpr int RestMs = 3000;
    static constexpr int StillMs = 50;

    // What is known of the file at the path: which file, its size and time.
    struct TStamp {
        quint64 Device = 0;
        quint64 Node = 0;
        qint64 Size = -1;
        qint64 ModifiedNs = 0;
        bool operator==(const TStamp&) const = default;
    };

private:
    enum class TTry { Open, Busy, Failed };
    TTry TryOpen(const QByteArray& native, std::optional<TFailure>& failure);
    void Wait(int ms);

    QFile Handle;
    QString Path;
    TStamp Opened;
    bool Leased = false;
    bool NotThere = false;
    int Waited = 0; // ms, in this Open
};

// How loads and saves wait while another program writes the file or holds
// its lock: a sleep of the given milliseconds. The waits are counted, not
// timed, so that tests can replace the sleep (finish the other writer there);
// an empty function puts the sleep back.
void PauseForOthers(int ms);
void SetPauseForOthers(std::function<void(int ms)> pause);

// Whether leases are asked for where the system has them (on by default);
// tests turn them off to try the other way on Linux.
void SetLeasesUsed(bool used);
