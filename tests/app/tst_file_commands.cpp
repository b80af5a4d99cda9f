#include "app/u_form_keypress.h"
#include "config/u_configuration.h"
#include "keys/u_key_service.h"
#include "session/u_editor.h"
#include "session/u_file_commands.h"
#include "support/dialog_icons.h"

#include "box_pixels.h"
#include "dialog_answerer.h"
#include "file_size_limit.h"
#include "key_list_notation.h"
#include "keyboard.h"
#include "test_drive.h"
#include "window_parts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

namespace {

// The comment, the blank line and the curly-bracket line for the middle pedal are there to show
// that saving leaves untouched text exactly as it was.
const QByteArray Sample = "# my pedals\n"
                          "[lpedal]>[escape]\n"
                          "{mpedal}>{-win}{c}{+win}\n"
                          "[rpedal]>\n"
                          "[jack1]>\n"
                          "\n"
                          "[jack2]>\n"
                          "[jack3]>\n"
                          "[jack4]>\n";

// The sample with other lines for the inputs; the rest as in the sample.
QByteArray SampleWith(QByteArray left, QByteArray jack1) {
    // An empty argument keeps that input's line. With only jack1 given as
    // "{jack1}>{-ctrl}{c}{+ctrl}", the line "[jack1]>" is exchanged for it and the other eight
    // lines stay.
    QByteArray expected = Sample;
    if (!left.isEmpty())
        expected.replace("[lpedal]>[escape]", left);
    // The pattern includes the line end, so it matches only an input without a macro; the line end
    // is put back after the new text.
    if (!jack1.isEmpty())
        expected.replace("[jack1]>\n", QByteArray(jack1 + '\n'));
    return expected;
}

// Compared as a whole, line breaks included, wherever a save has to succeed.
const QString SaveDone =
    QStringLiteral("SAVE DONE.\n\nNOW CHANGE YOUR TD3 TO 'PLAY MODE' TO IMPLEMENT CHANGES.");

} // namespace

class TestFileCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void editAndSaveWritesExactBytes();
    void saveWhileEditing_data();
    void saveWhileEditing();
    void saveAsNewFile();
    void saveAsGivenUpKeepsTheTarget_data();
    void saveAsGivenUpKeepsTheTarget();
    void keepMineWhileSaveDoneIsUp();
    void saveAsProposesTheFileLastChosen_data();
    void saveAsProposesTheFileLastChosen();
    void keysInTheSaveDialogAreNotCaptured();
    void newFileSavesThroughTheDialog();
    void newFileAfterTheFileVanishedKeepsTheEdits();
    void openAnotherFile_data();
    void openAnotherFile();
    void declineThenCancelOpenKeepsTheMacros();
    void openAnotherFileNotNow_data();
    void openAnotherFileNotNow();
    void saveFailureKeepsTheOldFile();
    void saveOnAVanishedFile();
    void editedInputWithoutALineIsAppended();
    void undoAndRedoEdits();
    void editInPlace_data();
    void editInPlace();
    void undoAndRedoButtons();
    void findingsShownAfterLoading();
    void busyWhileReading();
    void fileThatFailedToLoadIsNotOverwritten();
    void close_data();
    void close();

private:
    void EditJack1ToControlC();
    // Owned by this class: made in init() and deleted in cleanup().
    TTestDrive* Drive = nullptr;
    std::unique_ptr<TFormKeyPress> Window;
    std::unique_ptr<TKeyboard> Keys;
};

// QTest runs this before each test and each data row, so every one starts with a fresh drive, the
// sample file and a newly opened window.
void TestFileCommands::init() {
    Drive = new TTestDrive;
    Drive->WritePedals(Sample);
    Window = Drive->OpenWindow();
    QVERIFY(Window);
    Keys = std::make_unique<TKeyboard>(Window.get());
}

// Taken down in the reverse order of init(): the keyboard refers to the window, and the window has
// its file on the drive.
void TestFileCommands::cleanup() {
    Keys.reset();
    Window.reset();
    delete Drive;
}

// Leaves one finished edit behind: jack 1 becomes Control+C, shown as {ctrl+c} and written as
// {-ctrl}{c}{+ctrl}. bMultipleKeys is pressed first so that the whole chord is taken, and bDone
// ends the editing.
void TestFileCommands::EditJack1ToControlC() {
    Button(Window, "bJack1")->click();
    Button(Window, "bMultipleKeys")->click();
    Keys->Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_C);
    Button(Window, "bDone")->click();
    QVERIFY(Button(Window, "bSave")->isEnabled());
}

void TestFileCommands::editAndSaveWritesExactBytes() {
    EditJack1ToControlC();
    QImage icon;
    TDialogAnswerer answerer;
    // The picture is copied out while the dialog is still open, because its label can no longer be
    // asked once the click on bSave has returned.
    answerer.Then([&icon](QWidget* dialog) {
        icon = dialog->findChild<QLabel*>(QStringLiteral("imgDialog"))->pixmap().toImage();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    Button(Window, "bSave")->click();
    // Only the jack 1 line differs from the sample. It changes from square to curly brackets
    // because its macro is now a chord.
    QCOMPARE(Drive->ReadPedals(), SampleWith({}, "{jack1}>{-ctrl}{c}{+ctrl}"));
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Save"));
    QCOMPARE(answerer.Seen[0].Message, SaveDone);
    QCOMPARE(answerer.Seen[0].Buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(icon, DialogIcon(3).toImage()); // the question icon, as the device's makers chose
    QCOMPARE(Label(Window, "lblFileName")->text(), Drive->PedalsPath());
    QVERIFY(!Button(Window, "bSave")->isEnabled());
    // Markers and memos are numbered from the left pedal: 1 to 3 are the pedals, 4 to 7 the jacks,
    // so 4 is jack 1.
    QVERIFY(!Marker(Window, 4)->isVisible());
    QVERIFY(Drive->Reports().isEmpty());
}

// Two changes are in play: jack 1 is finished, the left pedal is still being edited. The answer
// decides about the left pedal alone; with No, jack 1 is written all the same.
void TestFileCommands::saveWhileEditing_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("written");
    QTest::addRow("Yes applies the edit")
        << "Yes" << SampleWith("[lpedal]>[F7]", "{jack1}>{-ctrl}{c}{+ctrl}");
    QTest::addRow("No writes the earlier macro")
        << "No" << SampleWith({}, "{jack1}>{-ctrl}{c}{+ctrl}");
    QTest::addRow("Cancel writes nothing") << "Cancel" << Sample;
}

void TestFileCommands::saveWhileEditing() {
    QFETCH(QString, answer);
    QFETCH(QByteArray, written);
    EditJack1ToControlC();
    Button(Window, "bLeft")->click();
    // No bDone follows, so the save meets an edit in progress and has to ask about it.
    Keys->Tap(Qt::Key_F7);

    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(answer));
    // Yes and No both go on to a save, which ends with the "SAVE DONE" message; after Cancel no
    // second dialog comes.
    if (answer != QStringLiteral("Cancel"))
        answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Apply changes"));
    QCOMPARE(Drive->ReadPedals(), written);
    if (answer == QStringLiteral("Cancel")) {
        QVERIFY(Window->Session().Editing());
        // The key is already in the document's own list while the input is still being edited, so
        // Cancel must neither take it out nor end the editing.
        QCOMPARE(KeyListNotation(Window->Document().InputList(TPedalInput::lpedal)),
                 QStringLiteral("F7"));
        QVERIFY(Button(Window, "bSave")->isEnabled());
    } else {
        QVERIFY(!Window->Session().Editing());
        QVERIFY(!Button(Window, "bSave")->isEnabled());
    }
}

void TestFileCommands::saveAsNewFile() {
    EditJack1ToControlC();
    const QString other = Drive->Root + QStringLiteral("active/other.txt");
    TDialogAnswerer answerer;
    // Two dialogs in this order: the file dialog, then the message. That is why the message is
    // Seen[1] below.
    answerer.Then(TDialogAnswerer::ChooseFile(other))
        .Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSaveAs")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen[1].Message, SaveDone);
    QCOMPARE(ReadAll(other), SampleWith({}, "{jack1}>{-ctrl}{c}{+ctrl}"));
    // Saving elsewhere leaves the file that was opened as it was, although the window now works on
    // the new one.
    QCOMPARE(Drive->ReadPedals(), Sample);
    QCOMPARE(Label(Window, "lblFileName")->text(), other);
    QVERIFY(!Window->Document().IsNewFile());
    QVERIFY(!Button(Window, "bSave")->isEnabled());

    // Later saves go to the new place.
    Button(Window, "bLeft")->click();
    Keys->Tap(Qt::Key_F8);
    Button(Window, "bDone")->click();
    // The same answerer goes on; its earlier answers are used up, so this one meets the next
    // message.
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    // The second save carries both edits, jack 1 from before "Save as" and the left pedal from
    // after it.
    QCOMPARE(ReadAll(other), SampleWith("[lpedal]>[F8]", "{jack1}>{-ctrl}{c}{+ctrl}"));
    QCOMPARE(Drive->ReadPedals(), Sample);
}

// Save as with an input being edited, given up at the question about the edit:
// the next Save writes the pedal's own file, not the file chosen then.
void TestFileCommands::saveAsGivenUpKeepsTheTarget_data() {
    QTest::addColumn<QString>("answer");
    QTest::addRow("Cancel") << "Cancel";
    QTest::addRow("Escape") << "Escape";
}

void TestFileCommands::saveAsGivenUpKeepsTheTarget() {
    QFETCH(QString, answer);
    const QString other = Drive->Root + QStringLiteral("active/other.txt");
    Button(Window, "bLeft")->click();
    Keys->Tap(Qt::Key_F7);
    TDialogAnswerer answerer;
    // The file is chosen before the question about the edit comes up, so at that point a new
    // target is known but must not be taken over yet.
    answerer.Then(TDialogAnswerer::ChooseFile(other))
        .Then(answer == u"Escape" ? TDialogAnswerer::Key(Qt::Key_Escape)
                                  : TDialogAnswerer::Press(answer));
    Button(Window, "bSaveAs")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen.constLast().Message,
             QStringLiteral("Key modification in progress, apply changes?"));
    // Giving up leaves everything as before the click: the edit goes on, and path, label and
    // new-file state still belong to pedals.txt.
    QVERIFY(Window->Session().Editing());
    QCOMPARE(Window->Document().FullPath(), Drive->PedalsPath());
    QCOMPARE(Label(Window, "lblFileName")->text(), Drive->PedalsPath());
    QVERIFY(!Window->Document().IsNewFile());

    Button(Window, "bDone")->click();
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen.constLast().Message, SaveDone);
    QCOMPARE(Drive->ReadPedals(), SampleWith("[lpedal]>[F7]", {}));
    // Neither the abandoned "Save as" nor the later save may create the chosen file.
    QVERIFY(!QFileInfo::exists(other));
}

// Another program puts its own file in place while "SAVE DONE" is showing,
// and the user keeps this window's version: it stays modified, and Save
// writes it.
void TestFileCommands::keepMineWhileSaveDoneIsUp() {
    EditJack1ToControlC();
    const QByteArray theirs = "[lpedal]>[b]\n";
    TDialogAnswerer answerer;
    // Runs while the "SAVE DONE" message is open, and lets events be handled until the second
    // dialog has come and gone on top of it.
    answerer.Then([&](QWidget* saveDone) {
        const QString written = Drive->Root + QStringLiteral("active/theirs.tmp");
        WriteAll(written, theirs);
        // QFile::rename does not replace an existing file, so the old one has to go first. The new
        // content is complete before it gets the watched name.
        QVERIFY(QFile::remove(Drive->PedalsPath()));
        QVERIFY(QFile::rename(written, Drive->PedalsPath()));
        // "File changed" comes over it, and is answered No; OK is pressed
        // whatever came, so that a failure does not leave the message open.
        const bool asked = QTest::qWaitFor([&] { return answerer.Seen.size() == 2; });
        // The message can be pressed only once it is the active dialog again, which means the
        // question above it has closed.
        const bool back =
            QTest::qWaitFor([&] { return QApplication::activeModalWidget() == saveDone; });
        TDialogAnswerer::Press(QStringLiteral("OK"))(saveDone);
        QVERIFY(asked && back);
    });
    // Queued second, so it goes to the question that appears while the first answer is still
    // running.
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("No")));
    Button(Window, "bSave")->click();
    QCOMPARE(answerer.Seen.size(), 2);
    QCOMPARE(answerer.Seen[0].Message, SaveDone);
    QCOMPARE(answerer.Seen[1].Title, QStringLiteral("File changed"));
    // No writes nothing: the other program's file stays on disk, and the document counts as
    // modified although it was saved moments ago.
    QCOMPARE(Drive->ReadPedals(), theirs);
    QVERIFY(Window->Document().Modified());
    QVERIFY(Button(Window, "bSave")->isEnabled());

    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen.constLast().Message, SaveDone);
    // The left pedal is [escape] again and not their [b], so the save is built from this window's
    // text and takes nothing from the file put in place.
    QCOMPARE(Drive->ReadPedals(), SampleWith({}, "{jack1}>{-ctrl}{c}{+ctrl}"));
    QVERIFY(!Window->Document().Modified());
}

void TestFileCommands::saveAsProposesTheFileLastChosen_data() {
    QTest::addColumn<bool>("folderRemoved");
    QTest::addRow("its folder") << false;
    // Not wherever the dialog was last: the device's folder.
    QTest::addRow("its folder removed") << true;
}

void TestFileCommands::saveAsProposesTheFileLastChosen() {
    QFETCH(bool, folderRemoved);
    EditJack1ToControlC();
    QVERIFY(QDir(Drive->Root).mkpath(QStringLiteral("copies")));
    const QString kept = Drive->Root + QStringLiteral("copies/kept.txt");
    // Reads the name the dialog offers, so it must be called before a file is chosen in it.
    // value(0) gives an empty string if nothing is selected, and the comparison then fails
    // normally.
    const auto proposed = [](QWidget* dialog) {
        return qobject_cast<QFileDialog*>(dialog)->selectedFiles().value(0);
    };
    QString first;
    QString second;
    TDialogAnswerer answerer;
    answerer
        .Then([&](QWidget* dialog) {
            first = proposed(dialog);
            // The file is chosen outside the active folder, so that its own folder and the
            // device's folder give different proposals the second time.
            TDialogAnswerer::ChooseFile(kept)(dialog);
        })
        .Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSaveAs")->click();
    // Removed only after the first save, so the window's current file disappears together with its
    // folder.
    if (folderRemoved)
        QVERIFY(QDir(Drive->Root + QStringLiteral("copies")).removeRecursively());
    answerer.Then([&](QWidget* dialog) {
        second = proposed(dialog);
        TDialogAnswerer::Cancel()(dialog);
    });
    Button(Window, "bSaveAs")->click();
    QVERIFY(answerer.AllAnswered());
    // Before any choice the proposal is the open file. After it, the name kept.txt is offered in
    // either row, and only the folder depends on whether copies still exists.
    QCOMPARE(first, Drive->PedalsPath());
    // Its name, in its folder or the device's.
    QCOMPARE(second, folderRemoved ? Drive->Root + QStringLiteral("active/kept.txt") : kept);
    QCOMPARE(Drive->ReadPedals(), Sample);
}

void TestFileCommands::keysInTheSaveDialogAreNotCaptured() {
    Button(Window, "bLeft")->click();
    Keys->Tap(Qt::Key_F9);
    TDialogAnswerer answerer;
    // One key goes to the dialog and one straight to the window's box behind it. Neither may join
    // the macro, which has to stay F9 while the editing goes on.
    answerer.Then([this](QWidget* dialog) {
        QTest::keyClick(dialog, Qt::Key_Q);
        QTest::keyClick(Box(Window, "memoConfig"), Qt::Key_W);
        static_cast<QDialog*>(dialog)->reject();
    });
    Button(Window, "bSaveAs")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(KeyListNotation(Window->Document().InputList(TPedalInput::lpedal)),
             QStringLiteral("F9"));
    QVERIFY(Window->Session().Editing());
    QCOMPARE(Drive->ReadPedals(), Sample); // cancelling writes nothing
}

void TestFileCommands::newFileSavesThroughTheDialog() {
    // The window from init() has the sample loaded, so it is closed before the file is removed and
    // a second one is opened without a file.
    Window.reset();
    QVERIFY(QFile::remove(Drive->PedalsPath()));
    TDialogAnswerer answerer;
    // Queued before the window is opened, because the question about a new file comes up while
    // OpenWindow is still running.
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("Yes")));
    Window = Drive->OpenWindow();
    // The earlier keyboard was made for the window that is gone.
    Keys = std::make_unique<TKeyboard>(Window.get());
    QCOMPARE(Label(Window, "lblFileName")->text(), QStringLiteral("[New file]"));

    Button(Window, "bRight")->click();
    Keys->Tap(Qt::Key_Space);
    Button(Window, "bDone")->click();
    QString proposed;
    answerer
        .Then([&proposed, this](QWidget* dialog) {
            proposed = qobject_cast<QFileDialog*>(dialog)->selectedFiles().value(0);
            TDialogAnswerer::ChooseFile(Drive->PedalsPath())(dialog);
        })
        .Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    // A new file has no place yet, so Save asks for one as "Save as" does, and the message follows
    // after that.
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    QVERIFY2(proposed.endsWith(QStringLiteral("/pedals.txt")), qPrintable(proposed));
    // There is no earlier text to keep, so the file consists of one line for each of the seven
    // inputs, with the six unused ones left empty.
    QCOMPARE(Drive->ReadPedals(), QByteArray("[lpedal]>\n[mpedal]>\n[rpedal]>[space]\n[jack1]>\n"
                                             "[jack2]>\n[jack3]>\n[jack4]>\n"));
    QVERIFY(!Window->Document().IsNewFile());
    QCOMPARE(Label(Window, "lblFileName")->text(), Drive->PedalsPath());
}

// The file vanished after an edit (the drive was pulled); agreeing to a new
// file keeps the edit to be saved into it.
void TestFileCommands::newFileAfterTheFileVanishedKeepsTheEdits() {
    EditJack1ToControlC();
    QVERIFY(QFile::remove(Drive->PedalsPath()));
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("Yes")));
    // The click on an input is where the missing file is noticed. The question is answered first,
    // and the editing of the left pedal then starts all the same.
    Button(Window, "bLeft")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("File"));
    QCOMPARE(answerer.Seen[0].Message,
             QStringLiteral("Cannot open pedals.txt configuration file.\nCreate a new file?"));
    QVERIFY(Window->Session().Editing());
    // Ends the edit just begun. Undo is disabled while an input is edited, so it could not be
    // checked before this.
    Button(Window, "bCancel")->click();
    QVERIFY(Window->Document().IsNewFile());
    QCOMPARE(Label(Window, "lblFileName")->text(), QStringLiteral("[New file]"));
    QVERIFY(Window->Document().Modified());
    QVERIFY(Button(Window, "bSave")->isEnabled());
    QVERIFY(Marker(Window, 4)->isVisible());
    QCOMPARE(Memo(Window, 4)->toPlainText(), QStringLiteral("{ctrl+c}"));
    QVERIFY(Action(Window, "actUndo")->isEnabled());
    QCOMPARE(Action(Window, "actUndo")->text(), QStringLiteral("Undo Jack 1"));

    answerer.Then(TDialogAnswerer::ChooseFile(Drive->PedalsPath()))
        .Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QVERIFY(answerer.AllAnswered());
    // Counted from the start of the test: 0 is the question about a new file, 1 the file dialog, 2
    // this message.
    QCOMPARE(answerer.Seen[2].Message, SaveDone);
    // The comment and the middle pedal's line are back although the file was deleted, so the text
    // read at the start outlives both the file and the change to a new one.
    QCOMPARE(Drive->ReadPedals(), SampleWith({}, "{jack1}>{-ctrl}{c}{+ctrl}"));
    QVERIFY(!Window->Document().IsNewFile());
    QVERIFY(!Button(Window, "bSave")->isEnabled());
    QVERIFY(Window->close()); // nothing left to ask about
}

void TestFileCommands::openAnotherFile_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("answer");
    QTest::addRow("no changes: the dialog at once") << false << "";
    QTest::addRow("changes declined") << true << "No";
    QTest::addRow("changes saved first") << true << "Yes";
}

void TestFileCommands::openAnotherFile() {
    QFETCH(bool, changed);
    QFETCH(QString, answer);
    const QString other = Drive->Root + QStringLiteral("active/other.txt");
    // Holds a line for jack 3 only, so the checks below can tell this file's macros from those of
    // the sample.
    WriteAll(other, "{jack3}>{a}{b}\n");
    if (changed)
        EditJack1ToControlC();

    TDialogAnswerer answerer;
    if (changed)
        answerer.Then(TDialogAnswerer::Press(answer));
    if (answer == QStringLiteral("Yes"))
        answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    // The file dialog comes last. With "Yes" the full order is question, "SAVE DONE", file dialog;
    // without changes it is the only one.
    answerer.Then(TDialogAnswerer::ChooseFile(other));
    Button(Window, "bOpenFile")->click();
    QVERIFY(answerer.AllAnswered());
    if (changed) {
        QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Save"));
        QCOMPARE(answerer.Seen[0].Message,
                 QStringLiteral("Do you want to save changes to the pedal configuration file?"));
    }
    QCOMPARE(Drive->ReadPedals(), answer == QStringLiteral("Yes")
                                      ? SampleWith({}, "{jack1}>{-ctrl}{c}{+ctrl}")
                                      : Sample);
    QCOMPARE(Label(Window, "lblFileName")->text(), other);
    QCOMPARE(Memo(Window, 6)->toPlainText(), QStringLiteral("ab"));
    // The left pedal has no line in the new file, so its box is empty; the [escape] of the sample
    // must not linger.
    QCOMPARE(Memo(Window, 1)->toPlainText(), QString());
    QVERIFY(!Button(Window, "bSave")->isEnabled());
    QVERIFY(!Marker(Window, 4)->isVisible());
}

void TestFileCommands::declineThenCancelOpenKeepsTheMacros() {
    EditJack1ToControlC();
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("No"))).Then(TDialogAnswerer::Cancel());
    Button(Window, "bOpenFile")->click();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(Memo(Window, 4)->toPlainText(), QStringLiteral("{ctrl+c}"));
    // The No counts as soon as it is given: the changes are no longer regarded as unsaved, even
    // though no other file was opened. The macros themselves stay in the window.
    QVERIFY(!Button(Window, "bSave")->isEnabled());
    QVERIFY(!Marker(Window, 4)->isVisible());

    // "Save as" still writes them.
    const QString other = Drive->Root + QStringLiteral("active/kept.txt");
    answerer.Then(TDialogAnswerer::ChooseFile(other))
        .Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSaveAs")->click();
    QCOMPARE(ReadAll(other), SampleWith({}, "{jack1}>{-ctrl}{c}{+ctrl}"));
}

void TestFileCommands::openAnotherFileNotNow_data() {
    QTest::addColumn<QString>("answer");
    QTest::addRow("Cancel") << "Cancel";
    QTest::addRow("Escape") << "Escape";
    QTest::addRow("question closed") << "close";
}

// Not now: no file is asked for, and the edits stay to be saved.
void TestFileCommands::openAnotherFileNotNow() {
    QFETCH(QString, answer);
    EditJack1ToControlC();
    TDialogAnswerer answerer;
    // Three ways to put the question off. All must act like Cancel and none like No, which would
    // give up the marks and the Save button.
    answerer.Then(answer == QStringLiteral("Escape")  ? TDialogAnswerer::Key(Qt::Key_Escape)
                  : answer == QStringLiteral("close") ? TDialogAnswerer::Close()
                                                      : TDialogAnswerer::Press(answer));
    Button(Window, "bOpenFile")->click();
    QVERIFY(answerer.AllAnswered());
    // Just the question was seen, so no file dialog followed it.
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Save"));
    QVERIFY(Window->Document().Modified());
    QVERIFY(Button(Window, "bSave")->isEnabled());
    QVERIFY(Marker(Window, 4)->isVisible());
    QCOMPARE(Memo(Window, 4)->toPlainText(), QStringLiteral("{ctrl+c}"));
    QCOMPARE(Label(Window, "lblFileName")->text(), Drive->PedalsPath());
    QCOMPARE(Drive->ReadPedals(), Sample);
}

void TestFileCommands::saveFailureKeepsTheOldFile() {
    // Large enough that the new file cannot be written under the limit below.
    const QByteArray large = Sample + "# " + QByteArray(64 * 1024, 'n') + '\n';
    Drive->WritePedals(large);
    TDialogAnswerer answerer;
    // The window still holds the small sample from init(). Only after this load does a save have
    // to write the large text.
    QVERIFY(Window->LoadConfiguration(Drive->PedalsPath()));
    EditJack1ToControlC();

    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    {
        // The braces confine the limit to the click, so that the checks after it work under normal
        // conditions.
        TFileSizeLimit limit(16 * 1024);
        Button(Window, "bSave")->click();
    }
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(Drive->ReadPedals(), large);
    QCOMPARE(Drive->ErrorBoxes.size(), 1);
    // Only the start is compared; the reason after the comma is left open.
    QVERIFY(Drive->ErrorBoxes[0].startsWith(QStringLiteral("Error saving file: ") +
                                            Drive->PedalsPath() + QStringLiteral(", ")));
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Save"));
    QCOMPARE(answerer.Seen[0].Message,
             QStringLiteral("Error saving configuration file: ") + Drive->ErrorBoxes[0]);
    QCOMPARE(answerer.Seen[0].Icon, DialogIcon(1).toImage());
    QCOMPARE(Drive->Reports().size(), 1);
    // The failed save changes nothing in the window, so the user can try again or save elsewhere.
    QVERIFY(Button(Window, "bSave")->isEnabled());
    QVERIFY(Window->Document().Modified());
    QVERIFY(Marker(Window, 4)->isVisible());
    // The unfinished new file must not stay behind next to the old one.
    QCOMPARE(QDir(Drive->Root + QStringLiteral("active")).entryList(QDir::Files),
             (QStringList{QStringLiteral("pedals.txt")}));
}

void TestFileCommands::saveOnAVanishedFile() {
    EditJack1ToControlC();
    QVERIFY(QFile::remove(Drive->PedalsPath())); // the drive was pulled, say
    TDialogAnswerer answerer;
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    // Save is the first action after the file vanished. It does not create the file again but
    // reports the path, and the changes stay unsaved.
    Button(Window, "bSave")->click();
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Error"));
    QCOMPARE(answerer.Seen[0].Icon, DialogIcon(1).toImage());
    QCOMPARE(answerer.Seen[0].Message, QStringLiteral("File is not valid: ") + Drive->PedalsPath());
    QVERIFY(Button(Window, "bSave")->isEnabled());
    QVERIFY(!QFileInfo::exists(Drive->PedalsPath()));
}

// "answer" is empty where no question is expected, "failing" puts a folder in the file's place
// before closing, and "closes" is the result expected from close().
void TestFileCommands::close_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("closes");
    QTest::addRow("nothing to save") << false << "" << false << true;
    QTest::addRow("Yes saves and closes") << true << "Yes" << false << true;
    QTest::addRow("No closes without saving") << true << "No" << false << true;
    QTest::addRow("Yes with a failed save stays open") << true << "Yes" << true << false;
    QTest::addRow("Cancel stays open") << true << "Cancel" << false << false;
    QTest::addRow("Escape stays open") << true << "Escape" << false << false;
    QTest::addRow("question closed stays open") << true << "close" << false << false;
}

void TestFileCommands::close() {
    QFETCH(bool, changed);
    QFETCH(QString, answer);
    QFETCH(bool, failing);
    QFETCH(bool, closes);
    if (changed)
        EditJack1ToControlC();
    // The folder is first made under another name, so that the path stands empty only between the
    // removal and the rename.
    if (failing)
        QVERIFY(QDir().mkpath(Drive->Root + QStringLiteral("active/pedals.txt.blocker")));
    if (failing) // a folder in the file's place: the new file cannot replace it
        QVERIFY(QFile::remove(Drive->PedalsPath()) &&
                QDir().rename(Drive->Root + QStringLiteral("active/pedals.txt.blocker"),
                              Drive->PedalsPath()));

    TDialogAnswerer answerer;
    if (changed) {
        answerer.Then(answer == QStringLiteral("Escape")  ? TDialogAnswerer::Key(Qt::Key_Escape)
                      : answer == QStringLiteral("close") ? TDialogAnswerer::Close()
                                                          : TDialogAnswerer::Press(answer));
        // Yes leads to a second dialog either way, "SAVE DONE" or the error message, and OK
        // dismisses both.
        if (answer == QStringLiteral("Yes"))
            answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    }
    // close() returns false when the window refuses to close, and the visibility checked below has
    // to agree with that.
    QCOMPARE(Window->close(), closes);
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(Window->isVisible(), !closes);
    // Left out for the failing row, where the path is a folder and has no bytes to read.
    if (changed && !failing)
        QCOMPARE(Drive->ReadPedals(), answer == QStringLiteral("Yes")
                                          ? SampleWith({}, "{jack1}>{-ctrl}{c}{+ctrl}")
                                          : Sample);
    if (!closes) {
        // The changes are still there to be saved elsewhere.
        QVERIFY(Window->Document().Modified());
        QVERIFY(Button(Window, "bSave")->isEnabled());
        QCOMPARE(Memo(Window, 4)->toPlainText(), QStringLiteral("{ctrl+c}"));
        // The question and the error message share this title, so for the failing row the text
        // below tells them apart.
        QCOMPARE(answerer.Seen.last().Title, QStringLiteral("Save"));
        if (failing)
            QVERIFY(answerer.Seen.last().Message.startsWith(
                QStringLiteral("Error saving configuration file: ")));
        else
            QCOMPARE(Drive->ReadPedals(), Sample);
    }
}

void TestFileCommands::editedInputWithoutALineIsAppended() {
    const QByteArray withoutJacks = "# my pedals\n[lpedal]>[escape]\n";
    Drive->WritePedals(withoutJacks);
    // The new window is opened before the assignment destroys the one from init(), so both exist
    // for a moment. The keyboard is then made anew for the new one.
    Window = Drive->OpenWindow();
    QVERIFY(Window);
    Keys = std::make_unique<TKeyboard>(Window.get());
    Button(Window, "bJack4")->click();
    Keys->Tap(Qt::Key_F5);
    Button(Window, "bDone")->click();
    TDialogAnswerer answerer;
    answerer.Then([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    Button(Window, "bSave")->click();
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Message, SaveDone);
    // Jack 4 is written; the inputs nobody touched stay without a line.
    QCOMPARE(Drive->ReadPedals(), withoutJacks + "[jack4]>[F5]\n");
}

// While a file is read the window has the busy cursor and its name says
// so, on the screen already; afterwards the cursor is the usual one again.
void TestFileCommands::busyWhileReading() {
    std::optional<Qt::CursorShape> cursor;
    QString name;
    connect(&Window->Editor().Files(), &TFileCommands::Reading, Window.get(), [&](bool reading) {
        if (!reading)
            return;
        cursor =
            Window->testAttribute(Qt::WA_SetCursor) ? Window->cursor().shape() : Qt::ArrowCursor;
        name = Window->findChild<QLabel*>(QStringLiteral("lblFileName"))->text();
    });
    QVERIFY(Window->LoadConfiguration(Drive->PedalsPath()));
    QCOMPARE(cursor, Qt::WaitCursor);
    QVERIFY2(name.endsWith(QStringLiteral("(reading\u2026)")), qPrintable(name));
    QCOMPARE(Window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(Window->findChild<QLabel*>(QStringLiteral("lblFileName"))->toolTip(),
             QFileInfo(Drive->PedalsPath()).absoluteFilePath());
}

void TestFileCommands::fileThatFailedToLoadIsNotOverwritten() {
    // Larger than any configuration: refused, and must not be written over by
    // what the window holds.
    const QString other = Drive->Root + QStringLiteral("active/other.txt");
    {
        // resize() sets the length without writing any content, here one byte above
        // MaxConfigurationBytes. The inner block closes the file before the window tries to load
        // it.
        QFile huge(other);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(MaxConfigurationBytes + 1));
    }
    TDialogAnswerer answerer;
    // Return accepts the message. It is queued first, because the refusal is shown before
    // LoadConfiguration returns false.
    answerer.Then([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); }); // Load file
    QVERIFY(!Window->LoadConfiguration(other));
    QCOMPARE(answerer.Seen.size(), 1);
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Load file"));

    EditJack1ToControlC();
    // Save asks where, as for a new file; cancelling it writes nothing.
    answerer.Then([](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("pedalSaveDialog"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Button(Window, "bSave")->click();
    QCOMPARE(answerer.Seen.size(), 2);
    // An unchanged size shows that the refused file was not replaced; the pedal's own file is
    // untouched as well.
    QCOMPARE(QFileInfo(other).size(), MaxConfigurationBytes + 1);
    QCOMPARE(Drive->ReadPedals(), Sample);
    QVERIFY(Button(Window, "bSave")->isEnabled());
}

// Undo and Redo are seen: buttons that name the input they change and tell
// their keys, in the tab order, pressed by keyboard.
void TestFileCommands::undoAndRedoButtons() {
    QPushButton* undo = Button(Window, "bUndo");
    QPushButton* redo = Button(Window, "bRedo");
    QVERIFY(undo->isVisible() && redo->isVisible());
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());
    EditJack1ToControlC();
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Undo Jack 1"));
    QCOMPARE(undo->accessibleDescription(),
             QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText));
    QCOMPARE(undo->toolTip(),
             QStringLiteral("Undo Jack 1 (") + undo->accessibleDescription() + u')');
    Button(Window, "bHelp")->setFocus();
    Keys->Tap(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), undo);
    Keys->Tap(Qt::Key_Space);
    QCOMPARE(Memo(Window, 4)->toPlainText(), QString());
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("Redo Jack 1"));
    redo->setFocus();
    Keys->Tap(Qt::Key_Return);
    QCOMPARE(Memo(Window, 4)->toPlainText(), QStringLiteral("{ctrl+c}"));
    QVERIFY(!redo->isEnabled());
}

// Two finished edits, jack 1 and then the left pedal, are taken back and partly restored with the
// keyboard. After that come the limits: an edit in progress, the context menu and the opening of
// another file.
void TestFileCommands::undoAndRedoEdits() {
    EditJack1ToControlC();
    Button(Window, "bLeft")->click();
    Keys->Tap(Qt::Key_F7);
    Button(Window, "bDone")->click();
    QAction* undo = Action(Window, "actUndo");
    QAction* redo = Action(Window, "actRedo");
    // The text names the input of the step that comes next, here the latest edit.
    QCOMPARE(undo->text(), QStringLiteral("Undo Left pedal"));
    QVERIFY(!redo->isEnabled());

    // Gathers boxes, markers and the Save button in one list, so that a failed comparison shows
    // which of them went out of step. An empty string means the box is empty, or the marker or
    // button is off.
    const auto state = [this] {
        return QStringList{Memo(Window, 1)->toPlainText(), Memo(Window, 4)->toPlainText(),
                           Marker(Window, 1)->isVisible() ? "left marked" : "",
                           Marker(Window, 4)->isVisible() ? "jack 1 marked" : "",
                           Button(Window, "bSave")->isEnabled() ? "save" : ""};
    };
    QCOMPARE(state(), (QStringList{"[F7]", "{ctrl+c}", "left marked", "jack 1 marked", "save"}));
    Keys->Tap(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(state(), (QStringList{"[escape]", "{ctrl+c}", "", "jack 1 marked", "save"}));
    QCOMPARE(redo->text(), QStringLiteral("Redo Left pedal"));
    Keys->Tap(Qt::Key_Z, Qt::ControlModifier);
    // Back to the file as loaded: nothing to save.
    QCOMPARE(state(), (QStringList{"[escape]", "", "", "", ""}));
    QVERIFY(!undo->isEnabled());
    // Steps come back in the order they were made, so jack 1 returns first and the left pedal
    // stays at [escape].
    Keys->Tap(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(state(), (QStringList{"[escape]", "{ctrl+c}", "", "jack 1 marked", "save"}));

    // While an input is edited, Control+Z is a key of the macro.
    Button(Window, "bJack2")->click();
    Button(Window, "bMultipleKeys")->click();
    // With the action disabled its shortcut does not take the keys, and Control+Z reaches the
    // macro.
    QVERIFY(!undo->isEnabled());
    Keys->Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Z);
    QCOMPARE(Box(Window, "memoConfig")->toPlainText(), QStringLiteral("{ctrl+z}"));
    // Jack 1 keeps its macro, so the chord was not carried out as an undo as well.
    QCOMPARE(Memo(Window, 4)->toPlainText(), QStringLiteral("{ctrl+c}"));
    Button(Window, "bDone")->click();
    QCOMPARE(undo->text(), QStringLiteral("Undo Jack 2"));

    // Without the keyboard: the window's context menu names the inputs.
    QStringList entries;
    // Set up before the menu is requested: the callback runs while the menu is open, reads its
    // entries and closes it, so that sendEvent can return and the list is filled for the
    // comparison.
    QTimer::singleShot(0, [&entries] {
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        for (QAction* action : popup->actions())
            entries.append(action->text() + (action->isEnabled() ? "" : " (disabled)"));
        popup->close();
    });
    QWidget* panel = Window->findChild<QWidget*>(QStringLiteral("pnlLeft"));
    // The event takes the same point twice, once relative to the panel and once on the screen.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(300, 110),
                              panel->mapToGlobal(QPoint(300, 110)));
    QApplication::sendEvent(panel, &request);
    QCOMPARE(entries, (QStringList{"Undo Jack 2", "Redo (disabled)"}));

    // Another file: nothing left to undo.
    const QString other = Drive->Root + QStringLiteral("active/other.txt");
    WriteAll(other, "{jack3}>{a}{b}\n");
    TDialogAnswerer answerer;
    // Jack 1 and jack 2 are still unsaved, so the question comes before the file dialog and has to
    // be declined.
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("No")))
        .Then(TDialogAnswerer::ChooseFile(other));
    Button(Window, "bOpenFile")->click();
    QVERIFY(answerer.AllAnswered());
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
}

void TestFileCommands::editInPlace_data() {
    QTest::addColumn<QString>("how"); // how the edit begins
    QTest::addColumn<QString>("end"); // and ends
    QTest::addColumn<QByteArray>("saved");
    const QByteArray was = "{jack2}>{vol+}{vol+}{d500}{mute}";
    QTest::addRow("Edit, Done") << "click"
                                << "done" << QByteArray("{jack2}>{vol+}{vol+}{b}{d500}{mute}");
    QTest::addRow("F2, Done") << "F2"
                              << "done" << QByteArray("{jack2}>{vol+}{vol+}{b}{d500}{mute}");
    QTest::addRow("its menu, Done") << "menu"
                                    << "done" << QByteArray("{jack2}>{vol+}{vol+}{b}{d500}{mute}");
    QTest::addRow("Done, then undo") << "click"
                                     << "undo" << was;
    QTest::addRow("Cancel") << "click"
                            << "cancel" << was;
}

// A recorded macro changed where it needs it: two actions left of its end, a
// key typed there goes between them.
void TestFileCommands::editInPlace() {
    QFETCH(QString, how);
    QFETCH(QString, end);
    QFETCH(QByteArray, saved);
    const QByteArray file =
        QByteArray(Sample).replace("[jack2]>", "{jack2}>{vol+}{vol+}{d500}{mute}");
    Window.reset();
    Drive->WritePedals(file);
    Window = Drive->OpenWindow();
    Keys = std::make_unique<TKeyboard>(Window.get());
    if (how == QStringLiteral("F2")) {
        Configure(Window, 5)->setFocus();
        Keys->Tap(Qt::Key_F2);
    } else if (how == QStringLiteral("menu")) {
        // The menu of the input's buttons (a right click, the Menu key).
        QPushButton* edit = Button(Window, "bJack2Edit");
        QCOMPARE(edit->contextMenuPolicy(), Qt::ActionsContextMenu);
        QStringList entries;
        for (QAction* action : edit->actions())
            entries.append(action->text());
        QCOMPARE(entries, (QStringList{"Configure Jack 2", "Edit Jack 2"}));
        edit->actions().constLast()->trigger();
    } else {
        Button(Window, "bJack2Edit")->click();
    }
    QVERIFY(Window->Session().Editing());
    QCOMPARE(Window->Session().Input(), TPedalInput::jack2);
    QVERIFY(Button(Window, "bMultipleKeys")->isChecked());
    QVERIFY(Configure(Window, 5)->isChecked());
    TMacroBox* box = Box(Window, "memoConfig");
    QCOMPARE(box->toPlainText(), QStringLiteral("{vol+}{vol+}{d500}{mute}"));
    // The point's bar as the screen shows it, and where it belongs: just left
    // of the display text's offset, in the one paragraph the box holds.
    const auto bars = [box] {
        QCoreApplication::processEvents();
        return PointBars(*box, OnScreen(*box));
    };
    const auto barAt = [box](int offset) {
        QTextCursor at(box->document());
        at.setPosition(offset);
        return QList<QPoint>{box->cursorRect(at).topLeft() - QPoint(1, 0)};
    };
    QCOMPARE(bars(), barAt(24));

    const auto chord = [this](Qt::Key key) {
        constexpr Qt::KeyboardModifiers all =
            Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        Keys->Down(Qt::Key_Control, Qt::ControlModifier);
        Keys->Down(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
        Keys->Down(Qt::Key_Shift, all);
        Keys->Tap(key, all);
        Keys->Up(Qt::Key_Shift, all);
        Keys->Up(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
        Keys->Up(Qt::Key_Control, Qt::ControlModifier);
    };
    chord(Qt::Key_Left);
    chord(Qt::Key_Left);
    QCOMPARE(Window->Session().Point(), 2);
    QCOMPARE(bars(), barAt(12));
    QVERIFY(barAt(12)[0].x() < barAt(24)[0].x());
    Keys->Tap(Qt::Key_B);
    QCOMPARE(box->toPlainText(), QStringLiteral("{vol+}{vol+}b{d500}{mute}"));
    QCOMPARE(Window->Session().Point(), 3);
    QCOMPARE(bars(), barAt(13));

    if (end == QStringLiteral("cancel")) {
        Button(Window, "bCancel")->click();
        QVERIFY(!Marker(Window, 5)->isVisible());
        QVERIFY(!Button(Window, "bSave")->isEnabled());
    } else {
        Button(Window, "bDone")->click();
        QVERIFY(Marker(Window, 5)->isVisible());
        QCOMPARE(QApplication::focusWidget(), Button(Window, "bJack2Edit"));
    }
    QCOMPARE(bars(), QList<QPoint>());
    if (end == QStringLiteral("undo")) {
        Keys->Tap(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!Marker(Window, 5)->isVisible());
    }
    QCOMPARE(Memo(Window, 5)->toPlainText(), end == QStringLiteral("done")
                                                 ? QStringLiteral("{vol+}{vol+}b{d500}{mute}")
                                                 : QStringLiteral("{vol+}{vol+}{d500}{mute}"));
    // Saved with a change elsewhere: jack 2 as the edit left it, or as it was.
    EditJack1ToControlC();
    TDialogAnswerer answerer;
    answerer.Then([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    Button(Window, "bSave")->click();
    QCOMPARE(Drive->ReadPedals(), QByteArray(file)
                                      .replace("{jack2}>{vol+}{vol+}{d500}{mute}", saved)
                                      .replace("[jack1]>", "{jack1}>{-ctrl}{c}{+ctrl}"));
}

void TestFileCommands::findingsShownAfterLoading() {
    const QByteArray typos = "# three typos\n[lpedal]>[escpe]\n{mpedal}>{-win}{c}{+win}\n"
                             "{jack1}>{ctlr}{c}\n[jack2]>[a][b]\n";
    Drive->WritePedals(typos);
    TDialogAnswerer answerer;
    QImage icon;
    answerer.Then([&icon](QWidget* dialog) {
        icon = dialog->findChild<QLabel*>(QStringLiteral("imgDialog"))->pixmap().toImage();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    Window = Drive->OpenWindow();
    Keys = std::make_unique<TKeyboard>(Window.get());
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Check"));
    QVERIFY(answerer.Seen[0].Message.startsWith(QStringLiteral("3 lines of this file")));
    QCOMPARE(answerer.Seen[0].Buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(icon, DialogIcon(2).toImage()); // information

    const auto checks = [this] {
        QString shown;
        for (const char* name :
             {"lblLeftCheck", "lblMiddleCheck", "lblJack1Check", "lblJack2Check"})
            shown += Label(Window, name)->isVisible() ? u'!' : u'.';
        return shown;
    };
    QCOMPARE(checks(), QStringLiteral("!.!!"));
    QLabel* left = Label(Window, "lblLeftCheck");
    QCOMPARE(left->text(), QStringLiteral("Check"));
    QVERIFY2(left->toolTip().contains(QStringLiteral("no key is called \"escpe\"")),
             qPrintable(left->toolTip()));
    // Heard in words: no brackets read out.
    QCOMPARE(
        left->accessibleDescription(),
        QStringLiteral("Line 2: \u201Cescpe\u201D \u2014 no key is called \"escpe\"; saving drops "
                       "it; saving writes left pedal tag>"));
    QVERIFY(Label(Window, "lblJack1Check")->toolTip().startsWith(QStringLiteral("Line 4: {ctlr}")));

    // Re-programmed, an input's marker goes; saved, all go.
    Button(Window, "bJack1")->click();
    Keys->Tap(Qt::Key_F2);
    Button(Window, "bDone")->click();
    QCOMPARE(checks(), QStringLiteral("!..!"));
    answerer.Then(TDialogAnswerer::Press(QStringLiteral("OK")));
    Button(Window, "bSave")->click();
    QCOMPARE(checks(), QStringLiteral("...."));
    QCOMPARE(Drive->ReadPedals(), QByteArray("# three typos\n[lpedal]>\n{mpedal}>{-win}{c}{+win}\n"
                                             "[jack1]>[F2]\n[jack2]>[a]\n"));
}

// Real windows and dialogs are shown here, so the full application object is needed.
QTEST_MAIN(TestFileCommands)
#include "tst_file_commands.moc"
