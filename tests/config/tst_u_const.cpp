#include "config/u_const.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes an empty file and the folders above it; section() drops the last part, so
// "/t/0/active/pedals.txt" creates "/t/0/active" first. A failing QVERIFY returns from this helper
// only: the test is marked as failed, but its caller carries on.
void Touch(const QString& path) {
    QVERIFY(QDir().mkpath(path.section(u'/', 0, -2)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestConst : public QObject {
    Q_OBJECT
private slots:
    void driveRoot_data();
    void driveRoot();
    void locationsEndWithSeparators();
    void findPedalDrives_data();
    void findPedalDrives();
    void foundDriveMovesEveryLocation();
    void installedCopyFindsItsGuide();
    void nameInUsage_data();
    void nameInUsage();
};

// clang-format off
void TestConst::driveRoot_data() {
    QTest::addColumn<QString>("argZero");
    QTest::addColumn<QString>("currentDir");
    QTest::addColumn<QString>("osPath");
    QTest::addColumn<QString>("expected");

    // The two sources lead to different roots, /Volumes/FOOTSWITCH/ and /media/td3/, so the
    // expected value shows which one was used.
    const QString cwd = QStringLiteral("/Volumes/FOOTSWITCH");
    const QString os = QStringLiteral("/media/td3/Quillex.app/Contents/MacOS/quillex");
    QTest::addRow("bundle on the drive")
        << "/Volumes/FOOTSWITCH/Editor.app/Contents/MacOS/Editor" << cwd << os
        << "/Volumes/FOOTSWITCH/";
    // Four parts are taken off the end whatever they are called: Editor, w, z and y go, and /x/
    // remains.
    QTest::addRow("folder names not compared") << "/x/y/z/w/Editor" << cwd << os << "/x/";
    // Only three parts here, one fewer than are taken off, so the result stops at "/".
    QTest::addRow("too few levels") << "/a/b/Editor" << cwd << os << "/";
    QTest::addRow("executable at the root") << "/Editor" << cwd << os << "/";
    QTest::addRow("relative with ./")
        << "./App.app/Contents/MacOS/Editor" << cwd << os << "/Volumes/FOOTSWITCH/";
    QTest::addRow("relative without ./")
        << "App.app/Contents/MacOS/Editor" << cwd << os << "/Volumes/FOOTSWITCH/";
    // The current folder supplies three of the four parts that are dropped, so it has to be joined
    // on before counting.
    QTest::addRow("relative from inside the bundle")
        << "./Editor" << "/Volumes/FOOTSWITCH/App.app/Contents/MacOS" << os
        << "/Volumes/FOOTSWITCH/";
    // A name without any slash says nothing about its folder, so the path reported by the system
    // decides, not the current folder.
    QTest::addRow("found through PATH") << "Editor" << cwd << os << "/media/td3/";
    QTest::addRow("bare name, no reported path") << "Editor" << cwd << QString() << "/";
}
// clang-format on

void TestConst::driveRoot() {
    QFETCH(QString, argZero);
    QFETCH(QString, currentDir);
    QFETCH(QString, osPath);
    QFETCH(QString, expected);
    QCOMPARE(DriveRootFromExecutable(argZero, currentDir, osPath), expected);
}

void TestConst::locationsEndWithSeparators() {
    InitLocations(QStringLiteral("/Volumes/FOOTSWITCH/Editor.app/Contents/MacOS/Editor"), {});
    const TLocations& locations = Locations();
    QCOMPARE(locations.AppTitle, QStringLiteral("Tredlon Quillex App"));
    // Named after the platform it runs on.
#if defined(Q_OS_MACOS)
    QCOMPARE(locations.AppTitleMac, QStringLiteral("Tredlon Quillex App (Mac)"));
#elif defined(Q_OS_WIN)
    QCOMPARE(locations.AppTitleMac, QStringLiteral("Tredlon Quillex App (Windows)"));
#else
    QCOMPARE(locations.AppTitleMac, QStringLiteral("Tredlon Quillex App (Linux)"));
#endif
    QCOMPARE(locations.DriveRoot, QStringLiteral("/Volumes/FOOTSWITCH/"));
    QCOMPARE(locations.ActiveFolder, QStringLiteral("/Volumes/FOOTSWITCH/active/"));
    QCOMPARE(locations.PedalsFilePath, QStringLiteral("/Volumes/FOOTSWITCH/active/pedals.txt"));
    QCOMPARE(locations.VersionFilePath, QStringLiteral("/Volumes/FOOTSWITCH/active/version.txt"));

    InitLocations(QStringLiteral("/Editor"), {});
    QCOMPARE(Locations().PedalsFilePath, QStringLiteral("/active/pedals.txt"));
}

// clang-format off
void TestConst::findPedalDrives_data() {
    // Volumes by what their top level holds: "p" active/pedals.txt, "v" active/version.txt,
    // "e" an empty active folder, "f" a file named active, "-" nothing.
    QTest::addColumn<QString>("volumes");
    QTest::addColumn<QString>("drives"); // the indexes of the volumes found
    // An active folder alone does not make a pedal drive; one of the two files has to be in it.
    QTest::addRow("none") << "-,e,f" << "";
    QTest::addRow("one with pedals") << "-,p,e" << "1";
    QTest::addRow("one with a version file only") << "v" << "0";
    QTest::addRow("several, in order") << "p,-,v,p" << "0,2,3";
    QTest::addRow("active is a file") << "f" << "";
}
// clang-format on

void TestConst::findPedalDrives() {
    QFETCH(QString, volumes);
    QFETCH(QString, drives);
    QTemporaryDir folder;
    QStringList roots;
    QStringList expected;
    const QStringList kinds = volumes.split(u',');
    // Each volume is a folder named after its position, so an index in the drives column is also
    // an index into roots.
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const QString root = folder.filePath(QString::number(i));
        QVERIFY(QDir().mkpath(root));
        if (kinds[i] == QStringLiteral("p"))
            Touch(root + QStringLiteral("/active/pedals.txt"));
        else if (kinds[i] == QStringLiteral("v"))
            Touch(root + QStringLiteral("/active/version.txt"));
        else if (kinds[i] == QStringLiteral("e"))
            QVERIFY(QDir().mkpath(root + QStringLiteral("/active")));
        else if (kinds[i] == QStringLiteral("f"))
            Touch(root + QStringLiteral("/active"));
        roots.append(root);
    }
    // SkipEmptyParts matters for the rows that expect nothing: splitting "" would otherwise give
    // one empty part, toInt() would make it 0, and volume 0 would be expected. The roots go in
    // without a final slash and are expected back with one.
    for (const QString& index : drives.split(u',', Qt::SkipEmptyParts))
        expected.append(roots[index.toInt()] + u'/');
    QCOMPARE(FindPedalDrives(roots), expected);
}

// Moving to a found drive changes the paths on the drive, while the titles and the installed
// documentation folder stay as InitLocations() set them.
void TestConst::foundDriveMovesEveryLocation() {
    InitLocations(QStringLiteral("/usr/bin/quillex"), QStringLiteral("/usr/bin/quillex"));
    const QString docs = Locations().InstalledDocFolder;
    // Given without a final slash, which the stored root must have because file names are appended
    // to it directly.
    UseDriveRoot(QStringLiteral("/media/me/TD3"));
    QCOMPARE(Locations().DriveRoot, QStringLiteral("/media/me/TD3/"));
    QCOMPARE(Locations().PedalsFilePath, QStringLiteral("/media/me/TD3/active/pedals.txt"));
    QCOMPARE(Locations().VersionFilePath, QStringLiteral("/media/me/TD3/active/version.txt"));
    QCOMPARE(Locations().AppTitle, QStringLiteral("Tredlon Quillex App"));
    QCOMPARE(Locations().InstalledDocFolder, docs);
    // Only the first two paths depend on the drive. The third belongs to the installed copy and is
    // checked in installedCopyFindsItsGuide().
    QCOMPARE(HelpDocumentPaths(Locations()).mid(0, 2),
             (QStringList{QStringLiteral("/media/me/TD3/TD3 Config App Help.pdf"),
                          QStringLiteral("/media/me/TD3/TD3 Quillex App Help.pdf")}));
}

// Installed under a prefix, the guide is in share/doc/quillex beside bin/.
void TestConst::installedCopyFindsItsGuide() {
    QTemporaryDir prefix;
    const QString guide =
        prefix.filePath(QStringLiteral("share/doc/quillex/TD3 Quillex App Help.pdf"));
    Touch(guide);
    const QString executable = prefix.filePath(QStringLiteral("bin/quillex"));
    // Both arguments name the same file, which need not exist: only the guide was created under
    // the prefix.
    InitLocations(executable, executable);
    const QStringList paths = HelpDocumentPaths(Locations());
    QCOMPARE(paths.size(), 3);
    QCOMPARE(paths[2], guide);
    QVERIFY(QFile::exists(paths[2]));
}

// clang-format off
void TestConst::nameInUsage_data() {
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("expected");
    // "[options]" occurs again further down, so a replacement that ran to the last one would
    // swallow the text between them.
    const QString rest = QStringLiteral(" [options] [file]\nQuillex.\n\nOptions:\n  -h, --help  [options]\n");
    QTest::addRow("placeholder") << "Usage: <executable_name>" + rest << "Usage: quillex" + rest;
    QTest::addRow("full path") << "Usage: /usr/bin/quillex" + rest << "Usage: quillex" + rest;
    // The path contains a space, so its end cannot be found at the first space; it reaches up to "
    // [options]".
    QTest::addRow("path with spaces")
        << "Usage: /Volumes/TD3 PEDAL/Quillex.app/Contents/MacOS/quillex" + rest
        << "Usage: quillex" + rest;
    QTest::addRow("already the name") << "Usage: quillex" + rest << "Usage: quillex" + rest;
    QTest::addRow("no usage line") << QStringLiteral("Something else [options]\n")
                                   << QStringLiteral("Something else [options]\n");
    // The marker stands on the next line and does not count, so the text comes back unchanged,
    // path included.
    QTest::addRow("no options on the usage line")
        << QStringLiteral("Usage: /bin/q file\n  [options]\n")
        << QStringLiteral("Usage: /bin/q file\n  [options]\n");
}
// clang-format on

void TestConst::nameInUsage() {
    QFETCH(QString, help);
    QFETCH(QString, expected);
    QCOMPARE(NameInUsage(help, QStringLiteral("quillex")), expected);
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestConst)
#include "tst_u_const.moc"
