/*
 * Builds the stored form digest:salt and checks a typed password by rebuilding that form from the
 * stored salt and comparing the whole strings.
 */
#include "shell/Passwords.h"

#include <QCryptographicHash>

namespace zuk {

QString passwordDigest(const QString& password, const QString& salt)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((password + salt).toUtf8(), QCryptographicHash::Md5).toHex());
}

QString loginSalt(const QString& stored)
{
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    // mid takes at most 32 characters, so with a longer stored salt the rebuilt value differs from
    // the stored one and never matches.
    return stored.mid(colon + 1, 32);
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    if (!stored.contains(QLatin1Char(':')))
        return false;
    const QString salt = loginSalt(stored);
    return passwordDigest(typed, salt) + QLatin1Char(':') + salt == stored;
}

QString storedPasswordForm(const QString& password, const QString& salt)
{
    return passwordDigest(password, salt) + QLatin1Char(':') + salt;
}

} // namespace zuk
