/*
 * Keeps the per-region status grid of the focused SKU up to date. fillStatusTable rebuilds the
 * grid with one blank row per visible region. loadStatus then walks those rows and copies each
 * region's figures from the detail dataset, matching rows by CountryID. It only updates rows that
 * are already there, so the fill must come first. statusQuestion words the prompt for a click on
 * the published flag.
 */
#include "catalogue/core/RegionStatusTable.h"

#include "db/ControlsFreeze.h"
#include "db/VirtualTable.h"
#include "shell/Conventions.h"

namespace zuk::catalogue {

namespace {

QVariant createdOf(db::Dataset& details)
{
    // A null cdate stays a null value, so Created shows empty rather than a time converted from 0.
    const QVariant cdate = details.value(QStringLiteral("cdate"));
    if (cdate.isNull())
        return {};
    return fromUnixLocalAsUtc(cdate.toLongLong());
}

} // namespace

void fillStatusTable(db::VirtualTable& table, const QList<ScopeRegion>& regions)
{
    db::ControlsFreeze freeze(table);
    // Closing and reopening clears every row, so a second fill keeps none of the regions from the
    // previous one.
    if (table.isOpen())
        table.close();
    table.open();
    for (const ScopeRegion& r : regions) {
        table.append();
        table.setValue(QStringLiteral("CountryID"), r.id);
        table.setValue(QStringLiteral("Check"), false);
        // Names are cut, not refused: a 25-character region name keeps its first 20 characters.
        table.setValue(QStringLiteral("CountryName"), r.name.left(StatusNameLength));
        table.setValue(QStringLiteral("Stock"), 0);
        table.post();
    }
    table.first();
}

void loadStatus(db::VirtualTable& table, db::Dataset& details, StatusLoad load, bool withReserved)
{
    db::ControlsFreeze freeze(table);
    // The current row is remembered because the loop below moves the cursor through every row.
    const int keep = table.recNo();
    // Read once: with the details closed, every row takes the reset branch below.
    const bool detailsOpen = details.isOpen();
    for (table.first(); !table.eof(); table.next()) {
        const int region = table.value(QStringLiteral("CountryID")).toInt();
        table.edit();
        if (detailsOpen && details.locate(QStringLiteral("country_id"), region)) {
            const qint64 stock = details.value(QStringLiteral("product_in_stock")).toLongLong();
            table.setValue(QStringLiteral("Check"),
                           details.value(QStringLiteral("product_publish")).toString() == QLatin1String("Y"));
            table.setValue(QStringLiteral("NoLongerUsed"),
                           details.value(QStringLiteral("active")).toInt() == 0);
            if (load == StatusLoad::Focus)
                table.setValue(QStringLiteral("ProductID"), details.value(QStringLiteral("product_id")));
            table.setValue(QStringLiteral("Stock"), stock);
            table.setValue(QStringLiteral("Created"), createdOf(details));
            if (withReserved) {
                const qint64 reserved = details.value(QStringLiteral("product_in_reservation")).toLongLong();
                table.setValue(QStringLiteral("Reserved"), reserved);
                table.setValue(QStringLiteral("TotalStock"), stock + reserved);
            }
        } else {
            table.setValue(QStringLiteral("Check"), false);
            table.setValue(QStringLiteral("Stock"), 0);
            table.setValue(QStringLiteral("Created"), QVariant());
            // A region without a row: Focus clears the reserved figures and the id, while Refresh
            // keeps them and clears NoLongerUsed instead.
            if (load == StatusLoad::Focus) {
                table.setValue(QStringLiteral("Reserved"), 0);
                table.setValue(QStringLiteral("TotalStock"), 0);
                table.setValue(QStringLiteral("ProductID"), QVariant());
            } else {
                table.setValue(QStringLiteral("NoLongerUsed"), false);
            }
        }
        table.post();
    }
    // A keep of 0 is not restored; the cursor then stays where the loop ended.
    if (keep > 0)
        table.setRecNo(keep);
}

QString statusQuestion(bool published, bool created, const QString& regionName)
{
    // The published state wins: a published region is offered hiding even when created is false,
    // and only an uncreated, unpublished one is offered both steps.
    if (published)
        return QStringLiteral("Do you want to hide this item in ") + regionName + QStringLiteral(" ?");
    if (created)
        return QStringLiteral("Do you want to Publish this item in ") + regionName + QStringLiteral(" ?");
    return QStringLiteral("Do you want to Create and Publish this item in ") + regionName +
           QStringLiteral(" ?");
}

} // namespace zuk::catalogue
