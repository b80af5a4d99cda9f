#pragma once

#include "config/u_const.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

class QFileDevice;

// The current configuration file: its lines as read (kept as bytes, so that
// lines which are not input lines go back to the drive unchanged), the seven
// inputs taken out of them, and which file is current.
class TFileService {
public:
    QList<QByteArray> Lines;
    QString Folder;   // ends with "/" once set
    QString FileName; // without its folder
    bool IsNewFile = false;
    std::array<TPedalText, PedalInputCount> Pedals; // lpedal .. jack4

    TPedalText& Pedal(TPedalInput input) { return Pedals[static_cast<int>(input) - 1]; }
    const TPedalText& Pedal(TPedalInput input) const { return Pedals[static_cast<int>(input) - 1]; }

    static bool CheckFileExists(const QString& Path);
    void LoadFile(const QString& Path, QString& Error);
    QString GetFullPath() const { return Folder + FileName; }
    bool IsValid() const;
    bool SetFile(const QString& Path);
    bool SaveFile(QString& Error);

    void ClearPedals();
    void ParseLines();

    static QByteArray BuildPedalLine(const TPedalText& Rec, TPedalInput Input);
    // The input whose tag starts the line, in any letter case; none for other lines.
    static TPedalInput FindLineInput(QByteArrayView line);

private:
    bool WriteLines(QFileDevice& file) const;
};

// Splits text into lines at LF, CR LF or a lone CR, fed in pieces of any size
// (a CR LF may be cut between two). A final line end does not start another
// line, and no text gives no lines.
class TLineSplitter {
public:
    explicit TLineSplitter(QList<QByteArray>& lines) : Lines(lines) {}
    void Feed(QByteArrayView chunk);
    void Finish();

private:
    QList<QByteArray>& Lines;
    QByteArray Partial; // the start of a line whose end has not come yet
    bool AfterCr = false;
};

QList<QByteArray> SplitLines(QByteArrayView content);
