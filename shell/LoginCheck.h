#pragma once

// The login check against jos_users: the user looked up by name (a bound parameter), then the row
// whose name is exactly the typed one, then its stored password.

#include <QString>

namespace zuk {

class TMainData;

enum class LoginResult
{
    LoggedIn,      // MainData.qryUsers' current row is the user
    UnknownName,   // no row, or none whose name is exactly the typed text
    WrongPassword, // the name is right, the password is not
};

// Name and password are taken as typed (not trimmed). Database errors propagate.
LoginResult checkLogin(TMainData& data, const QString& userName, const QString& password);

} // namespace zuk
