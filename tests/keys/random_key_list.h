#pragma once

#include "keys/u_key_codes.h"
#include "keys/u_key_service.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringList>

// What random key lists are made of.
struct TRandomKeys {
    int SingleOdds = 0; // a single key rather than a macro once in SingleOdds; 0: always a macro
    qsizetype MinCount = 0; // from MinCount to MaxCount entries
    qsizetype MaxCount = 0;
    QList<quint16> Codes{};           // the keys drawn from; none: the whole key table
    QStringList Modifiers{QString()}; // the modifier letters drawn from
    int MarkOdds = 0; // marked for a different press and release once in MarkOdds; 0: never
    // As the editor makes them: the separator without modifiers, and the mark
    // only on keys entered with modifiers that are not modifiers themselves.
    bool AsTyped = false;
};

// A key list as the program may hold one, typed or read from a hand-written
// file. Codes and Modifiers are drawn from evenly: repeat an item to make it
// likelier. The same seed gives the same lists.
inline TKeyList RandomKeyList(const TKeyService& service, QRandomGenerator& random,
                              const TRandomKeys& keys) {
    TKeyList list;
    list.SetMacro(keys.SingleOdds == 0 || random.bounded(keys.SingleOdds) != 0);
    const qsizetype count = keys.MinCount + random.bounded(keys.MaxCount - keys.MinCount + 1);
    for (qsizetype i = 0; i < count; ++i) {
        TKey key(
            keys.Codes.isEmpty()
                ? service.KeyTable()[size_t(random.bounded(int(service.KeyTable().size())))].KeyCode
                : keys.Codes[random.bounded(keys.Codes.size())]);
        if (!keys.AsTyped || key.KeyCode != KeyCode::Separator)
            key.Modifiers =
                TModifiers::FromLetters(keys.Modifiers[random.bounded(keys.Modifiers.size())]);
        const bool markable =
            !keys.AsTyped || (!key.Modifiers.IsEmpty() && !IsModifierCode(key.KeyCode));
        key.DifferentPressRelease =
            markable && keys.MarkOdds != 0 && random.bounded(keys.MarkOdds) == 0;
        list.Add(key);
    }
    return list;
}

// Every order of every set of these modifier letters, as they can be held
// down one after the other: "S", "C,S", "W,A,C,S"...
inline QStringList HeldModifierSets(const QString& letters) {
    QStringList sets;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        QString others = letters;
        others.remove(i, 1);
        sets.append(letters.at(i));
        for (const QString& more : HeldModifierSets(others))
            sets.append(letters.at(i) + u',' + more);
    }
    return sets;
}
