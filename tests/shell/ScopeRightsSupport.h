#pragma once

#include "TestDatabase.h"
#include "db/Connection.h"

namespace zuk::test {

// The code under test connects to this program's database on the fixture's server.
inline db::ConnectionSettings scopeRightsSettings()
{
    const ServerAddress a = TestDatabase::instance().address();
    db::ConnectionSettings s;
    s.host = a.host;
    s.port = a.port;
    s.user = a.user;
    s.password = a.password;
    s.database = TestDatabase::instance().name();
    return s;
}

} // namespace zuk::test
