#include "config/u_configuration.h"
#include "config/u_log_files.h"
#include "keys/u_key_service.h"

#include "key_list_notation.h"

#include "config/u_file_watch.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "file_contents.h"

// The file commands' flows on a temporary pedal drive, without a window.
class TestConfiguration : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadFillsTheKeyLists();
    void missingFileChangesNothing();
    void failedLoadKeepsTheListsAndAsksWhereToSave();
    void marksAndModified();
    void saveWritesTheListsAndAppendsMarkedInputs();
    void keysOfOneSideKeptWhenAnotherInputIsSaved();
    void saveAsToANewFile();
    void saveFailureReportsAndKeepsTheChanges();
    void ownSavesAreNoChangeElsewhere_data();
    void ownSavesAreNoChangeElsewhere();
    void failedSaveAsKeepsTheTarget_data();
    void failedSaveAsKeepsTheTarget();
    void loadEndsANewFile();
    void fileBackAsItWasEndsANewFile();
    void reloadTakesTheWatchedFile();

private:
    QTemporaryDir* Drive = nullptr;
    // The pedals file's path under Drive. init() does not create the file, so loading it gives
    // Missing until a test writes it.
    QString Pedals;
    // The messages the program would have shown in error boxes, in order. Emptied in init().
    QStringList ErrorBoxes;
};

void TestConfiguration::init() {
    Drive = new QTemporaryDir;
    QVERIFY(QDir(Drive->path()).mkpath(QStringLiteral("active")));
    // The locations are derived from the program's own path, so a made-up bundle path inside the
    // temporary folder keeps the tests off a real pedal drive.
    InitLocations(Drive->filePath(QStringLiteral("Quillex.app/Contents/MacOS/quillex")), {});
    Pedals = Locations().PedalsFilePath;
    ErrorBoxes.clear();
    SetErrorBoxHandler([this](const QString& message) { ErrorBoxes.append(message); });
}

void TestConfiguration::cleanup() {
    // The handler holds a pointer to this object, so it is taken back before anything else is torn
    // down.
    SetErrorBoxHandler({});
    delete Drive;
}

void TestConfiguration::loadFillsTheKeyLists() {
    WriteAll(Pedals, "# notes\n[lpedal]>[escape]\n{jack4}>{-win}{c}{+win}\n");
    TKeyService keys;
    TConfiguration document(keys);
    QString error;
    QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Loaded);
    QCOMPARE(error, QString());
    QCOMPARE(KeyListNotation(document.InputList(TPedalInput::lpedal)), QStringLiteral("escape"));
    // In this notation the modifiers follow the key after "@": {-win}{c}{+win} is read as one c
    // with W, not as three entries.
    QCOMPARE(KeyListNotation(document.InputList(TPedalInput::jack4)), QStringLiteral("c@W"));
    QVERIFY(document.InputList(TPedalInput::jack4).IsMacro());
    QCOMPARE(document.FullPath(), Pedals);
    QVERIFY(document.IsValid());
    QVERIFY(!document.NeedsTarget());
    QVERIFY(!document.Modified());
}

void TestConfiguration::missingFileChangesNothing() {
    TKeyService keys;
    TConfiguration document(keys);
    // Something has to be in a list before the load, or a Missing result that emptied the lists
    // would go unnoticed.
    keys.LoadKeyList(document.InputList(TPedalInput::mpedal), {QStringLiteral("[a]"), false});
    QString error;
    QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Missing);
    QCOMPARE(KeyListNotation(document.InputList(TPedalInput::mpedal)), QStringLiteral("a"));
    QVERIFY(!document.IsValid());
    // After a missing file the document is not valid until the caller decides. StartNew() makes it
    // valid but leaves it without a target, and no error box appears on the way.
    document.StartNew();
    QVERIFY(document.IsValid());
    QVERIFY(document.IsNewFile());
    QVERIFY(document.NeedsTarget());
    QVERIFY(ErrorBoxes.isEmpty());
}

void TestConfiguration::failedLoadKeepsTheListsAndAsksWhereToSave() {
    WriteAll(Pedals, "[lpedal]>[escape]\n");
    TKeyService keys;
    TConfiguration document(keys);
    QString error;
    QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Loaded);
    // A folder with a file's name exists but cannot be read as a file, which gives Failed and not
    // Missing.
    const QString folder = Drive->filePath(QStringLiteral("active/folder.txt"));
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(document.Load(folder, error), TConfiguration::TLoad::Failed);
    QVERIFY(error.startsWith(QStringLiteral("Error loading file: ") + folder));
    QCOMPARE(ErrorBoxes, QStringList{error});
    QCOMPARE(KeyListNotation(document.InputList(TPedalInput::lpedal)), QStringLiteral("escape"));
    // The earlier load had given a target. The failed one takes it away, so a plain save cannot go
    // to a file the user may no longer mean.
    QVERIFY(document.NeedsTarget());
    // Saving into a chosen file settles it.
    QVERIFY(document.SaveAs(Pedals, error));
    QVERIFY(!document.NeedsTarget());
}

void TestConfiguration::marksAndModified() {
    TKeyService keys;
    TConfiguration document(keys);
    // A new document's inputs do nothing, each a single action.
    for (TPedalInput input : PedalInputs) {
        QCOMPARE(document.InputList(input).Count(), 0);
        QVERIFY(!document.InputList(input).IsMacro());
    }
    QSignalSpy changes(&document, &TConfiguration::ChangesChanged);
    document.MarkChanged(TPedalInput::jack2);
    QVERIFY(document.Modified());
    QVERIFY(document.IsMarked(TPedalInput::jack2));
    QVERIFY(!document.IsMarked(TPedalInput::jack1));
    document.MarkChanged(TPedalInput::lpedal);
    // One signal for each mark. SetUnmodified() below clears both marks with a single further
    // signal, hence 3 at the end.
    QCOMPARE(changes.count(), 2);
    document.SetUnmodified();
    QVERIFY(!document.Modified());
    // The inputs' values run from 1 to PedalInputCount, so the loop starts at 1 and includes the
    // end.
    for (int input = 1; input <= PedalInputCount; ++input)
        QVERIFY(!document.IsMarked(static_cast<TPedalInput>(input)));
    QCOMPARE(changes.count(), 3);
}

void TestConfiguration::saveWritesTheListsAndAppendsMarkedInputs() {
    WriteAll(Pedals, "# notes\n[lpedal]>[escape]\n");
    TKeyService keys;
    TConfiguration document(keys);
    QString error;
    document.Load(Pedals, error);
    // The flag says whether the text is a macro. lpedal was a single action in the file, so its
    // line has to change from brackets to braces as well as in its text.
    keys.LoadKeyList(document.InputList(TPedalInput::lpedal), {QStringLiteral("{a}"), true});
    keys.LoadKeyList(document.InputList(TPedalInput::jack1), {QStringLiteral("[f5]"), false});
    keys.LoadKeyList(document.InputList(TPedalInput::jack2), {QStringLiteral("[f6]"), false});
    document.MarkChanged(TPedalInput::lpedal);
    document.MarkChanged(TPedalInput::jack1);
    QVERIFY(document.Save(error));
    // Jack 2 was not marked: it gets no line of its own.
    QCOMPARE(ReadAll(Pedals), QByteArray("# notes\n{lpedal}>{a}\n[jack1]>[F5]\n"));
    QVERIFY(document.Modified()); // until the window has told the user
}

// Right Alt (AltGr) and the keys of one side, in inputs the save did not
// change, are written back as read.
void TestConfiguration::keysOfOneSideKeptWhenAnotherInputIsSaved() {
    const QByteArray sides = "{lpedal}>{-ralt}{q}{+ralt}{-lshift}{a}{+lshift}\n"
                             "{mpedal}>{-rctrl}{-lalt}{-x}{ }{+x}{+rctrl}{+lalt}\n";
    WriteAll(Pedals, sides);
    TKeyService keys;
    TConfiguration document(keys);
    QString error;
    document.Load(Pedals, error);
    keys.LoadKeyList(document.InputList(TPedalInput::jack1), {QStringLiteral("[f5]"), false});
    document.MarkChanged(TPedalInput::jack1);
    QVERIFY(document.Save(error));
    QCOMPARE(ReadAll(Pedals), sides + "[jack1]>[F5]\n");
}

void TestConfiguration::saveAsToANewFile() {
    TKeyService keys;
    TConfiguration document(keys);
    QString error;
    QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Missing);
    document.StartNew();
    const QString other = Drive->filePath(QStringLiteral("active/other.txt"));
    // The folder has to exist already: CanSaveAs() says no to a path whose folder is missing.
    QVERIFY(!TConfiguration::CanSaveAs(Drive->filePath(QStringLiteral("nowhere/other.txt"))));
    QVERIFY(TConfiguration::CanSaveAs(other));
    keys.LoadKeyList(document.InputList(TPedalInput::mpedal), {QStringLiteral("[escape]"), false});
    QVERIFY(document.SaveAs(other, error));
    QCOMPARE(document.FullPath(), other);
    // A new file gets a line for each input, empty ones included and without any marks, unlike a
    // save into an existing file, which adds lines for marked inputs only.
    QCOMPARE(ReadAll(other), QByteArray("[lpedal]>\n[mpedal]>[escape]\n[rpedal]>\n[jack1]>\n"
                                        "[jack2]>\n[jack3]>\n[jack4]>\n"));
    QVERIFY(!document.IsNewFile());
    QVERIFY(!document.NeedsTarget());
}

void TestConfiguration::saveFailureReportsAndKeepsTheChanges() {
    const QString folder = Drive->filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/pedals.txt");
    WriteAll(path, "[lpedal]>[escape]\n");
    TKeyService keys;
    TConfiguration document(keys);
    QString error;
    document.Load(path, error);
    document.MarkChanged(TPedalInput::lpedal);
    // The folder goes after the load, so the document still has a valid target and the failure
    // comes from the write itself.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(!document.Save(error));
    QVERIFY(error.startsWith(QStringLiteral("Error saving file: ") + path));
    QCOMPARE(ErrorBoxes, QStringList{error});
    // The changes are still unsaved, so both the modified state and the mark have to outlast the
    // failure for another try.
    QVERIFY(document.Modified());
    QVERIFY(document.IsMarked(TPedalInput::lpedal));
}

void TestConfiguration::ownSavesAreNoChangeElsewhere_data() {
    QTest::addColumn<bool>("syncFails");
    QTest::addRow("saved") << false;
    QTest::addRow("renamed into place, its folder not synced") << true;
}

// What this program wrote is its own content, also when the save failed
// only at syncing the folder after the rename; a write from elsewhere after
// it is a change.
void TestConfiguration::ownSavesAreNoChangeElsewhere() {
    QFETCH(bool, syncFails);
    if (syncFails)
        SetFolderSync([](const QString&) -> std::optional<TFailure> {
            return TFailure{QStringLiteral("SyncError"), QStringLiteral("I/O error")};
        });
    // The folder sync is shared by the whole program, and a failed QCOMPARE returns early. The
    // guard puts the default back on each way out, so the next test does not inherit the failing
    // one.
    const auto restore = qScopeGuard([] { SetFolderSync({}); });
    WriteAll(Pedals, "[lpedal]>[a]\n");
    TKeyService keys;
    TConfiguration document(keys);
    document.WatchFile();
    QSignalSpy changed(&document, &TConfiguration::ChangedElsewhere);
    QString error;
    QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Loaded);
    keys.LoadKeyList(document.InputList(TPedalInput::lpedal), {QStringLiteral("[b]"), false});
    document.MarkChanged(TPedalInput::lpedal);
    // With the sync failing, Save() reports failure although the rename is done and the file
    // already holds the new text, as the next line checks.
    QCOMPARE(document.Save(error), !syncFails);
    QCOMPARE(ReadAll(Pedals), QByteArray("[lpedal]>[b]\n"));
    // A signal may come only after the watch has settled. Waiting three times that long makes a
    // count of zero mean something.
    QTest::qWait(TFileWatch::SettleMs * 3);
    QCOMPARE(changed.count(), 0);

    // QSaveFile writes a temporary file and renames it over the target, so the watch has to notice
    // a file being replaced, not only one written in place.
    QSaveFile file(Pedals);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[lpedal]>[c]\n");
    QVERIFY(file.commit());
    QVERIFY(changed.wait(2000));
}

// A save into another file that fails changes nothing of the target: where it
// is, whether it is new, what is watched; the next save goes where it went.
void TestConfiguration::failedSaveAsKeepsTheTarget_data() {
    QTest::addColumn<bool>("newFile");
    QTest::addRow("the file loaded") << false;
    QTest::addRow("a new file") << true;
}

void TestConfiguration::failedSaveAsKeepsTheTarget() {
    QFETCH(bool, newFile);
    TKeyService keys;
    TConfiguration document(keys);
    document.WatchFile();
    QSignalSpy elsewhere(&document, &TConfiguration::ChangedElsewhere);
    QString error;
    if (newFile) {
        QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Missing);
        document.StartNew();
    } else {
        WriteAll(Pedals, "[lpedal]>[a]\n");
        QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Loaded);
    }
    const QString before = document.FullPath();
    // A folder where the file would go: the write fails.
    const QString other = Drive->filePath(QStringLiteral("active/other.txt"));
    QVERIFY(QDir().mkpath(other));
    keys.LoadKeyList(document.InputList(TPedalInput::lpedal), {QStringLiteral("[b]"), false});
    QVERIFY(!document.SaveAs(other, error));
    QVERIFY(error.startsWith(QStringLiteral("Error saving file: ") + other));
    QCOMPARE(document.FullPath(), before);
    QCOMPARE(document.IsNewFile(), newFile);
    // A loaded file is still the target, and a new configuration still has none, so the expected
    // value equals newFile in both rows.
    QCOMPARE(document.NeedsTarget(), newFile);
    // Only the loaded file can be saved without a dialog. That save must raise no signal, which
    // shows that the watch still takes Pedals for the document's own file.
    if (!newFile) {
        QVERIFY(document.Save(error));
        QCOMPARE(ReadAll(Pedals), QByteArray("[lpedal]>[b]\n"));
        QTest::qWait(TFileWatch::SettleMs * 2);
        QCOMPARE(elsewhere.size(), 0);
    }
}

// The file of a new configuration appeared (put back, the drive plugged in
// again) and was loaded: saves go into it, not through the dialog.
void TestConfiguration::loadEndsANewFile() {
    TKeyService keys;
    TConfiguration document(keys);
    QString error;
    QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Missing);
    document.StartNew();
    QVERIFY(document.NeedsTarget());
    WriteAll(Pedals, "[lpedal]>[a]\n");
    // The same path as in the first load, now with a file there. The successful load alone ends
    // the new-file state, with no save needed.
    QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Loaded);
    QVERIFY(!document.IsNewFile());
    QVERIFY(!document.NeedsTarget());
    QCOMPARE(document.FullPath(), Pedals);
}

// The file went missing, the user chose to start a new file, and the file
// came back as it was (the drive plugged in again): saves go into it again,
// without the dialog.
void TestConfiguration::fileBackAsItWasEndsANewFile() {
    WriteAll(Pedals, "[lpedal]>[a]\n");
    TKeyService keys;
    TConfiguration document(keys);
    document.WatchFile();
    QSignalSpy back(&document, &TConfiguration::TargetBack);
    QSignalSpy elsewhere(&document, &TConfiguration::ChangedElsewhere);
    QString error;
    QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Loaded);
    const QByteArray kept = ReadAll(Pedals);
    QVERIFY(QFile::remove(Pedals));
    // Lets the watch see that the file is gone before it returns. Removed and put back at once, it
    // might look as if nothing had happened.
    QTest::qWait(TFileWatch::SettleMs * 3);
    QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Missing);
    document.StartNew();
    QVERIFY(document.NeedsTarget());
    WriteAll(Pedals, kept);
    // Polls until the signal arrives. The test does not call Load() again: the document finds the
    // target by itself, and as the bytes are the same, ChangedElsewhere stays silent.
    QTRY_COMPARE(back.size(), 1);
    QVERIFY(!document.NeedsTarget());
    QCOMPARE(document.FullPath(), Pedals);
    QCOMPARE(elsewhere.size(), 0);
}

// The file last loaded or saved is the one loaded again, also after a save
// into another file failed.
void TestConfiguration::reloadTakesTheWatchedFile() {
    WriteAll(Pedals, "[lpedal]>[a]\n");
    TKeyService keys;
    TConfiguration document(keys);
    document.WatchFile();
    QString error;
    QCOMPARE(document.Load(Pedals, error), TConfiguration::TLoad::Loaded);
    const QString other = Drive->filePath(QStringLiteral("active/other.txt"));
    QVERIFY(QDir().mkpath(other));
    // Fails because a folder stands at that path. The path tried must not become the one that
    // Reload() reads.
    QVERIFY(!document.SaveAs(other, error));
    WriteAll(Pedals, "[lpedal]>[b]\n");
    // Reload() takes no path. Getting b, written just before, shows that it read Pedals afresh and
    // did not return the a loaded at first.
    QCOMPARE(document.Reload(error), TConfiguration::TLoad::Loaded);
    QCOMPARE(KeyListNotation(document.InputList(TPedalInput::lpedal)), QStringLiteral("b"));
    QCOMPARE(document.FullPath(), Pedals);
}

QTEST_GUILESS_MAIN(TestConfiguration)
#include "tst_u_configuration.moc"
