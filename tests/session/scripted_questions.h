#pragma once

// Answers the program's questions from a script, in order, and fails the
// test at a question it did not expect. Nothing is shown and nothing waits:
// a question's answer (and what happens while it is up) is given at once.

#include "session/u_questions.h"

#include <QTest>

#include <deque>
#include <functional>

class TScriptedQuestions : public TQuestions {
public:
    // What the script holds next: a question and its answer, a file dialog
    // and the file chosen (none: cancelled), or the drive chosen.
    enum class TStep { Question, Number, FileToOpen, FileToSave, ChooseDrive, ChooseLayout };
    using TMeanwhile = std::function<void()>;

    // A question, answered so; meanwhile runs while it is up.
    TScriptedQuestions& Expect(TQuestion question, TDialogResult answer = TDialogResult::Ok,
                               TMeanwhile meanwhile = {}) {
        Script.push_back({TStep::Question, question, answer, {}, std::move(meanwhile), {}});
        return *this;
    }
    // A number asked for, given so (none: cancelled).
    TScriptedQuestions& ExpectNumber(TQuestion question, std::optional<int> given) {
        Script.push_back({TStep::Number, question, {}, {}, {}, given});
        return *this;
    }
    TScriptedQuestions& ExpectFileToOpen(std::optional<QString> chosen) {
        Script.push_back({TStep::FileToOpen, {}, {}, std::move(chosen), {}, {}});
        return *this;
    }
    TScriptedQuestions& ExpectFileToSave(std::optional<QString> chosen) {
        Script.push_back({TStep::FileToSave, {}, {}, std::move(chosen), {}, {}});
        return *this;
    }
    TScriptedQuestions& ExpectChooseDrive(std::optional<QString> chosen) {
        Script.push_back({TStep::ChooseDrive, {}, {}, std::move(chosen), {}, {}});
        return *this;
    }
    TScriptedQuestions& ExpectChooseLayout(std::optional<QString> chosen) {
        Script.push_back({TStep::ChooseLayout, {}, {}, std::move(chosen), {}, {}});
        return *this;
    }
    bool AllAsked() const { return Script.empty(); }

    // What was asked, in order: the questions' messages as shown, and for a
    // file dialog "save in FOLDER as NAME" or "open in FOLDER".
    QStringList Asked;

    TDialogResult Ask(TQuestion question, const QString& detail) override {
        Asked.append(QuestionMessage(question, detail));
        const std::optional<TEntry> entry = Next(TStep::Question, question);
        if (!entry)
            return TDialogResult::Cancel;
        if (entry->Meanwhile)
            entry->Meanwhile();
        return entry->Answer;
    }
    std::optional<int> Number(TQuestion question, int minimum, int maximum, int value,
                              int step) override {
        Asked.append(QStringLiteral("%1 from %2 to %3 by %4, proposing %5")
                         .arg(QuestionCaption(question))
                         .arg(minimum)
                         .arg(maximum)
                         .arg(step)
                         .arg(value));
        const std::optional<TEntry> entry = Next(TStep::Number, question);
        return entry ? entry->Given : std::nullopt;
    }
    std::optional<QString> FileToOpen(const QString& folder) override {
        Asked.append(QStringLiteral("open in ") + folder);
        return Chosen(Next(TStep::FileToOpen));
    }
    std::optional<QString> FileToSave(const QString& folder, const QString& name) override {
        Asked.append(QStringLiteral("save in ") + folder + QStringLiteral(" as ") + name);
        return Chosen(Next(TStep::FileToSave));
    }
    std::optional<QString> ChooseDrive(const QList<TPedalDrive>& drives) override {
        QStringList roots;
        for (const TPedalDrive& drive : drives)
            roots.append(drive.Root);
        Asked.append(QStringLiteral("choose among ") + roots.join(QStringLiteral(", ")));
        return Chosen(Next(TStep::ChooseDrive));
    }

    // The layouts last offered, in order.
    QList<TLayoutChoice> LayoutsOffered;
    std::optional<QString> ChooseLayout(const QList<TLayoutChoice>& layouts,
                                        const QString& current) override {
        Asked.append(QStringLiteral("choose a layout, now \"") + current + u'"');
        LayoutsOffered = layouts;
        return Chosen(Next(TStep::ChooseLayout));
    }

private:
    struct TEntry {
        TStep Step;
        TQuestion Question;
        TDialogResult Answer;
        std::optional<QString> Chosen;
        TMeanwhile Meanwhile;
        std::optional<int> Given;
    };
    // The next step of the script when it is this one; otherwise a failure,
    // and none (the step is cancelled).
    std::optional<TEntry> Next(TStep step, TQuestion question = {}) {
        if (Script.empty() || Script.front().Step != step ||
            ((step == TStep::Question || step == TStep::Number) &&
             Script.front().Question != question)) {
            QTest::qFail(qPrintable(QStringLiteral("not expected: ") + Asked.constLast()), __FILE__,
                         __LINE__);
            return std::nullopt;
        }
        TEntry entry = std::move(Script.front());
        Script.pop_front();
        return entry;
    }
    static std::optional<QString> Chosen(const std::optional<TEntry>& entry) {
        return entry ? entry->Chosen : std::nullopt;
    }

    std::deque<TEntry> Script;
};
