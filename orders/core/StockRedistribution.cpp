/*
 * Reads a product's stock per region for the redistribution window and books the user's changes.
 * readProductStock keeps the rows of the user's own regions and sorts them into internal and
 * external by each region's external_stock flag. bookRedistribution checks rights, scope and
 * non-negative targets before touching the database, then in one unit of work locks the SKU's
 * rows, rechecks decreases against the locked stock, and updates and logs each changed region
 * through Booking. A second callable given to runUnitOfWork counts the first change's log row, and
 * the work's outcome is mapped to a result and message.
 */
#include "orders/core/StockRedistribution.h"

#include "db/Command.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "db/UnitOfWork.h"
#include "orders/core/StockRedistributionRules.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shell/StockBookings.h"

#include <QHash>
#include <QSet>

namespace zuk::orders {

namespace {

struct Region
{
    QString name;
    bool external = false;
};

QHash<int, Region> readRegions(db::Connection& connection, const QList<qint64>& ids)
{
    QHash<int, Region> regions;
    // No ids means no query, and readProductStock then skips every row as having no region.
    if (ids.isEmpty())
        return regions;
    const db::Condition in = db::inList(QStringLiteral("country_id"), ids, QStringLiteral("region"));
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT country_id, country_name, external_stock FROM jos_country WHERE ") +
             in.sql);
    for (auto it = in.values.cbegin(); it != in.values.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    // An external_stock of exactly 1 marks an external region; any other value makes it internal.
    for (q.first(); !q.eof(); q.next())
        regions.insert(q.field(QStringLiteral("country_id")).asInt(),
                       {q.field(QStringLiteral("country_name")).asString(),
                        q.field(QStringLiteral("external_stock")).asInt() == 1});
    return regions;
}

// product_in_stock of the SKU's rows by region, locked until the transaction ends.
QHash<int, qint64> lockStock(db::Connection& connection, const QString& sku)
{
    db::Query q(connection);
    // FOR UPDATE holds these rows until the unit of work ends, so the checks in bookRedistribution
    // compare against stock no other client can change before the updates. If a region has several
    // rows, QHash::insert keeps the last one read in product_id order.
    q.setSQL(QStringLiteral("SELECT country_id, product_in_stock FROM jos_vm_product "
                            "WHERE product_sku = :sku ORDER BY product_id FOR UPDATE"));
    q.setParam(QStringLiteral("sku"), sku);
    q.open();
    QHash<int, qint64> stock;
    for (q.first(); !q.eof(); q.next())
        stock.insert(q.field(QStringLiteral("country_id")).asInt(),
                     q.field(QStringLiteral("product_in_stock")).asInt64());
    return stock;
}

// One row of jos_zuk_reservations: a countryId of 0 with totalStockChange set marks the total row
// written for each changed internal region.
struct LogRow
{
    int countryId = 0;
    qint64 quantity = 0;
    qint64 oldStock = 0;
    qint64 newStock = 0;
    bool totalStockChange = false;
};

// Writes for one SKU and user in the open unit of work; the date is computed once in the
// constructor, so every log row of a booking carries the same value, which the lookup in
// bookRedistribution matches against.
class Booking
{
public:
    Booking(db::Connection& connection, const QString& sku, const StockUser& user, const QDateTime& now,
            const std::function<void()>& afterWrite)
        : m_connection(connection), m_sku(sku), m_userId(user.id), m_date(toUnixLocalAsUtc(now)),
          m_afterWrite(afterWrite)
    {
    }

    void book(const RegionChange& change)
    {
        const BoundStatement s =
            StockBooking::stockRedistributed(m_sku, change.countryId, change.oldStock, change.newStock);
        db::Command update(m_connection);
        update.setSQL(s.sql);
        for (const auto& p : s.params)
            update.setParam(p.first, p.second);
        update.execute();
        wrote();
    }

    void log(const LogRow& row)
    {
        db::Command insert(m_connection);
        insert.setSQL(QStringLiteral(
            "INSERT INTO jos_zuk_reservations (product_sku, country_id, quantity, oldstock, newstock, date, "
            "xml_versturen, total_stock_change, user_id) VALUES (:product_sku, :country_id, :quantity, "
            ":oldstock, :newstock, :date, :xml_versturen, :total_stock_change, :user_id)"));
        // xml_versturen is always written as 1 for these rows.
        insert.execute({{QStringLiteral("product_sku"), m_sku},
                        {QStringLiteral("country_id"), row.countryId},
                        {QStringLiteral("quantity"), row.quantity},
                        {QStringLiteral("oldstock"), row.oldStock},
                        {QStringLiteral("newstock"), row.newStock},
                        {QStringLiteral("date"), m_date},
                        {QStringLiteral("xml_versturen"), 1},
                        {QStringLiteral("total_stock_change"), row.totalStockChange ? 1 : 0},
                        {QStringLiteral("user_id"), m_userId}});
        wrote();
    }

private:
    void wrote()
    {
        // afterWrite, when set, runs after each update and each insert.
        if (m_afterWrite)
            m_afterWrite();
    }

    db::Connection& m_connection;
    QString m_sku;
    int m_userId;
    qint64 m_date;
    std::function<void()> m_afterWrite;
};

RedistributionResult result(RedistributionResult::Outcome outcome, const QString& message)
{
    return {outcome, message, {}};
}

} // namespace

bool isOwnRegion(const ScopeUser& user, int countryId)
{
    // A user of all regions owns any id; otherwise the id must be among the user's region filter
    // ids.
    if (user.countryId == RegionAll)
        return true;
    return regionFilterIds(user).contains(countryId);
}

ProductStock readProductStock(db::Connection& connection, db::Query& fullProduct, const ScopeUser& user)
{
    // An open query is refreshed so stock booked since it was opened is read.
    if (fullProduct.isOpen())
        fullProduct.refresh();
    else
        fullProduct.open();
    ProductStock product;
    product.sku = fullProduct.param(QStringLiteral("sku")).toString();

    // Read by row number, so the products screen's detail row stays where it is.
    const int skuField = fullProduct.fieldIndex(QStringLiteral("product_sku"));
    const int nameField = fullProduct.fieldIndex(QStringLiteral("product_name"));
    const int regionField = fullProduct.fieldIndex(QStringLiteral("country_id"));
    const int stockField = fullProduct.fieldIndex(QStringLiteral("product_in_stock"));
    const int publishField = fullProduct.fieldIndex(QStringLiteral("product_publish"));
    // Without the SKU, region or stock column the product comes back with its SKU only and no
    // regions.
    if (skuField < 0 || regionField < 0 || stockField < 0)
        return product;
    struct Row
    {
        int countryId;
        qint64 stock;
        bool published;
    };
    QList<Row> rows;
    QList<qint64> ids;
    for (int r = 0; r < fullProduct.recordCount(); ++r) {
        // A price row without its product row has nothing to book on.
        if (fullProduct.isNullAt(r, skuField) || fullProduct.isNullAt(r, regionField))
            continue;
        // The name comes from the first row with SKU and region, even one outside the user's
        // regions.
        if (product.name.isEmpty() && nameField >= 0)
            product.name = fullProduct.stringAt(r, nameField);
        const int countryId = fullProduct.valueAt(r, regionField).toInt();
        if (!isOwnRegion(user, countryId))
            continue;
        rows.append({countryId, fullProduct.valueAt(r, stockField).toLongLong(),
                     publishField >= 0 && fullProduct.stringAt(r, publishField) == QLatin1String("Y")});
        ids.append(countryId);
    }
    // Names and flags of the kept regions are read in one query after the loop, not once per row.
    const QHash<int, Region> regions = readRegions(connection, ids);
    for (const Row& row : rows) {
        const auto region = regions.constFind(row.countryId);
        if (region == regions.constEnd())
            continue; // no region to name or to decide internal or external
        const RegionStock stock{row.countryId, region->name, row.stock, row.published};
        (region->external ? product.external : product.internal).append(stock);
    }
    return product;
}

qint64 Redistribution::totalDifference() const
{
    qint64 total = 0;
    // Only internal changes count: internal changes of +5 and -3 give 2, whatever the external
    // ones are.
    for (const RegionChange& c : internal)
        total += c.difference();
    return total;
}

RedistributionResult bookRedistribution(db::Connection& connection, const Redistribution& changes,
                                        const StockUser& user, const QDateTime& now,
                                        const std::function<void()>& afterWrite)
{
    using Outcome = RedistributionResult::Outcome;
    if (!mayRedistributeStock(user.function))
        return result(Outcome::Refused, redistributionRefusedMessage());
    // A non-zero internal total needs the right to change total stock; a pure move between
    // internal regions sums to 0 and needs only the redistribution right.
    const qint64 total = changes.totalDifference();
    if (total != 0 && !mayChangeTotalStock(user.function))
        return result(Outcome::Refused, QString::fromLatin1(TotalChangeRefused));

    // Changes with a zero difference are dropped, internal ones first; if none remain the result
    // is Booked with no message and nothing is written.
    QList<RegionChange> changed;
    for (const QList<RegionChange>* list : {&changes.internal, &changes.external})
        for (const RegionChange& c : *list)
            if (c.difference() != 0)
                changed.append(c);
    if (changed.isEmpty())
        return result(Outcome::Booked, {});
    // Every changed region, external ones included, must be the user's own; the first that is not
    // refuses the whole booking.
    for (const RegionChange& c : changed)
        if (!isOwnRegion(user.scope, c.countryId))
            return result(Outcome::Refused, regionRefusedMessage(c.countryId));

    // Checked before any lock: one negative target refuses the whole booking and names that
    // region.
    for (const RegionChange& c : changed)
        if (c.newStock < 0)
            return result(Outcome::Refused, QStringLiteral("The new stock of %1 cannot be below 0; nothing "
                                                           "has been changed.")
                                                .arg(c.regionName));

    RedistributionResult told = result(Outcome::Booked, {});
    const qint64 date = toUnixLocalAsUtc(now);
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            // Another client may have booked on these rows since the window opened: a decrease must
            // still leave them at zero or more.
            const QHash<int, qint64> stock = lockStock(connection, changes.sku);
            for (const RegionChange& c : changed) {
                const auto current = stock.constFind(c.countryId);
                // A region with no locked row, or a decrease larger than the locked stock, stops
                // the work: a difference of -6 against a locked stock of 4 gives -2 and
                // ChangedElsewhere. Increases are not checked against the locked value.
                if (current == stock.constEnd() || (c.difference() < 0 && *current + c.difference() < 0)) {
                    told = result(Outcome::ChangedElsewhere, stockChangedElsewhereMessage(c.regionName));
                    return false;
                }
            }

            Booking booking(connection, changes.sku, user, now, afterWrite);
            for (const RegionChange& c : changes.internal) {
                if (c.difference() == 0)
                    continue;
                booking.book(c);
                // With internal regions changed by +5 and +3, each gets its own row and a total
                // row of 8, so two total rows of 8 are written.
                booking.log({c.countryId, c.difference(), c.oldStock, c.newStock, false});
                // Each changed region carries the whole total: the server side forwards these rows.
                if (total != 0)
                    booking.log({0, total, 0, 0, true});
            }
            for (const RegionChange& c : changes.external) {
                if (c.difference() == 0)
                    continue;
                booking.book(c);
                // External changes set total_stock_change to 1 on their own region row and add no
                // separate total row.
                booking.log({c.countryId, c.difference(), c.oldStock, c.newStock, true});
            }
            return true;
        },
        [&] {
            // The log row of the first change, keyed by what was known before the transaction.
            const RegionChange& c = changed.front();
            db::Query logged(connection);
            logged.setSQL(QStringLiteral(
                "SELECT COUNT(*) AS n FROM jos_zuk_reservations WHERE product_sku = :sku AND country_id = "
                ":country "
                "AND quantity = :quantity AND oldstock = :oldstock AND newstock = :newstock AND date = :date "
                "AND user_id = :user_id"));
            logged.setParam(QStringLiteral("sku"), changes.sku);
            logged.setParam(QStringLiteral("country"), c.countryId);
            logged.setParam(QStringLiteral("quantity"), c.difference());
            logged.setParam(QStringLiteral("oldstock"), c.oldStock);
            logged.setParam(QStringLiteral("newstock"), c.newStock);
            logged.setParam(QStringLiteral("date"), date);
            logged.setParam(QStringLiteral("user_id"), user.id);
            logged.open();
            return logged.value(QStringLiteral("n")).toInt() > 0;
        });
    // Done always reports Booked with no message; Unknown keeps the database detail for the
    // diagnostics.
    switch (work.outcome) {
    case db::Outcome::Done:
        return result(Outcome::Booked, {});
    case db::Outcome::Unknown:
        return {Outcome::Unknown, stockOutcomeUnknownMessage(), work.detail};
    case db::Outcome::NotDone:
        break;
    }
    // For NotDone a lost connection or a looked-up outcome reports the connection as lost, a
    // server error reports nothing changed, and otherwise the result set inside the work is
    // returned, such as ChangedElsewhere.
    if (work.lost || work.lookedUp)
        return {Outcome::Failed, stockConnectionLostMessage(), work.detail};
    if (work.serverError != 0)
        return {Outcome::Failed, stockNotChangedMessage(), work.detail};
    return told;
}

} // namespace zuk::orders
