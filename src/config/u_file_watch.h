#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

// Watches the configuration file for changes made elsewhere: another
// program, the command line, a second editor, the drive taken away and
// plugged in again. Content this program read or wrote itself is known by its
// digest, so its own saves are not changes; a change is told once, however
// many notifications it takes and however many steps the writer needs.
class TFileWatch : public QObject {
    Q_OBJECT
public:
    explicit TFileWatch(QObject* parent = nullptr);

    // Watches path, whose content as this program knows it has the digest
    // given (ContentDigest). The file is looked at right after, so that a
    // change made before the watch began is seen too.
    void Follow(const QString& path, const QByteArray& digest);
    void Stop();
    QString Path() const { return Watched; }
    // Looks at the file now, without waiting for its notifications to settle.
    void CheckNow();
    // How long it waits for notifications to settle and between looks for a
    // missing file: tests wait for none and look themselves.
    void SetWaits(int settleMs, int absentPollMs);
    // The digest of the content last told as a change, or of the content
    // known here when none was told since (what was followed).
    const QByteArray& Told() const { return Reported; }

    // Notifications that come closer together than this are one change:
    // editors truncate, write and rename in several steps.
    static constexpr int SettleMs = 150;
    // While the file or its folder is missing (the drive was taken away)
    // nothing notifies its return, so it is looked for this often.
    static constexpr int AbsentPollMs = 1000;

    // The digest of the file at path; none when it cannot be read (missing,
    // not a regular file, too large for a configuration).
    static std::optional<QByteArray> DigestOfFile(const QString& path);

signals:
    // The file holds content other than this program's, for the first time
    // since that content appeared.
    void ChangedElsewhere();
    // The file is gone (removed, or its drive taken away).
    void Vanished();
    // The file was missing and is back with the content known here.
    void CameBack();
    // The system said that the file or its folder changed; it is looked at
    // once the notifications settle.
    void Notified();

private:
    void Arm();
    // Looks at the file once the notifications of one change died down.
    void Settle();
    void Check();

    QFileSystemWatcher* Watcher = nullptr;
    QTimer SettleTimer;
    QTimer AbsentTimer;
    QString Watched;
    QString Folder;
    QByteArray Known;    // the content the document holds
    QByteArray Reported; // the last content told as a change
    bool Missing = false;
};
