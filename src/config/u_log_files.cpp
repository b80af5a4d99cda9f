#include "config/u_log_files.h"

#include "config/u_const.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

TErrorBoxHandler GErrorBox;
bool GReportsEnabled = true;

} // namespace

void SetReportsEnabled(bool enabled) {
    GReportsEnabled = enabled;
}

void SetErrorBoxHandler(TErrorBoxHandler handler) {
    GErrorBox = std::move(handler);
}

QByteArray BuildLogReport(const TFailure& E, const QString& Msg, const QDateTime& now) {
    const QString rule(69, u'-');
    const QString report = Msg + u'\n' + rule + u'\n' + QStringLiteral("Current date/time: ") +
                           now.toString(QStringLiteral("yyyy-MM-dd, hh:mm:ss")) + u'\n' +
                           QStringLiteral("Exception class  : ") + E.ClassName + u'\n' +
                           QStringLiteral("Exception message: ") + E.Message + u'\n' + rule +
                           u'\n' + PlatformName() + u'\n';
    return report.toUtf8();
}

bool WriteLogFile(const QString& BasePath, const TFailure& E, const QString& Msg) {
    // Unbuffered: a buffered write that the drive refuses fails only inside
    // commit(), which then puts the cut (often empty) report in place and
    // says it succeeded. A report is there whole or not at all.
    QSaveFile file(BasePath + QStringLiteral(".txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray report = BuildLogReport(E, Msg, QDateTime::currentDateTime());
    if (file.write(report) != report.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void SortLogFiles(TLogFiles& Files) {
    std::stable_sort(Files.begin(), Files.end(),
                     [](const TLogFile& a, const TLogFile& b) { return a.Date < b.Date; });
}

void CleanLogFolder(const QString& LogFolder, const QString& kept) {
    const QDir folder(LogFolder);
    TLogFiles files;
    bool keptThere = false;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() || !entry.fileName().endsWith(QStringLiteral(".txt")))
            continue;
        if (!kept.isEmpty() && entry.fileName() == kept)
            keptThere = true;
        else
            files.append({entry.fileName(), entry.lastModified()});
    }
    SortLogFiles(files);
    const qsizetype others = MaxLogFiles - (keptThere ? 1 : 0);
    for (qsizetype i = 0; files.size() - i > others; ++i)
        QFile::remove(folder.filePath(files[i].Name));
}

void LogException(const TFailure& E, const QString& Msg) {
    // Reports belong on the pedal drive, beside its "active" folder. With no
    // drive located (not yet, or a copy started elsewhere on a file of its
    // own) a "Logs" folder would land in the working folder or beside the
    // program: the box alone tells the failure.
    const QString activeFolder = Locations().ActiveFolder;
    if (!GReportsEnabled || activeFolder.isEmpty() || !QFileInfo(activeFolder).isDir()) {
        if (GErrorBox)
            GErrorBox(Msg);
        return;
    }
    const QString logFolder = Locations().DriveRoot + QStringLiteral("Logs");
    const bool made = !QFileInfo(logFolder).isDir() && QDir().mkpath(logFolder);
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const bool written = WriteLogFile(logFolder + u'/' + stamp, E, Msg);
    // A drive that holds no report is left as it was, without an empty folder.
    if (!written && made)
        QDir().rmdir(logFolder);
    if (GErrorBox)
        GErrorBox(Msg);
    if (written || !made)
        CleanLogFolder(logFolder, written ? stamp + QStringLiteral(".txt") : QString());
}
