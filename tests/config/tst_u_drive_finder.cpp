#include "config/u_drive_finder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TDriveFound)

namespace {

void Touch(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestDriveFinder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void find_data();
    void find();

private:
    QTemporaryDir* Folder = nullptr;
    QString Base;
};

// A program folder (prog), a drive a person works in (work, with folders
// below it), a plain folder (elsewhere) and two mounted pedal drives.
void TestDriveFinder::init() {
    Folder = new QTemporaryDir;
    Base = Folder->path() + u'/';
    Touch(Base + QStringLiteral("work/active/version.txt"));
    QVERIFY(QDir().mkpath(Base + QStringLiteral("work/Logs/old")));
    QVERIFY(QDir().mkpath(Base + QStringLiteral("elsewhere")));
    Touch(Base + QStringLiteral("m0/active/pedals.txt"));
    Touch(Base + QStringLiteral("m1/active/pedals.txt"));
}

void TestDriveFinder::cleanup() {
    delete Folder;
    Folder = nullptr;
}

// clang-format off
void TestDriveFinder::find_data() {
    QTest::addColumn<QString>("program"); // "drive", "empty active" or "nothing"
    QTest::addColumn<QString>("working"); // below the base; empty: not looked at
    QTest::addColumn<int>("mounted");
    QTest::addColumn<TDriveFound>("found");
    QTest::addColumn<QString>("root");    // below the base
    using F = TDriveFound;
    QTest::addRow("the program's own drive first") << "drive" << "work" << 2 << F::Program << "prog/";
    QTest::addRow("working at the drive's top") << "nothing" << "work" << 1 << F::WorkingFolder << "work/";
    QTest::addRow("working in its active folder") << "nothing" << "work/active" << 1 << F::WorkingFolder << "work/";
    QTest::addRow("working below it") << "nothing" << "work/Logs/old" << 0 << F::WorkingFolder << "work/";
    QTest::addRow("working elsewhere, one mounted") << "nothing" << "elsewhere" << 1 << F::Mounted << "m0/";
    QTest::addRow("working folder not looked at") << "nothing" << "" << 0 << F::None << "";
    QTest::addRow("several mounted") << "nothing" << "elsewhere" << 2 << F::Several << "";
    QTest::addRow("only an active folder beside the program") << "empty active" << "" << 0 << F::ProgramFolder << "prog/";
    QTest::addRow("a mounted drive before an empty active folder") << "empty active" << "" << 1 << F::Mounted << "m0/";
    QTest::addRow("nothing anywhere") << "nothing" << "elsewhere" << 0 << F::None << "";
}
// clang-format on

void TestDriveFinder::find() {
    QFETCH(QString, program);
    QFETCH(QString, working);
    QFETCH(int, mounted);
    QFETCH(TDriveFound, found);
    QFETCH(QString, root);
    if (program == QStringLiteral("drive"))
        Touch(Base + QStringLiteral("prog/active/pedals.txt"));
    else if (program == QStringLiteral("empty active"))
        QVERIFY(QDir().mkpath(Base + QStringLiteral("prog/active")));
    QList<TPedalDrive> drives;
    for (int i = 0; i < mounted; ++i)
        drives.append({Base + QStringLiteral("m%1/").arg(i), QStringLiteral("TD3")});

    const TDriveFinding finding = FindPedalDrive({Base + QStringLiteral("prog/"),
                                                  working.isEmpty() ? QString() : Base + working,
                                                  [drives] { return drives; }});
    QCOMPARE(finding.Found, found);
    QCOMPARE(finding.Root, root.isEmpty() ? QString() : Base + root);
    if (found == TDriveFound::Several)
        QCOMPARE(finding.Drives.size(), mounted);
}

QTEST_GUILESS_MAIN(TestDriveFinder)
#include "tst_u_drive_finder.moc"
