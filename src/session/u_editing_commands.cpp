#include "session/u_editing_commands.h"

#include <array>
#include <utility>

namespace {

constexpr Qt::KeyboardModifiers Chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

constexpr std::array<std::pair<TEditingCommand, Qt::Key>, 13> Keys{{
    {TEditingCommand::Done, Qt::Key_D},
    {TEditingCommand::Cancel, Qt::Key_C},
    {TEditingCommand::Backspace, Qt::Key_B},
    {TEditingCommand::Clear, Qt::Key_E},
    {TEditingCommand::Single, Qt::Key_S},
    {TEditingCommand::Macro, Qt::Key_M},
    {TEditingCommand::SpecialActions, Qt::Key_A},
    {TEditingCommand::ReadBack, Qt::Key_R},
    {TEditingCommand::TypeNextKey, Qt::Key_K},
    {TEditingCommand::PointLeft, Qt::Key_Left},
    {TEditingCommand::PointRight, Qt::Key_Right},
    {TEditingCommand::PointStart, Qt::Key_Home},
    {TEditingCommand::PointEnd, Qt::Key_End},
}};

Qt::Key LetterOf(TEditingCommand command) {
    for (const auto& [each, key] : Keys) {
        if (each == command)
            return key;
    }
    return Qt::Key_unknown;
}

} // namespace

QKeyCombination EditingChord(TEditingCommand command) {
    return QKeyCombination(Chord, LetterOf(command));
}

QString EditingChordText(TEditingCommand command) {
    const Qt::Key key = LetterOf(command);
    QString name;
    switch (key) {
    case Qt::Key_Left: name = QStringLiteral("Left"); break;
    case Qt::Key_Right: name = QStringLiteral("Right"); break;
    case Qt::Key_Home: name = QStringLiteral("Home"); break;
    case Qt::Key_End: name = QStringLiteral("End"); break;
    default: name = QChar(char16_t(key)); break;
    }
    return QStringLiteral("Ctrl+Alt+Shift+") + name;
}

std::optional<TEditingCommand> EditingCommandOf(QKeyCombination key) {
    // The keypad flag and the like do not make another chord.
    if ((key.keyboardModifiers() & (Chord | Qt::MetaModifier)) != Chord)
        return std::nullopt;
    for (const auto& [each, letter] : Keys) {
        if (key.key() == letter)
            return each;
    }
    return std::nullopt;
}
