#include "config/u_quiet_file.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "file_contents.h"
#include "in_place_writer.h"

#include <sys/stat.h>

class TestQuietFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fileAtRestOpensAtOnce_data();
    void fileAtRestOpensAtOnce();
    void refused_data();
    void refused();
    void waitsForAWriterToFinish_data();
    void waitsForAWriterToFinish();
    void aWriterThatOpensItForEachPiece_data();
    void aWriterThatOpensItForEachPiece();
    void aWriterThatNeverFinishes();
    void settled_data();
    void settled();

private:
    // Pauses counted, each doing what the test asks instead of sleeping.
    void OnPause(std::function<void(int pause)> action);

    QTemporaryDir* Folder = nullptr;
    QString Path;
    QList<int> Pauses;
};

void TestQuietFile::init() {
    Folder = new QTemporaryDir;
    Path = Folder->filePath(QStringLiteral("pedals.txt"));
    Pauses.clear();
    OnPause({});
}

void TestQuietFile::cleanup() {
    SetPauseForOthers({});
    SetLeasesUsed(true);
    delete Folder;
    Folder = nullptr;
}

void TestQuietFile::OnPause(std::function<void(int pause)> action) {
    SetPauseForOthers([this, action](int ms) {
        Pauses.append(ms);
        if (action)
            action(int(Pauses.size()));
    });
}

void TestQuietFile::fileAtRestOpensAtOnce_data() {
    QTest::addColumn<bool>("leases");
    QTest::addRow("lease") << true;
    QTest::addRow("size and time") << false;
}

void TestQuietFile::fileAtRestOpensAtOnce() {
    QFETCH(bool, leases);
    SetLeasesUsed(leases);
    WriteAtRest(Path, "[lpedal]>[a]\n");
    TQuietFile file;
    QCOMPARE(file.Open(Path).has_value(), false);
    QCOMPARE(file.File().readAll(), QByteArray("[lpedal]>[a]\n"));
    QVERIFY(file.Settled());
    QCOMPARE(Pauses, QList<int>());
}

void TestQuietFile::refused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("missing");
    QTest::addRow("nothing there") << "missing"
                                   << "No such file or directory" << true;
    QTest::addRow("a folder") << "folder"
                              << "not a regular file" << false;
    QTest::addRow("a pipe") << "pipe"
                            << "not a regular file" << false;
    QTest::addRow("a device") << "device"
                              << "not a regular file" << false;
}

void TestQuietFile::refused() {
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QFETCH(bool, missing);
    if (kind == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(Path));
    else if (kind == QStringLiteral("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(Path).constData(), 0600), 0);
    else if (kind == QStringLiteral("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), Path));
    TQuietFile file;
    const std::optional<TFailure> failure = file.Open(Path);
    QVERIFY(failure);
    QVERIFY2(failure->Message.contains(why), qPrintable(failure->Message));
    QCOMPARE(file.Missing(), missing);
    QVERIFY(!file.Settled());
    QCOMPARE(Pauses, QList<int>());
}

void TestQuietFile::waitsForAWriterToFinish_data() {
    QTest::addColumn<bool>("leases");
    QTest::addRow("lease") << true;
    QTest::addRow("size and time") << false;
}

// Another program has cut the file and written half of it: what is read is
// the whole file once it has finished (without a lease, once it writes again
// while the file is looked at twice).
void TestQuietFile::waitsForAWriterToFinish() {
    QFETCH(bool, leases);
    SetLeasesUsed(leases);
    WriteAtRest(Path, "old\n");
    TInPlaceWriter writer(Path);
    writer.Write("[lpedal]>[a]\n");
    OnPause([&](int pause) {
        if (pause == 1) {
            writer.Write("[mpedal]>[b]\n");
            writer.Close();
        }
    });
    TQuietFile file;
    QCOMPARE(file.Open(Path).has_value(), false);
    QCOMPARE(file.File().readAll(), QByteArray("[lpedal]>[a]\n[mpedal]>[b]\n"));
    QVERIFY(file.Settled());
    // Written just now, it is held a moment before it is taken as whole.
    QCOMPARE(Pauses,
             leases ? (QList<int>{TQuietFile::PauseMs, TQuietFile::StillMs})
                    : (QList<int>{TQuietFile::StillMs, TQuietFile::PauseMs, TQuietFile::StillMs}));
}

void TestQuietFile::aWriterThatOpensItForEachPiece_data() {
    QTest::addColumn<bool>("leases");
    QTest::addRow("lease") << true;
    QTest::addRow("size and time") << false;
}

// As a shell script writes with ">" and then ">>": between two pieces the
// file is closed, and half written. Written so lately, it is held a moment;
// the next piece is seen coming, and waited for.
void TestQuietFile::aWriterThatOpensItForEachPiece() {
    QFETCH(bool, leases);
    SetLeasesUsed(leases);
    WriteAll(Path, "[lpedal]>[a]\n");
    std::optional<bool> opened;
    OnPause([&](int pause) {
        // With a lease the writer is told to wait at first.
        if (leases && pause == 1)
            opened = TInPlaceWriter::OpensAtOnce(Path);
        if (pause == (leases ? 2 : 1)) {
            QFile more(Path);
            QVERIFY(more.open(QIODevice::Append));
            more.write("[mpedal]>[b]\n");
        }
    });
    TQuietFile file;
    QCOMPARE(file.Open(Path).has_value(), false);
    QCOMPARE(file.File().readAll(), QByteArray("[lpedal]>[a]\n[mpedal]>[b]\n"));
    QCOMPARE(opened, leases ? std::optional(false) : std::nullopt);
}

// A lease tells a writer that holds the file open, even one that writes
// nothing for a while.
void TestQuietFile::aWriterThatNeverFinishes() {
    WriteAtRest(Path, "old\n");
    TInPlaceWriter writer(Path);
    writer.Write("[lpedal]>[a]\n");
    TQuietFile file;
    const std::optional<TFailure> failure = file.Open(Path);
    QVERIFY(failure);
    QCOMPARE(failure->ClassName, QStringLiteral("TimeOutError"));
    QVERIFY2(failure->Message.startsWith(QStringLiteral("another program is writing the file")),
             qPrintable(failure->Message));
    QCOMPARE(Pauses.size(), TQuietFile::WaitMs / TQuietFile::PauseMs);
}

// clang-format off
void TestQuietFile::settled_data() {
    QTest::addColumn<bool>("leases");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("settled");
    for (const bool leases : {true, false}) {
        const char* way = leases ? "lease" : "size and time";
        QTest::addRow("%s: nothing", way) << leases << "nothing" << true;
        QTest::addRow("%s: another reads it", way) << leases << "read" << true;
        QTest::addRow("%s: another file put in its place", way) << leases << "replace" << false;
        QTest::addRow("%s: removed", way) << leases << "remove" << false;
    }
    QTest::addRow("lease: a writer asks to write") << true << "open to write" << false;
    QTest::addRow("size and time: written in place") << false << "write in place" << false;
}
// clang-format on

void TestQuietFile::settled() {
    QFETCH(bool, leases);
    QFETCH(QString, meanwhile);
    QFETCH(bool, settled);
    SetLeasesUsed(leases);
    WriteAtRest(Path, "[lpedal]>[a]\n");
    TQuietFile file;
    QCOMPARE(file.Open(Path).has_value(), false);
    if (meanwhile == QStringLiteral("read")) {
        QCOMPARE(ReadAll(Path), QByteArray("[lpedal]>[a]\n"));
    } else if (meanwhile == QStringLiteral("replace")) {
        Replace(Path, "[lpedal]>[b]\n");
    } else if (meanwhile == QStringLiteral("remove")) {
        QVERIFY(QFile::remove(Path));
    } else if (meanwhile == QStringLiteral("open to write")) {
        // Told to wait, it does not: the file stays as it was. The lease's
        // signal comes to this process, which lives on.
        QVERIFY(!TInPlaceWriter::OpensAtOnce(Path));
        QCOMPARE(ReadAll(Path), QByteArray("[lpedal]>[a]\n"));
    } else if (meanwhile == QStringLiteral("write in place")) {
        TInPlaceWriter(Path).Write("[lpedal]>[bb]\n");
    }
    QCOMPARE(file.Settled(), settled);
}

QTEST_GUILESS_MAIN(TestQuietFile)
#include "tst_u_quiet_file.moc"
