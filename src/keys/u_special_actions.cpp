#include "keys/u_special_actions.h"

#include "keys/u_key_codes.h"

#include <algorithm>
#include <string_view>

namespace {

using enum TRowKind;
using enum TModeChange;

constexpr TSpecialAction Rows[] = {
    {Separator, "-", "separator0_1"},
    {Header, "MOUSE ACTIONS", "mouseHeader"},
    {Separator, "-", "separator0_2"},
    {Action, "Left Mouse Click", "miLeftMouse", Keep, KeyCode::LeftMouse, nullptr},
    {Action, "Left Mouse Double Click", "miMouseDblClick", ToMacro, KeyCode::LeftMouse, "",
     TRowEffect::DoubleClick},
    {Action, "Middle Mouse Click", "miMiddleMouse", Keep, KeyCode::MiddleMouse, nullptr},
    {Action, "Right Mouse Click", "miRightMouse", Keep, KeyCode::RightMouse, nullptr},
    {Separator, "-", "separator1_1"},
    {Header, "EDITING TOOLS", "editingHeader"},
    {Separator, "-", "separator1_2"},
    {Action, "Cut", "miCut", ToMacro, KeyCode::X, "W"},
    {Action, "Copy", "miCopy", ToMacro, KeyCode::C, "W"},
    {Action, "Paste", "miPaste", ToMacro, KeyCode::V, "W"},
    {Action, "Select All", "miSelectAll", ToMacro, KeyCode::A, "W"},
    {Action, "Undo", "miUndo", ToMacro, KeyCode::Z, "W"},
    {Separator, "-", "separator2_1"},
    {Header, "MEDIA CONTROLS", "mediaHeader"},
    {Separator, "-", "separator2_2"},
    {Action, "Mute", "miVolMute", ToSingle, KeyCode::Mute},
    {Action, "Volume Up", "miVolPlus", ToSingle, KeyCode::VolumeUp},
    {Action, "Volume Down", "miVolMin", ToSingle, KeyCode::VolumeDown},
    {Action, "Play/Pause", "miPlay", ToSingle, KeyCode::PlayPause},
    {Action, "Previous Track", "miPrev", ToSingle, KeyCode::PreviousTrack},
    {Action, "Next Track", "miNext", ToSingle, KeyCode::NextTrack},
    {Separator, "-", "separator3_1"},
    {Header, "COMMONLY USED SHORTCUTS", "commonHeader"},
    {Separator, "-", "separator3_2"},
    {Action, "Web Browser Forward", "miWebFwd", ToMacro, KeyCode::Right, "W"},
    {Action, "Web Browser Back", "miWebBack", ToMacro, KeyCode::Left, "W"},
    {Action, "Cmd + Tab", "miCmdTab", ToMacro, KeyCode::Tab, "W"},
    {Action, "Snip to File", "miSnipClip", ToMacro, KeyCode::Digit4, "S,W"},
    {Action, "Snip to Clipboard", "miSnipFile", ToMacro, KeyCode::Digit4, "S,C,W"},
    {Action, "Force Quit", "miForceQuit", ToMacro, KeyCode::Escape, "W,A"},
    {Separator, "-", "separator4_1"},
    {Header, "PEDAL RESPONSE", "commonResponse"},
    {Separator, "-", "separator4_2"},
    {Action, "Slow Output (speed1)", "miSpeed1", ToMacro, KeyCode::Speed1},
    {Action, "Default Output (speed3)", "miSpeed3", ToMacro, KeyCode::Speed3},
    {Action, "Fast Output (speed5)", "miSpeed5", ToMacro, KeyCode::Speed5},
    {Action, "Short Delay (125ms)", "mi125", ToMacro, KeyCode::Delay125},
    {Action, "Long Delay (500ms)", "mi500", ToMacro, KeyCode::Delay500},
    {Action, "Delay...", "miDelay", ToMacro, KeyCode::Delay125, "", TRowEffect::Delay},
    {Action, "Different Press && Release", "miDifPressRel", ToMacro, KeyCode::Separator, "",
     TRowEffect::DifferentPressRelease},
};

// The rows whose captions name a key by the Mac's name.
struct TPcCaption {
    // Must equal the Name of a row in the table above, or the caption is never used.
    const char* Name;
    const char* Caption;
};

constexpr TPcCaption PcCaptions[] = {
    {"miCmdTab", "Win + Tab"},
};

} // namespace

// The span points at a constant with static storage, so it stays valid for the whole run.
std::span<const TSpecialAction> SpecialActions() {
    return Rows;
}

int RoundedDelay(int milliseconds) {
    const int steps =
        (std::clamp(milliseconds, DelayStep, LongestDelay) + DelayStep / 2) / DelayStep;
    return steps * DelayStep;
}

std::vector<quint16> DelayCodes(int milliseconds) {
    const int length = RoundedDelay(milliseconds);
    std::vector<quint16> codes(size_t(length / 500), KeyCode::Delay500);
    codes.insert(codes.end(), size_t(length % 500 / DelayStep), KeyCode::Delay125);
    return codes;
}

const char* SpecialActionCaption(const TSpecialAction& row, TKeyNames names) {
    if (names == TKeyNames::PC) {
        for (const TPcCaption& pc : PcCaptions) {
            // The string_view makes this compare characters; two plain pointers would compare
            // addresses.
            if (std::string_view(pc.Name) == row.Name)
                return pc.Caption;
        }
    }
    return row.Caption;
}

QString SpecialActionShown(const TSpecialAction& row, TKeyNames names) {
    return QString::fromLatin1(SpecialActionCaption(row, names))
        .replace(QStringLiteral("&&"), QStringLiteral("&"));
}

qsizetype FindSpecialAction(QStringView text, qsizetype from, TKeyNames names) {
    const auto rows = SpecialActions();
    const qsizetype count = qsizetype(rows.size());
    if (text.isEmpty())
        return -1;
    for (qsizetype step = 0; step < count; ++step) {
        const qsizetype index = (std::max<qsizetype>(from, 0) + step) % count;
        if (rows[index].Kind == TRowKind::Action &&
            SpecialActionShown(rows[index], names).contains(text, Qt::CaseInsensitive))
            return index;
    }
    return -1;
}

// An index out of range, or one of a separator or header, gives an empty group with position and
// count 0. For index 4, the double click, the walk back stops at 2, just below the header; rows 3
// to 6 are actions, so the result is "Mouse actions", 2 of 4.
TRowPlace SpecialActionPlace(qsizetype index) {
    const auto rows = SpecialActions();
    TRowPlace place;
    if (index < 0 || index >= qsizetype(rows.size()) || rows[index].Kind != TRowKind::Action)
        return place;
    qsizetype first = index;
    while (first > 0 && rows[first - 1].Kind != TRowKind::Header)
        --first;
    // At 0 no header was met on the way up, and the group stays without a name.
    if (first > 0) {
        const QString heading = QString::fromLatin1(rows[first - 1].Caption).toLower();
        place.Group = heading.left(1).toUpper() + heading.mid(1);
    }
    for (qsizetype row = first; row < qsizetype(rows.size()) && rows[row].Kind != TRowKind::Header;
         ++row) {
        if (rows[row].Kind != TRowKind::Action)
            continue;
        ++place.Count;
        if (row <= index)
            ++place.Position;
    }
    return place;
}
