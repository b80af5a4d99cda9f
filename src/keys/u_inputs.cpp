#include "keys/u_inputs.h"

namespace {

struct TInputNames {
    const char* Tag;
    const char* Caption;
    const char* RowCaption;
    const char* Spoken;
};

// Every name of every input, once.
constexpr TInputNames Names[] = {
    {"", "", "", ""},
    {"lpedal", "Left pedal", "Left Pedal", "left pedal"},
    {"mpedal", "Middle pedal", "Middle Pedal", "middle pedal"},
    {"rpedal", "Right pedal", "Right Pedal", "right pedal"},
    {"jack1", "Jack 1", "Jack 1", "jack 1"},
    {"jack2", "Jack 2", "Jack 2", "jack 2"},
    {"jack3", "Jack 3", "Jack 3", "jack 3"},
    {"jack4", "Jack 4", "Jack 4", "jack 4"},
};

const TInputNames& NamesOf(TPedalInput input) {
    const int at = static_cast<int>(input);
    return Names[at >= 0 && at <= PedalInputCount ? at : 0];
}

} // namespace

QLatin1String InputName(TPedalInput input) {
    return QLatin1String(NamesOf(input).Tag);
}

QString InputCaption(TPedalInput input) {
    return QString::fromLatin1(NamesOf(input).Caption);
}

QString InputRowCaption(TPedalInput input) {
    return QString::fromLatin1(NamesOf(input).RowCaption);
}

QString InputSpoken(TPedalInput input) {
    return QString::fromLatin1(NamesOf(input).Spoken);
}
