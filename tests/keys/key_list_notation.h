#pragma once

#include "keys/u_key_service.h"

#include <QStringList>

// Key lists written compactly for test tables: entries joined by "|", each a
// token ("sep" for the press/release separator), then "@" and the modifier
// letters if any, then "!" if it is marked for a different press and release.
// "escape|a@S|tab@W!" is Escape, Shift+A, and Command+Tab held while pressed.
inline TKeyList KeyListFromNotation(const TKeyService& service, const QString& notation,
                                    bool isMacro = true) {
    TKeyList list;
    list.SetMacro(isMacro);
    const QStringList entries = notation.split(u'|', Qt::SkipEmptyParts);
    for (QString entry : entries) {
        const bool dpr = entry.endsWith(u'!');
        if (dpr)
            entry.chop(1);
        const QString token = entry.section(u'@', 0, 0);
        const TKeyRow* key = token == QStringLiteral("sep") ? service.FindKeyByCode(10011)
                                                            : service.FindKeyByToken(token);
        Q_ASSERT_X(key, "KeyListFromNotation", qPrintable(token));
        list.Add(TKey(key->KeyCode, TModifiers::FromLetters(entry.section(u'@', 1)), dpr));
    }
    return list;
}

// The same notation for a list, by key code, so that "win" and "prtscr" read
// back as the first entries of their tokens.
inline QString KeyListNotation(const TKeyList& list) {
    QStringList entries;
    for (const TKey& key : list) {
        QString entry = key.KeyCode == 10011 ? QStringLiteral("sep") : key.Token();
        if (key.KeyCode == 92 || key.KeyCode == 44)
            entry += QStringLiteral("#") + QString::number(key.KeyCode);
        if (!key.Modifiers.IsEmpty())
            entry += u'@' + key.Modifiers.Letters();
        if (key.DifferentPressRelease)
            entry += u'!';
        entries.append(entry);
    }
    return entries.join(u'|');
}
