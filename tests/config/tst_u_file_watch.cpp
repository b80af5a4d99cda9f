#include "config/u_file_service.h"
#include "config/u_file_watch.h"

#include "file_contents.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Written in place, in two steps as a simple editor does: emptied, then filled.
void Overwrite(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.flush();
    file.write(content);
}

constexpr int Never = 3600 * 1000;

} // namespace

// The watch's waits are the test's: it looks at the file when the test says
// the notifications have settled (CheckNow), or at once where a test wants
// the watch to look by itself.
class TestFileWatch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void changeIsToldOnce_data();
    void changeIsToldOnce();
    void notificationsWaitToSettle();
    void ownContentIsNoChange();
    void replacedFileIsStillWatched();
    void removedAndBack_data();
    void removedAndBack();
    void changeBeforeTheWatchBeganIsSeen();
    void stoppedWatchTellsNothing();

private:
    // Watches the file holding content, known to the watch as its own.
    void Watch(const QByteArray& content);

    QTemporaryDir* Dir = nullptr;
    QString Path;
    TFileWatch* FileWatch = nullptr;
    QSignalSpy* Changes = nullptr;
    QSignalSpy* Notified = nullptr;
};

void TestFileWatch::init() {
    Dir = new QTemporaryDir;
    QVERIFY(QDir(Dir->path()).mkpath(QStringLiteral("active")));
    Path = Dir->filePath(QStringLiteral("active/pedals.txt"));
    FileWatch = new TFileWatch;
    FileWatch->SetWaits(Never, Never);
    Changes = new QSignalSpy(FileWatch, &TFileWatch::ChangedElsewhere);
    Notified = new QSignalSpy(FileWatch, &TFileWatch::Notified);
}

void TestFileWatch::cleanup() {
    delete Notified;
    delete Changes;
    delete FileWatch;
    delete Dir;
}

void TestFileWatch::Watch(const QByteArray& content) {
    Replace(Path, content);
    FileWatch->Follow(Path, ContentDigest(content));
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), 0);
}

void TestFileWatch::changeIsToldOnce_data() {
    QTest::addColumn<bool>("inPlace");
    QTest::addRow("temporary file and rename") << false;
    QTest::addRow("written in place") << true;
}

void TestFileWatch::changeIsToldOnce() {
    QFETCH(bool, inPlace);
    Watch("[lpedal]>[a]\n");
    if (inPlace)
        Overwrite(Path, "[lpedal]>[b]\n");
    else
        Replace(Path, "[lpedal]>[b]\n");
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), 1);
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), 1);
    // Touched again with the same content: the same change, not told again.
    Overwrite(Path, "[lpedal]>[b]\n");
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), 1);
    // Different content is a new change.
    Replace(Path, "[lpedal]>[c]\n");
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), 2);
}

// A notification is not a change yet: an editor's steps (emptied, then
// written) come as several, and only the file once they settle is looked at.
void TestFileWatch::notificationsWaitToSettle() {
    Watch("[lpedal]>[a]\n");
    Overwrite(Path, "[lpedal]>[b]\n");
    QVERIFY(Notified->wait(2000));
    QCOMPARE(Changes->count(), 0);
    // Settled at once, the watch looks by itself.
    FileWatch->SetWaits(0, Never);
    Overwrite(Path, "[lpedal]>[c]\n");
    QVERIFY(Changes->wait(2000));
    QCOMPARE(Changes->count(), 1);
}

// A save of this program's own: the watch is told the new content before the
// notifications arrive, so they are not a change.
void TestFileWatch::ownContentIsNoChange() {
    Watch("[lpedal]>[a]\n");
    Replace(Path, "[lpedal]>[b]\n");
    FileWatch->Follow(Path, ContentDigest("[lpedal]>[b]\n"));
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), 0);
    // Changed elsewhere, then back to what is held: nothing left to tell, and
    // the same change made again is told again.
    Replace(Path, "[lpedal]>[c]\n");
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), 1);
    Replace(Path, "[lpedal]>[b]\n");
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), 1);
    Replace(Path, "[lpedal]>[c]\n");
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), 2);
}

// A rename drops the replaced file from the watch; it is taken up again, so
// every later change is notified.
void TestFileWatch::replacedFileIsStillWatched() {
    Watch("[lpedal]>[a]\n");
    for (const char* content : {"[lpedal]>[b]\n", "[lpedal]>[c]\n", "[lpedal]>[d]\n"}) {
        const int before = Changes->count();
        Notified->clear();
        Replace(Path, content);
        QVERIFY2(Notified->wait(2000), content);
        FileWatch->CheckNow();
        QCOMPARE(Changes->count(), before + 1);
    }
}

void TestFileWatch::removedAndBack_data() {
    QTest::addColumn<bool>("wholeFolder");
    QTest::addColumn<QByteArray>("back");
    QTest::addColumn<int>("told");
    QTest::addRow("file back as it was") << false << QByteArray("[lpedal]>[a]\n") << 0;
    QTest::addRow("file back changed") << false << QByteArray("[lpedal]>[z]\n") << 1;
    QTest::addRow("folder gone (drive out), back changed")
        << true << QByteArray("[lpedal]>[z]\n") << 1;
}

// Removed, or gone with its drive: only that it is gone is told. When it
// comes back, only content other than what is held is a change.
void TestFileWatch::removedAndBack() {
    QFETCH(bool, wholeFolder);
    QFETCH(QByteArray, back);
    QFETCH(int, told);
    QSignalSpy vanished(FileWatch, &TFileWatch::Vanished);
    QSignalSpy cameBack(FileWatch, &TFileWatch::CameBack);
    Watch("[lpedal]>[a]\n");
    const QString folder = Dir->filePath(QStringLiteral("active"));
    if (wholeFolder)
        QVERIFY(QDir(folder).removeRecursively());
    else
        QVERIFY(QFile::remove(Path));
    FileWatch->CheckNow();
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), 0);
    QCOMPARE(vanished.count(), 1);

    // Nothing notifies its return: it is looked for (the absent file's poll).
    QVERIFY(QDir().mkpath(folder));
    Replace(Path, back);
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), told);
    QCOMPARE(cameBack.count(), 1 - told);
    // Watched again as before.
    Notified->clear();
    Replace(Path, "[lpedal]>[y]\n");
    QVERIFY(Notified->wait(2000));
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), told + 1);
}

// The watch begins after the file was read: a change in between is not lost.
void TestFileWatch::changeBeforeTheWatchBeganIsSeen() {
    FileWatch->SetWaits(0, Never);
    Replace(Path, "[lpedal]>[b]\n");
    FileWatch->Follow(Path, ContentDigest("[lpedal]>[a]\n"));
    QVERIFY(Changes->wait(2000));
    QCOMPARE(Changes->count(), 1);
}

void TestFileWatch::stoppedWatchTellsNothing() {
    Watch("[lpedal]>[a]\n");
    FileWatch->Stop();
    QCOMPARE(FileWatch->Path(), QString());
    Replace(Path, "[lpedal]>[b]\n");
    FileWatch->CheckNow();
    QCOMPARE(Changes->count(), 0);
}

QTEST_GUILESS_MAIN(TestFileWatch)
#include "tst_u_file_watch.moc"
