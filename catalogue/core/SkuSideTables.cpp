/*
 * Holds the code tables for export format and frequency and the writes to the composite products
 * in jos_zuk_bom. The code tables are built once and searched linearly by codeCaption.
 * addComposite and addPart both go through writePart. writePart refuses a composite that would be
 * its own part, then runs one unit of work that takes the guard on both SKUs, checks that both are
 * still products, applies the caller's rule and inserts the part row. removePart deletes one row
 * by id in its own unit of work, and compositeFilter builds the WHERE fragment and bound values
 * for the composite list.
 */
#include "catalogue/core/SkuSideTables.h"

#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/RegionProductRows.h"
#include "db/Command.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "shell/Conventions.h"

#include <QStringList>
#include <functional>

namespace zuk::catalogue {

const QList<CodeEntry>& exportCodes()
{
    // A function-local static is built on the first call, and later calls return the same list by
    // reference.
    static const QList<CodeEntry> codes{{"C", "CSV"},  {"O", "XLS"},   {"E", "XLSX"},   {"X", "XML"},
                                        {"J", "JSON"}, {"W", "TORKA"}, {"S", "BELUMI"}, {"M", "FRIDEL"}};
    return codes;
}

const QList<CodeEntry>& frequencyCodes()
{
    static const QList<CodeEntry> codes{{"D", "Direct"},          {"U", "Uurlijks"},
                                        {"8", "Dagelijks 08:00"}, {"6", "Dagelijks 11:00"},
                                        {"1", "Dagelijks 18:00"}, {"3", "Dagelijks 23:00"}};
    return codes;
}

// Returns the first match; a code missing from the table gives an empty caption.
QString codeCaption(const QList<CodeEntry>& codes, const QString& code)
{
    for (const CodeEntry& e : codes)
        if (e.code == code)
            return e.caption;
    return {};
}

bool compositeExists(db::Connection& connection, const QString& bomSku)
{
    db::Query q(connection);
    // Only existence matters, so LIMIT 1 stops at the first part row.
    q.setSQL(QStringLiteral("SELECT id FROM jos_zuk_bom WHERE BOMSKU = :sku LIMIT 1"));
    q.setParam(QStringLiteral("sku"), bomSku);
    q.open();
    return !q.isEmpty();
}

namespace {

bool isProduct(db::Connection& connection, const QString& sku)
{
    db::Query q(connection);
    // LOCK IN SHARE MODE keeps the product row from being changed or deleted by others until this
    // unit of work ends.
    q.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_sku = :sku LIMIT 1 "
                            "LOCK IN SHARE MODE"));
    q.setParam(QStringLiteral("sku"), sku);
    q.open();
    return !q.isEmpty();
}

bool partRowThere(db::Connection& connection, const QString& bomSku, const QString& partSku)
{
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT id FROM jos_zuk_bom WHERE BOMSKU = :bom AND SKU = :sku LIMIT 1"));
    q.setParam(QStringLiteral("bom"), bomSku);
    q.setParam(QStringLiteral("sku"), partSku);
    q.open();
    return !q.isEmpty();
}

// A part row written in one unit of work under the guard of both SKUs, after the products are found
// again (a chooser may show a SKU renamed or removed meanwhile) and the rule of the button holds.
QString writePart(db::Connection& connection, const QString& bomSku, const QString& partSku, int count,
                  const std::function<QString()>& rule)
{
    // Checked before any database work, so a composite named as its own part never opens a
    // transaction.
    if (bomSku == partSku)
        return kPartIsComposite;
    QString message;
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            // Cleared on each run of the lambda, so a message from an earlier run cannot remain.
            message.clear();
            guardSkus(connection, {bomSku, partSku});
            if (!isProduct(connection, bomSku) || !isProduct(connection, partSku))
                message = QString::fromUtf8(ChangedMeanwhileMessage);
            else
                message = rule();
            // A message means a refusal: returning false writes nothing.
            if (!message.isEmpty())
                return false;
            db::Command insert(connection);
            insert.setSQL(
                QStringLiteral("INSERT INTO jos_zuk_bom (BOMSKU, SKU, Count) VALUES (:bom, :sku, :count)"));
            insert.execute({{QStringLiteral("bom"), bomSku},
                            {QStringLiteral("sku"), partSku},
                            {QStringLiteral("count"), count}});
            return true;
        },
        [&] { return partRowThere(connection, bomSku, partSku); });
    // The message is returned only when the work ended NotDone, neither refused nor lost, which is
    // the lambda's own false; any other unfinished result goes to requireDone.
    if (!message.isEmpty() && work.outcome == db::Outcome::NotDone && !work.refused && !work.lost)
        return message;
    db::requireDone(work, QStringLiteral("The part could not be added; nothing was written."),
                    QStringLiteral("The connection to the database was lost while the part was being added, "
                                   "and it could not be found out whether it was. Look at the composite "
                                   "product's parts before you add it again."));
    // An empty string tells the caller the row was written.
    return {};
}

} // namespace

QString addComposite(db::Connection& connection, const QString& bomSku, const QString& partSku, int count)
{
    // Refuses as soon as the composite SKU has any part row at all.
    return writePart(connection, bomSku, partSku, count,
                     [&] { return compositeExists(connection, bomSku) ? kCompositeExists : QString(); });
}

QString addPart(db::Connection& connection, const QString& bomSku, const QString& partSku, int count)
{
    return writePart(connection, bomSku, partSku, count, [&] {
        // Refuses the same composite and part pair twice; a new count for that pair is not written
        // here.
        return partRowThere(connection, bomSku, partSku) ? kPartAlreadyThere : QString();
    });
}

void removePart(db::Connection& connection, int partRowId)
{
    // Used as the lookup after the work, and reports done when no row has that id. An id that
    // never existed or was already removed also counts as done.
    const auto gone = [&] {
        db::Query q(connection);
        q.setSQL(QStringLiteral("SELECT id FROM jos_zuk_bom WHERE id = :id"));
        q.setParam(QStringLiteral("id"), partRowId);
        q.open();
        return q.isEmpty();
    };
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            db::Command remove(connection);
            remove.setSQL(QStringLiteral("DELETE FROM jos_zuk_bom WHERE id = :id"));
            // The affected count is ignored, so a delete that matches no row still returns true.
            remove.execute({{QStringLiteral("id"), partRowId}});
            return true;
        },
        gone);
    db::requireDone(work, QStringLiteral("The part could not be removed; nothing was changed."),
                    QStringLiteral("The connection to the database was lost while the part was being "
                                   "removed, and it could not be found out whether it was."));
}

db::Condition compositeFilter(const QString& text, int region)
{
    db::Condition c;
    QStringList parts;
    // An empty or blank text adds no text condition.
    const QString t = trimmed(text);
    if (!t.isEmpty()) {
        const QString escape = QString::fromLatin1(db::kLikeEscape);
        parts << QStringLiteral("(BOMSKU LIKE :bomtext") + escape +
                     QStringLiteral(" OR Product_name LIKE :bomtext") + escape + QLatin1Char(')');
        // For example, "ab" becomes "%ab%", with wildcard characters in the typed text escaped so
        // they match literally.
        c.values.insert(QStringLiteral("bomtext"), QLatin1Char('%') + db::escapeLike(t) + QLatin1Char('%'));
    }
    // A region of 0 or below narrows nothing. The fragment names jos_vm_product, so the query it
    // narrows must include that table.
    if (region > 0) {
        parts << QStringLiteral("jos_vm_product.country_id = :bomregion");
        c.values.insert(QStringLiteral("bomregion"), region);
    }
    // Both parts are joined with AND; with neither present, sql is empty.
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

} // namespace zuk::catalogue
