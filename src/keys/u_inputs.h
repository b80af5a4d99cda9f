#pragma once

#include <QLatin1String>
#include <QString>

// The seven inputs of the foot switch. The order is that of the main window's
// rows, of the key lists and of the lines of a newly written file.
enum class TPedalInput { none = 0, lpedal, mpedal, rpedal, jack1, jack2, jack3, jack4 };

inline constexpr int PedalInputCount = 7;

// The seven inputs in their order, for loops over them.
inline constexpr TPedalInput PedalInputs[PedalInputCount] = {
    TPedalInput::lpedal, TPedalInput::mpedal, TPedalInput::rpedal, TPedalInput::jack1,
    TPedalInput::jack2,  TPedalInput::jack3,  TPedalInput::jack4};

// The place of an input in per-input arrays (lpedal first).
constexpr int InputIndex(TPedalInput input) {
    return static_cast<int>(input) - 1;
}

// The input's name as its tag has it: "lpedal" ... "jack4"; empty for none.
QLatin1String InputName(TPedalInput input);
// As the window names it while it is edited and the switch tester names it:
// "Left pedal" ... "Jack 4".
QString InputCaption(TPedalInput input);
// The caption of its row of macro boxes: "Left Pedal" ... "Jack 4".
QString InputRowCaption(TPedalInput input);
// As a sentence says it: "left pedal" ... "jack 4".
QString InputSpoken(TPedalInput input);

// One input's assignment as the configuration file holds it.
struct TPedalText {
    QString Text;         // what stands after the tag and its separator
    bool IsMacro = false; // braces tag ("{lpedal}") rather than brackets ("[lpedal]")

    bool operator==(const TPedalText&) const = default;
};
