#pragma once

// The rows of a product request as the request editor shows them: caption, column, kind of editor,
// the values they hold, the mandatory check and the stored region list.

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace zuk::catalogue {

enum class RequestRow
{
    RequestID,
    SKU,
    ProductName,
    Category,
    HSCode,
    Weight,
    Price,
    MinimumQuantity,
    Origin,
    Supplier,
    ProductionTime,
    DeliveryTime,
    CardBoxSize,
    CardBoxQuantity,
    CardboxWeight,
    PalletSize,
    PalletQuantity,
    PalletWeight,
    Specifications,
    QuantityOrdered,
    RequestMadeBy,
    RequestDate,
    RequestStatus,
    RequestHandledBy,
    Comment,
};

enum class RowKind
{
    Text,        // free text, limited to the column's width
    Memo,        // long text
    Price,       // euros, four decimals
    Number,      // whole number; empty is stored as NULL
    Category,    // a category id chosen from a list
    Country,     // a country name chosen from a list
    FixedNumber, // shown, never edited
    FixedUser,   // a user id shown as that user's name
    FixedDate,
    FixedStatus, // a status letter shown as its caption
};

struct RequestRowInfo
{
    RequestRow row;
    QString name;    // the row's component name
    QString caption; // as shown; a '*' marks the mandatory rows
    QString column;  // of jos_zuk_productrequests
    RowKind kind;
    int width = 0;        // characters the column holds; 0: no limit of the editor's own
    bool special = false; // painted in the "Speciaal" style instead of "Odd"
};

// Every row in the order shown.
const QList<RequestRowInfo>& requestRows();
const RequestRowInfo& rowInfo(RequestRow row);
bool isFixedRow(RequestRow row);

// What the rows hold; a row without a value counts as empty text.
using RequestValues = QMap<RequestRow, QVariant>;
QString rowText(const RequestValues& values, RequestRow row);

// The rows of a new request: SKU "T.B.D.", price 0, category 1, made by the user today, status 'R',
// every other row empty text.
inline constexpr const char* SkuToBeDecided = "T.B.D.";
RequestValues newRequestValues(int userId, const QDate& today);

// The mandatory rows in the order they are checked, and those among them that are empty (trimmed;
// a price of 0 counts as filled).
const QList<RequestRow>& mandatoryRows();
QList<RequestRow> emptyMandatoryRows(const RequestValues& values);

// The value a row writes to its column: text as it is, numbers converted (empty or not a number:
// NULL; the category 1), the date as a date.
QVariant columnValue(const RequestValues& values, RequestRow row);
// The row's value as read from its column's stored value.
QVariant rowValueFromColumn(RequestRow row, const QVariant& stored);

// The stored region list: country_nummer values joined by commas, no blanks.
QString joinRegions(const QList<int>& nummers);
// Whether the list holds the number as a whole element (11,12 does not hold 1).
bool regionListHolds(const QString& stored, int nummer);

} // namespace zuk::catalogue
