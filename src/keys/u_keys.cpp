#include "keys/u_keys.h"

#include "keys/u_key_codes.h"

namespace {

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

TKeyRow NamedKey(const TNamedRow& row) {
    const QString name = QString::fromUtf16(row.DisplayName);
    const QString token = QString::fromUtf16(row.Token);
    return {row.Code, name, token.isEmpty() ? name : token, {}, {}, false, row.Holdable, false};
}

TKeyRow CharacterKey(quint16 code, const QString& name, const QString& token,
                     const QString& unshifted, const QString& shifted) {
    return {code, name, token.isEmpty() ? name : token, shifted, unshifted, true, true, true};
}

std::vector<TKeyRow> BuildVocabulary() {
    std::vector<TKeyRow> rows;
    for (const TNamedRow& row : NamedKeys)
        rows.push_back(NamedKey(row));
    rows[7].UnshiftedChar = QStringLiteral(" "); // the space bar types a space
    for (int n = 1; n <= 24; ++n)
        rows.push_back(NamedKey({quint16(111 + n), FunctionKeys[n - 1], u""}));
    for (const TCharacterRow& row : Punctuation)
        rows.push_back(
            CharacterKey(row.Code, QString::fromUtf16(row.Name), QString::fromUtf16(row.Token),
                         QString::fromUtf16(row.Unshifted), QString::fromUtf16(row.Shifted)));
    for (int n = 1; n <= 10; ++n)
        rows.push_back(NamedKey({quint16(95 + n), KeypadDigits[n - 1], u""}));
    for (const TNamedRow& row : KeypadOthers)
        rows.push_back(NamedKey(row));
    for (int d = 0; d <= 9; ++d) {
        const QString digit = QChar(Digits[d]);
        rows.push_back(
            CharacterKey(quint16(48 + d), digit, digit, digit, QString(QChar(ShiftedDigits[d]))));
    }
    for (int c = 0; c < 26; ++c) {
        const QString letter = QChar(LowerLetters[c]);
        rows.push_back(
            CharacterKey(quint16(65 + c), letter, letter, letter, QString(QChar(UpperLetters[c]))));
    }
    for (const TNamedRow& row : Actions)
        rows.push_back(NamedKey(row));
    return rows;
}

// The modifier keys an entry can hold, by the kind stored for them (1 on),
// and their letters.
struct TModifierKind {
    quint16 Code;
    const char16_t* Letters;
};
constexpr TModifierKind ModifierKinds[] = {
    {KeyCode::Shift, u"S"},       {KeyCode::Control, u"C"},      {KeyCode::Option, u"A"},
    {KeyCode::LeftCommand, u"W"}, {KeyCode::RightOption, u"R"},  {KeyCode::LeftShift, u"LS"},
    {KeyCode::RightShift, u"RS"}, {KeyCode::LeftControl, u"LC"}, {KeyCode::RightControl, u"RC"},
    {KeyCode::LeftOption, u"LA"},
};
static_assert(std::size(ModifierKinds) == TModifiers::Capacity);

quint8 KindOfCode(quint16 code) {
    if (code == KeyCode::RightCommand)
        code = KeyCode::LeftCommand;
    for (quint8 kind = 0; kind < std::size(ModifierKinds); ++kind) {
        if (ModifierKinds[kind].Code == code)
            return kind + 1;
    }
    return 0;
}

} // namespace

const std::vector<TKeyRow>& KeyVocabulary() {
    static const std::vector<TKeyRow> rows = BuildVocabulary();
    return rows;
}

const TKeyRow* VocabularyRow(quint16 code) {
    // Rows by code, made once: entries are looked up at every key shown.
    static const std::array<qint16, KeyCode::LastAction + 1> index = [] {
        std::array<qint16, KeyCode::LastAction + 1> rows;
        rows.fill(-1);
        const std::vector<TKeyRow>& vocabulary = KeyVocabulary();
        for (qsizetype row = qsizetype(vocabulary.size()) - 1; row >= 0; --row)
            rows[vocabulary[size_t(row)].KeyCode] = qint16(row);
        return rows;
    }();
    const qint16 row = code < index.size() ? index[code] : -1;
    return row < 0 ? nullptr : &KeyVocabulary()[size_t(row)];
}

const QString& TKey::Token() const {
    return VocabularyRow(KeyCode)->Token;
}

bool TKey::Holdable() const {
    return VocabularyRow(KeyCode)->Holdable;
}

quint8 TModifiers::KindAt(int index) const {
    const quint8 byte = Packed[size_t(index / 2)];
    return index % 2 == 0 ? byte & 0x0F : byte >> 4;
}

void TModifiers::Set(int index, quint8 kind) {
    quint8& byte = Packed[size_t(index / 2)];
    byte = index % 2 == 0 ? quint8((byte & 0xF0) | kind) : quint8((byte & 0x0F) | (kind << 4));
}

int TModifiers::Count() const {
    int count = 0;
    while (count < Capacity && KindAt(count) != 0)
        ++count;
    return count;
}

quint16 TModifiers::At(int index) const {
    const quint8 kind = index < Capacity ? KindAt(index) : 0;
    return kind == 0 ? 0 : ModifierKinds[kind - 1].Code;
}

bool TModifiers::Contains(quint16 code) const {
    const quint8 wanted = KindOfCode(code);
    for (int i = 0; wanted && i < Capacity && KindAt(i) != 0; ++i) {
        if (KindAt(i) == wanted)
            return true;
    }
    return false;
}

bool TModifiers::Add(quint16 code) {
    const quint8 kind = KindOfCode(code);
    if (!kind)
        return false;
    if (Contains(code))
        return true;
    Set(Count(), kind); // every kind once: there is room for all
    return true;
}

void TModifiers::Remove(quint16 code) {
    const quint8 kind = KindOfCode(code);
    const int count = Count();
    int to = 0;
    for (int from = 0; from < count; ++from) {
        if (KindAt(from) != kind)
            Set(to++, KindAt(from));
    }
    for (; to < count; ++to)
        Set(to, 0);
}

bool TModifiers::IsShiftOnly() const {
    return KindAt(0) == KindOfCode(KeyCode::Shift) && KindAt(1) == 0;
}

TModifiers TModifiers::FromLetters(QStringView letters) {
    TModifiers modifiers;
    for (const QStringView letter : letters.split(u',')) {
        for (const TModifierKind& kind : ModifierKinds) {
            if (letter == QStringView(kind.Letters))
                modifiers.Add(kind.Code);
        }
    }
    return modifiers;
}

QString TModifiers::Letters() const {
    QString letters;
    for (int i = 0; i < Capacity && KindAt(i) != 0; ++i) {
        if (i > 0)
            letters += u',';
        letters += QStringView(ModifierKinds[KindAt(i) - 1].Letters);
    }
    return letters;
}
