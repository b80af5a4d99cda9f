#include "app/u_form_keypress.h"
#include "config/u_configuration.h"
#include "config/u_drive_watch.h"
#include "config/u_file_service.h"
#include "config/u_file_watch.h"
#include "session/u_editor.h"

#include "dialog_answerer.h"
#include "file_contents.h"
#include "keyboard.h"
#include "test_drive.h"
#include "window_parts.h"

#include <QApplication>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTest>

// The main window when its file changes elsewhere, when a save's last step
// fails, and when it starts with no pedal drive connected.

namespace {

// Only the left pedal has a macro, so box 1 shows [escape] after loading. The saves expected below
// differ from this at most in the [rpedal] line, which also proves that a save keeps the leading #
// line.
const QByteArray Sample = "# my pedals\n[lpedal]>[escape]\n[mpedal]>\n[rpedal]>\n";

const QString SaveDone =
    QStringLiteral("SAVE DONE.\n\nNOW CHANGE YOUR TD3 TO 'PLAY MODE' TO IMPLEMENT CHANGES.");

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each test and each data
// row; the helpers under plain private are not run on their own.
class TestWindowWatch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void changeElsewhereShowsInTheBoxes();
    void keepingTheWindowsVersionSavesItUnasked();
    void answerDuringAnEdit_data();
    void answerDuringAnEdit();
    void changeJustBeforeSaveIsAsked_data();
    void changeJustBeforeSaveIsAsked();
    void failedFolderSyncIsNoSaveDone();
    void startWithNoPedalDrive();
    void pedalDrivePluggedInIsShown();

private:
    void OpenWaitingWindow();
    void ProgramRightPedalAsF7();

    // Owned here: made in init and deleted in cleanup, after the window that uses its file is
    // gone.
    TTestDrive* Drive = nullptr;
    // Declared before Keys, so that Keys, which is given a raw pointer to this window, is
    // destroyed first.
    std::unique_ptr<TFormKeyPress> Window;
    std::unique_ptr<TKeyboard> Keys;
};

void TestWindowWatch::init() {
    Drive = new TTestDrive;
    // The file has to exist before the window opens, as the tests count on Sample being loaded
    // already.
    Drive->WritePedals(Sample);
    Window = Drive->OpenWindow();
    QVERIFY(Window);
    Keys = std::make_unique<TKeyboard>(Window.get());
}

void TestWindowWatch::cleanup() {
    Keys.reset();
    Window.reset();
    delete Drive;
}

void TestWindowWatch::OpenWaitingWindow() {
    // Keys goes first because it was built on the window that the next line replaces; a new one is
    // made once the new window is up.
    Keys.reset();
    Window = std::make_unique<TFormKeyPress>();
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    Window->WaitForPedalDrive();
    Keys = std::make_unique<TKeyboard>(Window.get());
}

// Re-programmed and Done: Save enabled.
void TestWindowWatch::ProgramRightPedalAsF7() {
    // bRight starts the edit of input 3, the key goes into that edit, and bDone takes it over: box
    // 3 then reads [F7], while the file stays as it was until Save.
    Button(Window, "bRight")->click();
    Keys->Tap(Qt::Key_F7);
    Button(Window, "bDone")->click();
}

// Nothing unsaved: the boxes and the findings follow the file by themselves,
// with no question and no message over the user's work.
void TestWindowWatch::changeElsewhereShowsInTheBoxes() {
    QCOMPARE(Memo(Window, 1)->toPlainText(), QStringLiteral("[escape]"));
    TDialogAnswerer unasked;
    unasked.Then(TDialogAnswerer::Close()); // a question would be closed and seen
    // The misspelt [escpe] has to bring up the left check label, and {a}{b} has to show as "ab" in
    // box 2.
    Replace(Drive->PedalsPath(), "# my pedals\n[lpedal]>[escpe]\n{mpedal}>{a}{b}\n");
    // This wait runs the event loop until the reload is done; the checks after it can then look at
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(Memo(Window, 2)->toPlainText(), QStringLiteral("ab"), 1000);
    QVERIFY(Label(Window, "lblLeftCheck")->isVisible());
    QVERIFY(unasked.Seen.isEmpty());
    QCOMPARE(Label(Window, "lblFileName")->text(), Drive->PedalsPath());
    QVERIFY(!Button(Window, "bSave")->isEnabled());
}

// "No" keeps the window's version; "Save" then writes it over the change
// without another question than its own notice.
void TestWindowWatch::keepingTheWindowsVersionSavesItUnasked() {
    ProgramRightPedalAsF7();
    QVERIFY(Button(Window, "bSave")->isEnabled());

    TDialogAnswerer answerer;
    // Queued before the file is replaced, since the question comes up inside the wait below.
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("No")));
    Replace(Drive->PedalsPath(), "[lpedal]>[a]\n");
    QTRY_VERIFY_WITH_TIMEOUT(answerer.AllAnswered(), 2000);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("File changed"));
    QCOMPARE(Memo(Window, 3)->toPlainText(), QStringLiteral("[F7]"));
    QCOMPARE(Memo(Window, 1)->toPlainText(), QStringLiteral("[escape]"));

    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen.size(), 2);
    QCOMPARE(answerer.Seen[1].Message, SaveDone);
    // The window's version wins whole: [lpedal] is [escape] again rather than the [a] written from
    // outside, and [rpedal] has the new [F7].
    QCOMPARE(Drive->ReadPedals(), "# my pedals\n[lpedal]>[escape]\n[mpedal]>\n[rpedal]>[F7]\n");
    // Waits well past the settling time with the event loop running, so a late question about the
    // window's own write would still be counted.
    QTest::qWait(TFileWatch::SettleMs * 4); // its own save asks nothing
    QCOMPARE(answerer.Seen.size(), 2);
}

// Each row runs the test once with a fresh drive and window; "load" says whether the question is
// answered with Yes.
void TestWindowWatch::answerDuringAnEdit_data() {
    QTest::addColumn<bool>("load");
    QTest::addRow("Yes") << true;
    QTest::addRow("No") << false;
}

// Asked while an input is programmed: "Yes" ends the edit and the keyboard
// goes on from its Configure button; "No" keeps a version the file no longer
// holds, so Save stays there for it after the edit is cancelled.
void TestWindowWatch::answerDuringAnEdit() {
    QFETCH(bool, load);
    Button(Window, "bRight")->click();
    // No Done follows, so the question arrives with the edit of input 3 still open.
    Keys->Tap(Qt::Key_F7);
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(load ? QStringLiteral("Yes") : QStringLiteral("No")));
    Replace(Drive->PedalsPath(), "[lpedal]>[a]\n");
    QTRY_VERIFY_WITH_TIMEOUT(answerer.AllAnswered(), 2000);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("File changed"));
    if (load) {
        QVERIFY(!Window->Session().Editing());
        // Without an active window focusWidget() gives null, so the focus can be compared only
        // after this wait.
        QVERIFY(QTest::qWaitForWindowActive(Window.get()));
        QCOMPARE(QApplication::focusWidget(), Button(Window, "bRight"));
        QCOMPARE(Memo(Window, 1)->toPlainText(), QStringLiteral("[a]"));
        QVERIFY(!Button(Window, "bSave")->isEnabled());
        return;
    }
    QVERIFY(Window->Session().Editing());
    // Cancel drops the F7. The window is back at Sample while the file holds [a], so Save must be
    // enabled with no edit of its own to write.
    Button(Window, "bCancel")->click();
    QCOMPARE(Memo(Window, 1)->toPlainText(), QStringLiteral("[escape]"));
    QVERIFY(Button(Window, "bSave")->isEnabled());
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen.size(), 2);
    QCOMPARE(answerer.Seen[1].Message, SaveDone);
    QCOMPARE(Drive->ReadPedals(), Sample);
}

void TestWindowWatch::changeJustBeforeSaveIsAsked_data() {
    QTest::addColumn<bool>("load");
    QTest::addColumn<QByteArray>("saved");
    // "saved" is the file expected at the end: the outside text untouched after Yes, the window's
    // text with F7 after No.
    QTest::addRow("load the other version") << true << QByteArray("[lpedal]>[a]\n");
    QTest::addRow("keep the window's")
        << false << QByteArray("# my pedals\n[lpedal]>[escape]\n[mpedal]>\n[rpedal]>[F7]\n");
}

// Saved before the change's notifications settled: the change is still asked
// about, not written over; after "Yes" there is nothing to save.
void TestWindowWatch::changeJustBeforeSaveIsAsked() {
    QFETCH(bool, load);
    QFETCH(QByteArray, saved);
    ProgramRightPedalAsF7();

    // Nothing waits between this and the click, so Save has to notice the change by itself.
    Replace(Drive->PedalsPath(), "[lpedal]>[a]\n");
    TDialogAnswerer answerer;
    if (load) {
        answerer.Then(TDialogAnswerer::Press(QStringLiteral("Yes")))
            .Then(TDialogAnswerer::Close()); // left over: no "SAVE DONE."
    } else {
        answerer.Then(TDialogAnswerer::Press(QStringLiteral("No")))
            .Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    }
    Button(Window, "bSave")->click();
    // After Yes one of the two queued answers must remain, so AllAnswered() is false and one
    // dialog was seen; after No both are used.
    QCOMPARE(answerer.AllAnswered(), !load);
    QCOMPARE(answerer.Seen.size(), load ? 1 : 2);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("File changed"));
    if (!load)
        QCOMPARE(answerer.Seen[1].Message, SaveDone);
    QCOMPARE(Drive->ReadPedals(), saved);
    QCOMPARE(Memo(Window, 1)->toPlainText(),
             load ? QStringLiteral("[a]") : QStringLiteral("[escape]"));
    QVERIFY(!Button(Window, "bSave")->isEnabled());
}

void TestWindowWatch::failedFolderSyncIsNoSaveDone() {
    // The stub fails for whichever folder it is given and puts the folder's name in the message,
    // so the text checked below shows which folder was synced.
    SetFolderSync([](const QString& folder) -> std::optional<TFailure> {
        return TFailure{QStringLiteral("SyncError"), folder + QStringLiteral(": I/O error")};
    });
    // Runs on every way out, including the early return of a failed check, so the failing stub
    // does not reach the next test.
    const auto restore = qScopeGuard([] { SetFolderSync({}); });
    ProgramRightPedalAsF7();
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen.size(), 1);
    // The message nests: the window's prefix, the file's path, then the stub's text. Root is
    // joined without a separator, so it ends in a slash.
    QCOMPARE(answerer.Seen[0].Message,
             QStringLiteral("Error saving configuration file: Error saving file: ") +
                 Drive->PedalsPath() + QStringLiteral(", ") + Drive->Root +
                 QStringLiteral("active/: I/O error"));
    QCOMPARE(Drive->ErrorBoxes.size(), 1);
    QCOMPARE(Drive->Reports().size(), 1);
    // A failed sync leaves the change counted as unsaved: Save stays enabled and input 3 stays
    // marked, so the user can try again.
    QVERIFY(Button(Window, "bSave")->isEnabled());
    QVERIFY(Marker(Window, 3)->isVisible());
}

// An installed copy started before the pedal is plugged in: no question, a
// window to edit in as for a new file.
void TestWindowWatch::startWithNoPedalDrive() {
    {
        // The block ends this answerer before the next is made, so its unused Close is gone when
        // Save opens its dialogs.
        TDialogAnswerer unasked;
        unasked.Then(TDialogAnswerer::Close()); // a question would be closed and seen
        OpenWaitingWindow();
        QVERIFY(unasked.Seen.isEmpty());
    }
    QCOMPARE(Label(Window, "lblFileName")->text(), QStringLiteral("[No pedal drive]"));
    for (int input = 1; input <= 7; ++input)
        QCOMPARE(Memo(Window, input)->toPlainText(), QString());
    QVERIFY(!Button(Window, "bSave")->isEnabled());

    Button(Window, "bRight")->click();
    QVERIFY(Window->Session().Editing());
    Keys->Tap(Qt::Key_Space);
    Button(Window, "bDone")->click();
    const QString saved = Drive->Root + QStringLiteral("saved.txt");
    TDialogAnswerer answerer;
    // With no drive there is no file to write to, so Save first asks for one and gives its notice
    // afterwards.
    answerer.Then(TDialogAnswerer::ChooseFile(saved))
        .Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen.size(), 2);
    QCOMPARE(answerer.Seen[1].Message, SaveDone);
    // A new file lists all seven inputs in order, the empty ones too, not just the one programmed.
    QCOMPARE(ReadAll(saved), QByteArray("[lpedal]>\n[mpedal]>\n[rpedal]>[space]\n[jack1]>\n"
                                        "[jack2]>\n[jack3]>\n[jack4]>\n"));
    QCOMPARE(Label(Window, "lblFileName")->text(), saved);
}

void TestWindowWatch::pedalDrivePluggedInIsShown() {
    const QString root = Drive->Root;
    InitLocations(QStringLiteral("/usr/bin/quillex"), {});
    OpenWaitingWindow();
    TDriveWatch& drives = Window->Editor().Outside().Drives();
    drives.SetLister([root] {
        QList<TPedalDrive> found;
        for (const QString& drive : FindPedalDrives({root}))
            found.append({drive, QStringLiteral("TD3")});
        return found;
    });
    drives.LookNow();
    QCOMPARE(Label(Window, "lblFileName")->text(), Drive->PedalsPath());
    QCOMPARE(Memo(Window, 1)->toPlainText(), QStringLiteral("[escape]"));
    // The drive's file is the one saved to now.
    ProgramRightPedalAsF7();
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen[0].Message, SaveDone);
    QCOMPARE(Drive->ReadPedals(), "# my pedals\n[lpedal]>[escape]\n[mpedal]>\n[rpedal]>[F7]\n");
}

// The .moc include is needed because a Q_OBJECT class is defined in this .cpp rather than in a
// header.
QTEST_MAIN(TestWindowWatch)
#include "tst_window_watch.moc"
