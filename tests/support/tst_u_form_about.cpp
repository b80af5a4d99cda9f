#include "config/u_const.h"
#include "support/u_form_about.h"

#include "dialog_answerer.h"
#include "url_catcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Qt Test calls init and cleanup around each test and, where a test has a _data table, around each
// of its rows, so no version file is carried over from one row to the next.
class TestFormAbout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firmware_data();
    void firmware();
    void labels();
    void readsTheFileAfresh();
    void versionText();
    void websiteAddress_data();
    void websiteAddress();
    void websiteClickOpensTheSite();
    void okAndReturnClose();

private:
    void WriteVersionFile(const QByteArray& content);
    QTemporaryDir* Drive = nullptr;
};

void TestFormAbout::init() {
    Drive = new QTemporaryDir;
    // QFile creates a missing file but not the folder above it, so the folder has to exist first.
    QVERIFY(QDir().mkpath(Drive->filePath(QStringLiteral("active"))));
    // The program path lies in the temporary folder, so that the locations worked out from it do
    // too.
    InitLocations(Drive->filePath(QStringLiteral("Quillex.app/Contents/MacOS/quillex")), {});
}

void TestFormAbout::cleanup() {
    // Deleting the object also removes the folder and the files in it.
    delete Drive;
}

// Needs the paths set by init. An existing file is replaced, because opening it write-only empties
// it.
void TestFormAbout::WriteVersionFile(const QByteArray& content) {
    QFile file(Locations().VersionFilePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestFormAbout::firmware_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("shown");
    QTest::addRow("no file") << false << QByteArray() << "not found";
    // The version is taken from the second line; the line feed at the end of the first does not
    // start one.
    QTest::addRow("one line") << true << QByteArray("TD3 V1.0\n") << "not found";
    QTest::addRow("empty file") << true << QByteArray() << "not found";
    // The text before the first digit is cut: "Firmware V1.2.3" gives 1.2.3.
    QTest::addRow("from the first digit")
        << true << QByteArray("TD3\nFirmware V1.2.3\n") << "1.2.3";
    // Without a digit the whole line is shown.
    QTest::addRow("no digit") << true << QByteArray("TD3\nbeta\n") << "beta";
    // A second line that is there but empty gives an empty version, not "not found".
    QTest::addRow("empty second line") << true << QByteArray("TD3\n\nmore\n") << "";
    QTest::addRow("sign dropped") << true << QByteArray("TD3\nv-10.02") << "10.02";
    QTest::addRow("CR LF") << true << QByteArray("TD3\r\nV2.0\r\n") << "2.0";
    // A carriage return alone also ends a line, so V3.1 is the second line here.
    QTest::addRow("lone CR") << true << QByteArray("TD3\rV3.1\r") << "3.1";
}

void TestFormAbout::firmware() {
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(QString, shown);
    if (present)
        WriteVersionFile(content);
    TFormAbout about;
    QCOMPARE(about.lblFirmware->text(),
             QStringLiteral(u"Pedal \u2013 Firmware version : ") + shown);
}

void TestFormAbout::labels() {
    TFormAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QCOMPARE(about.size(), QSize(416, 245));
    // The platform it runs on: never "(Mac)" elsewhere.
#if defined(Q_OS_MACOS)
    QCOMPARE(about.lblTitle->text(), QStringLiteral("Tredlon Quillex App (Mac)"));
#else
    QCOMPARE(about.lblTitle->text(),
             QStringLiteral("Tredlon Quillex App (") + PlatformName() + u')');
    QVERIFY(!about.lblTitle->text().contains(QStringLiteral("Mac")));
#endif
    QCOMPARE(about.lblVersion->text(), QStringLiteral("Version : 1.2.0.0"));
    QCOMPARE(about.lblTitle->geometry(), QRect(43, 16, 331, 17));
    QCOMPARE(about.lblFirmware->geometry(), QRect(-1, 50, 417, 17));
    QCOMPARE(about.bOk->geometry(), QRect(333, 208, 70, 25));
    QVERIFY(about.bOk->isDefault());
    QCOMPARE(about.Label3->text(), QStringLiteral("Dorvane Corporation"));
    QVERIFY(about.lblVersion2->text().startsWith(QStringLiteral("or ")));
}

void TestFormAbout::readsTheFileAfresh() {
    WriteVersionFile("TD3\nV1.0\n");
    // The dialog is a temporary that is gone after this statement, so the next check builds a new
    // one and has to read the new file.
    QVERIFY(TFormAbout().lblFirmware->text().endsWith(QStringLiteral(": 1.0")));
    WriteVersionFile("TD3\nV2.5\n");
    QVERIFY(TFormAbout().lblFirmware->text().endsWith(QStringLiteral(": 2.5")));
}

void TestFormAbout::versionText() {
    QCOMPARE(VersionText(TVersionNumbers{1, 2, 0, 0}), QStringLiteral("1.2.0.0"));
    QCOMPARE(VersionText(TVersionNumbers{10, 0, 3, 42}), QStringLiteral("10.0.3.42"));
    QCOMPARE(VersionText(std::nullopt), QStringLiteral("No build information available"));
    // The same numbers are expected as text in labels, so both change with the application's
    // version.
    QCOMPARE(ApplicationVersion(), std::optional<TVersionNumbers>(TVersionNumbers{1, 2, 0, 0}));
}

void TestFormAbout::websiteAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::addRow("host name") << "www.dorvane.com"
                               << "http://www.dorvane.com";
    // Text that already begins with a scheme in small letters gets no second one.
    QTest::addRow("already http") << "https://www.dorvane.com"
                                  << "https://www.dorvane.com";
    QTest::addRow("capitals count") << "HTTP://dorvane.com"
                                    << "http://HTTP://dorvane.com";
}

void TestFormAbout::websiteAddress() {
    QFETCH(QString, text);
    QFETCH(QString, address);
    QCOMPARE(WebsiteAddress(text), address);
}

void TestFormAbout::websiteClickOpensTheSite() {
    // Set up before the click, so that the address ends up in Opened.
    TUrlCatcher catcher(QStringLiteral("http"));
    TFormAbout about;
    about.show();
    QTest::mouseClick(about.lblWebsite, Qt::LeftButton);
    QCOMPARE(catcher.Opened, QList<QUrl>{QUrl(QStringLiteral("http://www.dorvane.com"))});
}

void TestFormAbout::okAndReturnClose() {
    for (bool byKey : {false, true}) {
        TFormAbout about;
        // Has to exist before exec, which blocks until the dialog closes; the answerer's timer
        // fires inside that loop.
        TDialogAnswerer answerer;
        if (byKey)
            answerer.Then(TDialogAnswerer::Key(Qt::Key_Return));
        else
            answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
        about.exec();
        QVERIFY(answerer.AllAnswered());
        QVERIFY(!about.isVisible());
    }
}

QTEST_MAIN(TestFormAbout)
#include "tst_u_form_about.moc"
