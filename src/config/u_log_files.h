#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// What a failing call reported: the kind of failure (the name of its error
// value) and its own message. Stands in for an exception object in the reports.
struct TFailure {
    QString ClassName;
    QString Message;
};

struct TLogFile {
    QString Name;
    QDateTime Date;
};
using TLogFiles = QList<TLogFile>;

inline constexpr int MaxLogFiles = 100;

// The error box of a failure report. The widgets layer installs a real message
// box at start-up; the model itself never links widgets. Tests install their own.
using TErrorBoxHandler = std::function<void(const QString& message)>;
void SetErrorBoxHandler(TErrorBoxHandler handler);

// Whether failures leave reports in the drive's "Logs" folder (on for the
// editor; the command-line companion reports on its standard error instead).
void SetReportsEnabled(bool enabled);

// Writes a report into the drive's "Logs" folder, shows Msg in the error box and
// prunes the folder to its newest reports, never the one just written. A
// "Logs" folder made for a report that could not be written (a full drive) is
// taken away again. With no pedal drive located (no "active" folder at the
// drive root) it only shows the box. Never fails towards its caller.
void LogException(const TFailure& E, const QString& Msg);

// The seven lines of one report, each followed by LF, as UTF-8.
QByteArray BuildLogReport(const TFailure& E, const QString& Msg, const QDateTime& now);

// Writes one report to BasePath + ".txt", whole or not at all; false when it
// could not be written. Failures are not reported further.
bool WriteLogFile(const QString& BasePath, const TFailure& E, const QString& Msg);

// Deletes the oldest ".txt" files of the folder until MaxLogFiles remain.
// kept, the name of the report just written, is never deleted and counts as
// one of them, whatever the dates of the others: a clock that was once wrong
// leaves reports that look newer than any written since.
void CleanLogFolder(const QString& LogFolder, const QString& kept = {});

// Oldest first.
void SortLogFiles(TLogFiles& Files);
