/*
 * Builds the db::Condition parts (SQL text with named bound values) that narrow the products list,
 * and reads the user's regions. openingList, searchCondition and renameListCondition assemble
 * their parts through joined, which drops empty parts and merges their values. The region part
 * comes either from regionFilter for the user's own regions or from the chosen customer.
 * userRegions queries jos_country with the user's region filter, and userScopeRegions keeps id and
 * name of each.
 */
#include "catalogue/core/ProductListFilter.h"

#include "catalogue/core/ProductScreenRights.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "db/Query.h"

namespace zuk::catalogue {

namespace {

// Shared SQL parts that bind nothing.
const QString kActive = QStringLiteral("active = true");
const QString kPublished = QStringLiteral("product_publish = 'Y'");

// Joins the non-empty parts with " and ", their bound values merged (their names never overlap).
db::Condition joined(const QList<db::Condition>& parts)
{
    // Callers pass db::Condition{} for a part that does not apply; when every part is empty the
    // sql is empty. QVariantMap::insert replaces, so on a duplicate name the later part's value
    // would win.
    db::Condition out;
    QStringList sql;
    for (const db::Condition& p : parts) {
        if (p.sql.isEmpty())
            continue;
        sql << p.sql;
        for (auto it = p.values.cbegin(); it != p.values.cend(); ++it)
            out.values.insert(it.key(), it.value());
    }
    out.sql = sql.join(QStringLiteral(" and "));
    return out;
}

db::Condition plain(const QString& sql)
{
    return {sql, {}};
}

db::Condition customer(int region)
{
    return {QString::fromLatin1(ListRegionColumn) + QStringLiteral(" = :customer"),
            {{QStringLiteral("customer"), region}}};
}

db::Condition ownRegions(const ScopeUser& user)
{
    return regionFilter(user, QString::fromLatin1(ListRegionColumn), QStringLiteral("region"));
}

} // namespace

OpeningList openingList(const ProductListUser& user, const QString& editionKey, int region)
{
    OpeningList out;
    // When the option includes inactive products, the toggle offers to exclude them and no active
    // part is set; otherwise the list opens on active rows only.
    const bool includeInactive = userOptionIsOne(user.opties, UserOption::IncludeInactive);
    out.toggleCaption =
        QString::fromLatin1(includeInactive ? ExcludeInactiveAtOpening : IncludeInactiveCaption);
    if (!includeInactive)
        out.condition = plain(QStringLiteral("ACTIVE = TRUE"));
    out.showUnpublished = true;

    // A role that may not see unpublished products gets active and published rows only, whatever
    // its option says, plus its own regions when countryId is nonzero; this replaces the condition
    // above.
    if (!seesUnpublishedProducts(user.function)) {
        out.showUnpublished = false;
        QList<db::Condition> parts{plain(kActive + QStringLiteral(" and ") + kPublished)};
        if (user.scope.countryId != 0)
            parts << ownRegions(user.scope);
        out.condition = joined(parts);
    }

    // A chosen customer narrows to that customer alone, whatever the role.
    if (isEdition(editionKey, EditionKey::Qorshop) && region > 0) {
        // This replaces everything above, the published part included; the active part stays only
        // while the caption shows that inactive products are left out.
        const bool activeOnly = out.toggleCaption == QLatin1String(IncludeInactiveCaption);
        out.condition = joined({activeOnly ? plain(kActive) : db::Condition{}, customer(region)});
    }
    return out;
}

QStringList searchWords(const QString& text)
{
    // Splits on spaces only, so a tab stays inside a word.
    return trimmed(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

db::Condition searchCondition(const SearchParts& parts)
{
    db::Condition region;
    // A negative countryId overrides a chosen customer with the user's own regions.
    if (isCustomerEdition(parts.editionKey) && parts.region > 0)
        region = customer(parts.region);
    if (parts.user.countryId < 0)
        region = ownRegions(parts.user);

    db::Condition words;
    QStringList wordSql;
    const QStringList list = searchWords(parts.text);
    // Each word gets its own parameter word0, word1, and so on, escaped and wrapped in %, and
    // every word must match the SKU or the name: "red box" needs both "red" and "box".
    for (int i = 0; i < list.size(); ++i) {
        const QString name = QStringLiteral("word%1").arg(i);
        wordSql << QStringLiteral("(product_sku LIKE :%1%2 or product_name LIKE :%1%2)")
                       .arg(name, QString::fromLatin1(db::kLikeEscape));
        words.values.insert(name, QStringLiteral("%") + db::escapeLike(list[i]) + QStringLiteral("%"));
    }
    words.sql = wordSql.join(QStringLiteral(" AND "));

    // Joined in the fixed order region, words, publish, active; an empty search with no other
    // parts gives empty sql.
    return joined({region, words, parts.showUnpublished ? db::Condition{} : plain(kPublished),
                   parts.activeOnly ? plain(kActive) : db::Condition{}});
}

db::Condition renameListCondition(int region, const ScopeUser& user, bool activeOnly)
{
    // Any nonzero region means the user's own regions; zero adds no region part.
    return joined(
        {region != 0 ? ownRegions(user) : db::Condition{}, activeOnly ? plain(kActive) : db::Condition{}});
}

QList<UserRegion> userRegions(db::Connection& connection, const ScopeUser& user)
{
    // An empty filter reads every country; the filter's values are bound one by one.
    const db::Condition own = regionFilter(user);
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT country_id, country_name, country_nummer FROM jos_country") +
             (own.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + own.sql) +
             QStringLiteral(" ORDER BY country_name"));
    for (auto it = own.values.cbegin(); it != own.values.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QList<UserRegion> regions;
    for (q.first(); !q.eof(); q.next())
        regions.append({q.value(QStringLiteral("country_id")).toInt(),
                        q.value(QStringLiteral("country_name")).toString(),
                        q.value(QStringLiteral("country_nummer")).toInt()});
    return regions;
}

QList<ScopeRegion> userScopeRegions(db::Connection& connection, const ScopeUser& user)
{
    QList<ScopeRegion> regions;
    // Keeps only the id and the name of each region.
    for (const UserRegion& r : userRegions(connection, user))
        regions.append({r.id, r.name});
    return regions;
}

} // namespace zuk::catalogue
