#pragma once

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

// A blank database and a connection of the code under test to it.
class AddressFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db().truncateAll();
        connection = std::make_unique<db::Connection>(dbSettings());
        connection->open();
    }

    // The company column of every row of an open list, in list order.
    static QStringList companies(db::Query& list)
    {
        QStringList out;
        for (list.first(); !list.eof(); list.next())
            out << list.value(QStringLiteral("company")).toString();
        return out;
    }

    static int countRows(const QString& where = QStringLiteral("1 = 1"), const QVariantList& values = {})
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info WHERE ") + where, values)
            .toInt();
    }

    std::unique_ptr<db::Connection> connection;
};

// The fixture's own connection, for setting up and checking rows (db alone would clash with namespace db).
inline TestDatabase& server()
{
    return db();
}

inline AddressOptions named(const QString& company)
{
    AddressOptions o;
    o.company = company;
    return o;
}

} // namespace zuk::test
