/*
 * Copies a stock-shortage list into the in-memory table the dialog shows, giving the table its
 * four fields on first use and replacing any rows it held.
 */
#include "shop/core/OutOfStockList.h"

#include "db/VirtualTable.h"

namespace zuk::shop {

void fillOutOfStockTable(db::VirtualTable& table, const OutOfStockList& rows)
{
    if (!table.isOpen())
        table.open();
    if (table.fieldCount() == 0) {
        // The table is closed while its fields are declared and reopened before any row goes in.
        table.close();
        table.addField(QStringLiteral("SKU"), db::FieldType::Text, 64);
        table.addField(QStringLiteral("Requested"), db::FieldType::Int);
        table.addField(QStringLiteral("Available"), db::FieldType::Int);
        table.addField(QStringLiteral("Description"), db::FieldType::Text, 64);
        table.open();
    }
    table.emptyTable();
    table.disableControls();
    for (const OutOfStockRow& r : rows) {
        table.append();
        // Texts are cut to 64 characters, the size both text fields are declared with.
        table.setValue(QStringLiteral("SKU"), r.sku.left(64));
        table.setValue(QStringLiteral("Requested"), r.requested);
        table.setValue(QStringLiteral("Available"), r.available);
        table.setValue(QStringLiteral("Description"), r.description.left(64));
        table.post();
    }
    table.enableControls();
}

} // namespace zuk::shop
