/*
 * Builds the label and value lines of a product request and writes them to a two-column
 * spreadsheet sheet: labels in column 0, values in column 1, and an optional picture at row 0,
 * column 2. requestSheetLines turns the editor's rows into SheetLine pairs, and writeRequestSheet
 * writes those pairs. A double value becomes a number cell, any other valid non-null value becomes
 * text, and a null value leaves the cell empty. proposedSheetName and sheetFileName shape the file
 * name before and after the save dialog.
 */
#include "catalogue/core/RequestSpreadsheet.h"

#include "report/ReportFiles.h"
#include "report/XlsxSheet.h"

namespace zuk::catalogue {

namespace {

// Wraps rowText's QString in a QVariant. Weight, quantities and sizes therefore stay text cells
// even when they look numeric, because only a double reaches setNumber.
QVariant text(const RequestValues& rows, RequestRow row)
{
    return rowText(rows, row);
}

// A number where the row holds one; an empty or unreadable value leaves the cell empty.
QVariant number(const RequestValues& rows, RequestRow row)
{
    const QVariant v = rows.value(row);
    // An invalid, null or blank-only value is turned away before any conversion, so a blank is
    // never written as 0.
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    // For example, "12.5" becomes the double 12.5 and a number cell, while "n/a" fails the
    // conversion and gives an empty variant.
    return ok ? QVariant(d) : QVariant();
}

} // namespace

QList<SheetLine> requestSheetLines(const RequestValues& rows)
{
    using R = RequestRow;
    // Read once so it can be compared with SkuToBeDecided; when it matches, the SKU line's value
    // is null and its cell stays empty.
    const QString sku = rowText(rows, R::SKU);
    // The order of this list is the order of the sheet's rows, from row 0 to row 18;
    // Specifications is row 18.
    return {
        {QStringLiteral("Product_SKU"), sku == QLatin1String(SkuToBeDecided) ? QVariant() : QVariant(sku)},
        {QStringLiteral("Product_Name"), text(rows, R::ProductName)},
        {QStringLiteral("HS_code"), text(rows, R::HSCode)},
        {QStringLiteral("Product_weight"), text(rows, R::Weight)},
        {QStringLiteral("Price"), number(rows, R::Price)},
        {QStringLiteral("Minimum order quantity"), text(rows, R::MinimumQuantity)},
        {QStringLiteral("Country of Production"), text(rows, R::Origin)},
        {QStringLiteral("Supplier & Contact details"), text(rows, R::Supplier)},
        {QStringLiteral("Total ordered quantity"), number(rows, R::QuantityOrdered)},
        {QStringLiteral("Production Time"), text(rows, R::ProductionTime)},
        {QStringLiteral("Delivery Time"), text(rows, R::DeliveryTime)},
        {QStringLiteral("Product Unit"), QStringLiteral("PIECE")},
        {QStringLiteral("Size Cardboard box"), text(rows, R::CardBoxSize)},
        {QStringLiteral("Quantity per Cardboard box"), text(rows, R::CardBoxQuantity)},
        {QStringLiteral("Weight per Cardboard box"), text(rows, R::CardboxWeight)},
        {QStringLiteral("Quantity per pallet"), text(rows, R::PalletQuantity)},
        {QStringLiteral("Size Pallet"), text(rows, R::PalletSize)},
        {QStringLiteral("Weight Pallet"), text(rows, R::PalletWeight)},
        {QStringLiteral("Specifications/Content/Details"), text(rows, R::Specifications)},
    };
}

void writeRequestSheet(const QString& fileName, const RequestValues& rows, const QByteArray& picture)
{
    report::XlsxSheet sheet(QString::fromLatin1(RequestSheetName));
    const QList<SheetLine> lines = requestSheetLines(rows);
    for (int r = 0; r < lines.size(); ++r) {
        sheet.setText(r, 0, lines[r].label);
        const QVariant& v = lines[r].value;
        // Only number() produces doubles; the QStrings from text() and the fixed "PIECE" go to
        // setText, and a null variant writes nothing.
        if (v.typeId() == QMetaType::Double)
            sheet.setNumber(r, 1, v.toDouble());
        else if (v.isValid() && !v.isNull())
            sheet.setText(r, 1, v.toString());
    }
    sheet.setColumnWidth(0, 30);
    sheet.setColumnWidth(1, 100);
    // Row 18 is the Specifications line, the only row given a height of its own.
    sheet.setRowHeight(18, 30);
    // Column 2 of row 0 places the picture beside the first line.
    if (!picture.isEmpty())
        sheet.setPicture(0, 2, picture);
    sheet.save(fileName);
}

QString proposedSheetName(const QString& productName)
{
    return report::cleanFileName(productName) + QStringLiteral(".xlsx");
}

QString sheetFileName(const QString& chosen)
{
    // The test is contains, not endsWith, and is case-insensitive through toUpper: "Offer.XLSX"
    // and "a.xlsx.old" are kept as given, while "Offer" becomes "Offer.xlsx".
    if (chosen.toUpper().contains(QLatin1String(".XLSX")))
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

} // namespace zuk::catalogue
