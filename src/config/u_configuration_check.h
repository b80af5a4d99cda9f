#pragma once

#include "config/u_const.h"
#include "keys/u_keys.h"

#include <QList>
#include <QString>

class TFileService;
class TKeyService;

// What saving does to what a finding is about.
enum class TFindingKind {
    Dropped,       // not read: saving leaves it out
    ChangedOnSave, // read otherwise than written: saving writes what was read
    KeptOnSave,    // not read as an input's: saving writes the line back as it is
};

// Something in a configuration file that the device or the editor will not
// read as written: saving writes it differently, or not at all.
struct TFinding {
    TPedalInput Input = TPedalInput::none; // the input the line is about
    qsizetype Line = 0;                    // from 1
    QString Offending;                     // the text at fault, control bytes as \xNN
    QString Message;                       // what is wrong and what saving writes instead
    TFindingKind Kind = TFindingKind::Dropped;
    // Findings alike that follow this one (the same input's repeated lines,
    // lines of one kind, one line's items) are not listed past the first
    // few: the last one listed stands for this many more, as its message
    // says.
    qsizetype More = 0;

    bool operator==(const TFinding&) const = default;
};

// The findings of every line of a configuration (its lines, and the inputs
// the file service took from them), in line order. The lines as the program
// writes them give none: lines of one input that are read alike (the program
// writes every line of an input the same) are no finding. loaded: the inputs'
// key lists as read from the file, so that they are not read again; without
// them a list is read only for an input with a finding.
QList<TFinding> CheckConfiguration(const TFileService& file, const TKeyService& keys,
                                   const TInputLists* loaded = nullptr);

// The findings in one sentence, for a message: how many lines will not be
// read as written, and which inputs (and other lines) they are.
QString FindingsSummary(const QList<TFinding>& findings);

// The findings about one input, a line each ("Line 3: {ctlr} — no key is
// called ..."); empty when there are none.
QString InputFindings(const QList<TFinding>& findings, TPedalInput input);
