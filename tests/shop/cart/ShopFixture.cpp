/*
 * Sets up each shop test with a truncated database and a new connection. It also creates one
 * region and one shopper. A temporary userselection table lives on that connection, so it must be
 * created after open and is gone once TearDown resets the connection. The helpers fill, write and
 * read that table and read cart lines through the shared test fixture.
 */
#include "ShopFixture.h"

#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"

namespace zuk::test {

void ShopTest::SetUp()
{
    fixture().truncateAll();
    conn = std::make_unique<db::Connection>(dbSettings());
    conn->open();
    // picked_in defaults to 0, so rows from fillSelection count as picked in no region until
    // select or the code under test sets it.
    conn->execText(QStringLiteral("CREATE TEMPORARY TABLE userselection (sku VARCHAR(64) NOT NULL PRIMARY "
                                  "KEY, quantity bigint NOT NULL, picked_in INT NOT NULL DEFAULT 0)"));
    region = addRegion(QStringLiteral("Netherlands"));
    user = addUser(QStringLiteral("shopper"), QStringLiteral("secret"), QStringLiteral("Shopper"), region);
}

void ShopTest::TearDown()
{
    conn.reset();
}

void ShopTest::fillSelection()
{
    // GROUP BY gives one row per SKU even when several regions sell it. Only published, active
    // products get a row, each with quantity 0.
    conn->execText(
        QStringLiteral("INSERT INTO userselection (sku, quantity) SELECT distinct product_sku as sku, 0 as quantity\n"
                       "FROM jos_vm_product\nWHERE product_publish='Y' and active = true\n"
                       "GROUP BY product_sku"));
}

void ShopTest::select(const QString& sku, qint64 quantity)
{
    db::Command cmd(*conn);
    // Picked in the fixture's region's shop.
    cmd.setSQL(QStringLiteral("UPDATE userselection SET quantity = :q, picked_in = :region WHERE sku = :sku"));
    // Marks the quantity as picked in the fixture's region; a SKU without a row is updated
    // nowhere.
    cmd.execute({{"q", quantity}, {"region", region}, {"sku", sku}});
    // selected returns -1 when no row exists, so this assert is what reports a missing selection
    // row.
    ASSERT_EQ(selected(sku), quantity) << "no selection row for " << sku.toStdString();
}

qint64 ShopTest::selected(const QString& sku)
{
    db::Query q(*conn);
    q.setSQL(QStringLiteral("SELECT quantity FROM userselection WHERE sku = :sku"));
    q.setParam(QStringLiteral("sku"), sku);
    q.open();
    return q.isEmpty() ? -1 : q.field(QStringLiteral("quantity")).asInt64();
}

shop::ShopContext ShopTest::context(const QString& role, const QString& opties) const
{
    return shop::ShopContext{user, *shop::ShopRegion::capture(region), role, opties};
}

std::pair<qint64, double> ShopTest::cartLine(int userId, const QString& sku)
{
    const auto rows = fixture().rows(
        QStringLiteral("SELECT quantity, line_price FROM jos_zuk_shoppingcart WHERE user_id = ? AND sku = ?"),
        {userId, sku});
    // -1 for both values means the user has no cart line for that SKU.
    if (rows.isEmpty())
        return {-1, -1};
    return {rows[0][0].toLongLong(), rows[0][1].toDouble()};
}

qint64 ShopTest::cartLines(int userId)
{
    return fixture()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_shoppingcart WHERE user_id = ?"), {userId})
        .toLongLong();
}

} // namespace zuk::test
