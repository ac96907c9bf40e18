#pragma once

// The delivery address book: which rows it lists, its search, and what its buttons and questions are
// for a role, an edition and the current row.

#include "db/SqlHelpers.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace db {
class Query;
}

namespace zuk::shop {

// A statement with the values of its parameters.
struct AddressListStatement
{
    QString sql;
    QVariantMap params;
    bool ownRowsOnly = false;
};

// What the address book shows when it is initialised.
struct AddressBookLayout
{
    bool checkoutExtraVisible = false; // the top "Next", for low screens
    int selectedLabelTop = -1;         // new top of "Currently selected Address :"; -1 keeps it
    bool moveStockVisible = false;
    bool moveStockEnabled = false;
    bool copyAddressVisible = false;
    bool senderCommentVisible = true;
};

struct CheckoutButtonState
{
    bool enabled = false;
    bool themed = false; // theme colours, else the default button look with black text
};

class AddressBook
{
public:
    static constexpr int SearchDelayMs = 500;
    static constexpr int SearchMaxLength = 255;
    static constexpr int LowScreenHeight = 720;
    static constexpr int LowScreenLabelTop = 50;

    // Every address of one region. A warehouse's address is stored under 0 - N, so a region id
    // (always > 0) never lists it.
    static QString regionSql();
    // A user's own addresses of every region; warehouse addresses stay out, as choosing one would
    // move stock to that warehouse, which only staff may do.
    static QString ownRowsSql();

    // "Limited Shopper" and "Shopper NoStock" see only their own rows.
    static bool listsOwnRowsOnly(const QString& role);
    static AddressListStatement listStatement(const QString& role, int region, int userId);
    // Statement, parameters and the table edits go to; the query is closed, not opened again.
    static void prepare(db::Query& query, const AddressListStatement& statement);

    // Initialize: the statement and parameter for the role, no search, the rows read afresh.
    static void initialize(db::Query& list, const QString& role, int region, int userId);
    // Sets the list's condition and reads the rows once (opening it when closed).
    static void readList(db::Query& list, const db::Condition& condition);

    // The search over the nine searched columns, the text bound and LIKE-escaped (first 255
    // characters); an empty condition for an empty text.
    static db::Condition searchCondition(const QString& text);
    // Sets (or removes) the condition; an open query runs again.
    static void applySearch(db::Query& query, const QString& text);

    static AddressBookLayout layout(const QString& role, const QString& edition, bool cartOpen, int cartLines,
                                    int screenHeight);
    static bool moveStockVisible(const QString& role);
    static bool moveStockEnabled(const QString& edition, bool cartOpen, int cartLines);
    static bool copyAddressVisible(const QString& role);
    static bool senderCommentVisible(const QString& edition);

    // "Next": shown on entering the panel when the cart has rows.
    static bool checkoutVisibleOnEnter(int cartRows);
    // After a row click, "Prior" or "Next" among the addresses: enabled, cart not consulted.
    static CheckoutButtonState checkoutAfterMove();
    // After a search: enabled only for exactly one listed address and a cart with lines.
    static CheckoutButtonState checkoutAfterSearch(bool cartOpen, int cartLines, int listedAddresses);

    // The delete question for the current row's company (NULL asks about the missing name); the
    // default answer is No.
    static QString deleteQuestion(const QVariant& company);
};

} // namespace zuk::shop
