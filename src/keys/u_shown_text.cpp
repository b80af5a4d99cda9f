#include "keys/u_shown_text.h"

#include "keys/u_key_codes.h"
#include "keys/u_special_actions.h"
#include "keys/u_spoken_words.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Shown with a space that does not break ("1.125 s"), typed with the usual one.
QString WithSpaces(QStringView text) {
    return text.toString().replace(QChar(0x00A0), u' ');
}

struct TReader {
    const TKeyService& Keys;
    std::vector<TModifiers> Modifiers; // each modifier key alone
    std::vector<QString> Prefixes;     // and how a shortcut names it: "ctrl+"

    explicit TReader(const TKeyService& keys) : Keys(keys) {
        for (const TKeyRow& row : keys.KeyTable()) {
            TModifiers one;
            if (!IsModifierCode(row.KeyCode) || !one.Add(row.KeyCode))
                continue;
            Modifiers.push_back(one);
            Prefixes.push_back(keys.ModifierPrefix(one));
        }
    }

    // A key by the name it is shown with, or by the character it types with
    // Shift.
    std::optional<TKey> Named(QStringView name, TModifiers modifiers) const {
        for (const TKeyRow& row : Keys.KeyTable()) {
            const TKeyRow& shown = Keys.Shown(TKey(row.KeyCode));
            if (shown.DisplayName == name)
                return TKey(row.KeyCode, modifiers);
        }
        // A character typed with Shift, held until release: "{Z+{ }}".
        const std::optional<std::pair<TKey, qsizetype>> typed = Typed(name);
        if (modifiers.IsEmpty() && typed && typed->second == name.size())
            return typed->first;
        return std::nullopt;
    }

    // The key that types what the text begins with, and how much of it: the
    // longest a key types (a key may be shown by more than one character),
    // and of two as long, the one typed without Shift.
    std::optional<std::pair<TKey, qsizetype>> Typed(QStringView rest) const {
        std::optional<std::pair<TKey, qsizetype>> best;
        const auto consider = [&](const QString& typed, TKey key) {
            if (!typed.isEmpty() && rest.startsWith(typed) &&
                (!best || typed.size() > best->second))
                best = std::pair(key, typed.size());
        };
        TModifiers shift;
        shift.Add(KeyCode::Shift);
        for (const TKeyRow& row : Keys.KeyTable())
            consider(Keys.Shown(TKey(row.KeyCode)).UnshiftedChar, TKey(row.KeyCode));
        for (const TKeyRow& row : Keys.KeyTable()) {
            const TKeyRow& shown = Keys.Shown(TKey(row.KeyCode));
            if (shown.HasShiftedChar)
                consider(shown.ShiftedChar, TKey(row.KeyCode, shift));
        }
        // AltGr's levels, shown as the characters they type ("@").
        for (const TModifiers& held :
             {TModifiers::FromLetters(u"R"), TModifiers::FromLetters(u"R,S")}) {
            for (const TKeyRow& row : Keys.KeyTable())
                consider(Keys.AltGrText(TKey(row.KeyCode, held)), TKey(row.KeyCode, held));
        }
        return best;
    }

    // What one item in braces or brackets holds: modifiers' names, then the
    // key's, then the mark of a key held until release.
    bool ReadItem(QStringView body, TKeyList& list) const {
        if (body == DoubleClickShown) {
            list.Add(TKey(KeyCode::LeftMouse));
            list.Add(TKey(KeyCode::Delay125));
            list.Add(TKey(KeyCode::LeftMouse));
            return true;
        }
        // Delays one after another, shown as the wait they make: "1.125 s".
        bool number = false;
        const int milliseconds =
            qRound(body.first(std::max<qsizetype>(0, body.size() - 2)).toDouble(&number) * 1000);
        if (number && milliseconds > 0 &&
            WithSpaces(body) == WithSpaces(DelayShown(milliseconds))) {
            for (const quint16 code : DelayCodes(milliseconds))
                list.Add(TKey(code));
            return true;
        }
        const bool held = body.endsWith(HeldShown);
        if (held)
            body.chop(HeldShown.size());
        TModifiers modifiers;
        while (!body.isEmpty()) {
            // A key whose name has a "+" of its own ("vol+") is tried whole first.
            if (std::optional<TKey> key = Named(body, modifiers)) {
                key->DifferentPressRelease = held;
                list.Add(*key);
                return true;
            }
            size_t i = 0;
            while (i < Prefixes.size() && !body.startsWith(Prefixes[i]))
                ++i;
            if (i == Prefixes.size() || !modifiers.Add(Modifiers[i].At(0)))
                return false;
            body = body.mid(Prefixes[i].size());
        }
        return false;
    }
};

} // namespace

std::optional<TKeyList> ReadShownText(const TKeyService& keys, QStringView text,
                                      QString& offending) {
    const TReader reader(keys);
    TKeyList list;
    // A single action is one key in brackets ("[[]" is the key "["); a
    // macro anything else.
    const QStringView inside = text.size() > 2 ? text.sliced(1, text.size() - 2) : QStringView();
    const bool single = text.startsWith(u'[') && text.endsWith(u']') &&
                        (!inside.contains(u'[') || reader.Named(inside, {}));
    list.SetMacro(!single);
    const QChar open = single ? u'[' : u'{';
    const QChar close = single ? u']' : u'}';
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at] == open) {
            // The shortest item that reads: a name may hold the closing mark
            // ("{ctrl+}}"), and a held key ends in "{ }}".
            qsizetype end = text.indexOf(close, at + 1);
            while (end >= 0 && !reader.ReadItem(text.mid(at + 1, end - at - 1), list))
                end = text.indexOf(close, end + 1);
            if (end >= 0) {
                at = end + 1;
                continue;
            }
            // An item that does not read is refused; an opening mark that
            // begins none is the character typed ("{" is Shift+[).
            const qsizetype stop = text.indexOf(close, at + 1);
            const qsizetype next = text.indexOf(open, at + 1);
            if (stop >= 0 && (next < 0 || stop < next)) {
                offending = text.mid(at, stop - at + 1).toString();
                return std::nullopt;
            }
        }
        // A character it types; a capital or a sign with Shift.
        const std::optional<std::pair<TKey, qsizetype>> typed = reader.Typed(text.mid(at));
        if (!typed) {
            offending = text.mid(at, text[at].isHighSurrogate() ? 2 : 1).toString();
            return std::nullopt;
        }
        list.Add(typed->first);
        at += typed->second;
    }
    // What is shown of it must be the text given: otherwise the text meant
    // something else than what was read.
    if (WithSpaces(keys.KeyListToDisplayText(list).Text) != WithSpaces(text)) {
        offending = text.toString();
        return std::nullopt;
    }
    return list;
}
