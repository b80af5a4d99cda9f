#pragma once

#include "keys/u_key_service.h"

#include <QRandomGenerator>
#include <QStringList>

// A key list as the program may hold one, typed or read from a hand-written
// file: a macro except once in singleOdds, fewer than maxCount entries, each
// any key of the table with one of letters as its modifiers, marked for a
// different press and release once in markOdds. The same seed gives the same
// lists.
inline TKeyList RandomKeyList(const TKeyService& service, QRandomGenerator& random, int singleOdds,
                              int maxCount, const QStringList& letters, int markOdds) {
    TKeyList list;
    list.IsMacro = random.bounded(singleOdds) != 0;
    for (int i = 0, count = int(random.bounded(maxCount)); i < count; ++i) {
        TKey key = service.KeyTable().Items(random.bounded(service.KeyTable().Count()));
        key.Modifiers = letters[random.bounded(int(letters.size()))];
        key.DifferentPressRelease = random.bounded(markOdds) == 0;
        list.Add(key);
    }
    return list;
}
