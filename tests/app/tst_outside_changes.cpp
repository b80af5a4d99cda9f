#include "app/edit_history.h"
#include "app/outside_changes.h"
#include "config/u_configuration.h"
#include "config/u_drive_watch.h"
#include "config/u_file_watch.h"
#include "keys/u_key_service.h"
#include "session/u_edit_session.h"

#include "dialog_answerer.h"
#include "file_contents.h"
#include "key_list_notation.h"

#include <QDir>
#include <QListWidget>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The configuration document, its edit and its history, with what happens
// when the file or the drives change outside them; no window.

namespace {

// Long enough for a change to be told and acted on, had there been one.
constexpr int Quiet = TFileWatch::SettleMs * 4;
// One poll interval and a second to spare, so that at least one look for drives falls within the
// wait, whether a find is expected or must not come.
constexpr int DriveLook = TDriveWatch::PollMs + 1000;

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
    // Entries are joined by a bar: {c}{d} in the file reads "c|d" here.
    QString Entries(TPedalInput input) const { return KeyListNotation(Document->InputList(input)); }
    // Re-programs the left pedal to F9, as "Done" records it.
    void EditLeftPedal();
    // Leaves the session open, so nothing reaches the history until Done is called, unlike
    // EditLeftPedal, which records a finished change.
    void StartEditingLeftPedal();
    // The watch is reached as a child of Outside by its object name, so the two must keep the same
    // name. The result is dereferenced at once.
    TDriveWatch& DriveWatch() const {
        return *Outside->findChild<TDriveWatch*>(QStringLiteral("DriveWatch"));
    }
    // The drives are looked for among these folders, as among mounted volumes.
    void LookAmong(const QStringList& roots);

    QTemporaryDir* Dir = nullptr;
    // Taken once in init, so it still points into the temporary drive folder after a test calls
    // InitLocations again with another program path.
    QString Pedals;
    QStringList ErrorBoxes;
    TKeyService* Keys = nullptr;
    TConfiguration* Document = nullptr;
    TEditSession* Session = nullptr;
    TEditHistory* History = nullptr;
    TOutsideChanges* Outside = nullptr;
};

// Later objects are built on references to earlier ones, so the order of construction is fixed.
// The locations come first because Pedals is read from them.
void TestOutsideChanges::init() {
    Dir = new QTemporaryDir;
    QVERIFY(QDir(Dir->path()).mkpath(QStringLiteral("drive/active")));
    // The program's path inside the drive folder makes that folder the pedal drive, and its active
    // folder the place of the pedals file. Tests that start with no drive call this again with a
    // path elsewhere.
    InitLocations(Dir->filePath(QStringLiteral("drive/Quillex.app/Contents/MacOS/quillex")), {});
    Pedals = Locations().PedalsFilePath;
    ErrorBoxes.clear();
    SetErrorBoxHandler([this](const QString& message) { ErrorBoxes.append(message); });
    Keys = new TKeyService;
    Document = new TConfiguration(*Keys);
    Session = new TEditSession(*Keys, *Document);
    History = new TEditHistory(*Document);
    // Done in a session reaches the history only through this connection.
    connect(Session, &TEditSession::Finished, History, &TEditHistory::Record);
    Outside = new TOutsideChanges(*Document, *Session, *History);
}

// Deletes in the reverse order of init, so no object outlives one it refers to. The error handler
// captures this and is taken away too, and the directory goes last, when nothing uses its files
// any more.
void TestOutsideChanges::cleanup() {
    delete Outside;
    delete History;
    delete Session;
    delete Document;
    delete Keys;
    SetErrorBoxHandler({});
    delete Dir;
}

void TestOutsideChanges::EditLeftPedal() {
    // A reference, so loading keys into it changes the document itself. The copy below has to be
    // taken first, or the history would get the same list as both before and after.
    TKeyList& list = Document->InputList(TPedalInput::lpedal);
    const TKeyList before = list;
    Keys->LoadKeyList(list, {QStringLiteral("[f9]"), false});
    History->Record(TPedalInput::lpedal, before, list);
    QVERIFY(Document->Modified());
}

void TestOutsideChanges::StartEditingLeftPedal() {
    Session->Begin(TPedalInput::lpedal);
    QVERIFY(Session->AddKey(120, QString())); // F9
    QVERIFY(Session->Editing());
}

// The lister holds its own copy of the roots, as it is called long after this returns. It searches
// the folders again at each call, so one created later in a test is found then.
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
    QString error;
    QCOMPARE(Document->Load(Pedals, error), TConfiguration::TLoad::Loaded);
    EditLeftPedal();
    // The undone edit leaves a step to redo, so that CanRedo turning false further down proves the
    // reload cleared the history.
    History->Undo(); // something to undo back to, nothing unsaved
    QVERIFY(!Document->Modified());
    QVERIFY(History->CanRedo());

    QSignalSpy reloaded(Outside, &TOutsideChanges::Reloaded);
    TDialogAnswerer unasked;
    unasked.Then(TDialogAnswerer::Close()); // a question would be closed and seen
    if (inPlace)
        WriteAll(Pedals, "# mine\n[lpedal]>[b]\n{rpedal}>{c}{d}\n");
    else
        Replace(Pedals, "# mine\n[lpedal]>[b]\n{rpedal}>{c}{d}\n");
    QVERIFY(reloaded.wait(2000));
    QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("b"));
    QCOMPARE(Entries(TPedalInput::rpedal), QStringLiteral("c|d"));
    QVERIFY(!Document->Modified());
    QVERIFY(!History->CanRedo());
    // Catches a second reload from the same change, which the count below would show as 2.
    QTest::qWait(Quiet);
    QCOMPARE(reloaded.count(), 1);
    QVERIFY(unasked.Seen.isEmpty());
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
    QString error;
    QCOMPARE(Document->Load(Pedals, error), TConfiguration::TLoad::Loaded);
    EditLeftPedal();
    // The undo and second edit leave F9 as an unsaved change. With an edit in progress that change
    // is undone again, so the open session is the only unsaved work and there is a step to redo,
    // which Yes must clear as well.
    History->Undo();
    EditLeftPedal();
    if (inProgress) {
        History->Undo();
        StartEditingLeftPedal();
    }

    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(yes ? QStringLiteral("Yes") : QStringLiteral("No")));
    const QByteArray other = "[lpedal]>[x]\n[mpedal]>[y]\n";
    Replace(Pedals, other);
    QTRY_VERIFY_WITH_TIMEOUT(answerer.AllAnswered(), 2000);
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("File changed"));
    QVERIFY2(answerer.Seen[0].Message.startsWith(QStringLiteral("The file pedals.txt was changed")),
             qPrintable(answerer.Seen[0].Message));
    QCOMPARE(answerer.Seen[0].Buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    // Time for a repeated question or a late load to show before the state is checked.
    QTest::qWait(Quiet);

    if (yes) {
        QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("x"));
        QCOMPARE(Entries(TPedalInput::mpedal), QStringLiteral("y"));
        QVERIFY(!Session->Editing());
        QVERIFY(!Document->Modified());
        QVERIFY(!History->CanUndo());
        QVERIFY(!History->CanRedo());
        return;
    }
    // No must leave an open session open, and it can still be finished with its F9.
    QCOMPARE(Session->Editing(), inProgress);
    if (inProgress)
        QVERIFY(Session->Done()); // recorded in the history
    QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("F9"));
    QVERIFY(Document->Modified());

    // The same change noticed again (touched, a second notification) is not
    // asked about again; saving writes this version over it, unasked.
    answerer.Then(TDialogAnswerer::Close()); // a question would be closed and seen
    // The same bytes written again: the file is touched but its content is the one already
    // refused.
    WriteAll(Pedals, other);
    QTest::qWait(Quiet);
    QCOMPARE(answerer.Seen.size(), 1);
    QVERIFY(Document->Save(error));
    // The middle pedal is b, from the document, not the y of the refused file: saving writes the
    // whole of what is held and merges nothing.
    QCOMPARE(ReadAll(Pedals), QByteArray("[lpedal]>[F9]\n[mpedal]>[b]\n"));
    QTest::qWait(Quiet); // its own save is no change either
    QCOMPARE(answerer.Seen.size(), 1);
}

// More changes while the question is up are the same question; Yes loads
// what the file holds by then.
void TestOutsideChanges::changeWhileTheQuestionIsOpen() {
    WriteAll(Pedals, "[lpedal]>[a]\n");
    QString error;
    QCOMPARE(Document->Load(Pedals, error), TConfiguration::TLoad::Loaded);
    EditLeftPedal();

    TDialogAnswerer answerer;
    // Runs while the question is open, and its waits keep the event loop going so both changes can
    // be noticed. The question comes up over b, the file then becomes c and d, and Yes must load
    // d.
    answerer.Then([this](QWidget* dialog) {
        Replace(Pedals, "[lpedal]>[c]\n");
        QTest::qWait(Quiet);
        WriteAll(Pedals, "[lpedal]>[d]\n");
        QTest::qWait(Quiet);
        TDialogAnswerer::Press(QStringLiteral("Yes"))(dialog);
    });
    QSignalSpy reloaded(Outside, &TOutsideChanges::Reloaded);
    Replace(Pedals, "[lpedal]>[b]\n");
    // The wait has to cover both quiet times spent inside the answer as well as the notice of the
    // first change.
    QVERIFY(reloaded.wait(4000));
    QTest::qWait(Quiet);
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("d"));
    QVERIFY(!Document->Modified());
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
    QString error;
    QCOMPARE(Document->Load(Pedals, error), TConfiguration::TLoad::Loaded);
    if (unsaved)
        EditLeftPedal();
    // Close stands for a question there should not be.
    TDialogAnswerer answerer;
    // With unsaved work the Yes stays unused through the removal, and answers the question asked
    // when the file comes back.
    answerer.Then(unsaved ? TDialogAnswerer::Press(QStringLiteral("Yes"))
                          : TDialogAnswerer::Close());

    // The folder goes with the file, so the return has to be noticed by the slower poll for an
    // absent file. That is why the wait for Reloaded below is built on AbsentPollMs.
    QVERIFY(QDir(Dir->filePath(QStringLiteral("drive/active"))).removeRecursively());
    QTest::qWait(Quiet);
    QVERIFY(answerer.Seen.isEmpty());
    QCOMPARE(Entries(TPedalInput::lpedal), unsaved ? QStringLiteral("F9") : QStringLiteral("a"));
    QCOMPARE(Document->Modified(), unsaved);
    QVERIFY(ErrorBoxes.isEmpty());

    QSignalSpy reloaded(Outside, &TOutsideChanges::Reloaded);
    QVERIFY(QDir().mkpath(Dir->filePath(QStringLiteral("drive/active"))));
    Replace(Pedals, "[lpedal]>[b]\n");
    QVERIFY(reloaded.wait(TFileWatch::AbsentPollMs + 2000));
    QCOMPARE(answerer.Seen.size(), unsaved ? 1 : 0); // asked only over unsaved work
    if (unsaved)
        QCOMPARE(answerer.Seen[0].Title, QStringLiteral("File changed"));
    QCOMPARE(Entries(TPedalInput::lpedal), QStringLiteral("b"));
    QVERIFY(!Document->Modified());
}

// Started with no drive: edits go to a new file; the drive plugged in later
// is opened, its locations taken.
void TestOutsideChanges::pedalDrivePluggedInIsOpened() {
    // Ends in a slash, since DriveRoot is compared with it as a string.
    const QString root = Dir->filePath(QStringLiteral("media/TD3")) + u'/';
    InitLocations(QStringLiteral("/usr/bin/quillex"), {});
    Outside->WaitForPedalDrive();
    QVERIFY(Document->IsNewFile());
    QVERIFY(Document->IsValid()); // editing works as for a new file
    LookAmong({Dir->filePath(QStringLiteral("media/other")), root});

    QSignalSpy found(Outside, &TOutsideChanges::DriveFound);
    // Neither folder exists yet, so a look must find nothing and the watch must go on.
    QVERIFY(!found.wait(DriveLook));
    QVERIFY(QDir().mkpath(root + QStringLiteral("active")));
    WriteAll(root + QStringLiteral("active/pedals.txt"), "[lpedal]>[a]\n");
    QVERIFY(found.wait(DriveLook));
    QCOMPARE(Locations().DriveRoot, root);
    QCOMPARE(Locations().PedalsFilePath, root + QStringLiteral("active/pedals.txt"));
    QVERIFY(!Document->IsNewFile());
    QVERIFY(!DriveWatch().Watching());
}

void TestOutsideChanges::unsavedEditsWaitForTheDrive() {
    const QString root = Dir->filePath(QStringLiteral("drive")) + u'/';
    WriteAll(Pedals, "[lpedal]>[a]\n");
    InitLocations(QStringLiteral("/usr/bin/quillex"), {});
    Outside->WaitForPedalDrive();
    LookAmong({root});
    // Made before the test first waits, so the drive, present from the start, is met with unsaved
    // work.
    EditLeftPedal();
    QSignalSpy found(Outside, &TOutsideChanges::DriveFound);
    QVERIFY(!found.wait(DriveLook));
    // The location is taken from the drive although its file is not opened yet.
    QCOMPARE(Locations().DriveRoot, root); // where the save dialog starts
    History->Undo();                       // nothing unsaved any more
    QVERIFY(found.wait(DriveLook));
}

void TestOutsideChanges::severalDrivesAskWhichOne() {
    const QStringList roots{Dir->filePath(QStringLiteral("a")) + u'/',
                            Dir->filePath(QStringLiteral("b")) + u'/'};
    for (const QString& root : roots) {
        QVERIFY(QDir().mkpath(root + QStringLiteral("active")));
        WriteAll(root + QStringLiteral("active/version.txt"), "TD3\n1.0\n");
    }
    Outside->WaitForPedalDrive();
    LookAmong(roots);
    TDialogAnswerer answerer;
    // Down moves from the first drive to the second and Return accepts it, so the root taken must
    // be roots[1], the folder b.
    answerer.Then([](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstDrives"));
        QVERIFY(list);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    QSignalSpy found(Outside, &TOutsideChanges::DriveFound);
    QVERIFY(found.wait(DriveLook));
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Pedal drive"));
    QCOMPARE(Locations().DriveRoot, roots[1]);
}

// A file the user opened while waiting is kept: the drive is not opened over it.
void TestOutsideChanges::fileOpenedMeanwhileEndsTheWait() {
    const QString root = Dir->filePath(QStringLiteral("drive")) + u'/';
    const QString other = Dir->filePath(QStringLiteral("other.txt"));
    WriteAll(Pedals, "[lpedal]>[a]\n");
    WriteAll(other, "[lpedal]>[o]\n");
    Outside->WaitForPedalDrive();
    LookAmong({root});
    QString error;
    // Loaded before the test waits, so the drive, which does hold a pedals file, is met with
    // another file already open.
    QCOMPARE(Document->Load(other, error), TConfiguration::TLoad::Loaded);
    QSignalSpy found(Outside, &TOutsideChanges::DriveFound);
    QVERIFY(!found.wait(DriveLook));
    // The wait is given up, not just put off: no later look could open the drive over the user's
    // file.
    QVERIFY(!DriveWatch().Watching());
    QCOMPARE(Document->FullPath(), other);
}

// Makes a full widget application, which the question dialogs need even though there is no main
// window.
QTEST_MAIN(TestOutsideChanges)
#include "tst_outside_changes.moc"
