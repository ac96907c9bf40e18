#pragma once

// The scope a user works in (one region or customer, all of them, or the user's several regions),
// the chooser's entries built at login, the change of scope by name, and the region condition of the
// user's own regions. Pure rules over plain values; the main window feeds them from MainData and
// applies the answers (Region, the chooser, the caption, the filter of dbCountry, the settings row).
//
// Region lists stored in the user's record (more_country, view_country) are parsed into whole
// numbers and always reach SQL as bound values; an empty list matches nothing.

#include "db/SqlHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace zuk {

// The scope fields of the logged-in user's record.
struct ScopeUser
{
    int countryId = 0;   // a region id, 0 for all, -1 for several
    QString moreCountry; // comma list of region ids, "0" for none
    QString viewCountry; // comma list of extra regions to view; empty (NULL) for none
};

// A row of jos_country.
struct ScopeRegion
{
    int id = 0;
    QString name;
};

// From the user's row (country_id, more_country, view_country) of a dataset such as qryUsers.
ScopeUser scopeUserFrom(db::Dataset& user);
// Every row of a dataset over jos_country, in its order; the current row is kept.
QList<ScopeRegion> regionsFrom(db::Dataset& countries);
// Every row of jos_country by country_name, as the chooser and the lookups need them.
QList<ScopeRegion> readRegions(db::Connection& connection);

// The chooser's pseudo entries and captions of the edition.
QString allScopeEntry(const QString& editionKey);      // "All Regions" / "All Customers"
QString multipleScopeEntry(const QString& editionKey); // "Multiple Regions" / "Multiple Customers"
QString scopeLabel(const QString& editionKey);         // "Region :" / "Customer :"
// The caption's scope part: "        region : " or "      customer : " followed by the name.
QString scopeCaption(const QString& editionKey, const QString& name);

// The condition on a region column for a scope: a region id narrows to it, -1 to the user's
// more_country regions ("Multiple Regions" means those, never all), 0 narrows by nothing (empty sql).
db::Condition scopeCondition(int region, const ScopeUser& user,
                             const QString& column = QStringLiteral("country_id"),
                             const QString& paramPrefix = QStringLiteral("scope"));

// The regions a user with several regions (-1) works in: the ids of more_country.
QList<qint64> ownRegionIds(const ScopeUser& user);

// RegionFilter: the user's own regions (country_id unless -1, then more_country unless "0", then
// view_country unless empty) as "<column> IN (...)" with bound ids; empty sql (no narrowing) for a
// user with country_id 0; "1 = 0" when the list is empty. column names the region column of the
// caller's statement, qualified where a join makes country_id ambiguous ("jos_vm_product.country_id").
db::Condition regionFilter(const ScopeUser& user, const QString& column = QStringLiteral("country_id"),
                           const QString& paramPrefix = QStringLiteral("region"));
QList<qint64> regionFilterIds(const ScopeUser& user);

// The scope at login.
struct ScopeStart
{
    QStringList entries;         // the chooser's entries; the first is selected
    int region = 0;              // MainForm.Region: the user's country_id
    db::Condition countryFilter; // for dbCountry (empty sql: all rows)
    QString captionPart;         // appended to the window caption
};

// regions: every row of jos_country in name order.
ScopeStart buildScope(const ScopeUser& user, const QList<ScopeRegion>& regions, const QString& editionKey);

// The settings row (jos_zuk_parameters.ID) to make current at login in the customer editions,
// before the button pictures are loaded; none in the other editions or for country_id 0 or -1.
std::optional<int> settingsRowBeforePictures(int countryId, const QString& editionKey);
// The same after the scope list is built: in qorshop whenever the scope is not 0 (a scope of -1 finds
// no row and leaves the current one).
std::optional<int> settingsRowAfterScope(int region, const QString& editionKey);

// RegionSelectedChange: the scope whose name the chooser shows.
struct ScopeChange
{
    enum class Outcome
    {
        Applied,
        NotFound, // the name is no longer in the region table: the scope stays as it was
    };
    Outcome outcome = Outcome::Applied;
    int region = 0;              // the scope now in force
    db::Condition countryFilter; // for dbCountry
    QString caption;             // the whole window caption
    QString chooserText;         // what the chooser shows (the previous name again when not found)
    // Customer editions: the settings row to make current, with the button pictures reloaded from it
    // (only when such a row exists).
    std::optional<int> settingsRow;
    QString message; // NotFound: shown to the user in the message dialog
};

// The values in force before the change, for the change and for a name that is not found.
struct ScopeState
{
    int region = 0;
    QString chooserText; // the name the chooser showed before
    QString caption;     // the whole window caption
};

// text: the chooser's new text; regions: jos_country read again (all rows, name order); settingsIds:
// the ID of every settings row.
ScopeChange regionSelectedChange(const QString& text, const ScopeState& before, const ScopeUser& user,
                                 const QList<ScopeRegion>& regions, const QList<int>& settingsIds,
                                 const QString& editionKey);

// The message texts of a name no longer in the region table.
QString scopeNotFoundMessage(const QString& editionKey);

// Shown at login when the settings table cannot be opened.
inline constexpr const char* ParametersNotActiveMessage = "Niet actief....";

// The region dialog's list: the chooser's entries without a leading pseudo entry (each of
// "All Regions", "Multiple Regions", "All Customers", "Multiple Customers" removed when it is the
// first entry at that moment, checked in that order).
QStringList regionDialogEntries(const QStringList& chooserEntries);

} // namespace zuk
