#include "config/u_configuration.h"
#include "keys/u_key_service.h"
#include "session/u_edit_history.h"

#include "key_list_notation.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A configuration whose inputs hold single letters, edited by replacing them.
struct TFixture {
    TFixture() {
        for (TPedalInput input : PedalInputs)
            Keys.LoadKeyList(Document.InputList(input), {QStringLiteral("[a]"), false});
        History.Forget();
    }
    // An edit of input to the given single letter, as Done records it.
    void Edit(TPedalInput input, const char* letter) {
        TKeyList& list = Document.InputList(input);
        const TKeyList before = list;
        Keys.LoadKeyList(list, {QStringLiteral("[%1]").arg(QLatin1String(letter)), false});
        History.Record(input, before, list);
    }
    QString Entries(TPedalInput input) { return KeyListNotation(Document.InputList(input)); }
    QString Marks() {
        QString marks;
        for (TPedalInput input : PedalInputs)
            marks += Document.IsMarked(input) ? u'*' : u'.';
        return marks;
    }

    TKeyService Keys;
    TConfiguration Document{Keys};
    TEditHistory History{Document};
};

} // namespace

class TestEditHistory : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoFollowTheLoadedState();
    void saveMovesTheCleanState();
    void newStepAfterUndoingPastASave();
    void forgetEmptiesTheStack();
    void newFileKeepsTheEditsLoadingForgetsThem();
};

void TestEditHistory::undoAndRedoFollowTheLoadedState() {
    TFixture f;
    QVERIFY(!f.History.CanUndo());
    f.Edit(TPedalInput::lpedal, "b");
    f.Edit(TPedalInput::jack2, "c");
    QVERIFY(f.Document.Modified());
    QCOMPARE(f.Marks(), QStringLiteral("*...*.."));
    QCOMPARE(f.History.UndoInput(), TPedalInput::jack2);

    f.History.Undo();
    QCOMPARE(f.Entries(TPedalInput::jack2), QStringLiteral("a"));
    QCOMPARE(f.Entries(TPedalInput::lpedal), QStringLiteral("b"));
    QCOMPARE(f.Marks(), QStringLiteral("*......"));
    QVERIFY(f.Document.Modified());
    QCOMPARE(f.History.RedoInput(), TPedalInput::jack2);

    f.History.Undo();
    QCOMPARE(f.Entries(TPedalInput::lpedal), QStringLiteral("a"));
    QVERIFY(!f.Document.Modified()); // back where it was loaded
    QCOMPARE(f.Marks(), QStringLiteral("......."));
    QVERIFY(!f.History.CanUndo());

    f.History.Redo();
    QCOMPARE(f.Entries(TPedalInput::lpedal), QStringLiteral("b"));
    QVERIFY(f.Document.Modified());
    QCOMPARE(f.Marks(), QStringLiteral("*......"));
}

void TestEditHistory::saveMovesTheCleanState() {
    TFixture f;
    f.Edit(TPedalInput::rpedal, "b");
    f.History.MarkSaved();
    f.Document.SetUnmodified();
    f.Edit(TPedalInput::jack4, "c");
    QCOMPARE(f.Marks(), QStringLiteral("......*"));
    f.History.Undo();
    QVERIFY(!f.Document.Modified()); // as saved
    f.History.Undo();
    // Before the save: the right pedal differs from the file again.
    QCOMPARE(f.Entries(TPedalInput::rpedal), QStringLiteral("a"));
    QVERIFY(f.Document.Modified());
    QCOMPARE(f.Marks(), QStringLiteral("..*...."));
    f.History.Redo();
    QVERIFY(!f.Document.Modified());
}

void TestEditHistory::newStepAfterUndoingPastASave() {
    TFixture f;
    f.Edit(TPedalInput::lpedal, "b");
    f.History.MarkSaved();
    f.History.Undo();
    f.Edit(TPedalInput::mpedal, "c");
    // The saved state cannot be reached again: both differ from the file.
    QCOMPARE(f.Marks(), QStringLiteral("**....."));
    f.History.Undo();
    QCOMPARE(f.Marks(), QStringLiteral("*......"));
    QVERIFY(f.Document.Modified());
}

void TestEditHistory::forgetEmptiesTheStack() {
    TFixture f;
    f.Edit(TPedalInput::jack1, "b");
    f.History.Forget();
    QVERIFY(!f.History.CanUndo());
    QVERIFY(!f.History.CanRedo());
    QCOMPARE(f.History.UndoInput(), TPedalInput::none);
    QVERIFY(!f.Document.Modified());
}

// The file gone, the user agreed to a new one: the edits stay to be saved
// into it. A file read in is another start.
void TestEditHistory::newFileKeepsTheEditsLoadingForgetsThem() {
    TFixture f;
    QTemporaryDir drive;
    const QString path = drive.filePath(QStringLiteral("pedals.txt"));
    f.Edit(TPedalInput::lpedal, "b");
    QString error;
    QCOMPARE(f.Document.Load(path, error), TConfiguration::TLoad::Missing);
    f.Document.StartNew();
    QVERIFY(f.Document.IsNewFile());
    QVERIFY(f.Document.Modified());
    QCOMPARE(f.Marks(), QStringLiteral("*......"));
    QCOMPARE(f.History.UndoInput(), TPedalInput::lpedal);
    QCOMPARE(f.Entries(TPedalInput::lpedal), QStringLiteral("b"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[lpedal]>[c]\n");
    file.close();
    QCOMPARE(f.Document.Load(path, error), TConfiguration::TLoad::Loaded);
    QVERIFY(!f.History.CanUndo());
    QVERIFY(!f.Document.Modified());
    QCOMPARE(f.Marks(), QStringLiteral("......."));
    QCOMPARE(f.Entries(TPedalInput::lpedal), QStringLiteral("c"));
}

QTEST_GUILESS_MAIN(TestEditHistory)
#include "tst_u_edit_history.moc"
