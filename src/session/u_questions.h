#pragma once

#include "config/u_const.h"
#include "keys/u_layout_list.h"

#include <QFlags>
#include <QList>
#include <QString>

#include <optional>

// The icon of a question; any other value shows the question mark.
enum class TDialogKind { Warning = 0, Error = 1, Information = 2, Question = 3 };

// The buttons of a question, to be combined.
enum class TDialogButton { Yes = 1, No = 2, Ok = 4, Cancel = 8 };
using TDialogButtons = QFlags<TDialogButton>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TDialogButtons)

// What the person answered: the pressed button's result, Cancel when the
// question was closed without one.
enum class TDialogResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// Every question and notice of the program, by what it is about.
enum class TQuestion {
    CreateNewFile,         // the configuration file is not there
    LoadFailed,            // detail: the reader's error text
    Findings,              // detail: what in the file will not be read as written
    ApplyChanges,          // an input is being edited
    DifferentPressRelease, // mark the last key, or add the separator
    DelayLength,           // a number: the milliseconds of a delay
    SaveChanges,           // unsaved changes would be lost
    SaveDone,              // the switch takes the file in play mode
    SaveFailed,            // detail: the writer's error text
    FileMissing,           // detail: the path saved to
    FileNotValid,          // detail: the path
    FileChanged,           // detail: the file's name
    HelpMissing,           // no user's guide
    HelpNotOpened,         // detail: the guide's path
};

// What a question shows: its title, its message ("%1" stands for the detail),
// its icon and its buttons.
struct TQuestionText {
    TQuestion Question;
    const char* Caption;
    const char* Message;
    TDialogKind Kind;
    TDialogButtons Buttons;
};
const TQuestionText& QuestionText(TQuestion question);
QString QuestionCaption(TQuestion question);
// The message with its detail, which is shown exactly as it is (a path or a
// reason the system gave may hold "&").
QString QuestionMessage(TQuestion question, const QString& detail = {});

// Text for a message that is shown exactly as it is: each "&" doubled, as
// messages write one "&" to be shown.
QString LiteralMessage(QString text);

// Where the program asks the person and tells them what they must know: the
// window's dialogs, or in tests a script of answers.
class TQuestions {
public:
    virtual ~TQuestions() = default;

    virtual TDialogResult Ask(TQuestion question, const QString& detail = {}) = 0;
    // A notice, with its one OK button.
    void Tell(TQuestion question, const QString& detail = {}) { Ask(question, detail); }
    // A whole number from minimum to maximum, proposing value, stepped by
    // step; none when cancelled.
    virtual std::optional<int> Number(TQuestion question, int minimum, int maximum, int value,
                                      int step) = 0;
    // A configuration to open, starting in folder; none when cancelled.
    virtual std::optional<QString> FileToOpen(const QString& folder) = 0;
    // Where to save, starting in folder and proposing name; none when cancelled.
    virtual std::optional<QString> FileToSave(const QString& folder, const QString& name) = 0;
    // Which of several pedal drives; none when cancelled.
    virtual std::optional<QString> ChooseDrive(const QList<TPedalDrive>& drives) = 0;
    // Which keyboard layout the keys are shown by, current being the one in
    // use (an empty name: the computer's); the chosen one's name, none when
    // cancelled.
    virtual std::optional<QString> ChooseLayout(const QList<TLayoutChoice>& layouts,
                                                const QString& current) = 0;
};
