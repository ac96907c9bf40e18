#pragma once

// The external products report without widgets: the accounts that external parties are reached
// by, and the order lines sent to one account in a range of days, with every value bound.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Query;
}

namespace zuk::orders {

// One row per distinct account key (the e-mail address followed directly by the SFTP account);
// its only column is "CONCAT(email,sftp)".
QString externalAccountsSql();
inline constexpr const char* ExternalAccountField = "CONCAT(email,sftp)";

// The lines in status 'E' of the SKUs the account handles, created within [:begin, :end] (Unix
// seconds of the local wall clock as the order lines store them): customerref, order_date (the
// order's cdate as that wall clock), product_sku, external_sku, product_quantity, order_item_name.
QString sentLinesSql();

// What the user has chosen; a date not set is nullopt, an account not chosen is NULL.
struct SentLinesInputs
{
    QVariant account;
    std::optional<QDate> from;
    std::optional<QDate> until; // included
};

// The account is neither NULL nor empty and both dates are set.
bool sentLinesInputsComplete(const SentLinesInputs& inputs);

// Binds begin (the From day at 00:00), end (the day after Until at 00:00, so that the Until day is
// covered whole) and account. The inputs must be complete.
void bindSentLines(db::Query& query, const SentLinesInputs& inputs);

} // namespace zuk::orders
