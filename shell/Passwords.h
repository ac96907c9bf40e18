#pragma once

// The stored password of jos_users (the web shop reads the same column): 32 lower-case hexadecimal
// digits of MD5(password + salt), ':', the salt. The digest is made here, over UTF-8, so that a typed
// password never travels to the server.

#include <QString>

namespace zuk {

// 32 lower-case hexadecimal digits of MD5 over the UTF-8 bytes of password + salt.
QString passwordDigest(const QString& password, const QString& salt);

// The salt the login uses: the text after the first ':', at most 32 characters; empty without ':'.
QString loginSalt(const QString& stored);

// True when the typed password (taken as typed) gives exactly the stored value. A stored value
// without ':' never matches.
bool passwordMatches(const QString& stored, const QString& typed);

// The stored form of a new password with the given salt.
QString storedPasswordForm(const QString& password, const QString& salt);

} // namespace zuk
