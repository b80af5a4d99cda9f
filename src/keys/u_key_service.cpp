#include "keys/u_key_service.h"

#include <QStringBuilder>

namespace {

constexpr quint16 FirstActionCode = 10000;
constexpr quint16 CodeLeftMouse = 10001;
constexpr quint16 CodeDelay125 = 10007;
constexpr quint16 CodeSeparator = 10011;
constexpr qsizetype LongestToken = 15;

// The table's texts live in static storage, so the many copies that the lists
// hold share them without reference counting.
QString Raw(const char16_t* text, qsizetype length) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text), length);
}
QString Raw(const char16_t* text) {
    return Raw(text, std::char_traits<char16_t>::length(text));
}

constexpr char16_t LowerLetters[] = u"abcdefghijklmnopqrstuvwxyz";
constexpr char16_t UpperLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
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
    bool Holdable = true;
};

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

TKey NamedKey(const TNamedRow& row) {
    return TKey(row.Code, Raw(row.DisplayName), Raw(row.Token), QString(), QString(), false, false,
                QString(), row.Holdable, false);
}

TKey CharacterKey(quint16 code, const QString& name, const QString& token, const QString& unshifted,
                  const QString& shifted) {
    return TKey(code, name, token, unshifted, shifted, true, true, QString(), true, false);
}

bool IsShiftOnly(const QString& letters) {
    return letters.size() == 1 && letters.front() == u'S';
}

void AppendBraced(QString& out, QStringView prefix, QStringView token) {
    out.append(u'{').append(prefix).append(token).append(u'}');
}

} // namespace

bool IsModifierCode(quint16 code) {
    switch (code) {
    case 16:
    case 17:
    case 18:
    case 91:
    case 92:
    case 160:
    case 161:
    case 162:
    case 163:
    case 164:
    case 165: return true;
    default: return false;
    }
}

TKeyService::TKeyService() {
    BuildKeyTable();
}

void TKeyService::BuildKeyTable() {
    KeyTable.Clear();
    for (const TNamedRow& row : NamedKeys)
        KeyTable.Add(NamedKey(row));
    KeyTable.Items(7).UnshiftedChar = Raw(u" "); // the space bar types a space
    for (int n = 1; n <= 24; ++n)
        KeyTable.Add(NamedKey({quint16(111 + n), FunctionKeys[n - 1], u""}));
    for (const TCharacterRow& row : Punctuation)
        KeyTable.Add(CharacterKey(row.Code, Raw(row.Name), Raw(row.Token), Raw(row.Unshifted),
                                  Raw(row.Shifted)));
    for (int n = 1; n <= 10; ++n)
        KeyTable.Add(NamedKey({quint16(95 + n), KeypadDigits[n - 1], u""}));
    for (const TNamedRow& row : KeypadOthers)
        KeyTable.Add(NamedKey(row));
    for (int d = 0; d <= 9; ++d) {
        const QString digit = Raw(Digits + d, 1);
        KeyTable.Add(CharacterKey(quint16(48 + d), digit, digit, digit, Raw(ShiftedDigits + d, 1)));
    }
    for (int c = 0; c < 26; ++c) {
        const QString letter = Raw(LowerLetters + c, 1);
        KeyTable.Add(
            CharacterKey(quint16(65 + c), letter, letter, letter, Raw(UpperLetters + c, 1)));
    }
    for (const TNamedRow& row : Actions)
        KeyTable.Add(NamedKey(row));

    // Lookups take the first row that matches, as a scan from row 1 would.
    KeyIndex.fill(-1);
    ActionIndex.fill(-1);
    TokenIndex.clear();
    for (qsizetype row = KeyTable.Count() - 1; row >= 0; --row) {
        const TKey& key = KeyTable.Items(row);
        if (key.KeyCode < KeyIndex.size())
            KeyIndex[key.KeyCode] = qint16(row);
        else if (key.KeyCode >= FirstActionCode &&
                 size_t(key.KeyCode - FirstActionCode) < ActionIndex.size())
            ActionIndex[key.KeyCode - FirstActionCode] = qint16(row);
        TokenIndex[key.Token.toLower().toStdString()] = int(row);
    }
    LetterKeys = {FindKeyByCode(16), FindKeyByCode(17), FindKeyByCode(18), FindKeyByCode(91)};
}

TKeyList* TKeyService::InputList(int input) {
    return input >= 1 && input <= PedalInputCount ? &InputLists[input - 1] : nullptr;
}

const TKey* TKeyService::FindKeyByCode(quint16 code) const {
    qint16 row = -1;
    if (code < KeyIndex.size())
        row = KeyIndex[code];
    else if (code >= FirstActionCode && size_t(code - FirstActionCode) < ActionIndex.size())
        row = ActionIndex[code - FirstActionCode];
    return row < 0 ? nullptr : &KeyTable.Items(row);
}

const TKey* TKeyService::FindKeyByToken(QStringView token) const {
    if (token.isEmpty() || token.size() > LongestToken)
        return nullptr;
    char lowered[LongestToken];
    for (qsizetype i = 0; i < token.size(); ++i) {
        const char16_t c = token[i].unicode();
        if (c >= 0x80)
            return nullptr;
        lowered[i] = c >= u'A' && c <= u'Z' ? char(c + (u'a' - u'A')) : char(c);
    }
    const auto found = TokenIndex.find(std::string(lowered, token.size()));
    return found == TokenIndex.end() ? nullptr : &KeyTable.Items(found->second);
}

bool TKeyService::IsDigitKey(const TKey* key) {
    return key && key->KeyCode >= 48 && key->KeyCode <= 57;
}

bool TKeyService::IsLetterKey(const TKey* key) {
    return key && key->KeyCode >= 65 && key->KeyCode <= 90;
}

TKeyList* TKeyService::CurrentList() {
    return InputList(CurrentInput);
}

bool TKeyService::BackupCurrentList() {
    TKeyList* list = CurrentList();
    if (!list)
        return false;
    BackupList.Assign(list);
    return true;
}

bool TKeyService::RestoreCurrentList() {
    TKeyList* list = CurrentList();
    if (!list)
        return false;
    list->Assign(&BackupList);
    return true;
}

bool TKeyService::IsCurrentListModified() {
    const TKeyList* list = CurrentList();
    return list && !list->Equals(&BackupList);
}

bool TKeyService::AddKey(quint16 code, const QString& letters) {
    TKeyList* list = CurrentList();
    const TKey* key = FindKeyByCode(code);
    if (!list || !key)
        return false;
    TKey entry = key->Clone();
    if (list->IsMacro)
        entry.Modifiers = letters;
    else
        list->Clear(); // a single action holds one entry, without modifiers
    list->Add(std::move(entry));
    return true;
}

bool TKeyService::RemoveLastKey() {
    TKeyList* list = CurrentList();
    if (!list || list->Count() == 0)
        return false;
    list->RemoveLast();
    return true;
}

void TKeyService::ModifierDown(quint16 code) {
    const TKey* key = FindKeyByCode(code);
    if (!key)
        return;
    for (const TKey& held : HeldModifiers) {
        if (held.KeyCode == code)
            return;
    }
    HeldModifiers.Add(key->Clone());
    UpdateHeldLetters();
}

void TKeyService::ModifierUp(quint16 code) {
    if (!FindKeyByCode(code))
        return;
    for (qsizetype i = HeldModifiers.Count() - 1; i >= 0; --i) {
        if (HeldModifiers.Items(i).KeyCode == code)
            HeldModifiers.Remove(&HeldModifiers.Items(i));
    }
    UpdateHeldLetters();
}

void TKeyService::ClearModifiers() {
    HeldModifiers.Clear();
    HeldLetters.clear();
}

void TKeyService::UpdateHeldLetters() {
    QString letters;
    for (const TKey& held : HeldModifiers) {
        QChar letter;
        switch (held.KeyCode) {
        case 16: letter = u'S'; break;
        case 17: letter = u'C'; break;
        case 18: letter = u'A'; break;
        case 91:
        case 92: letter = u'W'; break;
        default: continue; // the side-specific codes carry no letter
        }
        if (!letters.isEmpty())
            letters.append(u',');
        letters.append(letter);
    }
    HeldLetters = letters;
}

const TKey* TKeyService::ModifierKeyForLetter(QChar letter) const {
    switch (letter.unicode()) {
    case u'S': return LetterKeys[0];
    case u'C': return LetterKeys[1];
    case u'A': return LetterKeys[2];
    case u'W': return LetterKeys[3];
    default: return nullptr;
    }
}

void TKeyService::AppendModifierPrefix(QString& out, const QString& letters) const {
    for (QChar letter : letters) {
        if (const TKey* key = ModifierKeyForLetter(letter))
            out.append(key->DisplayName).append(u'+');
    }
}

QString TKeyService::ModifierPrefix(const TKey& key) const {
    QString prefix;
    AppendModifierPrefix(prefix, key.Modifiers);
    return prefix;
}

void TKeyService::AddModifierKeys(TKeyList* list, const QString& letters) const {
    if (!list)
        return;
    for (QChar letter : letters) {
        if (const TKey* key = ModifierKeyForLetter(letter))
            list->Add(key->Clone());
    }
}

TPedalText TKeyService::KeyListToMacroText(const TKeyList* list) const {
    TPedalText result;
    if (!list)
        return result;
    result.IsMacro = list->IsMacro;
    if (!list->IsMacro) {
        if (list->Count() > 0)
            result.Text = u'[' % list->Items(0).Token % u']';
        return result;
    }

    QString& text = result.Text;
    text.reserve(list->Count() * 8);
    const qsizetype count = list->Count();
    for (qsizetype i = 0; i < count; ++i) {
        const TKey& entry = list->Items(i);
        std::array<const TKey*, 8> modifierKeys;
        qsizetype modifierCount = 0;
        for (QChar letter : entry.Modifiers) {
            const TKey* key = ModifierKeyForLetter(letter);
            if (key && modifierCount < qsizetype(modifierKeys.size()))
                modifierKeys[modifierCount++] = key;
        }
        // A run of Shift-only entries shares one press and one release of Shift.
        // A modifier entered on its own is a plain tap and ends such a run: tapped
        // inside the held Shift it would release it for the keys after it.
        const auto inShiftRun = [list](qsizetype at) {
            const TKey& key = list->Items(at);
            return IsShiftOnly(key.Modifiers) && !IsModifierCode(key.KeyCode);
        };
        const bool isModifier = IsModifierCode(entry.KeyCode);
        const bool shiftOnly = IsShiftOnly(entry.Modifiers);
        const bool previousShift = i > 0 && inShiftRun(i - 1);
        const bool nextShift = i + 1 < count && inShiftRun(i + 1);

        if (!(shiftOnly && previousShift) && !isModifier) {
            for (qsizetype m = 0; m < modifierCount; ++m)
                AppendBraced(text, u"-", modifierKeys[m]->Token);
        }
        if (entry.DifferentPressRelease && entry.Holdable) {
            AppendBraced(text, u"-", entry.Token);
            text.append(u"{ }");
            AppendBraced(text, u"+", entry.Token);
        } else {
            AppendBraced(text, {}, entry.Token);
        }
        if (!(shiftOnly && nextShift) && !isModifier) {
            for (qsizetype m = 0; m < modifierCount; ++m)
                AppendBraced(text, u"+", modifierKeys[m]->Token);
        }
    }
    return result;
}

bool TKeyService::LoadKeyList(TKeyList* list, const TPedalText& rec) {
    if (!list)
        return false;
    list->Clear();
    list->IsMacro = rec.IsMacro;
    ParseMacroText(list, rec.Text);
    return true;
}

void TKeyService::ParseMacroText(TKeyList* list, QStringView text) {
    if (list && !text.isEmpty()) {
        if (list->IsMacro && text.front() == u'{') {
            ClearModifiers();
            ParseMacroItems(list, text);
        } else if (!list->IsMacro && text.front() == u'[') {
            ClearModifiers();
            const qsizetype close = text.indexOf(u']');
            if (close > 0) {
                if (const TKey* key = FindKeyByToken(text.sliced(1, close - 1)))
                    list->Add(key->Clone());
            }
        }
    }
    ClearModifiers();
}

void TKeyService::ParseMacroItems(TKeyList* list, QStringView text) {
    quint16 previousCode = 0;
    qsizetype position = 0;
    while (position < text.size()) {
        // Characters between items (hand-edited files) are skipped.
        const qsizetype open = text.indexOf(u'{', position);
        if (open < 0)
            return;
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            return;
        QStringView body = text.sliced(open + 1, close - open - 1);
        position = close + 1;

        const bool press = body.startsWith(u'-');
        const bool release = body.startsWith(u'+');
        if (press || release)
            body = body.sliced(1);
        if (body.isEmpty())
            return;
        const TKey* key = FindKeyByToken(body);
        if (!key)
            continue;

        if (IsModifierCode(key->KeyCode)) {
            if (press) {
                ModifierDown(key->KeyCode);
            } else if (release) {
                // Pressed and released with nothing between: the modifier on its own.
                if (key->KeyCode == previousCode)
                    list->Add(key->Clone());
                ModifierUp(key->KeyCode);
            } else {
                list->Add(key->Clone());
            }
        } else if (!release) {
            if (HeldModifiers.Count() > 0 && key->KeyCode == CodeSeparator && list->Count() > 0) {
                list->Items(list->Count() - 1).DifferentPressRelease = true;
            } else {
                TKey entry = key->Clone();
                entry.Modifiers = HeldLetters;
                list->Add(std::move(entry));
            }
        }
        previousCode = key->KeyCode;
    }
}

TDisplayText TKeyService::KeyListToDisplayText(const TKeyList* list) const {
    TDisplayText result;
    if (!list)
        return result;
    QString& text = result.Text;
    text.reserve(list->Count() * 4);
    const qsizetype last = list->Count() - 1;
    qsizetype doubleClickStart = -1;
    const auto addRange = [&](qsizetype start) {
        result.Ranges.append({qint32(start), qint32(text.size())});
    };

    for (qsizetype i = 0; i <= last; ++i) {
        const TKey& entry = list->Items(i);
        const qsizetype start = text.size();
        const QStringView suffix = entry.DifferentPressRelease && !entry.Modifiers.isEmpty()
                                       ? QStringView(u"+{ }")
                                       : QStringView();

        // Left click, 125 ms, left click: one double click. Of five clicks so
        // spaced, the middle one belongs to both.
        if (entry.KeyCode == CodeLeftMouse && i + 2 <= last &&
            list->Items(i + 1).KeyCode == CodeDelay125 &&
            list->Items(i + 2).KeyCode == CodeLeftMouse) {
            text.append(u"{lmouse-dblclick}");
            addRange(start);
            doubleClickStart = i;
        }
        if (doubleClickStart >= 0 && i <= doubleClickStart + 2)
            continue;
        doubleClickStart = -1;

        const bool shiftedChar = IsShiftOnly(entry.Modifiers) && entry.HasShiftedChar;
        const QString& caption = shiftedChar ? entry.ShiftedChar : entry.DisplayName;
        if (shiftedChar) {
            if (suffix.isEmpty())
                text.append(caption);
            else
                text.append(u'{').append(caption).append(suffix).append(u'}');
        } else if (entry.Modifiers.isEmpty() || IsModifierCode(entry.KeyCode)) {
            if (!entry.UnshiftedChar.isEmpty() && list->IsMacro) {
                text.append(entry.UnshiftedChar);
            } else {
                text.append(list->IsMacro ? u'{' : u'[')
                    .append(caption)
                    .append(list->IsMacro ? u'}' : u']');
                if (!IsLetterKey(&entry) && !IsDigitKey(&entry))
                    addRange(start);
            }
        } else {
            text.append(u'{');
            AppendModifierPrefix(text, entry.Modifiers);
            text.append(caption).append(suffix).append(u'}');
            addRange(start);
        }
    }
    return result;
}
