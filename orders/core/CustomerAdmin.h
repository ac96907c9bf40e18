#pragma once

// The rules of the customer details screen: who may change the region table and the settings rows,
// the creation of a new customer (its region row, its first category and its settings row, together
// or not at all), and the rows of the settings grid with their captions, hints and editors.

#include <QList>
#include <QString>

namespace db {
class Connection;
class Dataset;
class Query;
} // namespace db

namespace zuk::orders {

// Only the shop administrator maintains regions, customers and their settings.
bool mayEditCustomers(const QString& actingRole);
// A new customer can be made only in the multi-customer edition, by those who may edit customers.
bool mayAddCustomer(const QString& actingRole, const QString& editionKey);

inline constexpr const char* NewCustomerQuestion = "Are you sure you want to create a new Customer ?";
inline constexpr const char* NewCustomerMadeMessage = "Nieuwe Klant is aangemaakt";

// Writes the region row ("New Customer name"), its category ("All Unspecified products", list order 1)
// and its settings row ("New customer name") in one transaction; returns the new country_id. A
// refusal or a database error throws AdminError with nothing written.
int addCustomer(db::Connection& connection, const QString& actingRole, const QString& editionKey);

// Why a customer's (or region's) name may not be stored as typed: empty when it may. A name that is
// empty or only blanks is refused.
QString customerNameRefusal(const QString& name);

// What a minimum order (DECIMAL(10,2)) holds.
inline constexpr double MinimumOrderLimit = 99999999.99;

// Why the edited settings row (the current row of a jos_zuk_parameters dataset) may not be stored:
// a customer name (klantNaam) that is empty or only blanks, or a minimum order or its cost outside
// what its column holds. Empty when it may.
QString settingsRowRefusal(const db::Dataset& settings);
// Why the edited region row (jos_country) may not be stored: a name that is empty or only blanks.
QString regionRowRefusal(const db::Dataset& regions);

// Posts the pending edit of the current settings row, or of the current region row, as one unit of
// work: refused (AdminError, the edit given up) for a role that may not edit customers or for what
// settingsRowRefusal / regionRowRefusal say no to.
void postSettingsRow(db::Query& settings, const QString& actingRole);
void postRegionRow(db::Query& regions, const QString& actingRole);

// How a settings row is edited.
enum class SettingEditor
{
    Text,
    Number, // calculator edit: a decimal; an empty entry stores 0
    Choice, // one of the choices' codes
    Picture,
    ReadOnly,
};

struct SettingChoice
{
    QString code;
    QString caption;
};

struct SettingRow
{
    QString field;
    QString caption; // empty: the field name is shown
    QString hint;
    SettingEditor editor = SettingEditor::Text;
    QList<SettingChoice> choices;
    int pictureHeight = 0;
};

// The 57 rows of the settings grid in their order.
const QList<SettingRow>& settingRows();

} // namespace zuk::orders
