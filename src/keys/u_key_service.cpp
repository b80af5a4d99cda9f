/*
 * Translates key lists to and from the bracketed text of a configuration, and into the text and
 * spoken words shown to the user. The constructor builds one table of keys with indexes by code
 * and by token; parsed entries are copies of its rows. SetLayout derives a second table with the
 * same row order, so one code index serves both, and only the display reads it: written text
 * depends on tokens, never on the layout or the chosen key names. Writing and parsing mirror each
 * other, so a change to the form of one needs the same change in the other. The display can be
 * extended entry by entry through a builder that remembers how far it got.
 */
#include "keys/u_key_service.h"

#include "keys/u_keyboard_layout.h"
#include "keys/u_macro_items.h"
#include "keys/u_spoken_words.h"

#include <QStringBuilder>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Both the size of the buffer in FindKeyByToken and the longest name it accepts: a table token
// longer than this could never be found.
constexpr qsizetype LongestToken = 16;

constexpr char16_t LowerLetters[] = u"abcdefghijklmnopqrstuvwxyz";
constexpr char16_t UpperLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Digits and ShiftedDigits are read with the same index and must stay in step: index 2 gives 2 and
// @, as on a US keyboard.
constexpr char16_t Digits[] = u"0123456789";
constexpr char16_t ShiftedDigits[] = u")!@#$%^&*(";
constexpr const char16_t* FunctionKeys[] = {
    u"F1",  u"F2",  u"F3",  u"F4",  u"F5",  u"F6",  u"F7",  u"F8",  u"F9",  u"F10", u"F11", u"F12",
    u"F13", u"F14", u"F15", u"F16", u"F17", u"F18", u"F19", u"F20", u"F21", u"F22", u"F23", u"F24"};
constexpr const char16_t* KeypadDigits[] = {u"kp0", u"kp1", u"kp2", u"kp3", u"kp4",
                                            u"kp5", u"kp6", u"kp7", u"kp8", u"kp9"};

struct TNamedRow {
    quint16 Code;
    const char16_t* DisplayName;
    const char16_t* Token; // empty: the display name
    // False for speeds and delays, which have no press to prolong: they are written as plain items
    // even when marked for a different press and release.
    bool Holdable = true;
};

// Row order matters here. BuildKeyTable reaches the space bar as row 7, and where rows share a
// token the first one is found: "prtscr" reads as code 42, not 44, and "win" as 91. The token
// "delete" belongs to code 46, although code 8 is the one displayed as "delete".
constexpr TNamedRow NamedKeys[] = {
    {27, u"escape", u""},      {19, u"pause", u""},       {42, u"prtscr", u""},
    {44, u"prtscr", u""},      {145, u"scroll", u""},     {9, u"tab", u""},
    {20, u"caps", u""},        {32, u"space", u""},       {45, u"insert", u""},
    {36, u"home", u""},        {35, u"end", u""},         {34, u"pdown", u""},
    {33, u"pup", u""},         {39, u"right", u""},       {37, u"left", u""},
    {38, u"up", u""},          {40, u"down", u""},        {16, u"shift", u""},
    {160, u"lshift", u""},     {161, u"rshift", u""},     {17, u"ctrl", u""},
    {162, u"lctrl", u""},      {163, u"rctrl", u""},      {144, u"numlk", u""},
    {13, u"return", u"enter"}, {8, u"delete", u"bspace"}, {46, u"fwd-delete", u"delete"},
    {18, u"opt", u"alt"},      {164, u"lopt", u"lalt"},   {165, u"ropt", u"ralt"},
    {91, u"cmd", u"win"},      {92, u"cmd", u"win"},
};

struct TCharacterRow {
    quint16 Code;
    const char16_t* Name;
    const char16_t* Token;
    const char16_t* Unshifted;
    const char16_t* Shifted;
};

// The hyphen and the square brackets have words as tokens because their own characters have a
// meaning in the text: "{-" starts a press, and the first "]" ends a single action.
constexpr TCharacterRow Punctuation[] = {
    {187, u"=", u"", u"=", u"+"},       {189, u"-", u"hyphen", u"-", u"_"},
    {191, u"/", u"", u"/", u"?"},       {220, u"\\", u"", u"\\", u"|"},
    {222, u"'", u"", u"'", u"\""},      {192, u"`", u"", u"`", u"~"},
    {186, u";", u"", u";", u":"},       {188, u",", u"", u",", u"<"},
    {190, u".", u"", u".", u">"},       {219, u"[", u"obrack", u"[", u"{"},
    {221, u"]", u"cbrack", u"]", u"}"}, {226, u"intl-\\", u"", u"intl-\\", u"intl-\\"},
};

constexpr TNamedRow KeypadOthers[] = {
    {111, u"kp/", u"kpdiv"},  {106, u"kp*", u"kpmult"}, {109, u"kp-", u"kpmin"},
    {107, u"kp+", u"kpplus"}, {110, u"kp.", u""},       {10000, u"kpenter", u""},
};

// The separator's token is one space, so the writer's usual braces turn it into "{ }".
constexpr TNamedRow Actions[] = {
    {10001, u"lmouse", u""},
    {10002, u"mmouse", u""},
    {10003, u"rmouse", u""},
    {10005, u"speed1", u"", false},
    {10006, u"speed3", u"", false},
    {10012, u"speed5", u"", false},
    {10007, u"d125", u"", false},
    {10008, u"d500", u"", false},
    {173, u"mute", u""},
    {174, u"vol-", u""},
    {175, u"vol+", u""},
    {179, u"play", u""},
    {177, u"prev", u""},
    {176, u"next", u""},
    {10009, u"calc", u""},
    {10010, u"shutdn", u""},
    {10011, u"{ }", u" "},
};

// Gives the row no typed characters, so SetLayout passes over it and its name stays the same on
// every layout.
TKey NamedKey(const TNamedRow& row) {
    return TKey(row.Code, QString::fromUtf16(row.DisplayName), QString::fromUtf16(row.Token), {},
                {}, false, false, {}, row.Holdable, false);
}

TKey CharacterKey(quint16 code, const QString& name, const QString& token, const QString& unshifted,
                  const QString& shifted) {
    return TKey(code, name, token, unshifted, shifted, true, true, {}, true, false);
}

// The text must be exactly "S": an empty text and "C,S" both fail. The size is tested first
// because front() needs a character.
bool IsShiftOnly(const QString& letters) {
    return letters.size() == 1 && letters.front() == u'S';
}

// A mark "-" with the token "shift" gives "{-shift}"; an empty mark gives a plain tap such as
// "{a}".
void AppendBraced(QString& text, QStringView mark, QStringView token) {
    text.append(u'{').append(mark).append(token).append(u'}');
}

// What PC keyboards print on the keys that the table names as a Mac does.
struct TPcName {
    quint16 Code;
    const char16_t* Name;
};

// Each code here must have a row in the key table: the lookup in UsePcNames falls back to row 0
// for an unknown code and would rename that row instead.
constexpr TPcName PcNames[] = {
    {KeyCode::Return, u"enter"},    {KeyCode::Backspace, u"backspace"},
    {KeyCode::Delete, u"delete"},   {KeyCode::Option, u"alt"},
    {KeyCode::LeftOption, u"lalt"}, {KeyCode::RightOption, u"ralt"},
    {KeyCode::LeftCommand, u"win"}, {KeyCode::RightCommand, u"win"},
};

#if defined(Q_OS_MACOS)
TKeyNames ChosenNames = TKeyNames::Mac;
#else
TKeyNames ChosenNames = TKeyNames::PC;
#endif

} // namespace

TKeyNames DefaultKeyNames() {
    return ChosenNames;
}

// Changes what DefaultKeyNames gives from now on; a service already built keeps the names it was
// built with.
void SetDefaultKeyNames(TKeyNames names) {
    ChosenNames = names;
}

TKeyService::TKeyService(TKeyNames names) : KeyNames(names) {
    // The table comes first, since the renaming finds its rows through CodeIndex. The tokens are
    // left alone, so both naming styles write the same text.
    BuildKeyTable();
    if (KeyNames == TKeyNames::PC)
        UsePcNames();
}

// Named once, in the table: every entry is a copy of a row, so nothing is
// looked up again while keys are typed or shown.
void TKeyService::UsePcNames() {
    for (const TPcName& pc : PcNames)
        Table.Items(CodeIndex.value(pc.Code)).DisplayName = QString::fromUtf16(pc.Name);
}

void TKeyService::BuildKeyTable() {
    Table.Clear();
    for (const TNamedRow& row : NamedKeys)
        Table.Add(NamedKey(row));
    // With a character of its own the space bar shows in a macro as a blank instead of "{space}".
    // It has no shifted character, so with Shift it shows as "{shift+space}".
    Table.Items(7).UnshiftedChar = QStringLiteral(" "); // the space bar types a space
    // F1 has code 112 and the others follow it, so n = 13 gives 124; the names are indexed from 0.
    for (int n = 1; n <= 24; ++n)
        Table.Add(NamedKey({quint16(111 + n), FunctionKeys[n - 1], u""}));
    for (const TCharacterRow& row : Punctuation)
        Table.Add(CharacterKey(row.Code, QString::fromUtf16(row.Name),
                               QString::fromUtf16(row.Token), QString::fromUtf16(row.Unshifted),
                               QString::fromUtf16(row.Shifted)));
    // The keypad digits start at 96, so n = 1 is kp0 and n = 10 is kp9 with code 105.
    for (int n = 1; n <= 10; ++n)
        Table.Add(NamedKey({quint16(95 + n), KeypadDigits[n - 1], u""}));
    for (const TNamedRow& row : KeypadOthers)
        Table.Add(NamedKey(row));
    for (int d = 0; d <= 9; ++d) {
        const QString digit = QChar(Digits[d]);
        Table.Add(
            CharacterKey(quint16(48 + d), digit, digit, digit, QString(QChar(ShiftedDigits[d]))));
    }
    for (int c = 0; c < 26; ++c) {
        const QString letter = QChar(LowerLetters[c]);
        Table.Add(
            CharacterKey(quint16(65 + c), letter, letter, letter, QString(QChar(UpperLetters[c]))));
    }
    for (const TNamedRow& row : Actions)
        Table.Add(NamedKey(row));

    // Lookups take the first row that matches, as a scan from row 1 would.
    for (qsizetype row = 0; row < Table.Count(); ++row) {
        const TKey& key = Table.Items(row);
        if (!CodeIndex.contains(key.KeyCode))
            CodeIndex.insert(key.KeyCode, row);
        // Stored in lower case because FindKeyByToken lower-cases the name it looks for; a stored
        // capital would never match.
        if (!TokenIndex.contains(key.Token.toLower()))
            TokenIndex.insert(key.Token.toLower(), row);
    }
    // These point into Table, so they are taken after the last row is added: a table that grew
    // later could move its rows. Renaming a row in place afterwards is fine and shows through
    // them.
    LetterKeys = {FindKeyByCode(KeyCode::Shift), FindKeyByCode(KeyCode::Control),
                  FindKeyByCode(KeyCode::Option), FindKeyByCode(KeyCode::LeftCommand)};
}

// Starts again from Table each time, so nothing of an earlier layout remains. A null layout leaves
// the plain names in use and no dead keys.
void TKeyService::SetLayout(std::shared_ptr<const TKeyboardLayout> layout) {
    KeyLayout = std::move(layout);
    ShownTable = Table;
    DeadAccents.clear();
    if (!KeyLayout)
        return;
    // Rows are changed but not added, removed or moved, because CodeIndex was built for Table and
    // is used for this copy too.
    for (qsizetype row = 0; row < ShownTable.Count(); ++row) {
        TKey& key = ShownTable.Items(row);
        if (!key.IsCharacter)
            continue;
        const TKeyboardLayout::TTyped alone = KeyLayout->Typed(key.KeyCode, false);
        const TKeyboardLayout::TTyped shifted = KeyLayout->Typed(key.KeyCode, true);
        // A place the layout leaves empty keeps its US name.
        if (!alone.Text.isEmpty())
            key.DisplayName = alone.Text;
        // A dead key types nothing by itself, so it gets no typed character, though its name may
        // still be the accent. A dead shifted place therefore also counts as having no shifted
        // character.
        key.UnshiftedChar = alone.Dead ? QString() : alone.Text;
        key.ShiftedChar = shifted.Dead ? QString() : shifted.Text;
        key.HasShiftedChar = !key.ShiftedChar.isEmpty();
        // The two levels of a key are looked at separately, as only one may be dead. Bit 16, just
        // above the 16-bit code, marks the shifted one: code 222 is stored as 0xDE alone and as
        // 0x100DE with Shift.
        for (const bool shift : {false, true}) {
            if (const TKeyboardLayout::TTyped typed = shift ? shifted : alone; typed.Dead)
                DeadAccents.insert(key.KeyCode | (shift ? 0x10000u : 0u),
                                   KeyLayout->KeysymName(key.KeyCode, shift)
                                       .mid(5) // "dead_"
                                       .replace(u'_', u' '));
        }
    }
}

// Gives the key as the layout names it. The result may be a table row without the entry's
// modifiers or its press and release mark, so callers read those from the entry. It may also be
// the entry itself, which must outlive the reference.
const TKey& TKeyService::Shown(const TKey& entry) const {
    if (!KeyLayout || !entry.IsCharacter)
        return entry;
    return ShownTable.Items(CodeIndex.value(entry.KeyCode));
}

// Turns the code of a letter into the code of the place that types it. On a French layout, where a
// sits in the place of the US q, 65 becomes 81. A letter that the layout lacks, or types only with
// Shift, keeps its code.
quint16 TKeyService::PlaceOfLetter(quint16 code) const {
    if (!KeyLayout || code < KeyCode::A || code > KeyCode::Z)
        return code;
    const auto place = KeyLayout->PlaceOf(u'a' + (code - KeyCode::A));
    return place && !place->Shift ? place->Code : code;
}

// Empty unless the entry is a dead key pressed alone or with Shift only. With other modifiers it
// is a shortcut, and a marked entry is shown as a held key, so neither is composed with the key
// after it.
QString TKeyService::DeadAccent(const TKey& entry) const {
    if (DeadAccents.isEmpty() || entry.DifferentPressRelease ||
        !(entry.Modifiers.isEmpty() || IsShiftOnly(entry.Modifiers)))
        return {};
    return DeadAccents.value(entry.KeyCode | (entry.Modifiers.isEmpty() ? 0u : 0x10000u));
}

// The pointer leads into Table, so it carries the names without the layout; null means that no row
// has this code.
const TKey* TKeyService::FindKeyByCode(quint16 code) const {
    const auto row = CodeIndex.constFind(code);
    return row == CodeIndex.cend() ? nullptr : &Table.Items(*row);
}

const TKey* TKeyService::FindKeyByToken(QStringView token) const {
    // Tokens are short ASCII words: anything else names no key, and a token
    // is lower-cased in place, without a text made for it.
    char16_t lower[LongestToken];
    if (token.isEmpty() || token.size() > LongestToken)
        return nullptr;
    for (qsizetype i = 0; i < token.size(); ++i) {
        const char16_t c = token[i].unicode();
        if (c == 0 || c >= 0x80)
            return nullptr;
        lower[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    }
    // The text borrows the local buffer without copying it, which is enough because the lookup is
    // over before the buffer goes away.
    const auto row = TokenIndex.constFind(
        QString::fromRawData(reinterpret_cast<const QChar*>(lower), token.size()));
    return row == TokenIndex.cend() ? nullptr : &Table.Items(*row);
}

// True for the main row only: the keypad digits, from 96 to 105, are shown and spoken as named
// keys.
bool TKeyService::IsDigitKey(const TKey& key) {
    return key.KeyCode >= KeyCode::Digit0 && key.KeyCode <= KeyCode::Digit9;
}

bool TKeyService::IsLetterKey(const TKey& key) {
    return key.KeyCode >= KeyCode::A && key.KeyCode <= KeyCode::Z;
}

// A code already held keeps its first position, so a repeated press neither doubles a letter nor
// changes their order.
void TModifierState::Down(quint16 code) {
    if (std::find(Codes.begin(), Codes.end(), code) != Codes.end())
        return;
    Codes.push_back(code);
    UpdateLetters();
}

void TModifierState::Up(quint16 code) {
    if (std::erase(Codes, code) > 0)
        UpdateLetters();
}

void TModifierState::Clear() {
    Codes.clear();
    HeldLetters.clear();
}

// Rebuilds the letters from the held codes instead of editing the text, so the order and the
// commas stay right whichever modifier goes up first.
void TModifierState::UpdateLetters() {
    HeldLetters.clear();
    for (quint16 held : Codes) {
        char16_t letter = 0;
        switch (held) {
        case KeyCode::Shift: letter = u'S'; break;
        case KeyCode::Control: letter = u'C'; break;
        case KeyCode::Option: letter = u'A'; break;
        case KeyCode::LeftCommand:
        case KeyCode::RightCommand: letter = u'W'; break;
        default: continue; // the side-specific codes carry no letter
        }
        if (!HeldLetters.isEmpty())
            HeldLetters += u',';
        HeldLetters += QChar(letter);
    }
}

// Null for any other character. Callers walk texts such as "C,S" one character at a time and rely
// on this to step over the commas.
const TKey* TKeyService::ModifierKeyForLetter(QChar letter) const {
    switch (letter.unicode()) {
    case u'S': return LetterKeys[0];
    case u'C': return LetterKeys[1];
    case u'A': return LetterKeys[2];
    case u'W': return LetterKeys[3];
    default: return nullptr;
    }
}

// A single action writes the token of its first entry alone, as "[a]", and an empty list gives an
// empty text. In a macro, Shift with h followed by a plain i becomes "{-shift}{h}{+shift}{i}".
TPedalText TKeyService::KeyListToMacroText(const TKeyList& list) const {
    TPedalText result;
    result.IsMacro = list.IsMacro();
    if (!list.IsMacro()) {
        if (list.Count() > 0)
            result.Text = u'[' % list.Items(0).Token % u']';
        return result;
    }

    // A run of Shift-only entries shares one press and one release of Shift.
    // A modifier entered on its own is a plain tap and ends such a run: tapped
    // inside the held Shift it would release it for the keys after it.
    const auto inShiftRun = [&list](qsizetype at) {
        const TKey& key = list.Items(at);
        return IsShiftOnly(key.Modifiers) && !IsModifierCode(key.KeyCode);
    };
    const qsizetype count = list.Count();
    QString& text = result.Text;
    text.reserve(count * 16);
    for (qsizetype i = 0; i < count; ++i) {
        const TKey& entry = list.Items(i);
        const bool isModifier = IsModifierCode(entry.KeyCode);
        const bool shiftOnly = IsShiftOnly(entry.Modifiers);
        // Shift goes down only where the entry before is not part of the same run and up only
        // where the next one is not, so two shifted letters give "{-shift}{a}{b}{+shift}". Entries
        // with other modifiers each press and release their own, even when neighbours use the same
        // ones.
        const bool press = !isModifier && !(shiftOnly && i > 0 && inShiftRun(i - 1));
        const bool release = !isModifier && !(shiftOnly && i + 1 < count && inShiftRun(i + 1));

        if (press) {
            for (QChar letter : entry.Modifiers) {
                if (const TKey* key = ModifierKeyForLetter(letter))
                    AppendBraced(text, u"-", key->Token);
            }
        }
        // A marked c with Control becomes "{-ctrl}{-c}{ }{+c}{+ctrl}", the form that
        // HeldAcrossSeparator recognises.
        if (entry.DifferentPressRelease && entry.Holdable) {
            AppendBraced(text, u"-", entry.Token);
            text.append(u"{ }");
            AppendBraced(text, u"+", entry.Token);
        } else {
            AppendBraced(text, {}, entry.Token);
        }
        if (release) {
            for (QChar letter : entry.Modifiers) {
                if (const TKey* key = ModifierKeyForLetter(letter))
                    AppendBraced(text, u"+", key->Token);
            }
        }
    }
    return result;
}

void TKeyService::LoadKeyList(TKeyList& list, const TPedalText& rec) const {
    list.Clear();
    // The mode is set before parsing, because the parser accepts only the opening bracket that
    // suits it. Text of the other kind leaves the list empty.
    list.SetMacro(rec.IsMacro);
    ParseMacroText(list, rec.Text);
}

// Adds to the list without clearing it. A single action with no "]", nothing inside the brackets
// or an unknown name adds nothing.
void TKeyService::ParseMacroText(TKeyList& list, QStringView text) const {
    if (text.isEmpty())
        return;
    if (list.IsMacro() && text.front() == u'{') {
        ParseMacroItems(list, text);
    } else if (!list.IsMacro() && text.front() == u'[') {
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            if (const TKey* key = FindKeyByToken(text.sliced(1, close - 1)))
                list.Add(*key);
        }
    }
}

// An item as the reader takes it, with the key its name gives (none when
// the name is no key's).
struct TKeyService::TMacroItem : TMacroItemText {
    const TKey* Key = nullptr;
};

// The item at the first "{" from position; none when no item with a "}" and a
// name is left, which ends the reading. Characters between items
// (hand-edited files) are skipped.
std::optional<TKeyService::TMacroItem> TKeyService::ReadMacroItem(QStringView text,
                                                                  qsizetype position) const {
    const std::optional<TMacroItemText> found = FindMacroItem(text, position);
    if (!found || !found->Closed || found->Body.isEmpty())
        return std::nullopt;
    // An unknown name still gives an item, with a null key, so the caller can step over it and
    // read on.
    return TMacroItem{*found, FindKeyByToken(found->Body)};
}

// "{-X}{ }{+X}" right after the press, for a key X that can be held: what the
// writer makes of an entry marked for a different press and release. Read as
// that one entry, so that a save writes back what it read. Gives where the
// release item ends; none for anything else.
std::optional<qsizetype> TKeyService::HeldAcrossSeparator(const TMacroItem& press,
                                                          QStringView text) const {
    // ReadMacroItem skips stray characters, so the three items are also checked to touch: text
    // between them means it is not the writer's own form.
    const auto followedAtOnce = [text](const TMacroItemText& item) {
        return item.End < text.size() && text[item.End] == u'{';
    };
    // The caller has already made sure that the press names a key; it is used here without a test.
    if (!press.Press || !press.Key->Holdable || !followedAtOnce(press))
        return std::nullopt;
    const std::optional<TMacroItem> separator = ReadMacroItem(text, press.End);
    if (!separator || !separator->Key || separator->Press || separator->Release ||
        separator->Key->KeyCode != KeyCode::Separator || !followedAtOnce(*separator))
        return std::nullopt;
    const std::optional<TMacroItem> release = ReadMacroItem(text, separator->End);
    if (!release || !release->Key || !release->Release ||
        release->Key->KeyCode != press.Key->KeyCode)
        return std::nullopt;
    return release->End;
}

void TKeyService::ParseMacroItems(TKeyList& list, QStringView text) const {
    // One entry at most per item: a long macro is not moved again and again
    // while it grows.
    list.Reserve(list.Count() + std::count(text.begin(), text.end(), u'{'));
    TModifierState held;
    // No table row has code 0, so the first item cannot pass for the release of a modifier just
    // pressed.
    quint16 previousCode = 0;
    bool previousAdded = false; // the item before this one made the list's last entry
    qsizetype position = 0;
    while (std::optional<TMacroItem> item = ReadMacroItem(text, position)) {
        position = item->End;
        const TKey* key = item->Key;
        // An unknown item leaves both notes about the previous item as they were, so a modifier
        // around nothing but unknown names still counts as entered on its own.
        if (!key)
            continue;
        const qsizetype countBefore = list.Count();

        // Tested before the modifier branch, which would otherwise take the press as the start of
        // a hold. All three items are used up at once.
        if (const std::optional<qsizetype> releaseEnd = HeldAcrossSeparator(*item, text)) {
            list.Add(*key);
            list.Last().Modifiers = held.Letters();
            list.Last().DifferentPressRelease = true;
            position = *releaseEnd;
        } else if (IsModifierCode(key->KeyCode)) {
            if (item->Press) {
                held.Down(key->KeyCode);
            } else if (item->Release) {
                // Pressed and released with nothing between: the modifier on its own.
                if (key->KeyCode == previousCode)
                    list.Add(*key);
                held.Up(key->KeyCode);
            } else {
                list.Add(*key);
            }
        } else if (!item->Release) {
            // A separator right after a key, inside the modifiers held for it,
            // marks that key. In a run of shifted keys it is the writer's own
            // separator entered with Shift, and stays one.
            const bool marksKey =
                key->KeyCode == KeyCode::Separator && previousAdded && held.Count() > 0 &&
                !(IsShiftOnly(held.Letters()) && IsShiftOnly(list.Last().Modifiers));
            // "{-ctrl}{c}{ }{+ctrl}" gives one marked entry, c with Control. "{-shift}{a}{
            // }{+shift}" gives two entries, and so does "{a}{ }", where no modifier is held.
            if (marksKey) {
                list.Last().DifferentPressRelease = true;
            } else {
                list.Add(*key);
                list.Last().Modifiers = held.Letters();
            }
        }
        previousCode = key->KeyCode;
        // Marking a key adds no entry, so this turns false after it and a second separator in a
        // row becomes an entry of its own.
        previousAdded = list.Count() > countBefore;
    }
}

TDisplayText TKeyService::KeyListToDisplayText(const TKeyList& list) const {
    return KeyListToDisplayText(list, std::numeric_limits<qsizetype>::max());
}

TDisplayText TKeyService::KeyListToDisplayText(const TKeyList& list, qsizetype maxLength) const {
    TDisplayBuilder builder;
    // A guess of eight characters an entry plus some room. The smaller value is taken before 64 is
    // added, so the unlimited length of the other overload cannot overflow.
    builder.Display.Text.reserve(std::min(list.Count() * 8, maxLength) + 64);
    ExtendDisplay(list, builder, maxLength);
    return builder.Display;
}

// Continues the display from builder.Next. False means that text already shown no longer fits the
// list; the builder is then untouched, and the caller has to start over with a fresh one. Starting
// from 0 cannot fail. Only the number of entries is compared, so an entry changed in place goes
// unnoticed.
bool TKeyService::ExtendDisplay(const TKeyList& list, TDisplayBuilder& builder,
                                qsizetype maxLength) const {
    if (builder.Next > list.Count())
        return false;
    const qsizetype last = list.Count() - 1;
    // A double click that the new entries complete changes what the entries
    // before them showed.
    for (qsizetype s = std::max<qsizetype>(0, builder.Next - 2); s < builder.Next; ++s) {
        // The last two shown entries are enough, since a triple that starts earlier was already
        // complete. With a click and a 125 ms delay shown and a second click added, s = 0
        // completes a double click and the display must be rebuilt.
        if (list.Items(s).KeyCode == KeyCode::LeftMouse && s + 2 <= last &&
            list.Items(s + 1).KeyCode == KeyCode::Delay125 &&
            list.Items(s + 2).KeyCode == KeyCode::LeftMouse)
            return false;
    }
    // A dead key shown last composes with the key that follows it.
    if (builder.Next > 0 && builder.Next <= last &&
        !DeadAccent(list.Items(builder.Next - 1)).isEmpty())
        return false;
    // Past the cut, new entries are only counted.
    if (builder.Display.HiddenEntries > 0) {
        builder.Display.HiddenEntries += list.Count() - builder.Next;
        builder.Next = list.Count();
        return true;
    }
    TDisplayText& result = builder.Display;
    QString& text = result.Text;
    // Kept in the builder rather than in a local, so a later call still knows which entries a
    // double click has covered.
    qsizetype& doubleClickStart = builder.DoubleClickStart;
    // The range ends at the present end of the text, so this and say are called after the entry's
    // text is appended.
    const auto addRange = [&](qsizetype start) {
        result.Ranges.append({qint32(start), qint32(text.size())});
    };
    const auto say = [&](qsizetype start, QString words, bool held) {
        if (held)
            words += QStringLiteral(", ") + HeldUntilRelease;
        result.Spoken.push_back({qint32(start), qint32(text.size()), std::move(words)});
    };
    const QChar open = list.IsMacro() ? u'{' : u'[';
    const QChar close = list.IsMacro() ? u'}' : u']';

    for (qsizetype i = builder.Next; i <= last; ++i) {
        const TKey& entry = list.Items(i);
        const qsizetype start = text.size();
        // The length is checked between entries, so the text may run past it but no entry is cut
        // in half. The rest of a double click already shown is let through: it adds no text and
        // must not count as hidden.
        if (start >= maxLength && !(doubleClickStart >= 0 && i <= doubleClickStart + 2)) {
            result.HiddenEntries = last - i + 1;
            break;
        }
        // Held until the input is released: shown on every marked key, with
        // modifiers or without, as the file's own separator.
        const QStringView suffix =
            entry.DifferentPressRelease ? QStringView(u"+{ }") : QStringView();

        // Left click, 125 ms, left click: one double click. Of five clicks so
        // spaced, the middle one belongs to both.
        if (entry.KeyCode == KeyCode::LeftMouse && i + 2 <= last &&
            list.Items(i + 1).KeyCode == KeyCode::Delay125 &&
            list.Items(i + 2).KeyCode == KeyCode::LeftMouse) {
            text.append(u"{lmouse-dblclick}");
            addRange(start);
            say(start, QStringLiteral("left mouse double click"), false);
            doubleClickStart = i;
        }
        // Skips all three entries of the double click, the first of which has just written the
        // text for them. In five spaced clicks the one at index 2 starts a new double click before
        // it gets here, giving two in all.
        if (doubleClickStart >= 0 && i <= doubleClickStart + 2)
            continue;
        doubleClickStart = -1;

        const bool held = !suffix.isEmpty();
        if (const QString accent = DeadAccent(entry); !accent.isEmpty()) {
            // With the character after it, what the two type together; alone,
            // the accent as a key.
            const TKey* next = i < last ? &list.Items(i + 1) : nullptr;
            // A following key with Control, Option or Command is a shortcut and types no
            // character, so it is not offered for composing.
            const QString composed =
                next && !next->DifferentPressRelease &&
                        (next->Modifiers.isEmpty() || IsShiftOnly(next->Modifiers))
                    ? KeyLayout->Composed(entry.KeyCode, !entry.Modifiers.isEmpty(), next->KeyCode,
                                          !next->Modifiers.isEmpty())
                    : QString();
            if (!composed.isEmpty()) {
                text.append(composed);
                say(start, SpokenCharacter(composed), false);
                // The next entry is part of the composed character and must not be shown again.
                ++i;
            } else {
                text.append(open).append(Shown(entry).DisplayName).append(close);
                addRange(start);
                say(start, QStringLiteral("dead ") + accent + QStringLiteral(" key"), false);
            }
            continue;
        }
        const TKey& shown = Shown(entry);
        // Shift with 2 shows as "@" on the plain table, without braces. If the layout gives no
        // shifted character, the entry falls through to the form with named modifiers.
        const bool shiftedChar = IsShiftOnly(entry.Modifiers) && shown.HasShiftedChar;
        const QStringView caption = shiftedChar ? shown.ShiftedChar : shown.DisplayName;
        if (shiftedChar) {
            if (suffix.isEmpty())
                text.append(caption);
            else
                text.append(u'{').append(caption).append(suffix).append(u'}');
            say(start, SpokenCharacter(caption), held);
        } else if (entry.Modifiers.isEmpty() || IsModifierCode(entry.KeyCode)) {
            // A marked key is highlighted as it would be unmarked.
            const bool asCharacter = !shown.UnshiftedChar.isEmpty() && list.IsMacro();
            if (!suffix.isEmpty())
                text.append(u'{').append(caption).append(suffix).append(u'}');
            else if (asCharacter)
                text.append(shown.UnshiftedChar);
            else
                text.append(open).append(caption).append(close);
            // Highlights what is shown as a key rather than as typed text. A single action is
            // never taken as a character, so "[=]" is highlighted, while "[a]" is left plain as a
            // letter.
            if (!asCharacter && !IsLetterKey(entry) && !IsDigitKey(entry))
                addRange(start);
            // A letter or digit is the character it types, in brackets too.
            say(start,
                asCharacter || IsLetterKey(entry) || IsDigitKey(entry)
                    ? SpokenCharacter(shown.UnshiftedChar)
                    : SpokenKey(shown, KeyNames),
                held);
        } else {
            text.append(u'{');
            // Names come from the key table, so they follow the chosen style: Control, Option and
            // code 46 give "{ctrl+alt+delete}" with PC names and "{ctrl+opt+fwd-delete}" with Mac
            // names.
            for (QChar letter : entry.Modifiers) {
                if (const TKey* key = ModifierKeyForLetter(letter))
                    text.append(key->DisplayName).append(u'+');
            }
            text.append(caption).append(suffix).append(u'}');
            addRange(start);
            say(start, SpokenShortcut(shown, entry.Modifiers, KeyNames), held);
        }
    }
    // Moves to the end even after a cut, because the entries left out are already in HiddenEntries
    // and a later call must add only the newer ones.
    builder.Next = list.Count();
    return true;
}
