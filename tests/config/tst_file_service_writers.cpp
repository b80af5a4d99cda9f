// Saves of the file service beside other writers of the same file: another
// copy of this program (a second window, the command line) that saves through
// the same lock, and programs that write the file in place or put another
// file in its place.
#include "config/u_file_service.h"
#include "config/u_log_files.h"
#include "config/u_quiet_file.h"

#include <QDir>
#include <QLockFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "file_contents.h"
#include "in_place_writer.h"

#include <semaphore>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

enum class TOutcome { Saved, Changed, Failed };

// One copy of the program: loads the file, sets one input, saves; after a
// save that found the file changed it loads again and sets the input again,
// as the command line does.
class TWriter {
public:
    TWriter(QString path, TPedalInput input, QString text)
        : Path(std::move(path)), Input(input), Text(std::move(text)) {}

    bool Load() {
        QString error;
        Service.LoadFile(Path, error);
        return error.isEmpty();
    }
    TOutcome Save() {
        Service.SetPedal(Input, {Text, false});
        if (Service.SaveFile(Error))
            return TOutcome::Saved;
        return Service.ChangedSinceRead() ? TOutcome::Changed : TOutcome::Failed;
    }
    TOutcome LoadAndSaveAgain() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (!Load())
                return TOutcome::Failed;
            if (const TOutcome outcome = Save(); outcome != TOutcome::Changed)
                return outcome;
        }
        return TOutcome::Changed;
    }
    TFileService& File() { return Service; }
    QString Error;

private:
    TFileService Service;
    QString Path;
    TPedalInput Input;
    QString Text;
};

const QByteArray TwoInputs = "# two writers\n[lpedal]>[a]\n[mpedal]>[b]\n";
const QByteArray BothChanged = "# two writers\n[lpedal]>[x]\n[mpedal]>[y]\n";

const QByteArray Original = "# in place\n[lpedal]>[a]\n";
const QByteArray Ours = "# in place\n[lpedal]>[x]\n";
const QByteArray TheirFirstHalf = "# theirs\n[lpedal]>[t]\n";
const QByteArray TheirSecondHalf = "[jack1]>[u]\n";

bool OnMainThread() {
    static const std::thread::id main = std::this_thread::get_id();
    return std::this_thread::get_id() == main;
}

} // namespace

Q_DECLARE_METATYPE(TOutcome)

class TestFileServiceWriters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void twoCopiesOfTheProgram_data();
    void twoCopiesOfTheProgram();
    void aProgramWritingInPlace_data();
    void aProgramWritingInPlace();
    void aLoadWaitsForTheWriter_data();
    void aLoadWaitsForTheWriter();
    void changedSinceReadIsNoFailureReport();
    void aChangeKeptOverIsReplaced();
    void saveAsReplacesWhatIsThere();
    void lockFileIsHiddenBesideAndGoesAway();
    void lockOfAProgramThatEndedIsTakenOver();
    void lockHeldTooLongFailsTheSave();

private:
    // Saves and loads that wait call this instead of sleeping.
    void OnPause(std::function<void(int pause)> action);

    QTemporaryDir* Drive = nullptr;
    QString Path;
    QStringList ErrorBoxes;
    int Pauses = 0;
};

void TestFileServiceWriters::initTestCase() {
    QVERIFY(OnMainThread());
}

void TestFileServiceWriters::init() {
    Drive = new QTemporaryDir;
    QVERIFY(QDir(Drive->path()).mkpath(QStringLiteral("active")));
    InitLocations(Drive->filePath(QStringLiteral("Quillex.app/Contents/MacOS/quillex")), {});
    Path = Locations().PedalsFilePath;
    ErrorBoxes.clear();
    SetErrorBoxHandler([this](const QString& message) { ErrorBoxes.append(message); });
    Pauses = 0;
}

void TestFileServiceWriters::cleanup() {
    SetSaveStepHook({});
    SetPauseForOthers({});
    SetLeasesUsed(true);
    SetErrorBoxHandler({});
    delete Drive;
    Drive = nullptr;
}

void TestFileServiceWriters::OnPause(std::function<void(int pause)> action) {
    SetPauseForOthers([this, action](int) {
        if (!OnMainThread()) {
            QThread::msleep(1);
            return;
        }
        ++Pauses;
        if (action)
            action(Pauses);
    });
}

// clang-format off
void TestFileServiceWriters::twoCopiesOfTheProgram_data() {
    QTest::addColumn<QString>("when");
    QTest::addColumn<TOutcome>("first");  // A's first save
    QTest::addColumn<TOutcome>("second"); // B's first save
    using O = TOutcome;
    QTest::addRow("B saves between A's load and A's save") << "between" << O::Changed << O::Saved;
    QTest::addRow("B loads while A holds the lock") << "locked" << O::Saved << O::Changed;
    QTest::addRow("B loads while A renames next") << "read back" << O::Saved << O::Changed;
    QTest::addRow("B saves while A waits for the lock") << "waiting" << O::Changed << O::Saved;
    QTest::addRow("B loads after A saved") << "after" << O::Saved << O::Saved;
}
// clang-format on

// Whatever the order, no change is lost while its save says it was saved: a
// save that finds the other's change says so and writes nothing, and saved
// again on what is there, both changes are in the file.
void TestFileServiceWriters::twoCopiesOfTheProgram() {
    QFETCH(QString, when);
    QFETCH(TOutcome, first);
    QFETCH(TOutcome, second);
    WriteAll(Path, TwoInputs);
    TWriter a(Path, TPedalInput::lpedal, QStringLiteral("[x]"));
    TWriter b(Path, TPedalInput::mpedal, QStringLiteral("[y]"));
    TOutcome firstA = TOutcome::Failed;
    TOutcome firstB = TOutcome::Failed;
    std::binary_semaphore loaded(0);
    std::binary_semaphore atLock(0);
    std::binary_semaphore go(0);
    std::thread other;
    const auto join = qScopeGuard([&] {
        if (other.joinable())
            other.join();
    });
    // B in a thread of its own: loads, says so, saves.
    const auto startB = [&] {
        other = std::thread([&] {
            b.Load();
            loaded.release();
            firstB = b.Save();
        });
        loaded.acquire();
    };

    QVERIFY(a.Load());
    if (when == QStringLiteral("between")) {
        QVERIFY(b.Load());
        firstB = b.Save();
        firstA = a.Save();
    } else if (when == QStringLiteral("locked") || when == QStringLiteral("read back")) {
        const TSaveStep step =
            when == QStringLiteral("locked") ? TSaveStep::Locked : TSaveStep::ReadBack;
        bool started = false;
        SetSaveStepHook([&](TSaveStep reached) {
            if (OnMainThread() && reached == step && !std::exchange(started, true))
                startB();
        });
        firstA = a.Save();
    } else if (when == QStringLiteral("waiting")) {
        QVERIFY(b.Load());
        // B holds the lock until A has found it taken.
        SetSaveStepHook([&](TSaveStep reached) {
            if (!OnMainThread() && reached == TSaveStep::Locked) {
                atLock.release();
                go.acquire();
            }
        });
        OnPause([&](int pause) {
            if (pause == 1)
                go.release();
            QThread::msleep(1);
        });
        other = std::thread([&] { firstB = b.Save(); });
        atLock.acquire();
        firstA = a.Save();
        QVERIFY(Pauses > 0);
    } else {
        firstA = a.Save();
        QVERIFY(b.Load());
        firstB = b.Save();
    }
    if (other.joinable())
        other.join();
    SetSaveStepHook({});
    QCOMPARE(firstA, first);
    QCOMPARE(firstB, second);

    if (firstA == TOutcome::Changed) {
        QVERIFY2(a.Error.endsWith(QStringLiteral(", another program changed the file since it was "
                                                 "read; nothing was written")),
                 qPrintable(a.Error));
        QCOMPARE(a.LoadAndSaveAgain(), TOutcome::Saved);
    }
    if (firstB == TOutcome::Changed)
        QCOMPARE(b.LoadAndSaveAgain(), TOutcome::Saved);
    QCOMPARE(ReadAll(Path), BothChanged);
    QVERIFY(ErrorBoxes.isEmpty());
}

// clang-format off
void TestFileServiceWriters::aProgramWritingInPlace_data() {
    QTest::addColumn<bool>("leases");
    QTest::addColumn<QString>("when");
    QTest::addColumn<TOutcome>("outcome");
    QTest::addColumn<QByteArray>("after");
    using O = TOutcome;
    const QByteArray theirs = TheirFirstHalf + TheirSecondHalf;
    for (const bool leases : {true, false}) {
        const char* way = leases ? "lease" : "size and time";
        QTest::addRow("%s: rewritten before the save", way)
            << leases << "before" << O::Changed << theirs;
        QTest::addRow("%s: half written when the save looks, finished while it waits", way)
            << leases << "finished while waiting" << O::Changed << theirs;
        QTest::addRow("%s: another file put in its place while the save renames next", way)
            << leases << "replaced" << O::Changed << theirs;
        QTest::addRow("%s: a writer asks while the save renames next", way)
            << leases << "asks" << O::Saved << Ours;
    }
    // Only a lease tells a writer that holds the file and writes nothing; the
    // other way finds its half changed, and leaves it too.
    QTest::addRow("lease: half written, never finished")
        << true << "never finished" << O::Failed << TheirFirstHalf;
    QTest::addRow("size and time: half written, never finished")
        << false << "never finished" << O::Changed << TheirFirstHalf;
    // A writer that waits would wait for the lease: only without one can it
    // write in the middle of a save.
    QTest::addRow("size and time: written in place while the save renames next")
        << false << "written" << O::Changed << theirs;
}
// clang-format on

// What is saved is never a mix of this program's and another's writing: the
// file ends as the other program left it, or as this one saved it on what it
// read whole.
void TestFileServiceWriters::aProgramWritingInPlace() {
    QFETCH(bool, leases);
    QFETCH(QString, when);
    QFETCH(TOutcome, outcome);
    QFETCH(QByteArray, after);
    SetLeasesUsed(leases);
    WriteAll(Path, Original);
    TWriter a(Path, TPedalInput::lpedal, QStringLiteral("[x]"));
    QVERIFY(a.Load());

    std::optional<TInPlaceWriter> writer;
    std::optional<bool> opened;
    int readBacks = 0;
    if (when == QStringLiteral("before")) {
        TInPlaceWriter now(Path);
        QVERIFY(now.Write(TheirFirstHalf) && now.Write(TheirSecondHalf));
    } else if (when == QStringLiteral("finished while waiting") ||
               when == QStringLiteral("never finished")) {
        writer.emplace(Path);
        QVERIFY(writer->Write(TheirFirstHalf));
        const bool finishes = when == QStringLiteral("finished while waiting");
        OnPause([&, finishes](int pause) {
            if (finishes && pause == 1) {
                writer->Write(TheirSecondHalf);
                writer->Close();
            }
        });
    } else {
        OnPause({});
        SetSaveStepHook([&](TSaveStep step) {
            if (step != TSaveStep::ReadBack || ++readBacks > 1)
                return;
            if (when == QStringLiteral("replaced")) {
                Replace(Path, TheirFirstHalf + TheirSecondHalf);
            } else if (when == QStringLiteral("asks")) {
                opened = TInPlaceWriter::OpensAtOnce(Path);
            } else {
                TInPlaceWriter now(Path);
                now.Write(TheirFirstHalf);
                now.Write(TheirSecondHalf);
            }
        });
    }

    QCOMPARE(a.Save(), outcome);
    if (writer)
        writer->Close();
    QCOMPARE(ReadAll(Path), after);
    if (opened)
        QCOMPARE(*opened, !leases); // refused while the save held the file
    if (outcome == TOutcome::Failed) {
        QVERIFY2(a.Error.contains(QStringLiteral("another program is writing the file")),
                 qPrintable(a.Error));
        QCOMPARE(ErrorBoxes, QStringList{a.Error});
    } else {
        QVERIFY(ErrorBoxes.isEmpty());
    }
    // Nothing of the save is left beside it: no copy, no lock.
    QCOMPARE(QDir(Drive->filePath(QStringLiteral("active")))
                 .entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("pedals.txt")});
}

void TestFileServiceWriters::aLoadWaitsForTheWriter_data() {
    QTest::addColumn<bool>("finishes");
    QTest::addRow("it finishes meanwhile") << true;
    QTest::addRow("it does not finish") << false;
}

// Half of another program's writing is not taken for the configuration.
void TestFileServiceWriters::aLoadWaitsForTheWriter() {
    QFETCH(bool, finishes);
    WriteAll(Path, Original);
    TInPlaceWriter writer(Path);
    QVERIFY(writer.Write(TheirFirstHalf));
    OnPause([&](int pause) {
        if (finishes && pause == 3) {
            writer.Write(TheirSecondHalf);
            writer.Close();
        }
    });
    TFileService service;
    QString error;
    service.LoadFile(Path, error);
    if (finishes) {
        QCOMPARE(error, QString());
        QCOMPARE(service.Lines().Bytes(), TheirFirstHalf + TheirSecondHalf);
        QCOMPARE(service.Digest(), ContentDigest(QByteArray(TheirFirstHalf + TheirSecondHalf)));
        QCOMPARE(service.Pedal(TPedalInput::jack1).Text, QStringLiteral("[u]"));
        return;
    }
    QCOMPARE(error, QStringLiteral("Error loading file: ") + Path +
                        QStringLiteral(", another program is writing the file and did not "
                                       "finish within 3 seconds; try again once it has"));
    QVERIFY(service.LoadFailed());
    QVERIFY(service.Lines().IsEmpty());
    QCOMPARE(ErrorBoxes, QStringList{error});
}

// Not a failure of the drive: the person decides what to keep, so nothing
// is reported, and nothing shown but what the caller shows.
void TestFileServiceWriters::changedSinceReadIsNoFailureReport() {
    WriteAll(Path, Original);
    TWriter a(Path, TPedalInput::lpedal, QStringLiteral("[x]"));
    QVERIFY(a.Load());
    QVERIFY(QFile::remove(Path));
    QCOMPARE(a.Save(), TOutcome::Changed);
    QVERIFY2(a.Error.endsWith(
                 QStringLiteral("another program removed the file since it was read; nothing "
                                "was written")),
             qPrintable(a.Error));
    QVERIFY(!QFile::exists(Path));
    QVERIFY(ErrorBoxes.isEmpty());
    QVERIFY(!QFileInfo::exists(Drive->filePath(QStringLiteral("Logs"))));
    // A later save that goes through forgets it.
    WriteAll(Path, Original);
    QCOMPARE(a.LoadAndSaveAgain(), TOutcome::Saved);
    QVERIFY(!a.File().ChangedSinceRead());
}

// The person was asked about the other version and kept this one: that
// version is replaced, a later one is not.
void TestFileServiceWriters::aChangeKeptOverIsReplaced() {
    WriteAll(Path, Original);
    TWriter a(Path, TPedalInput::lpedal, QStringLiteral("[x]"));
    QVERIFY(a.Load());
    Replace(Path, TheirFirstHalf);
    a.File().KeepOver(ContentDigest(TheirFirstHalf));
    QCOMPARE(a.Save(), TOutcome::Saved);
    QCOMPARE(ReadAll(Path), Ours);
    Replace(Path, TheirSecondHalf);
    a.File().KeepOver(ContentDigest(TheirFirstHalf));
    QCOMPARE(a.Save(), TOutcome::Changed);
    QCOMPARE(ReadAll(Path), TheirSecondHalf);
}

void TestFileServiceWriters::saveAsReplacesWhatIsThere() {
    WriteAll(Path, Original);
    TFileService service;
    QString error;
    service.LoadFile(Path, error);
    Replace(Path, TheirFirstHalf);
    service.SetPedal(TPedalInput::lpedal, {QStringLiteral("[x]"), false});
    QVERIFY(service.SaveFileAs(Path, error));
    QCOMPARE(ReadAll(Path), Ours);
}

void TestFileServiceWriters::lockFileIsHiddenBesideAndGoesAway() {
    QCOMPARE(TFileService::LockFilePath(Path),
             Drive->filePath(QStringLiteral("active/.pedals.txt.lock")));
    WriteAll(Path, Original);
    bool lockedDuringSave = false;
    SetSaveStepHook([&](TSaveStep step) {
        if (step == TSaveStep::Locked)
            lockedDuringSave = QFileInfo(TFileService::LockFilePath(Path)).isFile();
    });
    TWriter a(Path, TPedalInput::lpedal, QStringLiteral("[x]"));
    QVERIFY(a.Load());
    QCOMPARE(a.Save(), TOutcome::Saved);
    QVERIFY(lockedDuringSave);
    QVERIFY(!QFileInfo::exists(TFileService::LockFilePath(Path)));
}

// A program that ended in the middle of a save (a crash, the power gone)
// leaves its lock file: the next save takes it over at once.
void TestFileServiceWriters::lockOfAProgramThatEndedIsTakenOver() {
    WriteAtRest(Path, Original);
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(TFileService::LockFilePath(Path));
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = -1;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(QFileInfo(TFileService::LockFilePath(Path)).isFile());

    OnPause({});
    TWriter a(Path, TPedalInput::lpedal, QStringLiteral("[x]"));
    QVERIFY(a.Load());
    QCOMPARE(a.Save(), TOutcome::Saved);
    QCOMPARE(ReadAll(Path), Ours);
    QCOMPARE(Pauses, 0);
    QVERIFY(!QFileInfo::exists(TFileService::LockFilePath(Path)));
}

void TestFileServiceWriters::lockHeldTooLongFailsTheSave() {
    WriteAtRest(Path, Original);
    QLockFile held(TFileService::LockFilePath(Path));
    QVERIFY(held.tryLock(0));
    OnPause({});
    TWriter a(Path, TPedalInput::lpedal, QStringLiteral("[x]"));
    QVERIFY(a.Load());
    QCOMPARE(a.Save(), TOutcome::Failed);
    QCOMPARE(a.Error, QStringLiteral("Error saving file: ") + Path +
                          QStringLiteral(", another program has been saving the file for more "
                                         "than 10 seconds; nothing was written"));
    QCOMPARE(Pauses, TFileService::LockWaitMs / TQuietFile::PauseMs);
    QCOMPARE(ReadAll(Path), Original);
    QCOMPARE(ErrorBoxes, QStringList{a.Error});
    held.unlock();
    QCOMPARE(a.Save(), TOutcome::Saved);
}

QTEST_GUILESS_MAIN(TestFileServiceWriters)
#include "tst_file_service_writers.moc"
