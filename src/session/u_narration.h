#pragma once

#include "keys/u_inputs.h"
#include "keys/u_key_service.h"

#include <QObject>
#include <QString>

#include <vector>

class TEditDisplay;
class TEditor;
enum class TActionMode;

// What an input does, in words and in short ("a, F5 key, space" or "2,000
// actions: a, ... and 1,972 more"); only the start of a long macro is built.
QString InputSummary(const TKeyService& keys, const TKeyList& list);

// What an input's box and its Configure button tell: what it does, whether
// it was changed, and what the file said of it that will not be read as
// written.
QString InputDescription(const TEditor& editor, TPedalInput input);

// What the file said of an input that will not be read as written, its
// items in words.
QString FindingsSpoken(const TEditor& editor, TPedalInput input);

// The editing box's name, short as a screen reader says it at every visit:
// the input being programmed.
QString EditingBoxName(const TEditor& editor);
// Its description: the mode and the keys that end the edit and read it back,
// until the edit first changes the list; said as the edit begins, not again
// after each pick from a menu.
QString EditingBoxDescription(const TEditor& editor);

// What a screen reader is told of the error box that reports a failed load
// or save: its first words ("Error saving file"). The window's own dialog,
// which follows it, gives the whole message again: the failure is heard once.
QString ErrorBoxWords(const QString& message);

// What the person is told as things happen: each event of the model, in
// the words a screen reader says, and the line above the editing box. One
// place makes them all.
class TNarration : public QObject {
    Q_OBJECT
public:
    TNarration(TEditor& editor, QObject* parent = nullptr);

    // The whole recording of the edit, read back on request.
    void ReadBack();
    // A character was typed that no key of the layout types: shown until the
    // next command of the edit.
    void Unsendable(const QString& character);
    void MenuOpened();
    // The row of the special-actions menu the keyboard is on (its index
    // among the rows).
    void MenuRow(qsizetype index);
    // Save asked for with no change to save.
    void NothingToSave();
    // Typed in the menu: no row's caption holds it.
    void MenuSearchMissed(const QString& text);

signals:
    // Words to say, once, over whatever has the keyboard.
    void Said(const QString& words);
    // The line above the editing box: a message, or (empty) its instructions.
    void Status(const QString& message);

private:
    void EditRewritten(const std::vector<TSpokenItem>& was);
    void EditExtended(size_t saidFrom);
    void ModeChanged(TActionMode mode);
    void LayoutChanged(bool kept);
    void SingleKept(quint16 code, const TModifiers& dropped, quint16 replaced);
    void DelayRounded(int asked, int given);
    // An undo or a redo put an input's list back.
    void Restored(const QString& how, TPedalInput input);

    TEditor& Editor;
    bool Clearing = false; // the next redraw is Clear's
    QString Kept;          // what the next redraw says instead: a single action's key
    bool KeptTold = false; // said in full once in an edit, then shortly
    QString MenuGroup;     // the group of the menu row said last
    bool InEdit = false;   // an edit began, and its first drawing was told
    QString Note;          // said after what the next redraw says
    bool Unsent = false;   // the line tells of a character the pedal cannot send
};
