/*
 * Exports a six-column stock dataset built in the fixture and checks the result: each test calls
 * report::exportGridToXlsx on a model, a view or a proxy, reopens the written workbook with
 * XlsxReader and checks the header row, cell types, number formats and the path that came back.
 * SetUp declares every field before open and appends rows only after it. The model is then built
 * over the table with its grid columns and the C locale, so displayed numbers and dates do not
 * depend on the system locale. The empty-grid test changes the table before exporting.
 */
#include "report/GridExport.h"
#include "report/XlsxExport.h"

#include "XlsxReader.h"
#include "db/DatasetModel.h"
#include "db/VirtualTable.h"
#include "report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zuk::test::XlsxReader;

namespace {

// A small stock table: typed fields, picture formats, a picture, a hidden column and a NULL.
class XlsxExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.addField("product_sku", db::FieldType::Text, 64);
        table.addField("picture", db::FieldType::Bytes);
        table.addField("stock", db::FieldType::Int);
        table.addField("total", db::FieldType::Double);
        table.addField("secret", db::FieldType::Text, 10);
        table.addField("since", db::FieldType::Date);
        table.open();
        // The three rows cover a digit-only SKU, a SKU with a quote plus a negative stock and no
        // date, and a zero stock with a NULL total.
        addRow("0042", 1234, 1234.5, QDate(2026, 12, 14));
        addRow("A'B", -7, -0.25, QDate());
        addRow("C", 0, QVariant(), QDate(2027, 1, 2));

        auto stock = db::gridColumn("stock", "Stock", 80);
        // The export is expected to write this picture format as "\" \"#,##0;\" -\"#,##0": the
        // leading space becomes quoted literal text and a negative section is added.
        stock.format = QStringLiteral(" ,0");
        auto total = db::gridColumn("total", "Value", 90);
        // Each of its two sections keeps its own literal prefix, giving "\"€ \"#,##0.00;\"€
        // -\"#,##0.00" in the file.
        total.format = QStringLiteral("€ ,0.00;€ -,0.00");
        auto secret = db::gridColumn("secret", "Hidden");
        // Every export below leaves this column out, so the header rows list five names for six
        // columns.
        secret.visible = false;
        auto since = db::gridColumn("since", "Since");
        // The month pattern MM is expected in the file as lowercase mm, so dd-MM-yyyy reads back
        // as dd-mm-yyyy.
        since.format = QStringLiteral("dd-MM-yyyy");
        model = std::make_unique<db::DatasetModel>(
            &table, QList<db::GridColumn>{db::gridColumn("product_sku", "SKU", 120),
                                          db::gridColumn("picture", "Picture"), stock, total, secret, since});
        // The C locale uses ',' for thousands and '.' for decimals, which the displayed texts
        // below rely on, as in "€ 1,234.50".
        model->setLocale(QLocale::c());
    }

    // Appends and posts one row with the same picture bytes and hidden text in every row; an
    // invalid date is stored as NULL rather than as an invalid QDate.
    void addRow(const QString& sku, qint64 stock, const QVariant& total, const QDate& since)
    {
        table.append();
        table.setValue("product_sku", sku);
        table.setValue("picture", QByteArray("\xff\xd8\xff\xe0 not really a picture", 24));
        table.setValue("stock", stock);
        table.setValue("total", total);
        table.setValue("secret", "x");
        table.setValue("since", since.isValid() ? QVariant(since) : QVariant());
        table.post();
    }

    // Every file goes in the fixture's QTemporaryDir, which is removed together with the fixture.
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    db::VirtualTable table;
    std::unique_ptr<db::DatasetModel> model;
};

TEST_F(XlsxExportTest, NativeFormatWritesTypedValuesWithTheColumnsNumberFormats)
{
    // The name has no extension, so the returned path has ".xlsx" appended; true asks for native
    // typed cells rather than displayed text.
    const QString written = report::exportGridToXlsx(path("stock"), *model, true);
    EXPECT_EQ(written, path("stock.xlsx"));
    XlsxReader x(written);
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();

    // The hidden column is left out; the rest in declared order.
    EXPECT_EQ(x.row(1), (QStringList{"SKU", "Picture", "Stock", "Value", "Since"}));
    // One header row plus the three data rows.
    EXPECT_EQ(x.rowCount(), 4);

    // A SKU of digits stays text.
    EXPECT_TRUE(x.cell("A2").isText());
    // As a number it would be 42 and lose its leading zeros.
    EXPECT_EQ(x.cell("A2").value, QStringLiteral("0042"));
    EXPECT_EQ(x.cell("A3").value, QStringLiteral("A'B"));
    // Pictures stay empty.
    EXPECT_FALSE(x.hasCell("B2"));

    // Each entry names a cell, the number it must hold and the exact number format string attached
    // to it.
    const struct
    {
        const char* ref;
        double value;
        const char* format;
    } numbers[] = {
        {"C2", 1234, "\" \"#,##0;\" -\"#,##0"},
        {"C3", -7, "\" \"#,##0;\" -\"#,##0"},
        {"C4", 0, "\" \"#,##0;\" -\"#,##0"},
        {"D2", 1234.5, "\"€ \"#,##0.00;\"€ -\"#,##0.00"},
        {"D3", -0.25, "\"€ \"#,##0.00;\"€ -\"#,##0.00"},
        {"E2", 46370, "dd-mm-yyyy"}, // 14-12-2026 as a spreadsheet date
    };
    for (const auto& n : numbers) {
        const auto cell = x.cell(n.ref);
        EXPECT_TRUE(cell.isNumber()) << n.ref << " " << cell.type.toStdString();
        EXPECT_DOUBLE_EQ(cell.value.toDouble(), n.value) << n.ref;
        EXPECT_EQ(cell.numberFormat, QString::fromUtf8(n.format)) << n.ref;
    }
    // NULL stays empty.
    EXPECT_FALSE(x.hasCell("D4"));
    // The second row was added with an invalid date, which addRow stored as NULL.
    EXPECT_FALSE(x.hasCell("E3"));
}

TEST_F(XlsxExportTest, WithoutNativeFormatEveryCellHoldsTheDisplayedText)
{
    // The name already ends in .XLSX, which counts as the extension whatever its case; false asks
    // for every cell as text.
    const QString written = report::exportGridToXlsx(path("mail.XLSX"), *model, false);
    XlsxReader x(written);
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    EXPECT_EQ(x.row(1), (QStringList{"SKU", "Picture", "Stock", "Value", "Since"}));
    // The picture column gives an empty string, and numbers show their formatted text: 1234 under
    // " ,0" becomes " 1,234".
    EXPECT_EQ(x.row(2), (QStringList{"0042", "", " 1,234", "€ 1,234.50", "14-12-2026"}));
    // The NULL date reads as an empty string in the row.
    EXPECT_EQ(x.row(3), (QStringList{"A'B", "", " -7", "€ -0.25", ""}));
    for (const char* ref : {"C2", "D2", "E2"})
        EXPECT_TRUE(x.cell(ref).isText()) << ref;
}

TEST_F(XlsxExportTest, FileNameGetsTheExtensionUnlessItEndsWithIt)
{
    const struct
    {
        const char* given;
        const char* extension;
        const char* written;
    } cases[] = {
        {"StockReport 14-12-2026 153007.XLSX", "xlsx", "StockReport 14-12-2026 153007.xlsx"},
        // A dot in the name is part of it: "10.1" is no extension to put "xlsx" in place of.
        {"OrderDetail Report SKU 10.1 - Spain", "xlsx", "OrderDetail Report SKU 10.1 - Spain.xlsx"},
        {"plain", "xlsx", "plain.xlsx"},
        {"other.pdf", "XLS", "other.pdf.XLS"},
    };
    // Each case checks the returned path, that the file exists and that it opens as a workbook;
    // for "other.pdf" with "XLS" the extension is appended after .pdf rather than replacing it.
    for (const auto& c : cases) {
        const QString written = report::exportGridToXlsx(path(c.given), *model, true, c.extension);
        EXPECT_EQ(written, path(c.written)) << c.given;
        EXPECT_TRUE(QFile::exists(written)) << c.given;
        EXPECT_TRUE(XlsxReader(written).isValid()) << c.given;
    }
    // Replacing the upper-case suffix leaves no file under the name as given.
    EXPECT_FALSE(QFile::exists(path("StockReport 14-12-2026 153007.XLSX")));
}

TEST_F(XlsxExportTest, AViewExportsItsShownColumnsInShownOrderAndItsShownRows)
{
    QTableView view;
    view.setModel(model.get());
    view.setColumnHidden(1, true);              // the picture
    view.horizontalHeader()->moveSection(3, 0); // Value first
    view.setRowHidden(1, true);
    // The width set here is expected to reach the sheet as a width attribute, checked at the end.
    view.setColumnWidth(0, 150);

    // Unlike a bare model, a view brings its hidden columns, moved sections and hidden rows into
    // the export.
    XlsxReader x(report::exportGridToXlsx(path("view"), view, true));
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    EXPECT_EQ(x.row(1), (QStringList{"Value", "SKU", "Stock", "Since"}));
    // x.row gives the stored values: 1234.5 for the total and the date as its serial 46370.
    EXPECT_EQ(x.row(2), (QStringList{"1234.5", "0042", "1234", "46370"}));
    // Model row 1 is hidden, so sheet row 3 is the model's third row: NULL total empty, stock 0,
    // and its date 19 days after the first row's, so 46370 + 19 = 46389.
    EXPECT_EQ(x.row(3), (QStringList{"", "C", "0", "46389"}));
    EXPECT_EQ(x.rowCount(), 3);
    EXPECT_TRUE(x.part("xl/worksheets/sheet1.xml").contains("width="));
}

TEST_F(XlsxExportTest, NumberFormatsFollowTheColumnsThroughASortingProxy)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.setSortRole(Qt::EditRole);
    // Sorting by EditRole compares the stocks as numbers, 1234, 0 and -7 descending, so the SKUs
    // come out 0042, C, A'B.
    proxy.sort(2, Qt::DescendingOrder);

    XlsxReader x(report::exportGridToXlsx(path("sorted"), proxy, true));
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    EXPECT_EQ(x.cell("A2").value, QStringLiteral("0042"));
    EXPECT_EQ(x.cell("A4").value, QStringLiteral("A'B"));
    // D2 holds the total of the 0042 row, which the proxy keeps first; its format must still be
    // the Value column's.
    EXPECT_EQ(x.cell("D2").numberFormat, QStringLiteral("\"€ \"#,##0.00;\"€ -\"#,##0.00"));
}

TEST_F(XlsxExportTest, AnEmptyGridStillGivesItsHeader)
{
    // Emptied after the model was built, so the export sees a dataset with no rows.
    table.emptyTable();
    XlsxReader x(report::exportGridToXlsx(path("empty"), *model, true));
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    // Only the header row is written.
    EXPECT_EQ(x.rowCount(), 1);
    EXPECT_EQ(x.row(1).first(), QStringLiteral("SKU"));
}

TEST_F(XlsxExportTest, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing)
{
    // The folder does not exist, so the file cannot be created there.
    const QString target = path("missing folder/stock");
    EXPECT_THROW(report::exportGridToXlsx(target, *model, true), report::ReportError);
    EXPECT_FALSE(QFile::exists(path("missing folder/stock.xlsx")));
    // The temporary folder must hold no files at all, so no partial or temporary file remains
    // after the error.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
