/*
 * Checks a login on MainData's users query. The typed name is bound as a parameter, the returned
 * rows are scanned for one whose name is exactly the same, and that row's stored password goes to
 * passwordMatches.
 */
#include "shell/LoginCheck.h"

#include "db/Field.h"
#include "shell/MainData.h"
#include "shell/Passwords.h"

namespace zuk {

LoginResult checkLogin(TMainData& data, const QString& userName, const QString& password)
{
    db::Query& q = data.qryUsers;
    q.close();
    q.setSQL(QStringLiteral("SELECT * FROM jos_users WHERE username = :username"));
    q.setParam(QStringLiteral("username"), userName);
    q.open();
    // The server's comparison ignores case and trailing blanks; only an exact name counts.
    bool found = false;
    // Stops at the first exact match, so the query's current row is that user, both for the
    // password read below and for callers after LoggedIn.
    for (q.first(); !q.eof(); q.next()) {
        if (q.field(QStringLiteral("username")).asString() == userName) {
            found = true;
            break;
        }
    }
    if (!found)
        return LoginResult::UnknownName;
    if (!passwordMatches(q.field(QStringLiteral("password")).asString(), password))
        return LoginResult::WrongPassword;
    return LoginResult::LoggedIn;
}

} // namespace zuk
