#include "session/u_editing_commands.h"

#include <array>
#include <utility>

namespace {

constexpr Qt::KeyboardModifiers Chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

constexpr std::array<std::pair<TEditingCommand, Qt::Key>, 9> Keys{{
    {TEditingCommand::Done, Qt::Key_D},
    {TEditingCommand::Cancel, Qt::Key_C},
    {TEditingCommand::Backspace, Qt::Key_B},
    {TEditingCommand::Clear, Qt::Key_E},
    {TEditingCommand::Single, Qt::Key_S},
    {TEditingCommand::Macro, Qt::Key_M},
    {TEditingCommand::SpecialActions, Qt::Key_A},
    {TEditingCommand::ReadBack, Qt::Key_R},
    {TEditingCommand::TypeNextKey, Qt::Key_K},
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
    return QStringLiteral("Ctrl+Alt+Shift+") + QChar(char16_t(LetterOf(command)));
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
