#include "config/u_file_watch.h"
#include "config/u_log_files.h"
#include "keys/u_key_codes.h"
#include "keys/u_special_actions.h"
#include "session/u_editor.h"
#include "session/u_narration.h"

#include "file_contents.h"
#include "scripted_questions.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// What the person is told of each event of the model, and that each event
// is told once.

using namespace Qt::StringLiterals;

namespace {

constexpr int Never = 3600 * 1000;

} // namespace

class TestNarration : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void editSaysEachStepOnce();
    void errorBoxWords_data();
    void errorBoxWords();
    void editInPlaceSaysWhereKeysGo();
    void endOfAnEdit_data();
    void endOfAnEdit();
    void undoAndRedoSayWhatCameBack();
    void changesOutsideAreSaid();
    void dialogsSayTheirOwn();
    void unsendableIsShownAndSaid();
    void singleActionTellsWhatItLeftOut_data();
    void singleActionTellsWhatItLeftOut();
    void delayIsSaidAsOne_data();
    void delayIsSaidAsOne();
    void readBack();
    void menuRowsSayTheirGroup();
    void saveWithNothingToSaveSaysSo();
    void openSaysTheFileName();
    void layoutSaidWhenChosen();
    void descriptionsFollowTheState();

private:
    // What was said since the last call.
    QStringList Heard();

    QTemporaryDir* Dir = nullptr;
    TScriptedQuestions* Questions = nullptr;
    TEditor* Editor = nullptr;
    TNarration* Narration = nullptr;
    QSignalSpy* Said = nullptr;
    QSignalSpy* Status = nullptr;
};

void TestNarration::init() {
    Dir = new QTemporaryDir;
    QVERIFY(QDir(Dir->path()).mkpath(QStringLiteral("active")));
    InitLocations(Dir->filePath(QStringLiteral("Quillex.app/Contents/MacOS/quillex")), {});
    SetErrorBoxHandler([](const QString&) {});
    WriteAll(Locations().PedalsFilePath, "[lpedal]>[escape]\n{mpedal}>{a}{b}\n");
    Questions = new TScriptedQuestions;
    Editor = new TEditor(*Questions);
    Editor->Document().findChild<TFileWatch*>()->SetWaits(Never, Never);
    QVERIFY(Editor->Files().Load(Locations().PedalsFilePath));
    Narration = new TNarration(*Editor);
    Said = new QSignalSpy(Narration, &TNarration::Said);
    Status = new QSignalSpy(Narration, &TNarration::Status);
}

void TestNarration::cleanup() {
    QVERIFY2(Questions->AllAsked(), qPrintable(Questions->Asked.join(u'|')));
    delete Status;
    delete Said;
    delete Narration;
    delete Editor;
    delete Questions;
    SetErrorBoxHandler({});
    delete Dir;
}

QStringList TestNarration::Heard() {
    QStringList heard;
    for (const QList<QVariant>& said : std::as_const(*Said))
        heard.append(said.at(0).toString());
    Said->clear();
    return heard;
}

void TestNarration::editSaysEachStepOnce() {
    TEditSession& session = Editor->Session();
    session.Begin(TPedalInput::jack1);
    QCOMPARE(EditingBoxName(*Editor), QStringLiteral("Programming the jack 1"));
    QCOMPARE(EditingBoxDescription(*Editor),
             QStringLiteral("single action mode. Done: Ctrl+Alt+Shift+D. Cancel: "
                            "Ctrl+Alt+Shift+C. Read back: Ctrl+Alt+Shift+R"));
    QCOMPARE(Heard(), QStringList()); // the name and description say it
    session.SetMode(TActionMode::Macro);
    session.KeyDown('A');
    session.KeyUp('A');
    session.KeyDown(KeyCode::F1 + 4);
    QCOMPARE(Heard(), (QStringList{"macro mode, several actions", "a", "F5 key"}));
    // Heard once, as the edit began: not again at each visit.
    QCOMPARE(EditingBoxDescription(*Editor), QString());
    session.SetMode(TActionMode::Macro); // the mode it is in: nothing
    session.Backspace();
    QCOMPARE(Heard(), QStringList{"removed F5 key"});
    session.Clear();
    QCOMPARE(Heard(), QStringList{"cleared"});
    session.KeyDown('B');
    session.SetMode(TActionMode::Single);
    QCOMPARE(Heard(), (QStringList{"b", "removed b", "single action mode"}));
    for (TPedalInput input : PedalInputs) {
        session.Begin(input);
        QVERIFY(EditingBoxName(*Editor).size() <= 40);
    }
    session.End();
    QCOMPARE(EditingBoxName(*Editor), QStringLiteral("The input being programmed"));
    QCOMPARE(EditingBoxDescription(*Editor), QString());
}

void TestNarration::errorBoxWords_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("words");
    QTest::addRow("save") << "Error saving file: /media/TD3/active/pedals.txt, No space left"
                          << "Error saving file";
    QTest::addRow("load") << "Error loading file: C:/pedals.txt, Access denied"
                          << "Error loading file";
    QTest::addRow("no colon") << "Something failed"
                              << "Something failed";
}

// The error box's first words only: the dialog after it tells the rest.
void TestNarration::errorBoxWords() {
    QFETCH(QString, message);
    QFETCH(QString, words);
    QCOMPARE(ErrorBoxWords(message), words);
}

// The list kept is in the box; where keys go is said, and a key put in or
// taken out in the middle is said alone.
void TestNarration::editInPlaceSaysWhereKeysGo() {
    TEditSession& session = Editor->Session();
    TEditDisplay& display = Editor->Edited();
    session.Begin(TPedalInput::mpedal, TEditStart::Keep);
    QCOMPARE(EditingBoxName(*Editor), QStringLiteral("Editing the middle pedal"));
    QCOMPARE(EditingBoxDescription(*Editor),
             QStringLiteral("macro mode, several actions. Insertion point: "
                            "Ctrl+Alt+Shift+Left, Right, Home, End. Done: Ctrl+Alt+Shift+D. "
                            "Cancel: Ctrl+Alt+Shift+C. Read back: Ctrl+Alt+Shift+R"));
    QCOMPARE(Heard(), QStringList{"after b, at the end"});
    display.MovePoint(TPointMove::Left);
    QCOMPARE(Heard(), QStringList{"after a, before b"});
    QVERIFY(!EditingBoxDescription(*Editor).isEmpty()); // a point moved changes nothing
    session.KeyDown('C');
    session.KeyUp('C');
    QCOMPARE(Heard(), QStringList{"c"});
    // Said as the edit began, not again each time a reader comes back.
    QCOMPARE(EditingBoxDescription(*Editor), QString());
    session.Backspace();
    QCOMPARE(Heard(), QStringList{"removed c"});
    display.MovePoint(TPointMove::Start);
    display.MovePoint(TPointMove::Start); // there already: nothing
    session.Backspace();                  // nothing before it
    QCOMPARE(Heard(), QStringList{"at the start, before a"});
    session.Cancel();
    QCOMPARE(Heard(), QStringList());
    // Configure starts empty, and says nothing of a point.
    session.Begin(TPedalInput::mpedal);
    QCOMPARE(Heard(), QStringList());
}

// The keyboard goes on to the input's Configure button, whose description
// a reader says: what the input does now, and whether it was changed.
// Nothing more is said, nor stays behind.
void TestNarration::endOfAnEdit_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("described");
    QTest::addRow("Done with a change") << "done"
                                        << "F7 key; modified";
    QTest::addRow("Done with none") << "same"
                                    << "Escape key";
    QTest::addRow("Cancel") << "cancel"
                            << "Escape key";
    QTest::addRow("stopped") << "stop"
                             << "F7 key";
}

void TestNarration::endOfAnEdit() {
    QFETCH(QString, how);
    QFETCH(QString, described);
    TEditSession& session = Editor->Session();
    session.Begin(TPedalInput::lpedal);
    session.KeyDown(how == u"same" ? KeyCode::Escape : KeyCode::F1 + 6);
    Heard();
    if (how == u"done" || how == u"same")
        session.Done();
    else if (how == u"cancel")
        session.Cancel();
    else
        session.End();
    QCOMPARE(Heard(), QStringList());
    QCOMPARE(InputDescription(*Editor, TPedalInput::lpedal), described);
}

void TestNarration::undoAndRedoSayWhatCameBack() {
    TEditSession& session = Editor->Session();
    session.Begin(TPedalInput::lpedal);
    session.KeyDown('A');
    session.Done();
    Heard();
    Editor->History().Undo();
    QCOMPARE(Heard(), QStringList{"undone: left pedal, Escape key"});
    Editor->History().Redo();
    QCOMPARE(Heard(), QStringList{"redone: left pedal, a"});
    Editor->History().Redo(); // nothing to redo: nothing said
    QCOMPARE(Heard(), QStringList());
}

void TestNarration::changesOutsideAreSaid() {
    TFileWatch* watch = Editor->Document().findChild<TFileWatch*>();
    Replace(Locations().PedalsFilePath, "[lpedal]>[F2]\n");
    watch->CheckNow();
    QCOMPARE(Heard(), QStringList{"pedals.txt was changed elsewhere and has been read again"});
    QVERIFY(QFile::remove(Locations().PedalsFilePath));
    watch->CheckNow();
    watch->CheckNow();
    QCOMPARE(Heard(), QStringList{"pedals.txt is gone: removed, or its drive taken away. What is "
                                  "shown here stays"});
}

// A question or a notice is read by the screen reader as it opens: nothing
// more is said of it.
void TestNarration::dialogsSayTheirOwn() {
    TEditSession& session = Editor->Session();
    session.Begin(TPedalInput::jack1);
    session.KeyDown(KeyCode::F1);
    session.Done();
    Heard();
    Questions->Expect(TQuestion::SaveDone);
    Editor->Files().Save();
    QCOMPARE(Heard(), QStringList());
}

void TestNarration::unsendableIsShownAndSaid() {
    Editor->Session().Begin(TPedalInput::lpedal);
    Status->clear();
    Narration->Unsendable(QStringLiteral("ç"));
    const QString message = QStringLiteral(
        "\u201C\u00E7\u201D cannot be sent by the switch: no key of the English (US) keyboard "
        "types it");
    QCOMPARE(Heard(), QStringList{"" + message});
    QCOMPARE(Status->count(), 1);
    QCOMPARE(Status->takeFirst().at(0).toString(), message);
    // It stays over the next keys, for the person to read; the next command
    // of the edit takes it away: the instructions again.
    Editor->Session().KeyDown('A');
    Editor->Session().SetMode(TActionMode::Macro);
    Status->clear();
    Narration->Unsendable(QStringLiteral("ç"));
    Editor->Session().KeyDown('B');
    Editor->Session().KeyDown('C');
    QCOMPARE(Status->count(), 1);
    QCOMPARE(Status->constLast().at(0).toString(), message);
    Editor->Session().Backspace();
    QCOMPARE(Status->constLast().at(0).toString(), QString());
}

void TestNarration::singleActionTellsWhatItLeftOut_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<QString>("status");
    const QString ctrlLeft = QStringLiteral(
        "Single Action keeps one key: Left Arrow key. Control was not kept; choose Multiple "
        "Actions to keep it");
    QTest::addRow("a chord") << "ctrl+left" << QStringList{"" + ctrlLeft} << ctrlLeft;
    QTest::addRow("two modifiers")
        << "ctrl+shift+left"
        << QStringList{"Single Action keeps one key: Left Arrow key. Control and Shift were "
                       "not kept; choose Multiple Actions to keep them"}
        << "";
    QTest::addRow("a second key, then a third")
        << "g i"
        << QStringList{"g", "Single Action keeps one key: i, in place of g; choose Multiple "
                            "Actions to keep them all"}
        << "";
    QTest::addRow("said in full once, then shortly")
        << "g i ctrl+left"
        << QStringList{"g",
                       "Single Action keeps one key: i, in place of g; choose Multiple "
                       "Actions to keep them all",
                       "Left Arrow key kept, in place of i, Control not"}
        << "";
    QTest::addRow("the same key again: nothing lost") << "g g" << QStringList{"g"} << "";
    QTest::addRow("a modifier alone is its own key") << "ctrl" << QStringList{"Control key"} << "";
    const QString altGr =
        QStringLiteral("Single Action keeps one key without modifiers: q. Multiple Actions keeps "
                       "AltGr");
    QTest::addRow("AltGr") << "altgr+q" << QStringList{"" + altGr} << altGr;
    QTest::addRow("AltGr, then shortly")
        << "g altgr+shift+q"
        << QStringList{"g", "Single Action keeps one key without modifiers: q, in place of g. "
                            "Multiple Actions keeps AltGr and Shift"}
        << "";
}

void TestNarration::singleActionTellsWhatItLeftOut() {
    QFETCH(QString, keys);
    QFETCH(QStringList, heard);
    QFETCH(QString, status);
    TEditSession& session = Editor->Session();
    session.Begin(TPedalInput::lpedal);
    Heard();
    for (const QString& chord : keys.split(u' ')) {
        const QStringList parts = chord.split(u'+');
        QList<quint16> codes;
        for (const QString& part : parts)
            codes.append(part == u"ctrl"    ? KeyCode::Control
                         : part == u"shift" ? KeyCode::Shift
                         : part == u"left"  ? KeyCode::Left
                         : part == u"altgr" ? KeyCode::RightOption
                                            : quint16(part.toUpper().at(0).unicode()));
        for (quint16 code : codes)
            session.KeyDown(code);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            session.KeyUp(*code);
    }
    QCOMPARE(Heard(), heard);
    // Shown too, until the next change.
    if (!status.isEmpty())
        QCOMPARE(Status->constLast().at(0).toString(), status);
}

void TestNarration::delayIsSaidAsOne_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<QString>("status");
    QTest::addRow("exact") << 1125 << QStringList{"delay 1.125 seconds"} << "";
    const QString rounded = "1,100 ms rounded to 1,125 ms: the switch waits in steps of 125 ms";
    QTest::addRow("rounded") << 1100 << QStringList{"delay 1.125 seconds; " + rounded} << rounded;
}

// A delay of several of the switch's steps is said once, as its length; a
// length it cannot wait is told with what it waits instead.
void TestNarration::delayIsSaidAsOne() {
    QFETCH(int, asked);
    QFETCH(QStringList, heard);
    QFETCH(QString, status);
    TEditSession& session = Editor->Session();
    session.Begin(TPedalInput::lpedal);
    session.SetMode(TActionMode::Macro);
    Heard();
    Status->clear();
    Questions->ExpectNumber(TQuestion::DelayLength, asked);
    for (const TSpecialAction& row : SpecialActions()) {
        if (QLatin1String(row.Name) == "miDelay")
            session.ChooseRow(row, *Questions);
    }
    QCOMPARE(Heard(), heard);
    QCOMPARE(Status->constLast().at(0).toString(), status);
}

void TestNarration::readBack() {
    TEditSession& session = Editor->Session();
    session.Begin(TPedalInput::mpedal);
    Narration->ReadBack();
    session.SetMode(TActionMode::Macro);
    session.KeyDown('A');
    session.KeyDown(KeyCode::Space);
    Heard();
    Narration->ReadBack();
    QCOMPARE(Heard(), QStringList{"a, space"});
    session.End();
    Narration->ReadBack(); // no edit: nothing to read back
    QCOMPARE(Heard(), QStringList());
}

// The group once, where it changes, after the row; afresh each time the
// menu opens.
void TestNarration::menuRowsSayTheirGroup() {
    Narration->MenuOpened();
    Narration->MenuRow(3); // Left Mouse Click
    Narration->MenuRow(4); // Right Mouse Click
    Narration->MenuRow(1); // a heading
    Narration->MenuRow(3);
    QCOMPARE(Heard(), (QStringList{"Special actions menu", "Left Mouse Click, in Mouse actions"}));
    qsizetype other = 4;
    while (SpecialActionPlace(other).Count == 0 ||
           SpecialActionPlace(other).Group == SpecialActionPlace(3).Group)
        ++other;
    Narration->MenuRow(other);
    Narration->MenuRow(3);
    QCOMPARE(Heard().size(), 2);
    Narration->MenuOpened();
    Narration->MenuRow(3);
    QCOMPARE(Heard(), (QStringList{"Special actions menu", "Left Mouse Click, in Mouse actions"}));
    // Typed in the menu, a text no row holds.
    Narration->MenuSearchMissed(QStringLiteral("copyx"));
    QCOMPARE(Heard(), QStringList{u"No special action holds \u201Ccopyx\u201D"_s});
}

void TestNarration::saveWithNothingToSaveSaysSo() {
    Narration->NothingToSave();
    QCOMPARE(Heard(), QStringList{"Nothing to save: no changes since the file was read"});
}

// Said once, by its name; a file that would not open says nothing here (the
// question about it speaks), nor does a dialog given up.
void TestNarration::openSaysTheFileName() {
    const QString other = Dir->filePath(QStringLiteral("other.txt"));
    WriteAll(other, "[lpedal]>[F3]\n");
    Questions->ExpectFileToOpen(other);
    Editor->Files().Open();
    QCOMPARE(Heard(), QStringList{"other.txt opened"});
    Questions->ExpectFileToOpen(std::nullopt);
    Editor->Files().Open();
    QCOMPARE(Heard(), QStringList());
}

void TestNarration::layoutSaidWhenChosen() {
    Editor->ChooseLayout(QStringLiteral("de"), false); // taken from the last run
    QCOMPARE(Heard(), QStringList());
    Editor->ChooseLayout(QStringLiteral("fr"), true);
    QCOMPARE(Heard(), QStringList{"Keys shown for the French keyboard"});
}

void TestNarration::descriptionsFollowTheState() {
    QCOMPARE(InputDescription(*Editor, TPedalInput::mpedal), QStringLiteral("a, b"));
    QCOMPARE(InputDescription(*Editor, TPedalInput::jack4), QStringLiteral("no action"));
    TEditSession& session = Editor->Session();
    session.Begin(TPedalInput::jack4);
    session.KeyDown(KeyCode::Tab);
    session.Done();
    QCOMPARE(InputDescription(*Editor, TPedalInput::jack4), QStringLiteral("Tab key; modified"));
    Editor->History().Undo();
    QCOMPARE(InputDescription(*Editor, TPedalInput::jack4), QStringLiteral("no action"));
}

QTEST_GUILESS_MAIN(TestNarration)
#include "tst_u_narration.moc"
