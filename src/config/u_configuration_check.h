#pragma once

#include "config/u_const.h"
#include "keys/u_keys.h"

#include <QList>
#include <QString>

class TFileService;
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

// The findings of every line of a configuration (its lines, and the inputs
// the file service took from them), in line order. The lines as the program
// writes them give none. loaded: the inputs' key lists as read from the file,
// so that they are not read again.
QList<TFinding> CheckConfiguration(const TFileService& file, const TKeyService& keys,
                                   const TInputLists* loaded = nullptr);
