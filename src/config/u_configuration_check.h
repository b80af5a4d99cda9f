#pragma once

#include "config/u_const.h"
#include "config/u_lines.h"

#include <QList>
#include <QString>

class TKeyService;

// Something in a configuration file that the device or the editor will not
// read as written: saving writes it differently, or not at all.
struct TFinding {
    TPedalInput Input = TPedalInput::none; // the input the line is about
    qsizetype Line = 0;                    // from 1
    QString Offending;                     // the text at fault, control bytes as \xNN
    QString Message;                       // what is wrong and what saving writes instead

    bool operator==(const TFinding&) const = default;
};

// The findings of every line of a configuration, in line order. The lines as
// the program writes them give none.
QList<TFinding> CheckConfiguration(const TLines& lines, const TKeyService& keys);

// The input's name as its tag has it: "lpedal" ... "jack4".
QString InputName(TPedalInput input);
