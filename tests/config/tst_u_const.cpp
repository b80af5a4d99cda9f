#include "config/u_const.h"

#include <QTest>

class TestConst : public QObject {
    Q_OBJECT
private slots:
    void driveRoot_data();
    void driveRoot();
    void locationsEndWithSeparators();
    void utf16Length_data();
    void utf16Length();
};

// clang-format off
void TestConst::driveRoot_data() {
    QTest::addColumn<QString>("argZero");
    QTest::addColumn<QString>("currentDir");
    QTest::addColumn<QString>("osPath");
    QTest::addColumn<QString>("expected");

    const QString cwd = QStringLiteral("/Volumes/FOOTSWITCH");
    const QString os = QStringLiteral("/media/td3/Quillex.app/Contents/MacOS/quillex");
    QTest::addRow("bundle on the drive")
        << "/Volumes/FOOTSWITCH/Editor.app/Contents/MacOS/Editor" << cwd << os
        << "/Volumes/FOOTSWITCH/";
    QTest::addRow("folder names not compared") << "/x/y/z/w/Editor" << cwd << os << "/x/";
    QTest::addRow("too few levels") << "/a/b/Editor" << cwd << os << "/";
    QTest::addRow("executable at the root") << "/Editor" << cwd << os << "/";
    QTest::addRow("relative with ./")
        << "./App.app/Contents/MacOS/Editor" << cwd << os << "/Volumes/FOOTSWITCH/";
    QTest::addRow("relative without ./")
        << "App.app/Contents/MacOS/Editor" << cwd << os << "/Volumes/FOOTSWITCH/";
    QTest::addRow("relative from inside the bundle")
        << "./Editor" << "/Volumes/FOOTSWITCH/App.app/Contents/MacOS" << os
        << "/Volumes/FOOTSWITCH/";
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
    QCOMPARE(locations.AppTitleMac, QStringLiteral("Tredlon Quillex App (Mac)"));
    QCOMPARE(locations.DriveRoot, QStringLiteral("/Volumes/FOOTSWITCH/"));
    QCOMPARE(locations.ActiveFolder, QStringLiteral("/Volumes/FOOTSWITCH/active/"));
    QCOMPARE(locations.PedalsFilePath, QStringLiteral("/Volumes/FOOTSWITCH/active/pedals.txt"));
    QCOMPARE(locations.VersionFilePath, QStringLiteral("/Volumes/FOOTSWITCH/active/version.txt"));

    InitLocations(QStringLiteral("/Editor"), {});
    QCOMPARE(Locations().PedalsFilePath, QStringLiteral("/active/pedals.txt"));
}

// clang-format off
void TestConst::utf16Length_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<qsizetype>("expected");
    QTest::addRow("empty") << QByteArray() << qsizetype(0);
    QTest::addRow("ascii") << QByteArray("{cmd+c}") << qsizetype(7);
    QTest::addRow("two-byte") << QByteArray("\xc3\xa9t\xc3\xa9") << qsizetype(3);
    QTest::addRow("visible space") << QByteArray("\xe2\x90\xa3") << qsizetype(1);
    QTest::addRow("outside the BMP") << QByteArray("\xf0\x9f\x8e\xb9") << qsizetype(2);
}
// clang-format on

void TestConst::utf16Length() {
    QFETCH(QByteArray, utf8);
    QFETCH(qsizetype, expected);
    QCOMPARE(Utf16Length(utf8), expected);
}

QTEST_GUILESS_MAIN(TestConst)
#include "tst_u_const.moc"
