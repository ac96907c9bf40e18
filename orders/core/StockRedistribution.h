#pragma once

// Stock redistribution of one SKU: its region rows as the window shows them, and the booking of the
// changes on the product rows with their log rows in jos_zuk_reservations, in one transaction.

#include "shell/Scope.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
class Query;
} // namespace db

namespace zuk::orders {

// One product row of the SKU and its region.
struct RegionStock
{
    int countryId = 0;
    QString regionName; // jos_country.country_name
    qint64 stock = 0;   // product_in_stock
    bool published = false;
};

struct ProductStock
{
    QString sku;
    QString name;
    QList<RegionStock> internal; // regions whose external_stock is not 1, in the rows' order
    QList<RegionStock> external; // external warehouses
};

// The user's regions: every region for a country_id of 0, else the ids of the region condition.
bool isOwnRegion(const ScopeUser& user, int countryId);

// Re-reads fullProduct (the SKU's rows, parameterised by the caller on :sku) and sorts its rows by
// their regions, read from jos_country by each row's own country_id. Rows of regions outside the
// user's regions, and rows whose region has no jos_country row, are left out. The SKU is the one
// the rows were read for.
ProductStock readProductStock(db::Connection& connection, db::Query& fullProduct, const ScopeUser& user);

// A region whose figure the user changed (or not: unchanged rows book nothing).
struct RegionChange
{
    int countryId = 0;
    QString regionName; // for the messages
    qint64 oldStock = 0;
    qint64 newStock = 0;

    qint64 difference() const { return newStock - oldStock; }
};

struct Redistribution
{
    QString sku;
    QList<RegionChange> internal; // every internal row, in table order
    QList<RegionChange> external;

    // New minus old over the internal rows: what the difference label shows.
    qint64 totalDifference() const;
};

struct StockUser
{
    int id = 0;
    QString function;
    ScopeUser scope;
};

struct RedistributionResult
{
    enum class Outcome
    {
        Booked,           // everything written (or nothing to write)
        ChangedElsewhere, // a row went below zero or away because of another client: nothing written
        Refused,          // the user may not: nothing written
        Failed,           // the database refused: rolled back, nothing written
        Unknown,          // the connection broke at the commit: the figures must be read again
    };
    Outcome outcome = Outcome::Failed;
    QString message; // for the user
    QString detail;  // the database's own words, for the diagnostics

    bool booked() const { return outcome == Outcome::Booked; }
};

// Books the changes in one transaction, after reading the SKU's rows with a lock: for each changed
// internal row in order its relative update, its log row and, while the total changes, a
// total-change row; then each changed external row with its log row. A role without the right, a
// changed total for a role that may not change it, or a region outside the user's regions books
// nothing. afterWrite (tests) is called after each statement that writes.
RedistributionResult bookRedistribution(db::Connection& connection, const Redistribution& changes,
                                        const StockUser& user, const QDateTime& now,
                                        const std::function<void()>& afterWrite = {});

} // namespace zuk::orders
