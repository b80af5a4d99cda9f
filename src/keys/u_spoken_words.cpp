#include "keys/u_spoken_words.h"

#include "keys/u_inputs.h"
#include "keys/u_key_codes.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringBuilder>

#include <algorithm>

namespace {

struct TCharacterWords {
    char16_t Character;
    const char16_t* Words;
};

// Letters and digits are left out, since SpokenCharacter returns a character without a row as it
// is.
constexpr TCharacterWords CharacterNames[] = {
    {u' ', u"space"},
    {u'!', u"exclamation mark"},
    {u'"', u"quotation mark"},
    {u'#', u"number sign"},
    {u'$', u"dollar sign"},
    {u'%', u"percent sign"},
    {u'&', u"ampersand"},
    {u'\'', u"apostrophe"},
    {u'(', u"left parenthesis"},
    {u')', u"right parenthesis"},
    {u'*', u"asterisk"},
    {u'+', u"plus sign"},
    {u',', u"comma"},
    {u'-', u"hyphen"},
    {u'.', u"period"},
    {u'/', u"slash"},
    {u':', u"colon"},
    {u';', u"semicolon"},
    {u'<', u"less-than sign"},
    {u'=', u"equals sign"},
    {u'>', u"greater-than sign"},
    {u'?', u"question mark"},
    {u'@', u"at sign"},
    {u'[', u"left bracket"},
    {u'\\', u"backslash"},
    {u']', u"right bracket"},
    {u'^', u"caret"},
    {u'_', u"underscore"},
    {u'`', u"grave accent"},
    {u'{', u"left brace"},
    {u'|', u"vertical bar"},
    {u'}', u"right brace"},
    {u'~', u"tilde"},
};

// Serves both the key names and the action names. A row without MacWords is said the same way on
// either keyboard.
struct TKeyWords {
    quint16 Code;
    const char16_t* Words;
    const char16_t* MacWords = nullptr; // where a Mac's keyboard names it otherwise
};

// Keys whose names in the notation are abbreviations, or are not the words
// printed on the key.
constexpr TKeyWords KeyNames[] = {
    {KeyCode::Backspace, u"Backspace", u"Delete"},
    {KeyCode::Tab, u"Tab"},
    {KeyCode::Return, u"Enter", u"Return"},
    {KeyCode::Shift, u"Shift"},
    {KeyCode::Control, u"Control"},
    {KeyCode::Option, u"Alt", u"Option"},
    {KeyCode::Pause, u"Pause"},
    {KeyCode::Caps, u"Caps Lock"},
    {KeyCode::Escape, u"Escape"},
    {KeyCode::Space, u"Space"},
    {KeyCode::PageUp, u"Page Up"},
    {KeyCode::PageDown, u"Page Down"},
    {KeyCode::End, u"End"},
    {KeyCode::Home, u"Home"},
    {KeyCode::Left, u"Left Arrow"},
    {KeyCode::Up, u"Up Arrow"},
    {KeyCode::Right, u"Right Arrow"},
    {KeyCode::Down, u"Down Arrow"},
    {42, u"Print Screen"},
    {KeyCode::Print, u"Print Screen"},
    {KeyCode::Insert, u"Insert"},
    {KeyCode::Delete, u"Delete", u"Forward Delete"},
    {KeyCode::LeftCommand, u"Windows", u"Command"},
    {KeyCode::RightCommand, u"Windows", u"Command"},
    {KeyCode::KeypadMultiply, u"Keypad Multiply"},
    {KeyCode::KeypadAdd, u"Keypad Plus"},
    {KeyCode::KeypadSubtract, u"Keypad Minus"},
    {KeyCode::KeypadDecimal, u"Keypad Period"},
    {KeyCode::KeypadDivide, u"Keypad Divide"},
    {KeyCode::NumLock, u"Num Lock"},
    {KeyCode::Scroll, u"Scroll Lock"},
    {KeyCode::LeftShift, u"Left Shift"},
    {KeyCode::RightShift, u"Right Shift"},
    {KeyCode::LeftControl, u"Left Control"},
    {KeyCode::RightControl, u"Right Control"},
    {KeyCode::LeftOption, u"Left Alt", u"Left Option"},
    {KeyCode::RightOption, u"Right Alt", u"Right Option"},
    {KeyCode::Mute, u"Mute"},
    {KeyCode::VolumeDown, u"Volume Down"},
    {KeyCode::VolumeUp, u"Volume Up"},
    {KeyCode::NextTrack, u"Next Track"},
    {KeyCode::PreviousTrack, u"Previous Track"},
    {KeyCode::PlayPause, u"Play Pause"},
    {KeyCode::Iso, u"International Backslash"},
    {KeyCode::KeypadEnter, u"Keypad Enter"},
    {KeyCode::Calculator, u"Calculator"},
    {KeyCode::ShutDown, u"Shut Down"},
};

// Entries that are not keys of a keyboard: said as what they do.
constexpr TKeyWords ActionNames[] = {
    {KeyCode::LeftMouse, u"left mouse click"},      {KeyCode::MiddleMouse, u"middle mouse click"},
    {KeyCode::RightMouse, u"right mouse click"},    {KeyCode::Speed1, u"slow output, speed 1"},
    {KeyCode::Speed3, u"default output, speed 3"},  {KeyCode::Speed5, u"fast output, speed 5"},
    {KeyCode::Delay125, u"delay 125 milliseconds"}, {KeyCode::Delay500, u"delay 500 milliseconds"},
    {KeyCode::Separator, u"then on release"},
};

// A linear search in which the first row with the code wins; nullptr means that the table has no
// name for it, and the caller goes on to its next rule.
template <class Row> const Row* Find(const Row* begin, const Row* end, quint16 code) {
    for (const Row* row = begin; row != end; ++row) {
        if (row->Code == code)
            return row;
    }
    return nullptr;
}

QString Words(const TKeyWords& row, TKeyNames names) {
    return QString::fromUtf16(names == TKeyNames::Mac && row.MacWords ? row.MacWords : row.Words);
}

// A key's own name, without "key": "F5", "Page Down", "C".
QString KeyName(const TKeyRow& key, TKeyNames names) {
    if (const TKeyWords* row = Find(std::begin(KeyNames), std::end(KeyNames), key.KeyCode))
        return Words(*row, names);
    if (key.KeyCode >= KeyCode::Keypad0 && key.KeyCode <= KeyCode::Keypad0 + 9)
        return QStringLiteral("Keypad ") + QChar(u'0' + (key.KeyCode - KeyCode::Keypad0));
    if (key.IsCharacter) {
        const QString& shown = key.UnshiftedChar;
        return shown.size() == 1 && shown.front().isLetter() ? shown.toUpper()
                                                             : SpokenCharacter(shown);
    }
    return key.DisplayName;
}

QString ModifierName(quint16 code, TKeyNames names) {
    switch (code) {
    case KeyCode::Shift: return QStringLiteral("Shift");
    case KeyCode::Control: return QStringLiteral("Control");
    case KeyCode::Option:
        return names == TKeyNames::Mac ? QStringLiteral("Option") : QStringLiteral("Alt");
    case KeyCode::LeftCommand:
        return names == TKeyNames::Mac ? QStringLiteral("Command") : QStringLiteral("Windows");
    // The right Alt of a PC keyboard is its AltGr.
    case KeyCode::RightOption:
        return names == TKeyNames::Mac ? QStringLiteral("Right Option") : QStringLiteral("AltGr");
    default: {
        const TKeyWords* row = Find(std::begin(KeyNames), std::end(KeyNames), code);
        return row ? Words(*row, names) : QString();
    }
    }
}

} // namespace

// Only a single UTF-16 unit is looked up. Empty text, and anything longer, such as a character
// made of a surrogate pair, comes back unchanged.
QString SpokenCharacter(QStringView character) {
    if (character.size() == 1) {
        const QChar c = character.front();
        if (c.isUpper())
            return QStringLiteral("capital ") + c;
        for (const TCharacterWords& row : CharacterNames) {
            if (row.Character == c.unicode())
                return QString::fromUtf16(row.Words);
        }
    }
    return character.toString();
}

QString SpokenKey(const TKeyRow& key, TKeyNames names) {
    if (const TKeyWords* row = Find(std::begin(ActionNames), std::end(ActionNames), key.KeyCode))
        return Words(*row, names);
    return KeyName(key, names) + QStringLiteral(" key");
}

QString SpokenShortcut(const TKeyRow& key, const TModifiers& modifiers, TKeyNames names) {
    QString words;
    for (int i = 0; i < modifiers.Count(); ++i)
        words += ModifierName(modifiers.At(i), names) + u'+';
    return words + KeyName(key, names);
}

QString SpokenModifiers(const TModifiers& modifiers, TKeyNames names) {
    QStringList words;
    for (int i = 0; i < modifiers.Count(); ++i)
        words.append(ModifierName(modifiers.At(i), names));
    if (words.size() < 2)
        return words.join(QString());
    const QString last = words.takeLast();
    return words.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString SpokenSummary(const TDisplayText& display, qsizetype entries) {
    const std::vector<TSpokenItem>& items = display.Spoken;
    if (items.empty())
        return QStringLiteral("no action");
    QString said;
    qsizetype told = 0;
    for (const TSpokenItem& item : items) {
        if (told > 0 && said.size() + item.Words.size() > SummaryLength)
            break;
        if (told > 0)
            said += QStringLiteral(", ");
        said += item.Words;
        ++told;
    }
    const qsizetype all = qsizetype(items.size()) + display.HiddenEntries;
    if (told == all)
        return said;
    return QLocale().toString(entries) + QStringLiteral(" actions: ") + said +
           QStringLiteral(", and ") + HowManyMore(all - told);
}

QString HowManyMore(qsizetype count) {
    return QLocale().toString(count) + QStringLiteral(" more");
}

QString HiddenActionsNote(qsizetype count) {
    return QStringLiteral(u" \u2026 ") + HowManyMore(count) + QStringLiteral(" actions not shown");
}

QString HiddenActionsWords(qsizetype count) {
    return QStringLiteral("and ") + HowManyMore(count) + QStringLiteral(" actions not shown");
}

QString ModeWords(bool macro) {
    return macro ? QStringLiteral("macro mode, several actions")
                 : QStringLiteral("single action mode");
}

QString ChangeWords(const std::vector<TSpokenItem>& was, const std::vector<TSpokenItem>& now,
                    bool cleared) {
    if (now.empty() && cleared)
        return QStringLiteral("cleared");
    // What is the same at the start and at the end was not changed: a key
    // put in or taken out in the middle is the only one told.
    const size_t shorter = std::min(was.size(), now.size());
    size_t same = 0;
    while (same < shorter && was[same].Words == now[same].Words)
        ++same;
    size_t sameEnd = 0;
    while (same + sameEnd < shorter &&
           was[was.size() - 1 - sameEnd].Words == now[now.size() - 1 - sameEnd].Words)
        ++sameEnd;
    QStringList words;
    for (size_t i = same; i < now.size() - sameEnd; ++i)
        words.append(now[i].Words);
    if (!words.isEmpty())
        return words.join(QStringLiteral(", "));
    for (size_t i = same; i < was.size() - sameEnd; ++i)
        words.append(was[i].Words);
    if (words.isEmpty())
        return {};
    return QStringLiteral("removed ") + words.join(QStringLiteral(", "));
}

QString SpokenActionWords(const TKeyService& keys, const TKey& key) {
    TKeyList one;
    one.SetMacro(true);
    one.Add(key);
    const TDisplayText display = keys.KeyListToDisplayText(one);
    return display.Spoken.empty() ? QString() : display.Spoken.front().Words;
}

QString SpokenItems(const TKeyService& keys, const QString& text) {
    static const QRegularExpression item(QStringLiteral("[\\[{]([^\\[\\]{}]*)[\\]}]"));
    QString spoken;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& found : item.globalMatch(text)) {
        spoken += QStringView(text).mid(at, found.capturedStart() - at);
        at = found.capturedEnd();
        const auto input = std::find_if(
            std::begin(PedalInputs), std::end(PedalInputs),
            [&found](TPedalInput input) { return found.captured(1) == InputName(input); });
        if (input != std::end(PedalInputs)) {
            spoken += InputSpoken(*input) + QStringLiteral(" tag");
            continue;
        }
        TKeyList list;
        keys.LoadKeyList(list, {u'{' + found.captured(1) + u'}', true});
        const TDisplayText display = keys.KeyListToDisplayText(list);
        if (list.Count() == 1 && display.Spoken.size() == 1)
            spoken += display.Spoken.front().Words;
        else
            spoken += u'\u201C' + found.captured(1) + u'\u201D';
    }
    return spoken + QStringView(text).mid(at);
}

namespace {

// Whole seconds, and the milliseconds that are not zero: "2", "1.125", "0.5".
QString Seconds(int milliseconds) {
    QString text = QString::number(milliseconds / 1000);
    if (const int rest = milliseconds % 1000) {
        QString fraction = QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
        text += u'.' + fraction;
    }
    return text;
}

} // namespace

// The number and its unit stay together, and apart from the spaces typed.
QString DelayShown(int milliseconds) {
    return Seconds(milliseconds) + QStringLiteral("\u00A0s");
}

QString SpokenDelay(int milliseconds) {
    return QStringLiteral("delay ") + Seconds(milliseconds) +
           (milliseconds == 1000 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}
