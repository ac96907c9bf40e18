/*
 * Turns the user's region fields and the jos_country rows into the scope chooser's entries, the
 * current region, a bound region condition and the caption's scope part. buildScope runs at login.
 * regionSelectedChange runs on each chooser change and takes the previous ScopeState to fall back
 * on when a name has vanished. Both go through scopeCondition, which reads only more_country for
 * the several-regions scope, while regionFilter adds country_id and view_country. The customer
 * editions swap the words of every entry and caption.
 */
#include "shell/Scope.h"

#include "db/Dataset.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shell/Codes.h"

#include <QSet>

namespace zuk {

namespace {

const QString kAllRegions = QStringLiteral("All Regions");
const QString kMultipleRegions = QStringLiteral("Multiple Regions");
const QString kAllCustomers = QStringLiteral("All Customers");
const QString kMultipleCustomers = QStringLiteral("Multiple Customers");

// more_country holds "0" for no extra regions.
QList<qint64> moreCountryIds(const ScopeUser& user)
{
    // Only the exact text "0" means none; any other text goes to the id parser.
    if (user.moreCountry == QLatin1String("0"))
        return {};
    return db::parseIdList(user.moreCountry);
}

const ScopeRegion* findById(const QList<ScopeRegion>& regions, int id)
{
    // Returns the first match by id; findByName below likewise returns the first exact,
    // case-sensitive name match.
    for (const ScopeRegion& r : regions) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

const ScopeRegion* findByName(const QList<ScopeRegion>& regions, const QString& name)
{
    for (const ScopeRegion& r : regions) {
        if (r.name == name)
            return &r;
    }
    return nullptr;
}

// The caption with its scope part replaced: everything before the scope word is kept. The last
// occurrence counts, so a user name or title that happens to hold the word is never cut.
QString replaceScopeCaption(const QString& caption, const QString& editionKey, const QString& name)
{
    const QString word =
        isCustomerEdition(editionKey) ? QStringLiteral("customer : ") : QStringLiteral("region : ");
    // Example: "VuskShop        region : Spain" with the name "Italy" keeps everything up to the
    // word, padding included, giving "VuskShop        region : Italy"; when the word is absent,
    // the whole scopeCaption, with its own padding, is appended.
    const qsizetype at = caption.lastIndexOf(word);
    if (at < 0)
        return caption + scopeCaption(editionKey, name);
    return caption.left(at) + word + name;
}

} // namespace

ScopeUser scopeUserFrom(db::Dataset& user)
{
    ScopeUser u;
    u.countryId = user.field(QStringLiteral("country_id")).asInt();
    u.moreCountry = user.field(QStringLiteral("more_country")).asString();
    u.viewCountry = user.field(QStringLiteral("view_country")).asString();
    return u;
}

QList<ScopeRegion> regionsFrom(db::Dataset& countries)
{
    QList<ScopeRegion> regions;
    const int id = countries.fieldIndex(QStringLiteral("country_id"));
    const int name = countries.fieldIndex(QStringLiteral("country_name"));
    // A dataset missing either column gives an empty list rather than failing.
    if (id < 0 || name < 0)
        return regions;
    for (int row = 0; row < countries.recordCount(); ++row)
        regions.append({countries.valueAt(row, id).toInt(), countries.stringAt(row, name)});
    return regions;
}

QList<ScopeRegion> readRegions(db::Connection& connection)
{
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT country_id, country_name FROM jos_country ORDER BY country_name"));
    q.open();
    return regionsFrom(q);
}

QString allScopeEntry(const QString& editionKey)
{
    return isCustomerEdition(editionKey) ? kAllCustomers : kAllRegions;
}

QString multipleScopeEntry(const QString& editionKey)
{
    return isCustomerEdition(editionKey) ? kMultipleCustomers : kMultipleRegions;
}

QString scopeLabel(const QString& editionKey)
{
    return isCustomerEdition(editionKey) ? QStringLiteral("Customer :") : QStringLiteral("Region :");
}

QString scopeCaption(const QString& editionKey, const QString& name)
{
    return (isCustomerEdition(editionKey) ? QStringLiteral("      customer : ")
                                          : QStringLiteral("        region : ")) +
           name;
}

QList<qint64> ownRegionIds(const ScopeUser& user)
{
    return moreCountryIds(user);
}

db::Condition scopeCondition(int region, const ScopeUser& user, const QString& column,
                             const QString& paramPrefix)
{
    if (region == RegionAll)
        return {};
    // The several-regions scope narrows to more_country only, not to country_id or view_country.
    if (region == RegionMultiple)
        return db::inList(column, ownRegionIds(user), paramPrefix);
    return db::inList(column, QList<qint64>{region}, paramPrefix);
}

QList<qint64> regionFilterIds(const ScopeUser& user)
{
    QList<qint64> ids;
    // Example: country_id 5, more_country "3,8" and view_country "0" give [5, 3, 8, 0]; country_id
    // -1 with "0" and an empty view_country gives an empty list. Ids are not deduplicated.
    if (user.countryId == RegionAll)
        return ids;
    if (user.countryId != RegionMultiple)
        ids << user.countryId;
    ids << moreCountryIds(user);
    // A view_country of "0" stays in the list and matches no region.
    if (!user.viewCountry.isEmpty())
        ids << db::parseIdList(user.viewCountry);
    return ids;
}

db::Condition regionFilter(const ScopeUser& user, const QString& column, const QString& paramPrefix)
{
    if (user.countryId == RegionAll)
        return {};
    return db::inList(column, regionFilterIds(user), paramPrefix);
}

ScopeStart buildScope(const ScopeUser& user, const QList<ScopeRegion>& regions, const QString& editionKey)
{
    ScopeStart start;
    if (user.countryId != RegionAll) {
        // With -1 and at most one region, there is no "Multiple" entry and the id lookup runs with
        // -1; when no row has that id, the first region's name is shown, and region stays -1
        // either way.
        if (user.countryId == RegionMultiple && regions.size() > 1) {
            start.entries << multipleScopeEntry(editionKey);
        } else if (const ScopeRegion* own = findById(regions, user.countryId)) {
            start.entries << own->name;
        } else if (!regions.isEmpty()) {
            // No row with that id: the name of the row the region list stands on, its first.
            start.entries << regions.first().name;
        }
        const QList<qint64> more = moreCountryIds(user);
        const QSet<qint64> wanted(more.begin(), more.end());
        // The extra regions follow in the order of regions (name order), not in the order of
        // more_country.
        for (const ScopeRegion& r : regions) {
            if (wanted.contains(r.id))
                start.entries << r.name;
        }
    } else {
        // The "All" entry appears only when there is more than one region to choose from; every
        // region follows it.
        if (regions.size() > 1)
            start.entries << allScopeEntry(editionKey);
        for (const ScopeRegion& r : regions)
            start.entries << r.name;
    }
    start.region = user.countryId;
    start.countryFilter = scopeCondition(user.countryId, user);
    // value(0) gives an empty name when no entry was added, as with an empty region list.
    start.captionPart = scopeCaption(editionKey, start.entries.value(0));
    return start;
}

std::optional<int> settingsRowBeforePictures(int countryId, const QString& editionKey)
{
    if (isCustomerEdition(editionKey) && countryId > 0)
        return countryId;
    return std::nullopt;
}

std::optional<int> settingsRowAfterScope(int region, const QString& editionKey)
{
    // -1 also passes, so qorshop asks for a settings row even for the several-regions scope.
    if (isEdition(editionKey, EditionKey::Qorshop) && region != RegionAll)
        return region;
    return std::nullopt;
}

QString scopeNotFoundMessage(const QString& editionKey)
{
    return isCustomerEdition(editionKey)
               ? QStringLiteral("Selected Customer not found, please contact support")
               : QStringLiteral("Selected Country not found, please contact support");
}

ScopeChange regionSelectedChange(const QString& text, const ScopeState& before, const ScopeUser& user,
                                 const QList<ScopeRegion>& regions, const QList<int>& settingsIds,
                                 const QString& editionKey)
{
    ScopeChange change;
    const bool customers = isCustomerEdition(editionKey);

    if (text == allScopeEntry(editionKey) || text == multipleScopeEntry(editionKey)) {
        // "Multiple ..." is the user's own regions, never all of them.
        const bool multiple = text == multipleScopeEntry(editionKey);
        // Only the current edition's pseudo entries are tested, so "All Regions" chosen in a
        // customer edition falls through to the name lookup.
        change.region = multiple ? RegionMultiple : RegionAll;
        change.countryFilter = scopeCondition(change.region, user);
        // The customer editions name both pseudo entries "All Customers" in the caption.
        change.caption = replaceScopeCaption(before.caption, editionKey, customers ? kAllCustomers : text);
        change.chooserText = text;
        return change;
    }

    const ScopeRegion* chosen = findByName(regions, text);
    // A name missing from the reread table keeps every value as it was before and only adds the
    // outcome and the message.
    if (!chosen) {
        change.outcome = ScopeChange::Outcome::NotFound;
        change.region = before.region;
        change.countryFilter = scopeCondition(before.region, user);
        change.caption = before.caption;
        change.chooserText = before.chooserText;
        change.message = scopeNotFoundMessage(editionKey);
        return change;
    }

    change.region = chosen->id;
    change.countryFilter = scopeCondition(chosen->id, user);
    change.caption = replaceScopeCaption(before.caption, editionKey, chosen->name);
    change.chooserText = chosen->name;
    // Only the customer editions move the settings row, and only to an existing ID; a jos_country
    // row with id 0 never moves it.
    if (customers && chosen->id != RegionAll && settingsIds.contains(chosen->id))
        change.settingsRow = chosen->id;
    return change;
}

QStringList regionDialogEntries(const QStringList& chooserEntries)
{
    QStringList entries = chooserEntries;
    // Each pseudo entry is tested once, in this order: ["All Regions", "Multiple Regions",
    // "Spain"] loses both, but ["Multiple Regions", "All Regions"] keeps "All Regions", because it
    // was tested before it reached the front.
    for (const QString& pseudo : {kAllRegions, kMultipleRegions, kAllCustomers, kMultipleCustomers}) {
        if (!entries.isEmpty() && entries.first() == pseudo)
            entries.removeFirst();
    }
    return entries;
}

} // namespace zuk
