#include "config/u_configuration.h"
#include "config/u_drive_watch.h"
#include "config/u_file_watch.h"
#include "keys/u_key_service.h"
#include "session/u_editor.h"

#include "file_contents.h"
#include "key_list_notation.h"
#include "scripted_questions.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The configuration, its edit and its history, with what happens when the
// file or the drives change outside them; no window. The watches are looked
// at by the test when it has changed something, not after their waits.

namespace {

constexpr int Never = 3600 * 1000;

} // namespace

class TestOutsideChanges : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void changeTakenInWhenNothingIsUnsaved_data();
    void changeTakenInWhenNothingIsUnsaved();
    void unsavedWorkAsksOnce_data();
    void unsavedWorkAsksOnce();
    void changeWhileTheQuestionIsOpen();
    void removedFileKeepsWhatIsHeld_data();
    void removedFileKeepsWhatIsHeld();

    void pedalDrivePluggedInIsOpened();
    void unsavedEditsWaitForTheDrive();
    void severalDrivesAskWhichOne();
    void fileOpenedMeanwhileEndsTheWait();

private:
    TConfiguration& Document() const { return Editor->Document(); }
    QString Entries(TPedalInput input) const {
        return KeyListNotation(Document().InputList(input));
    }
    // Re-programs the left pedal to F9, as "Done" records it.
    void EditLeftPedal();
    void StartEditingLeftPedal();
    // The file was changed, and the system's notifications have settled.
    void Settled() const { Document().findChild<TFileWatch*>()->CheckNow(); }
    TDriveWatch& DriveWatch() const { return Editor->Outside().Drives(); }
    // The drives are looked for among these folders, as among mounted volumes.
    void LookAmong(const QStringList& roots);
    void Load(const QString& path) const;

    QTemporaryDir* Dir = nullptr;
    QString Pedals;
    QStringList ErrorBoxes;
    TScriptedQuestions* Questions = nullptr;
    TEditor* Editor = nullptr;
    TEditHistory* History = nullptr;
    QSignalSpy* Reloaded = nullptr;
    QSignalSpy* Loaded = nullptr;
};

void TestOutsideChanges::init() {
    Dir = new QTemporaryDir;
    QVERIFY(QDir(Dir->path()).mkpath(QStringLiteral("drive/active")));
    InitLocations(Dir->filePath(QStringLiteral("drive/Quillex.app/Contents/MacOS/quillex")), {});
    Pedals = Locations().PedalsFilePath;
    ErrorBoxes.clear();
    SetErrorBoxHandler([this](const QString& message) { ErrorBoxes.append(message); });
    Questions = new TScriptedQuestions;
    Editor = new TEditor(*Questions);
    Document().findChild<TFileWatch*>()->SetWaits(Never, Never);
    History = &Editor->History();
    Reloaded = new QSignalSpy(&Editor->Files(), &TFileCommands::Reloaded);
    Loaded = new QSignalSpy(&Editor->Files(), &TFileCommands::Loaded);
}

void TestOutsideChanges::cleanup() {
    QVERIFY2(Questions->AllAsked(), qPrintable(Questions->Asked.join(u'|')));
    delete Loaded;
    delete Reloaded;
    delete Editor;
    delete Questions;
    SetErrorBoxHandler({});
    delete Dir;
}

void TestOutsideChanges::Load(const QString& path) const {
    QString error;
    QCOMPARE(Document().Load(path, error), TConfiguration::TLoad::Loaded);
}

void TestOutsideChanges::EditLeftPedal() {
    TKeyList& list = Document().InputList(TPedalInput::lpedal);
    const TKeyList before = list;
    Editor->Keys().LoadKeyList(list, {QStringLiteral("[f9]"), false});
    History->Record(TPedalInput::lpedal, before, list);
    QVERIFY(Document().Modified());
}

void TestOutsideChanges::StartEditingLeftPedal() {
    Editor->Session().Begin(TPedalInput::lpedal);
    QVERIFY(Editor->Session().AddKey(120, {})); // F9
    QVERIFY(Editor->Session().Editing());
}

void TestOutsideChanges::LookAmong(const QStringList& roots) {
    DriveWatch().SetLister([roots] {
        QList<TPedalDrive> drives;
        for (const QString& root : FindPedalDrives(roots))
            drives.append({root, QString()});
        return drives;
    });
}

void TestOutsideChanges::changeTakenInWhenNothingIsUnsaved_data() {
    QTest::addColumn<bool>("inPlace");
    QTest::addRow("temporary file and rename") << false;
    QTest::addRow("written in place") << true;
}

void TestOutsideChanges::changeTakenInWhenNothingIsUnsaved() {
    QFETCH(bool, inPlace);
    WriteAll(Pedals, "# mine\n[lpedal]>[a]\n");
    Load(Pedals);
    EditLeftPedal();
    History->Undo(); // something to undo back to, nothing unsaved
    QVERIFY(!Document().Modified());
    QVERIFY(History->CanRedo());

    if (inPlace)
        WriteAll(Pedals, "# mine\n[lpedal]>[b]\n{rpedal}>{c}{d}\n");
    else
        Replace(Pedals, "# mine\n[lpedal]>[b]\n{rpedal}>{c}{d}\n");
    Settled();
    QCOMPARE(Reloaded->count(), 1);
    QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("b"));
    QCOMPARE(Entries(TPedalInput::rpedal), QStringLiteral("c|d"));
    QVERIFY(!Document().Modified());
    QVERIFY(!History->CanRedo());
    Settled();
    QCOMPARE(Reloaded->count(), 1);
    QVERIFY(Questions->Asked.isEmpty());
}

void TestOutsideChanges::unsavedWorkAsksOnce_data() {
    QTest::addColumn<bool>("inProgress");
    QTest::addColumn<bool>("yes");
    QTest::addRow("unsaved edit, Yes loads the file") << false << true;
    QTest::addRow("unsaved edit, No keeps it") << false << false;
    QTest::addRow("edit in progress, Yes loads the file") << true << true;
    QTest::addRow("edit in progress, No keeps it") << true << false;
}

void TestOutsideChanges::unsavedWorkAsksOnce() {
    QFETCH(bool, inProgress);
    QFETCH(bool, yes);
    WriteAll(Pedals, "[lpedal]>[a]\n[mpedal]>[b]\n");
    Load(Pedals);
    EditLeftPedal();
    History->Undo();
    EditLeftPedal();
    if (inProgress) {
        History->Undo();
        StartEditingLeftPedal();
    }

    Questions->Expect(TQuestion::FileChanged, yes ? TDialogResult::Yes : TDialogResult::No);
    const QByteArray other = "[lpedal]>[x]\n[mpedal]>[y]\n";
    Replace(Pedals, other);
    Settled();
    QVERIFY(Questions->AllAsked());
    QCOMPARE(Questions->Asked,
             QStringList{QuestionMessage(TQuestion::FileChanged, QStringLiteral("pedals.txt"))});
    QVERIFY(Questions->Asked[0].startsWith(QStringLiteral("The file pedals.txt was changed")));

    if (yes) {
        QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("x"));
        QCOMPARE(Entries(TPedalInput::mpedal), QStringLiteral("y"));
        QVERIFY(!Editor->Session().Editing());
        QVERIFY(!Document().Modified());
        QVERIFY(!History->CanUndo());
        QVERIFY(!History->CanRedo());
        return;
    }
    QCOMPARE(Editor->Session().Editing(), inProgress);
    if (inProgress)
        QVERIFY(Editor->Session().Done()); // recorded in the history
    QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("F9"));
    QVERIFY(Document().Modified());

    // The same change noticed again (touched, a second notification) is not
    // asked about again; saving writes this version over it, unasked.
    WriteAll(Pedals, other);
    Settled();
    QString error;
    QVERIFY(Document().Save(error));
    QCOMPARE(ReadAll(Pedals), QByteArray("[lpedal]>[F9]\n[mpedal]>[b]\n"));
    Settled(); // its own save is no change either
    QCOMPARE(Questions->Asked.size(), 1);
}

// More changes while the question is up are the same question; Yes loads
// what the file holds by then.
void TestOutsideChanges::changeWhileTheQuestionIsOpen() {
    WriteAll(Pedals, "[lpedal]>[a]\n");
    Load(Pedals);
    EditLeftPedal();

    Questions->Expect(TQuestion::FileChanged, TDialogResult::Yes, [this] {
        Replace(Pedals, "[lpedal]>[c]\n");
        Settled();
        WriteAll(Pedals, "[lpedal]>[d]\n");
        Settled();
    });
    Replace(Pedals, "[lpedal]>[b]\n");
    Settled();
    QCOMPARE(Reloaded->count(), 1);
    QCOMPARE(Questions->Asked.size(), 1);
    QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("d"));
    QVERIFY(!Document().Modified());
}

void TestOutsideChanges::removedFileKeepsWhatIsHeld_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::addRow("nothing unsaved") << false;
    QTest::addRow("unsaved edit") << true;
}

// Removed, or gone with its drive: no question, nothing dropped. Back with
// other content, it is a change as any other.
void TestOutsideChanges::removedFileKeepsWhatIsHeld() {
    QFETCH(bool, unsaved);
    WriteAll(Pedals, "[lpedal]>[a]\n");
    Load(Pedals);
    if (unsaved)
        EditLeftPedal();

    QVERIFY(QDir(Dir->filePath(QStringLiteral("drive/active"))).removeRecursively());
    Settled();
    QVERIFY(Questions->Asked.isEmpty());
    QCOMPARE(Entries(TPedalInput::lpedal), unsaved ? QStringLiteral("F9") : QStringLiteral("a"));
    QCOMPARE(Document().Modified(), unsaved);
    QVERIFY(ErrorBoxes.isEmpty());

    // Asked only over unsaved work.
    if (unsaved)
        Questions->Expect(TQuestion::FileChanged, TDialogResult::Yes);
    QVERIFY(QDir().mkpath(Dir->filePath(QStringLiteral("drive/active"))));
    Replace(Pedals, "[lpedal]>[b]\n");
    Settled();
    QCOMPARE(Reloaded->count(), 1);
    QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("b"));
    QVERIFY(!Document().Modified());
}

// Started with no drive: edits go to a new file; the drive plugged in later
// is opened, its locations taken.
void TestOutsideChanges::pedalDrivePluggedInIsOpened() {
    const QString root = Dir->filePath(QStringLiteral("media/TD3")) + u'/';
    InitLocations(QStringLiteral("/usr/bin/quillex"), {});
    QSignalSpy shown(&Editor->Files(), &TFileCommands::FileNameShown);
    Editor->Outside().WaitForPedalDrive();
    QCOMPARE(shown.takeFirst().at(0).toString(), QStringLiteral("[No pedal drive]"));
    QVERIFY(Document().IsNewFile());
    QVERIFY(Document().IsValid()); // editing works as for a new file
    LookAmong({Dir->filePath(QStringLiteral("media/other")), root});

    DriveWatch().LookNow();
    QCOMPARE(Loaded->count(), 0);
    QVERIFY(QDir().mkpath(root + QStringLiteral("active")));
    WriteAll(root + QStringLiteral("active/pedals.txt"), "[lpedal]>[a]\n");
    DriveWatch().LookNow();
    QCOMPARE(Loaded->count(), 1);
    QCOMPARE(Locations().DriveRoot, root);
    QCOMPARE(Locations().PedalsFilePath, root + QStringLiteral("active/pedals.txt"));
    QVERIFY(!Document().IsNewFile());
    QVERIFY(!DriveWatch().Watching());
    QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("a"));
}

void TestOutsideChanges::unsavedEditsWaitForTheDrive() {
    const QString root = Dir->filePath(QStringLiteral("drive")) + u'/';
    WriteAll(Pedals, "[lpedal]>[a]\n");
    InitLocations(QStringLiteral("/usr/bin/quillex"), {});
    Editor->Outside().WaitForPedalDrive();
    LookAmong({root});
    EditLeftPedal();
    DriveWatch().LookNow();
    QCOMPARE(Loaded->count(), 0);
    QCOMPARE(Locations().DriveRoot, root); // where the save dialog starts
    History->Undo();                       // nothing unsaved any more
    DriveWatch().LookNow();
    QCOMPARE(Loaded->count(), 1);
}

void TestOutsideChanges::severalDrivesAskWhichOne() {
    const QStringList roots{Dir->filePath(QStringLiteral("a")) + u'/',
                            Dir->filePath(QStringLiteral("b")) + u'/'};
    for (const QString& root : roots) {
        QVERIFY(QDir().mkpath(root + QStringLiteral("active")));
        WriteAll(root + QStringLiteral("active/version.txt"), "TD3\n1.0\n");
    }
    Editor->Outside().WaitForPedalDrive();
    LookAmong(roots);
    // No configuration on the drive chosen: asked whether to make one.
    Questions->ExpectChooseDrive(roots[1]).Expect(TQuestion::CreateNewFile, TDialogResult::Yes);
    DriveWatch().LookNow();
    QCOMPARE(Questions->Asked[0],
             QStringLiteral("choose among ") + roots.join(QStringLiteral(", ")));
    QCOMPARE(Locations().DriveRoot, roots[1]);
    QVERIFY(Document().IsNewFile());
}

// A file the user opened while waiting is kept: the drive is not opened over it.
void TestOutsideChanges::fileOpenedMeanwhileEndsTheWait() {
    const QString root = Dir->filePath(QStringLiteral("drive")) + u'/';
    const QString other = Dir->filePath(QStringLiteral("other.txt"));
    WriteAll(Pedals, "[lpedal]>[a]\n");
    WriteAll(other, "[lpedal]>[o]\n");
    Editor->Outside().WaitForPedalDrive();
    LookAmong({root});
    Load(other);
    DriveWatch().LookNow();
    QCOMPARE(Loaded->count(), 0);
    QVERIFY(!DriveWatch().Watching());
    QCOMPARE(Document().FullPath(), other);
}

QTEST_GUILESS_MAIN(TestOutsideChanges)
#include "tst_u_outside_changes.moc"
