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

bool IsShiftCode(quint16 code) {
    return code == KeyCode::Shift || code == KeyCode::LeftShift || code == KeyCode::RightShift;
}

// Shift alone, or one of its keys alone: the key types its shifted character.
bool TypesShifted(const TModifiers& modifiers) {
    return modifiers.Count() == 1 && IsShiftCode(modifiers.At(0));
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

// Named once, in the table, so that nothing is looked up again while keys
// are typed or shown.
void TKeyService::UsePcNames() {
    for (const TPcName& pc : PcNames)
        Table[size_t(CodeIndex.value(pc.Code))].DisplayName = QString::fromUtf16(pc.Name);
}

void TKeyService::BuildKeyTable() {
    Table = KeyVocabulary();
    // Lookups take the first row that matches, as a scan from row 1 would.
    for (qsizetype row = 0; row < qsizetype(Table.size()); ++row) {
        const TKeyRow& key = Table[size_t(row)];
        if (!CodeIndex.contains(key.KeyCode))
            CodeIndex.insert(key.KeyCode, row);
        if (!TokenIndex.contains(key.Token.toLower()))
            TokenIndex.insert(key.Token.toLower(), row);
    }
}

void TKeyService::SetLayout(std::shared_ptr<const TKeyboardLayout> layout) {
    KeyLayout = std::move(layout);
    ShownTable = Table;
    DeadAccents.clear();
    DeadNamesPending = false;
    AltGrTexts.clear();
    if (!KeyLayout)
        return;
    for (TKeyRow& key : ShownTable) {
        if (!key.IsCharacter)
            continue;
        // A dead key's accent takes the compose rules, read only once a dead
        // key is shown.
        const auto typed = [&](bool shift) {
            return KeyLayout->IsDead(key.KeyCode, shift) ? TKeyboardLayout::TTyped{{}, true}
                                                         : KeyLayout->Typed(key.KeyCode, shift);
        };
        const TKeyboardLayout::TTyped alone = typed(false);
        const TKeyboardLayout::TTyped shifted = typed(true);
        // A place the layout leaves empty keeps its US name.
        if (!alone.Text.isEmpty())
            key.DisplayName = alone.Text;
        key.UnshiftedChar = alone.Dead ? QString() : alone.Text;
        key.ShiftedChar = shifted.Dead ? QString() : shifted.Text;
        key.HasShiftedChar = !key.ShiftedChar.isEmpty();
        for (const bool shift : {false, true}) {
            if (const TKeyboardLayout::TTyped& level = shift ? shifted : alone; level.Dead)
                DeadAccents.insert(key.KeyCode | (shift ? 0x10000u : 0u),
                                   KeyLayout->KeysymName(key.KeyCode, shift)
                                       .mid(5) // "dead_"
                                       .replace(u'_', u' '));
            if (const QString third = KeyLayout->TypedWithAltGr(key.KeyCode, shift);
                !third.isEmpty())
                AltGrTexts.insert(key.KeyCode | (shift ? 0x10000u : 0u), third);
        }
        DeadNamesPending = DeadNamesPending || alone.Dead;
    }
}

void TKeyService::NameDeadKeys() const {
    DeadNamesPending = false;
    for (TKeyRow& key : ShownTable) {
        if (key.IsCharacter && KeyLayout->IsDead(key.KeyCode, false))
            key.DisplayName = KeyLayout->Typed(key.KeyCode, false).Text;
    }
}

const TKeyRow& TKeyService::Row(const TKey& entry) const {
    return Table[size_t(CodeIndex.value(entry.KeyCode))];
}

const TKeyRow& TKeyService::Shown(const TKey& entry) const {
    const qsizetype row = CodeIndex.value(entry.KeyCode);
    if (!KeyLayout || !Table[size_t(row)].IsCharacter)
        return Table[size_t(row)];
    if (DeadNamesPending && DeadAccents.contains(entry.KeyCode))
        NameDeadKeys();
    return ShownTable[size_t(row)];
}

QString TKeyService::AltGrText(const TKey& entry) const {
    if (AltGrTexts.isEmpty() || entry.DifferentPressRelease)
        return {};
    // Right Alt alone, or with Shift (either of its keys) in either order.
    const TModifiers& held = entry.Modifiers;
    bool altGr = false;
    bool shift = false;
    for (int i = 0; i < held.Count(); ++i) {
        if (held.At(i) == KeyCode::RightOption && !altGr)
            altGr = true;
        else if (IsShiftCode(held.At(i)) && !shift)
            shift = true;
        else
            return {};
    }
    return altGr ? AltGrTexts.value(entry.KeyCode | (shift ? 0x10000u : 0u)) : QString();
}

quint16 TKeyService::PlaceOfLetter(quint16 code) const {
    if (!KeyLayout || code < KeyCode::A || code > KeyCode::Z)
        return code;
    const auto place = KeyLayout->PlaceOf(u'a' + (code - KeyCode::A));
    return place && place->Modifiers.IsEmpty() ? place->Code : code;
}

QString TKeyService::DeadAccent(const TKey& entry) const {
    if (DeadAccents.isEmpty() || entry.DifferentPressRelease ||
        !(entry.Modifiers.IsEmpty() || entry.Modifiers.IsShiftOnly()))
        return {};
    return DeadAccents.value(entry.KeyCode | (entry.Modifiers.IsEmpty() ? 0u : 0x10000u));
}

const TKeyRow* TKeyService::FindKeyByCode(quint16 code) const {
    const auto row = CodeIndex.constFind(code);
    return row == CodeIndex.cend() ? nullptr : &Table[size_t(*row)];
}

const TKeyRow* TKeyService::FindKeyByToken(QStringView token) const {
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
    const auto row = TokenIndex.constFind(
        QString::fromRawData(reinterpret_cast<const QChar*>(lower), token.size()));
    return row == TokenIndex.cend() ? nullptr : &Table[size_t(*row)];
}

bool TKeyService::IsDigitKey(quint16 code) {
    return code >= KeyCode::Digit0 && code <= KeyCode::Digit9;
}

bool TKeyService::IsLetterKey(quint16 code) {
    return code >= KeyCode::A && code <= KeyCode::Z;
}

QString TKeyService::ModifierPrefix(const TModifiers& modifiers) const {
    QString prefix;
    for (int i = 0; i < modifiers.Count(); ++i) {
        const quint16 code = modifiers.At(i);
        // The right Alt of a PC keyboard is its AltGr, named as printed.
        if (code == KeyCode::RightOption && KeyNames == TKeyNames::PC)
            prefix += QStringLiteral("AltGr");
        else
            prefix += Table[size_t(CodeIndex.value(code))].DisplayName;
        prefix += u'+';
    }
    return prefix;
}

TPedalText TKeyService::KeyListToMacroText(const TKeyList& list) const {
    TPedalText result;
    result.IsMacro = list.IsMacro();
    if (!list.IsMacro()) {
        if (list.Count() > 0)
            result.Text = u'[' % list.Items(0).Token() % u']';
        return result;
    }

    // A run of Shift-only entries shares one press and one release of Shift.
    // A modifier entered on its own is a plain tap and ends such a run: tapped
    // inside the held Shift it would release it for the keys after it.
    const auto inShiftRun = [&list](qsizetype at) {
        const TKey& key = list.Items(at);
        return key.Modifiers.IsShiftOnly() && !IsModifierCode(key.KeyCode);
    };
    const auto appendModifiers = [](QString& text, QStringView mark, const TModifiers& modifiers) {
        for (int m = 0; m < modifiers.Count(); ++m)
            AppendBraced(text, mark, VocabularyRow(modifiers.At(m))->Token);
    };
    const qsizetype count = list.Count();
    QString& text = result.Text;
    text.reserve(count * 16);
    for (qsizetype i = 0; i < count; ++i) {
        const TKey& entry = list.Items(i);
        const bool isModifier = IsModifierCode(entry.KeyCode);
        const bool shiftOnly = entry.Modifiers.IsShiftOnly();
        const bool press = !isModifier && !(shiftOnly && i > 0 && inShiftRun(i - 1));
        const bool release = !isModifier && !(shiftOnly && i + 1 < count && inShiftRun(i + 1));

        if (press)
            appendModifiers(text, u"-", entry.Modifiers);
        const QString& token = entry.Token();
        if (entry.DifferentPressRelease && entry.Holdable()) {
            AppendBraced(text, u"-", token);
            text.append(u"{ }");
            AppendBraced(text, u"+", token);
        } else {
            AppendBraced(text, {}, token);
        }
        if (release)
            appendModifiers(text, u"+", entry.Modifiers);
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

void TKeyService::ParseMacroText(TKeyList& list, QStringView text) const {
    if (text.isEmpty())
        return;
    if (list.IsMacro() && text.front() == u'{') {
        ParseMacroItems(list, text);
    } else if (!list.IsMacro() && text.front() == u'[') {
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            if (const TKeyRow* key = FindKeyByToken(text.sliced(1, close - 1)))
                list.Add(TKey(key->KeyCode));
        }
    }
}

// An item as the reader takes it, with the key its name gives (none when
// the name is no key's).
struct TKeyService::TMacroItem : TMacroItemText {
    const TKeyRow* Key = nullptr;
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
    quint16 previousCode = 0;
    bool previousAdded = false; // the item before this one made the list's last entry
    qsizetype position = 0;
    while (std::optional<TMacroItem> item = ReadMacroItem(text, position)) {
        position = item->End;
        const TKeyRow* key = item->Key;
        if (!key)
            continue;
        const qsizetype countBefore = list.Count();

        if (const std::optional<qsizetype> releaseEnd = HeldAcrossSeparator(*item, text)) {
            list.Add(TKey(key->KeyCode, held.Held(), true));
            position = *releaseEnd;
        } else if (IsModifierCode(key->KeyCode)) {
            if (item->Press) {
                held.Down(key->KeyCode);
            } else if (item->Release) {
                // Pressed and released with nothing between: the modifier on its own.
                if (key->KeyCode == previousCode)
                    list.Add(TKey(key->KeyCode));
                held.Up(key->KeyCode);
            } else {
                list.Add(TKey(key->KeyCode));
            }
        } else if (!item->Release) {
            // A separator right after a key, inside the modifiers held for it,
            // marks that key. In a run of shifted keys it is the writer's own
            // separator entered with Shift, and stays one.
            const bool marksKey =
                key->KeyCode == KeyCode::Separator && previousAdded && held.Count() > 0 &&
                !(held.Held().IsShiftOnly() && list.Last().Modifiers.IsShiftOnly());
            if (marksKey)
                list.Last().DifferentPressRelease = true;
            else
                list.Add(TKey(key->KeyCode, held.Held()));
        }
        previousCode = key->KeyCode;
        previousAdded = list.Count() > countBefore;
    }
}

TDisplayText TKeyService::KeyListToDisplayText(const TKeyList& list) const {
    return KeyListToDisplayText(list, std::numeric_limits<qsizetype>::max());
}

TDisplayText TKeyService::KeyListToDisplayText(const TKeyList& list, qsizetype maxLength,
                                               TActions actions) const {
    TDisplayBuilder builder;
    builder.Words = actions == TActions::Words;
    builder.Places = actions != TActions::None;
    // An entry shows as one character at least; more grows as it goes, so
    // that a long macro's text is not reserved many times over.
    builder.Display.Text.reserve(std::min(list.Count(), maxLength) + 64);
    ExtendDisplay(list, builder, maxLength);
    return builder.Display;
}

bool TKeyService::ExtendDisplay(const TKeyList& list, TDisplayBuilder& builder,
                                qsizetype maxLength) const {
    if (builder.Next > list.Count())
        return false;
    const qsizetype last = list.Count() - 1;
    // A double click that the new entries complete changes what the entries
    // before them showed.
    for (qsizetype s = std::max<qsizetype>(0, builder.Next - 2); s < builder.Next; ++s) {
        if (list.Items(s).KeyCode == KeyCode::LeftMouse && s + 2 <= last &&
            list.Items(s + 1).KeyCode == KeyCode::Delay125 &&
            list.Items(s + 2).KeyCode == KeyCode::LeftMouse)
            return false;
    }
    // A delay shown last is one with the delays that follow it.
    if (builder.Next > 0 && builder.Next <= last &&
        DelayMilliseconds(list.Items(builder.Next - 1).KeyCode) &&
        DelayMilliseconds(list.Items(builder.Next).KeyCode))
        return false;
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
    qsizetype& doubleClickStart = builder.DoubleClickStart;
    const auto addRange = [&](qsizetype start) {
        result.Ranges.append({qint32(start), qint32(text.size())});
    };
    // The words are made only where they are wanted: nobody may be there to
    // hear them. Where each entry shows is kept all the same: the keys that
    // move by action go by it.
    const auto say = [&](qsizetype start, const auto& words, bool held) {
        if (!builder.Places)
            return;
        QString said;
        if (builder.Words) {
            said = words();
            if (held)
                said += QStringLiteral(", ") + HeldUntilRelease;
        }
        result.Spoken.push_back({qint32(start), qint32(text.size()), std::move(said)});
    };
    const QChar open = list.IsMacro() ? u'{' : u'[';
    const QChar close = list.IsMacro() ? u'}' : u']';

    for (qsizetype i = builder.Next; i <= last; ++i) {
        const TKey& entry = list.Items(i);
        const qsizetype start = text.size();
        const bool inDoubleClick = doubleClickStart >= 0 && i <= doubleClickStart + 2;
        if (start >= maxLength && !inDoubleClick) {
            result.HiddenEntries = last - i + 1;
            break;
        }
        if (builder.Starts)
            result.EntryStarts.push_back(
                qint32(inDoubleClick ? result.EntryStarts[size_t(doubleClickStart)] : start));
        // Held until the input is released: shown on every marked key, with
        // modifiers or without, as the file's own separator.
        const QStringView suffix = entry.DifferentPressRelease ? HeldShown : QStringView();

        // Left click, 125 ms, left click: one double click. Of five clicks so
        // spaced, the middle one belongs to both.
        if (entry.KeyCode == KeyCode::LeftMouse && i + 2 <= last &&
            list.Items(i + 1).KeyCode == KeyCode::Delay125 &&
            list.Items(i + 2).KeyCode == KeyCode::LeftMouse) {
            text.append(u'{').append(DoubleClickShown).append(u'}');
            addRange(start);
            // A middle click shared with the double click before is this one's.
            if (builder.Starts)
                result.EntryStarts.back() = qint32(start);
            say(
                start, [] { return QStringLiteral("left mouse double click"); }, false);
            doubleClickStart = i;
        }
        if (doubleClickStart >= 0 && i <= doubleClickStart + 2)
            continue;
        doubleClickStart = -1;

        // Delays one after another are one wait, shown and said as its length.
        if (qsizetype end = i; DelayMilliseconds(entry.KeyCode)) {
            int length = 0;
            for (; end <= last && DelayMilliseconds(list.Items(end).KeyCode); ++end)
                length += DelayMilliseconds(list.Items(end).KeyCode);
            if (end - i > 1) {
                // Each delay of the run begins where the run does.
                if (builder.Starts)
                    result.EntryStarts.insert(result.EntryStarts.end(), size_t(end - i - 1),
                                              qint32(start));
                text.append(open).append(DelayShown(length)).append(close);
                addRange(start);
                say(
                    start, [&] { return SpokenDelay(length); }, false);
                i = end - 1;
                continue;
            }
        }

        const bool held = !suffix.isEmpty();
        if (const QString accent = DeadAccent(entry); !accent.isEmpty()) {
            // With the character after it, what the two type together; alone,
            // the accent as a key.
            const TKey* next = i < last ? &list.Items(i + 1) : nullptr;
            const QString composed =
                next && !next->DifferentPressRelease &&
                        (next->Modifiers.IsEmpty() || next->Modifiers.IsShiftOnly())
                    ? KeyLayout->Composed(entry.KeyCode, !entry.Modifiers.IsEmpty(), next->KeyCode,
                                          !next->Modifiers.IsEmpty())
                    : QString();
            if (!composed.isEmpty()) {
                text.append(composed);
                say(
                    start, [&] { return SpokenCharacter(composed); }, false);
                ++i;
                if (builder.Starts)
                    result.EntryStarts.push_back(qint32(start));
            } else {
                text.append(open).append(Shown(entry).DisplayName).append(close);
                addRange(start);
                say(
                    start,
                    [&]() -> QString {
                        return QStringLiteral("dead ") + accent + QStringLiteral(" key");
                    },
                    false);
            }
            continue;
        }
        // With AltGr, the character of the key's third or fourth level.
        if (const QString third = AltGrText(entry); !third.isEmpty()) {
            text.append(third);
            say(
                start, [&] { return SpokenCharacter(third); }, false);
            continue;
        }
        const TKeyRow& shown = Shown(entry);
        const bool shiftedChar = TypesShifted(entry.Modifiers) && shown.HasShiftedChar;
        const QStringView caption = shiftedChar ? shown.ShiftedChar : shown.DisplayName;
        if (shiftedChar) {
            if (suffix.isEmpty())
                text.append(caption);
            else
                text.append(u'{').append(caption).append(suffix).append(u'}');
            say(
                start, [&] { return SpokenCharacter(caption); }, held);
        } else if (entry.Modifiers.IsEmpty() || IsModifierCode(entry.KeyCode)) {
            // A marked key is highlighted as it would be unmarked.
            const bool asCharacter = !shown.UnshiftedChar.isEmpty() && list.IsMacro();
            if (!suffix.isEmpty())
                text.append(u'{').append(caption).append(suffix).append(u'}');
            else if (asCharacter)
                text.append(shown.UnshiftedChar);
            else
                text.append(open).append(caption).append(close);
            const bool letterOrDigit = IsLetterKey(entry.KeyCode) || IsDigitKey(entry.KeyCode);
            if (!asCharacter && !letterOrDigit)
                addRange(start);
            // A letter or digit is the character it types, in brackets too.
            say(
                start,
                [&] {
                    return asCharacter || letterOrDigit ? SpokenCharacter(shown.UnshiftedChar)
                                                        : SpokenKey(shown, KeyNames);
                },
                held);
        } else {
            text.append(u'{').append(ModifierPrefix(entry.Modifiers));
            text.append(caption).append(suffix).append(u'}');
            addRange(start);
            say(
                start, [&] { return SpokenShortcut(shown, entry.Modifiers, KeyNames); }, held);
        }
    }
    builder.Next = list.Count();
    return true;
}
