#include "session/u_questions.h"

#include <iterator>

namespace {

using enum TQuestion;
using enum TDialogKind;
constexpr TDialogButtons YesNo = TDialogButton::Yes | TDialogButton::No;
constexpr TDialogButtons YesNoCancel = YesNo | TDialogButton::Cancel;
constexpr TDialogButtons Ok = TDialogButton::Ok;

// In the order of TQuestion.
constexpr TQuestionText Texts[] = {
    {CreateNewFile, "File", "Cannot open pedals.txt configuration file.\nCreate a new file?",
     Warning, YesNo},
    {LoadFailed, "Load file", "%1", Error, Ok},
    {Findings, "Check", "%1", Information, Ok},
    {ApplyChanges, "Apply changes", "Key modification in progress, apply changes?", Question,
     YesNoCancel},
    {DifferentPressRelease, "Different Press & Release",
     "Add \"Different Press && Release\" to current macro?", Question, YesNo},
    {DelayLength, "Delay",
     "How long a delay, in milliseconds (125 to 60,000)? The switch waits in steps of 125 ms: "
     "another length is rounded to the nearest step.",
     Question, Ok | TDialogButton::Cancel},
    // Escape or the close control is Cancel: the changes are only dropped
    // by saying No.
    {SaveChanges, "Save", "Do you want to save changes to the pedal configuration file?", Question,
     YesNoCancel},
    {SaveDone, "Save", "SAVE DONE.\n\nNOW CHANGE YOUR TD3 TO 'PLAY MODE' TO IMPLEMENT CHANGES.",
     Question, Ok},
    {SaveFailed, "Save", "Error saving configuration file: %1", Error, Ok},
    {FileMissing, "Save", "File does not exist: %1", Error, Ok},
    {FileNotValid, "Error", "File is not valid: %1", Error, Ok},
    {FileChanged, "File changed",
     "The file %1 was changed outside this window.\n\nLoad it and lose the changes made here? "
     "No keeps this window's version.",
     Question, YesNo},
    {HelpMissing, "Help", "Help file not found!", Warning, Ok},
    {HelpNotOpened, "Help", "No program to open the help file was found. The file is here:\n%1",
     Warning, Ok},
};

constexpr bool InOrder() {
    for (int i = 0; i < int(std::size(Texts)); ++i) {
        if (static_cast<int>(Texts[i].Question) != i)
            return false;
    }
    return true;
}
static_assert(InOrder(), "the texts are in the order of TQuestion");

} // namespace

const TQuestionText& QuestionText(TQuestion question) {
    return Texts[static_cast<int>(question)];
}

QString QuestionCaption(TQuestion question) {
    return QString::fromUtf8(QuestionText(question).Caption);
}

QString QuestionMessage(TQuestion question, const QString& detail) {
    const QString message = QString::fromUtf8(QuestionText(question).Message);
    return message.contains(QStringLiteral("%1")) ? message.arg(LiteralMessage(detail)) : message;
}

QString LiteralMessage(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}
