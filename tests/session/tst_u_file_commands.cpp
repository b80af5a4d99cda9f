#include "config/u_configuration.h"
#include "config/u_file_watch.h"
#include "config/u_log_files.h"
#include "session/u_editor.h"

#include "file_contents.h"
#include "file_size_limit.h"
#include "key_list_notation.h"
#include "scripted_questions.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The file commands and their questions on the model alone: every question
// of Open, Save, Save as, closing and starting an edit, answered each way,
// from a script.

namespace {

const QByteArray Sample = "# my pedals\n"
                          "[lpedal]>[escape]\n"
                          "{mpedal}>{-win}{c}{+win}\n"
                          "[rpedal]>\n"
                          "[jack1]>\n";

const QByteArray WithJack1 = "# my pedals\n"
                             "[lpedal]>[escape]\n"
                             "{mpedal}>{-win}{c}{+win}\n"
                             "[rpedal]>\n"
                             "[jack1]>[F5]\n";

constexpr auto Yes = TDialogResult::Yes;
constexpr auto No = TDialogResult::No;
constexpr auto Cancel = TDialogResult::Cancel;

} // namespace

Q_DECLARE_METATYPE(TDialogResult)
Q_DECLARE_METATYPE(TQuestion)

class TestFileCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadMissingAsksForANewFile_data();
    void loadMissingAsksForANewFile();
    void loadFailedIsTold();
    void readingIsToldBeforeAnythingIsAsked_data();
    void readingIsToldBeforeAnythingIsAsked();
    void findingsAreTold();
    void saveWritesAndTellsDone();
    void saveWhileEditing_data();
    void saveWhileEditing();
    void saveFailedKeepsTheChanges();
    void saveOnAVanishedFile();
    void newFileSavesThroughTheFileDialog();
    void saveAsChoosesTheTarget_data();
    void saveAsChoosesTheTarget();
    void saveAsIntoAVanishedFolder();
    void changedElsewhereWhileSaveDoneIsUp();
    void askToSaveChanges_data();
    void askToSaveChanges();
    void openAnotherFile_data();
    void openAnotherFile();
    void startEditSettlesTheEditInProgress_data();
    void startEditSettlesTheEditInProgress();
    void startEditWithoutAFileLoadsTheDrive_data();
    void startEditWithoutAFileLoadsTheDrive();
    void help_data();
    void help();

private:
    TConfiguration& Document() const { return Editor->Document(); }
    TEditSession& Session() const { return Editor->Session(); }
    TFileCommands& Files() const { return Editor->Files(); }
    QString Pedals() const { return Locations().PedalsFilePath; }
    QString Entries(TPedalInput input) const {
        return KeyListNotation(Document().InputList(input));
    }
    // Jack 1 re-programmed to F5, by Done.
    void EditJack1();

    QTemporaryDir* Dir = nullptr;
    QString Root;
    QStringList ErrorBoxes;
    TScriptedQuestions* Questions = nullptr;
    TEditor* Editor = nullptr;
};

void TestFileCommands::init() {
    Dir = new QTemporaryDir;
    Root = Dir->path() + u'/';
    QVERIFY(QDir().mkpath(Root + QStringLiteral("active")));
    InitLocations(Root + QStringLiteral("Quillex.app/Contents/MacOS/quillex"), {});
    ErrorBoxes.clear();
    SetErrorBoxHandler([this](const QString& message) { ErrorBoxes.append(message); });
    WriteAll(Pedals(), Sample);
    Questions = new TScriptedQuestions;
    Editor = new TEditor(*Questions);
    QVERIFY(Files().Load(Pedals()));
}

void TestFileCommands::cleanup() {
    QVERIFY2(Questions->AllAsked(), qPrintable(Questions->Asked.join(u'|')));
    delete Editor;
    delete Questions;
    SetErrorBoxHandler({});
    delete Dir;
}

void TestFileCommands::EditJack1() {
    QVERIFY(Files().StartEdit(TPedalInput::jack1));
    QVERIFY(Session().KeyDown(116)); // F5
    QVERIFY(Session().Done());
    QVERIFY(Document().Modified());
}

void TestFileCommands::loadMissingAsksForANewFile_data() {
    QTest::addColumn<TDialogResult>("answer");
    QTest::addRow("Yes: a new file") << Yes;
    QTest::addRow("No: nothing loaded") << No;
}

void TestFileCommands::loadMissingAsksForANewFile() {
    QFETCH(TDialogResult, answer);
    const QString missing = Root + QStringLiteral("active/none.txt");
    QSignalSpy shown(&Files(), &TFileCommands::FileNameShown);
    Questions->Expect(TQuestion::CreateNewFile, answer);
    QCOMPARE(Files().Load(missing), answer == Yes);
    QCOMPARE(Questions->Asked,
             QStringList{
                 QStringLiteral("Cannot open pedals.txt configuration file.\nCreate a new file?")});
    QCOMPARE(Document().IsNewFile(), answer == Yes);
    QCOMPARE(shown.constLast().at(0).toString(),
             answer == Yes ? QStringLiteral("[New file]") : QString());
    // What was loaded before stays, to be saved into the new file.
    QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("escape"));
}

void TestFileCommands::loadFailedIsTold() {
    const QString folder = Root + QStringLiteral("active/folder.txt");
    QVERIFY(QDir().mkpath(folder));
    QSignalSpy failed(&Files(), &TFileCommands::LoadFailed);
    Questions->Expect(TQuestion::LoadFailed);
    QVERIFY(!Files().Load(folder));
    QCOMPARE(failed.count(), 1);
    QVERIFY(Questions->Asked[0].startsWith(QStringLiteral("Error loading file: ") + folder));
    QCOMPARE(ErrorBoxes.size(), 1); // the report's own box, before
    QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("escape"));
}

void TestFileCommands::readingIsToldBeforeAnythingIsAsked_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: no file; "/": a folder
    QTest::addColumn<TQuestion>("asked");
    QTest::addColumn<QString>("shownAfter");
    QTest::addRow("loaded, findings told") << "pedals.txt" << QByteArray("[lpedal]>[escpe]\n")
                                           << TQuestion::Findings << "active/pedals.txt";
    QTest::addRow("failed") << "folder.txt" << QByteArray("/") << TQuestion::LoadFailed << "";
    QTest::addRow("missing") << "none.txt" << QByteArray() << TQuestion::CreateNewFile << "";
}

// The busy state is over, and the name no longer says the file is being
// read, when a question comes up.
void TestFileCommands::readingIsToldBeforeAnythingIsAsked() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(TQuestion, asked);
    QFETCH(QString, shownAfter);
    const QString path = Root + QStringLiteral("active/") + name;
    if (content == "/")
        QVERIFY(QDir().mkpath(path));
    else if (!content.isEmpty())
        WriteAll(path, content);
    QSignalSpy reading(&Files(), &TFileCommands::Reading);
    QSignalSpy shown(&Files(), &TFileCommands::FileNameShown);
    QList<bool> readingWhenAsked;
    QString shownWhenAsked;
    Questions->Expect(asked, TDialogResult::No, [&] {
        for (const QList<QVariant>& told : reading)
            readingWhenAsked.append(told.at(0).toBool());
        shownWhenAsked = shown.constLast().at(0).toString();
    });
    Files().Load(path);
    QCOMPARE(shown.constFirst().at(0).toString(), path + QStringLiteral(" (reading\u2026)"));
    QCOMPARE(readingWhenAsked, (QList<bool>{true, false}));
    QCOMPARE(shownWhenAsked, shownAfter.isEmpty() ? QString() : Root + shownAfter);
    QCOMPARE(reading.count(), 2);
    if (asked == TQuestion::LoadFailed)
        QCOMPARE(ErrorBoxes.size(), 1);
}

void TestFileCommands::findingsAreTold() {
    WriteAll(Pedals(), "[lpedal]>[escpe]\n{jack1}>{ctlr}{c}\n# note\n [rpedal]>[a]\n");
    QSignalSpy changed(&Files(), &TFileCommands::FindingsChanged);
    Questions->Expect(TQuestion::Findings);
    QVERIFY(Files().Load(Pedals()));
    QCOMPARE(Questions->Asked,
             QStringList{QStringLiteral("3 lines of this file will not be read as written by the "
                                        "pedal or by this editor: Left Pedal, Right Pedal, Jack 1. "
                                        "Saving will write them as the boxes show.")});
    QCOMPARE(changed.count(), 1);
    QVERIFY(Files()
                .Findings(TPedalInput::jack1)
                .startsWith(QStringLiteral("Line 2: {ctlr} \u2014 no key is called \"ctlr\"")));
    QVERIFY(Files().Findings(TPedalInput::mpedal).isEmpty());

    // Re-programmed, an input's findings go; saved, all go.
    EditJack1();
    QVERIFY(Files().Findings(TPedalInput::jack1).isEmpty());
    QVERIFY(!Files().Findings(TPedalInput::lpedal).isEmpty());
    Questions->Expect(TQuestion::SaveDone);
    Files().Save();
    QVERIFY(Files().Findings(TPedalInput::lpedal).isEmpty());
    QCOMPARE(changed.count(), 3);
}

void TestFileCommands::saveWritesAndTellsDone() {
    EditJack1();
    QSignalSpy saved(&Files(), &TFileCommands::Saved);
    QSignalSpy settled(&Files(), &TFileCommands::Settled);
    Questions->Expect(TQuestion::SaveDone);
    Files().Save();
    QCOMPARE(Questions->Asked,
             QStringList{QStringLiteral(
                 "SAVE DONE.\n\nNOW CHANGE YOUR TD3 TO 'PLAY MODE' TO IMPLEMENT CHANGES.")});
    QCOMPARE(ReadAll(Pedals()), WithJack1);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(settled.count(), 1);
    QVERIFY(!Document().Modified());
    QVERIFY(!Document().IsMarked(TPedalInput::jack1));
}

void TestFileCommands::saveWhileEditing_data() {
    QTest::addColumn<TDialogResult>("answer");
    QTest::addColumn<QByteArray>("written");
    QTest::addRow("Yes applies the edit") << Yes << QByteArray(Sample).replace("[escape]", "[F7]");
    QTest::addRow("No writes the earlier macro") << No << Sample;
    QTest::addRow("Cancel writes nothing") << Cancel << QByteArray();
}

void TestFileCommands::saveWhileEditing() {
    QFETCH(TDialogResult, answer);
    QFETCH(QByteArray, written);
    WriteAll(Pedals(), Sample + "\n"); // so that No writes something too
    QVERIFY(Files().Load(Pedals()));
    QVERIFY(Files().StartEdit(TPedalInput::lpedal));
    QVERIFY(Session().KeyDown(118)); // F7
    Questions->Expect(TQuestion::ApplyChanges, answer);
    if (answer != Cancel)
        Questions->Expect(TQuestion::SaveDone);
    QSignalSpy cancelled(&Files(), &TFileCommands::Cancelled);
    Files().Save();
    QCOMPARE(Questions->Asked[0], QStringLiteral("Key modification in progress, apply changes?"));
    if (answer == Cancel) {
        QCOMPARE(ReadAll(Pedals()), Sample + "\n");
        QVERIFY(Session().Editing());
        QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("F7"));
        QCOMPARE(cancelled.count(), 1);
    } else {
        QCOMPARE(ReadAll(Pedals()), written + "\n");
        QVERIFY(!Session().Editing());
        QVERIFY(!Document().Modified());
    }
}

void TestFileCommands::saveFailedKeepsTheChanges() {
    const QByteArray large = Sample + "# " + QByteArray(64 * 1024, 'n') + '\n';
    WriteAll(Pedals(), large);
    QVERIFY(Files().Load(Pedals()));
    EditJack1();
    QSignalSpy failed(&Files(), &TFileCommands::SaveFailed);
    Questions->Expect(TQuestion::SaveFailed);
    {
        TFileSizeLimit limit(16 * 1024);
        Files().Save();
    }
    QCOMPARE(ReadAll(Pedals()), large);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(ErrorBoxes.size(), 1);
    QCOMPARE(Questions->Asked[0],
             QStringLiteral("Error saving configuration file: ") + LiteralMessage(ErrorBoxes[0]));
    QVERIFY(Document().Modified());
    QVERIFY(Document().IsMarked(TPedalInput::jack1));
}

void TestFileCommands::saveOnAVanishedFile() {
    EditJack1();
    QVERIFY(QFile::remove(Pedals())); // the drive was pulled, say
    Questions->Expect(TQuestion::FileNotValid);
    Files().Save();
    QCOMPARE(Questions->Asked, QStringList{QStringLiteral("File is not valid: ") + Pedals()});
    QVERIFY(Document().Modified());
    QVERIFY(!QFileInfo::exists(Pedals()));
}

void TestFileCommands::newFileSavesThroughTheFileDialog() {
    QVERIFY(QFile::remove(Pedals()));
    Questions->Expect(TQuestion::CreateNewFile, Yes);
    QVERIFY(Files().Load(Pedals()));
    EditJack1();
    Questions->ExpectFileToSave(Pedals()).Expect(TQuestion::SaveDone);
    Files().Save();
    QCOMPARE(Questions->Asked[1],
             QStringLiteral("save in ") + Root + QStringLiteral("active/ as pedals.txt"));
    QCOMPARE(ReadAll(Pedals()), WithJack1);
    QVERIFY(!Document().IsNewFile());
}

void TestFileCommands::saveAsChoosesTheTarget_data() {
    QTest::addColumn<bool>("chosen");
    QTest::addRow("a file chosen") << true;
    QTest::addRow("the dialog cancelled") << false;
}

void TestFileCommands::saveAsChoosesTheTarget() {
    QFETCH(bool, chosen);
    EditJack1();
    QVERIFY(QDir().mkpath(Root + QStringLiteral("copies")));
    const QString copy = Root + QStringLiteral("copies/kept.txt");
    Questions->ExpectFileToSave(chosen ? std::optional(copy) : std::nullopt);
    if (chosen)
        Questions->Expect(TQuestion::SaveDone);
    Files().SaveAs();
    QCOMPARE(ReadAll(Pedals()), Sample);
    QCOMPARE(ReadAll(copy), chosen ? WithJack1 : QByteArray());
    QCOMPARE(Document().FullPath(), chosen ? copy : Pedals());
    QCOMPARE(Document().Modified(), !chosen);
    // The file last chosen is proposed the next time.
    Questions->ExpectFileToSave(std::nullopt);
    Files().SaveAs();
    QCOMPARE(Questions->Asked.constLast(),
             chosen ? QStringLiteral("save in ") + Root + QStringLiteral("copies as kept.txt")
                    : QStringLiteral("save in ") + Root + QStringLiteral("active/ as pedals.txt"));
}

// The folder chosen in the dialog is gone when the save comes: told, and
// nothing else changes.
void TestFileCommands::saveAsIntoAVanishedFolder() {
    EditJack1();
    const QString gone = Root + QStringLiteral("gone/pedals.txt");
    QVERIFY(QDir().mkpath(Root + QStringLiteral("gone")));
    QSignalSpy failed(&Files(), &TFileCommands::SaveFailed);
    Questions->ExpectFileToSave(gone).Expect(TQuestion::SaveFailed);
    QVERIFY(QDir(Root + QStringLiteral("gone")).removeRecursively());
    Files().SaveAs();
    QCOMPARE(failed.count(), 1);
    QVERIFY2(Questions->Asked[1].startsWith(QStringLiteral("Error saving configuration file: ")),
             qPrintable(Questions->Asked[1]));
    QVERIFY(Questions->Asked[1].contains(gone));
    QVERIFY(Document().Modified());
    QVERIFY(Document().IsMarked(TPedalInput::jack1));
    QCOMPARE(Document().FullPath(), Pedals());
    QVERIFY(!Document().IsNewFile());
    QCOMPARE(ReadAll(Pedals()), Sample);
}

// Another program puts its own file in place while "SAVE DONE" is up, and
// the person keeps this version: it stays modified, to be saved again.
void TestFileCommands::changedElsewhereWhileSaveDoneIsUp() {
    EditJack1();
    const QByteArray theirs = "[lpedal]>[b]\n";
    Questions->Expect(TQuestion::SaveDone, TDialogResult::Ok, [&] {
        Replace(Pedals(), theirs);
        Document().findChild<TFileWatch*>()->CheckNow();
    });
    Questions->Expect(TQuestion::FileChanged, No);
    QSignalSpy saved(&Files(), &TFileCommands::Saved);
    Files().Save();
    QCOMPARE(saved.count(), 0);
    QCOMPARE(ReadAll(Pedals()), theirs);
    QVERIFY(Document().Modified());

    Questions->Expect(TQuestion::SaveDone);
    Files().Save();
    QCOMPARE(ReadAll(Pedals()), WithJack1);
    QVERIFY(!Document().Modified());
}

void TestFileCommands::askToSaveChanges_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<TDialogResult>("answer");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("settled");
    QTest::addRow("nothing to save") << false << Cancel << false << true;
    QTest::addRow("Yes saves") << true << Yes << false << true;
    QTest::addRow("No declines") << true << No << false << true;
    QTest::addRow("Yes with a failed save") << true << Yes << true << false;
    QTest::addRow("Cancel keeps them") << true << Cancel << false << false;
}

// Asked before the window closes or another file is opened.
void TestFileCommands::askToSaveChanges() {
    QFETCH(bool, changed);
    QFETCH(TDialogResult, answer);
    QFETCH(bool, failing);
    QFETCH(bool, settled);
    if (changed) {
        EditJack1();
        Questions->Expect(TQuestion::SaveChanges, answer);
        if (answer == Yes)
            Questions->Expect(failing ? TQuestion::SaveFailed : TQuestion::SaveDone);
    }
    if (failing) { // a folder in the file's place: the new file cannot replace it
        QVERIFY(QFile::remove(Pedals()));
        QVERIFY(QDir().mkpath(Pedals()));
    }
    QCOMPARE(Files().AskToSaveChanges(), settled);
    if (changed)
        QCOMPARE(Questions->Asked[0],
                 QStringLiteral("Do you want to save changes to the pedal configuration file?"));
    QCOMPARE(Document().Modified(), !settled);
    if (!failing)
        QCOMPARE(ReadAll(Pedals()), answer == Yes ? WithJack1 : Sample);
    // Declined, the lists keep the changes: Save as still writes them.
    QCOMPARE(Entries(TPedalInput::jack1), changed ? QStringLiteral("F5") : QString());
}

void TestFileCommands::openAnotherFile_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<TDialogResult>("answer");
    QTest::addColumn<bool>("chosen");
    QTest::addRow("no changes: the dialog at once") << false << Cancel << true;
    QTest::addRow("changes declined") << true << No << true;
    QTest::addRow("changes saved first") << true << Yes << true;
    QTest::addRow("changes declined, dialog cancelled") << true << No << false;
    QTest::addRow("not now") << true << Cancel << false;
}

void TestFileCommands::openAnotherFile() {
    QFETCH(bool, changed);
    QFETCH(TDialogResult, answer);
    QFETCH(bool, chosen);
    const QString other = Root + QStringLiteral("active/other.txt");
    WriteAll(other, "{jack3}>{a}{b}\n");
    if (changed) {
        EditJack1();
        Questions->Expect(TQuestion::SaveChanges, answer);
        if (answer == Yes)
            Questions->Expect(TQuestion::SaveDone);
    }
    if (answer != Cancel || !changed)
        Questions->ExpectFileToOpen(chosen ? std::optional(other) : std::nullopt);
    Files().Open();
    QCOMPARE(ReadAll(Pedals()), answer == Yes ? WithJack1 : Sample);
    if (changed && answer == Cancel) {
        QVERIFY(Document().Modified());
        QCOMPARE(Document().FullPath(), Pedals());
        return;
    }
    QCOMPARE(Questions->Asked.constLast(),
             QStringLiteral("open in ") + Root + QStringLiteral("active/"));
    QCOMPARE(Document().FullPath(), chosen ? other : Pedals());
    QCOMPARE(Entries(TPedalInput::jack3), chosen ? QStringLiteral("a|b") : QString());
    // Declined and not opened: the macros stay, nothing marked.
    QCOMPARE(Entries(TPedalInput::jack1), chosen || !changed ? QString() : QStringLiteral("F5"));
    QCOMPARE(Document().Modified(), false);
}

void TestFileCommands::startEditSettlesTheEditInProgress_data() {
    QTest::addColumn<TDialogResult>("answer");
    QTest::addRow("Yes applies it") << Yes;
    QTest::addRow("No cancels it") << No;
    QTest::addRow("Cancel goes on with it") << Cancel;
}

void TestFileCommands::startEditSettlesTheEditInProgress() {
    QFETCH(TDialogResult, answer);
    QVERIFY(Files().StartEdit(TPedalInput::lpedal));
    QVERIFY(Session().KeyDown(118)); // F7
    Questions->Expect(TQuestion::ApplyChanges, answer);
    QCOMPARE(Files().StartEdit(TPedalInput::jack1), answer != Cancel);
    QCOMPARE(Session().Input(), answer == Cancel ? TPedalInput::lpedal : TPedalInput::jack1);
    QCOMPARE(Entries(TPedalInput::lpedal),
             answer == No ? QStringLiteral("escape") : QStringLiteral("F7"));
    QCOMPARE(Document().IsMarked(TPedalInput::lpedal), answer == Yes);
}

void TestFileCommands::startEditWithoutAFileLoadsTheDrive_data() {
    QTest::addColumn<TDialogResult>("answer");
    QTest::addRow("a new file") << Yes;
    QTest::addRow("none") << No;
}

// Nothing usable loaded (the file was declined at start-up): the drive's
// file is asked for again.
void TestFileCommands::startEditWithoutAFileLoadsTheDrive() {
    QFETCH(TDialogResult, answer);
    delete Editor;
    Editor = new TEditor(*Questions);
    QVERIFY(QFile::remove(Pedals()));
    Questions->Expect(TQuestion::CreateNewFile, answer);
    QCOMPARE(Files().StartEdit(TPedalInput::rpedal), answer == Yes);
    QCOMPARE(Session().Editing(), answer == Yes);
}

void TestFileCommands::help_data() {
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("told");
    const QString config = QStringLiteral("TD3 Config App Help.pdf");
    const QString quillex = QStringLiteral("TD3 Quillex App Help.pdf");
    QTest::addRow("both: the first") << QStringList{config, quillex} << true << config << "";
    QTest::addRow("the second") << QStringList{quillex} << true << quillex << "";
    QTest::addRow("none") << QStringList{} << true << ""
                          << "Help file not found!";
    QTest::addRow("no viewer") << QStringList{quillex} << false << quillex
                               << "No program to open the help file was found. The file is here:";
}

void TestFileCommands::help() {
    QFETCH(QStringList, documents);
    QFETCH(bool, opens);
    QFETCH(QString, opened);
    QFETCH(QString, told);
    for (const QString& name : documents)
        WriteAll(Root + name, "%PDF-1.4\n");
    if (!told.isEmpty())
        Questions->Expect(documents.isEmpty() ? TQuestion::HelpMissing : TQuestion::HelpNotOpened);
    QStringList tried;
    Files().Help([&](const QString& path) {
        tried.append(path);
        return opens;
    });
    QCOMPARE(tried, opened.isEmpty() ? QStringList() : QStringList{Root + opened});
    if (!told.isEmpty())
        QVERIFY2(Questions->Asked.value(0).startsWith(told), qPrintable(Questions->Asked.value(0)));
}

QTEST_GUILESS_MAIN(TestFileCommands)
#include "tst_u_file_commands.moc"
