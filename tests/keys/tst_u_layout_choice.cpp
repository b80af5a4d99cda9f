#include "keys/u_keyboard_layout.h"
#include "keys/u_layout_choice.h"
#include "keys/u_layout_list.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Data = QStringLiteral(QUILLEX_TEST_DATA "/");

// A desktop whose environment holds these settings ("NAME=value") and whose
// system setting is that text (none: no such file).
TDesktopSettings Desktop(const QStringList& environment, const QByteArray& system,
                         const QTemporaryDir& folder) {
    TDesktopSettings settings;
    settings.Environment = QProcessEnvironment();
    for (const QString& setting : environment)
        settings.Environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    settings.SystemKeyboard = folder.filePath(QStringLiteral("keyboard"));
    if (!system.isNull()) {
        QFile file(settings.SystemKeyboard);
        if (file.open(QIODevice::WriteOnly))
            file.write(system);
    }
    return settings;
}

} // namespace

class TestLayoutChoice : public QObject {
    Q_OBJECT
private slots:
    void layoutList();
    void layoutListOfAFileCutShort();
    void installedLayouts();
    void desktopLayout_data();
    void desktopLayout();
    void swayLayout_data();
    void swayLayout();
    void computerLayout_data();
    void computerLayout();
};

void TestLayoutChoice::layoutList() {
    const QList<TLayoutChoice> expected{
        {QStringLiteral("de"), QStringLiteral("German")},
        {QStringLiteral("de(nodeadkeys)"), QStringLiteral("German (no dead keys)")},
        {QStringLiteral("de(neo)"), QStringLiteral("German (Neo 2)")},
        {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("fr(afnor)"), QStringLiteral("French (AZERTY, AFNOR)")},
        // Without a description, called by its name.
        {QStringLiteral("xx"), QStringLiteral("xx")},
    };
    QCOMPARE(ReadLayoutList(Data + QStringLiteral("evdev_two_layouts_with_variants.xml")),
             expected);
}

void TestLayoutChoice::layoutListOfAFileCutShort() {
    QVERIFY(ReadLayoutList(Data + QStringLiteral("evdev_cut_short.xml")).isEmpty());
    QVERIFY(ReadLayoutList(Data + QStringLiteral("no_such_file.xml")).isEmpty());
}

// Every layout and variant of the installed xkeyboard-config, each one a
// name the layouts are made by.
void TestLayoutChoice::installedLayouts() {
    const QList<TLayoutChoice>& layouts = InstalledLayouts();
    QVERIFY2(layouts.size() > 300, qPrintable(QString::number(layouts.size())));
    QSet<QString> names;
    for (const TLayoutChoice& layout : layouts) {
        QVERIFY2(!layout.Caption.isEmpty(), qPrintable(layout.Name));
        names.insert(layout.Name);
    }
    QCOMPARE(names.size(), layouts.size());
    for (const char* name : {"us", "de", "de(nodeadkeys)", "fr(afnor)", "ch(fr)", "gb(extd)"}) {
        QVERIFY2(names.contains(QLatin1String(name)), name);
        QVERIFY2(TKeyboardLayout::FromName(QLatin1String(name)), name);
    }
}

void TestLayoutChoice::desktopLayout_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("system"); // null: no file
    QTest::addColumn<QString>("layout");

    const QByteArray german = "XKBMODEL=\"pc105\"\nXKBLAYOUT=\"de\"\nXKBVARIANT=\"nodeadkeys\"\n";
    QTest::addRow("environment before the system")
        << QStringList{"XKB_DEFAULT_LAYOUT=fr"} << german << "fr";
    QTest::addRow("environment with a variant")
        << QStringList{"XKB_DEFAULT_LAYOUT=fr", "XKB_DEFAULT_VARIANT=afnor"} << QByteArray()
        << "fr(afnor)";
    QTest::addRow("the first of several layouts")
        << QStringList{"XKB_DEFAULT_LAYOUT=us,de", "XKB_DEFAULT_VARIANT=,nodeadkeys"}
        << QByteArray() << "us";
    QTest::addRow("the system's") << QStringList{} << german << "de(nodeadkeys)";
    QTest::addRow("the system's, unquoted, several")
        << QStringList{} << QByteArray("XKBLAYOUT=ch,us\nXKBVARIANT=fr,\n") << "ch(fr)";
    QTest::addRow("a variant alone is no layout")
        << QStringList{"XKB_DEFAULT_VARIANT=afnor"} << QByteArray("XKBVARIANT=\"x\"\n") << "";
    QTest::addRow("neither") << QStringList{} << QByteArray() << "";
}

void TestLayoutChoice::desktopLayout() {
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, system);
    QFETCH(QString, layout);
    const QTemporaryDir folder;
    QCOMPARE(DesktopLayoutName(Desktop(environment, system, folder)), layout);
}

void TestLayoutChoice::swayLayout_data() {
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("layout");
    QTest::addRow("on one line") << "output * bg #000000 solid_color\ninput * xkb_layout de\n"
                                 << "de";
    QTest::addRow("a block, with a variant")
        << "input type:keyboard {\n    xkb_layout \"de,us\"\n    xkb_variant nodeadkeys\n}\n"
        << "de(nodeadkeys)";
    QTest::addRow("a quoted input, lines apart")
        << "input \"1:1:AT Translated Set 2 keyboard\" xkb_layout fr\ninput * xkb_variant afnor\n"
        << "fr(afnor)";
    QTest::addRow("the first input's, not the next one's")
        << "input a {\n xkb_layout ch\n xkb_variant fr\n}\ninput b {\n xkb_layout us\n}\n"
        << "ch(fr)";
    QTest::addRow("none outside an input") << "bar {\n xkb_layout de\n}\n# input * xkb_layout fr\n"
                                           << "";
    QTest::addRow("none") << ""
                          << "";
}

void TestLayoutChoice::swayLayout() {
    QFETCH(QString, config);
    QFETCH(QString, layout);
    QCOMPARE(SwayLayoutName(config), layout);
}

void TestLayoutChoice::computerLayout_data() {
    QTest::addColumn<QString>("display"); // the display's layout; empty: no display
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QString>("name"); // empty: none
    QTest::addColumn<QString>("note");

    QTest::addRow("the display's first")
        << "de" << QStringList{"XKB_DEFAULT_LAYOUT=fr"} << QByteArray("XKBLAYOUT=es\n") << "German"
        << "";
    QTest::addRow("no display: the environment")
        << "" << QStringList{"XKB_DEFAULT_LAYOUT=fr"} << QByteArray("XKBLAYOUT=es\n") << "French"
        << "";
    QTest::addRow("no display, no environment: the system's")
        << "" << QStringList{} << QByteArray("XKBLAYOUT=es\n") << "Spanish"
        << "";
    QTest::addRow("none known")
        << "" << QStringList{} << QByteArray() << ""
        << "the computer's keyboard layout is not known: keys are shown as on US keyboards";
    QTest::addRow("one not installed")
        << "" << QStringList{"XKB_DEFAULT_LAYOUT=xx-nowhere"} << QByteArray() << ""
        << "the desktop's keyboard layout \"xx-nowhere\" is not installed: keys are shown as on "
           "US keyboards";
}

void TestLayoutChoice::computerLayout() {
    QFETCH(QString, display);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, system);
    QFETCH(QString, name);
    QFETCH(QString, note);
    const QTemporaryDir folder;
    const TFoundLayout found = FindComputerLayout(
        [&] { return display.isEmpty() ? nullptr : TKeyboardLayout::FromName(display); },
        Desktop(environment, system, folder));
    QCOMPARE(found.Layout ? found.Layout->Name() : QString(), name);
    QCOMPARE(found.Note, note);
}

QTEST_GUILESS_MAIN(TestLayoutChoice)
#include "tst_u_layout_choice.moc"
