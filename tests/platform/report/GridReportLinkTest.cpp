/*
 * Checks that GridReportLink turns a table view into a PDF or a printout as a person would read
 * it. The fixture builds four columns with the second hidden, 120 rows, a landscape page setup, a
 * title, a caption, a creator and a footer callback. Each test exports and reads the file back
 * with QPdfDocument to check its metadata, page size, per-page text and page count. Print and save
 * dialogs are answered through DialogResponder, and a set of awkward grids shows that texts and
 * figures are printed whole.
 */
#include "report/GridReportLink.h"

#include "DialogResponder.h"
#include "report/ReportEngine.h"
#include "report/ReportError.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zuk::test::DialogResponder;

namespace {

class GridReportLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setHorizontalHeaderLabels({"SKU", "Secret", "Product Name", "Stock"});
        setRows(120);
        view.setModel(&model);
        // The "Secret" column is hidden so the tests can check that a hidden column's values never
        // reach the page.
        view.setColumnHidden(1, true);
        view.resize(800, 600);
        link.setGrid(&view);
        report::PageSetup setup;
        setup.orientation = QPageLayout::Landscape;
        setup.greyShading = true;
        setup.headerFooterFont = report::fontAt("Tahoma", 13, 120);
        setup.reportFont = report::fontAt("Times New Roman", 16, 120);
        link.setPageSetup(setup);
        link.setTitle("StockReport 14-12-2026 153007");
        link.setDocumentCaption("Kolvan Stock Report");
        link.setCreator("ZUK stock reports");
        // Only the Stock column gets a footer: its values run 1 to 120, and 120 × 121 / 2 = 7260.
        link.setFooterText([](int column) { return column == 3 ? QStringLiteral("Total 7260") : QString(); });
    }

    void setRows(int count)
    {
        model.setRowCount(0);
        // The zero-padded numbers (SKU-000 to SKU-119) keep one SKU from matching inside another,
        // so the count of each SKU in the text can be exactly one.
        for (int r = 0; r < count; ++r)
            model.appendRow({new QStandardItem(QStringLiteral("SKU-%1").arg(r, 3, 10, QLatin1Char('0'))),
                             new QStandardItem("hidden-value"),
                             new QStandardItem(QStringLiteral("Product %1").arg(r)),
                             new QStandardItem(QString::number(r + 1))});
    }

    static QString text(QPdfDocument& doc, int page) { return doc.getAllText(page).text(); }

    QTemporaryDir dir;
    QStandardItemModel model;
    QTableView view;
    report::GridReportLink link;
};

TEST_F(GridReportLinkTest, PdfHoldsTheTitledGridOnLandscapeA4Pages)
{
    // The name is asked for with an upper-case .PDF extension; the test expects the returned path
    // to end in lower-case .pdf instead.
    const QString written = link.exportToPdf(dir.filePath("StockReport.PDF"));
    EXPECT_EQ(written, dir.filePath("StockReport.pdf"));
    QPdfDocument doc;
    ASSERT_EQ(doc.load(written), QPdfDocument::Error::None);
    ASSERT_GT(doc.pageCount(), 1);
    EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Title).toString(),
              QStringLiteral("Kolvan Stock Report"));
    EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Creator).toString(),
              QStringLiteral("ZUK stock reports"));
    const QSizeF size = doc.pagePointSize(0);
    // A4 is 297 × 210 mm, which is about 842 × 595 points at 72 points per inch; the 2-point
    // tolerance allows for rounding.
    EXPECT_NEAR(size.width(), 842, 2); // A4 landscape in points
    EXPECT_NEAR(size.height(), 595, 2);

    const QString first = text(doc, 0);
    EXPECT_TRUE(first.contains("StockReport 14-12-2026 153007"));
    EXPECT_TRUE(first.contains("Product Name"));
    EXPECT_TRUE(first.contains("SKU-000"));
    EXPECT_FALSE(first.contains("hidden-value"));
    EXPECT_TRUE(first.contains(QStringLiteral("Page 1 of %1").arg(doc.pageCount())));

    // Every row once, the captions on every page, the title and the footer once.
    QString all;
    // Each page must repeat the column captions, but only page 0 may carry the title.
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QString page = text(doc, p);
        EXPECT_TRUE(page.contains("Product Name")) << p;
        EXPECT_EQ(page.contains("StockReport 14-12"), p == 0) << p;
        all += page;
    }
    // A row split or repeated across a page break would make its count differ from one.
    for (int r = 0; r < 120; ++r)
        EXPECT_EQ(all.count(QStringLiteral("SKU-%1").arg(r, 3, 10, QLatin1Char('0'))), 1) << r;
    EXPECT_EQ(all.count("Total 7260"), 1);
    // The footer total is printed once, and it must be on the last page.
    EXPECT_TRUE(text(doc, doc.pageCount() - 1).contains("Total 7260"));
}

TEST_F(GridReportLinkTest, PageCountFollowsTheRows)
{
    setRows(1);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(link.exportToPdf(dir.filePath("one"))), QPdfDocument::Error::None);
    EXPECT_EQ(doc.pageCount(), 1);
    // An empty grid still gives one page, which holds the captions.
    setRows(0);
    ASSERT_EQ(doc.load(link.exportToPdf(dir.filePath("none"))), QPdfDocument::Error::None);
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(text(doc, 0).contains("Product Name"));
}

TEST_F(GridReportLinkTest, PdfThatCannotBeWrittenIsAnError)
{
    EXPECT_THROW(link.exportToPdf(dir.filePath("no such folder/x")), report::ReportError);
}

TEST_F(GridReportLinkTest, PrintGoesThroughThePrintDialog)
{
    const QString out = dir.filePath("printed.pdf");
    {
        DialogResponder responder;
        // The responder stands in for the user: it redirects the chosen printer to a PDF file so
        // the output can be read back, and it checks that the landscape setup reached the printer.
        responder.expect("PrintDialog", [&](QDialog& d) {
            QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
            EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(out);
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(report::printWithDialog(link, nullptr));
    }
    QPdfDocument doc;
    ASSERT_EQ(doc.load(out), QPdfDocument::Error::None);
    EXPECT_GT(doc.pageCount(), 1);
    EXPECT_TRUE(text(doc, 0).contains("StockReport 14-12-2026 153007"));

    DialogResponder cancel;
    // Rejecting the print dialog makes printWithDialog return false.
    cancel.expect("PrintDialog", int(QDialog::Rejected));
    EXPECT_FALSE(report::printWithDialog(link, nullptr));
}

TEST_F(GridReportLinkTest, PdfSaveDialogProposesTheTitleAndWritesAPdfName)
{
    EXPECT_EQ(link.defaultPdfName(), QStringLiteral("StockReport 14-12-2026 153007.pdf"));
    link.setTitle(QString(300, 'x'));
    // A 300-character title is cut so that the whole name, extension included, is 255 characters,
    // the common file-name limit.
    EXPECT_EQ(link.defaultPdfName().size(), 255);
    EXPECT_TRUE(link.defaultPdfName().endsWith(".pdf"));
    link.setTitle("StockReport 14-12-2026 153007");

    {
        DialogResponder responder;
        responder.expect("PdfSaveDialog", [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(save.nameFilters(), QStringList{"PDF document (*.pdf)"});
            auto* name = save.findChild<QLineEdit*>("fileNameEdit"); // typed as a user would
            EXPECT_NE(name, nullptr);
            if (!name)
                return int(QDialog::Rejected);
            EXPECT_EQ(name->text().toStdString(), "StockReport 14-12-2026 153007.pdf");
            save.setDirectory(dir.path());
            // The typed name keeps its .txt, and .pdf is appended after it rather than replacing
            // it, as the expected path shows.
            name->setText("chosen.txt");
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(report::exportToPdfWithDialog(link, nullptr).toStdString(),
                  dir.filePath("chosen.txt.pdf").toStdString());
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("chosen.txt.pdf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("chosen.txt")));

    DialogResponder cancel;
    cancel.expect("PdfSaveDialog", int(QDialog::Rejected));
    // A cancelled save dialog gives an empty path and writes nothing.
    EXPECT_TRUE(report::exportToPdfWithDialog(link, nullptr).isEmpty());
}

// A grid's printout as a person reads it back: every page's text, white space as one blank.
QString pdfText(const QString& file, int* pages = nullptr)
{
    QPdfDocument doc;
    // A file that cannot be loaded yields a marker text, so later checks fail and show it instead
    // of reading an empty document.
    if (doc.load(file) != QPdfDocument::Error::None)
        return QStringLiteral("<unreadable>");
    if (pages)
        *pages = doc.pageCount();
    QString all;
    for (int p = 0; p < doc.pageCount(); ++p)
        all += doc.getAllText(p).text() + QLatin1Char('\n');
    // simplified() joins pages and wrapped lines with single spaces, so a search is not thrown off
    // by where a line broke.
    return all.simplified();
}

struct PrintedGrid
{
    const char* what;
    QStringList captions;
    QList<QStringList> rows;
    QStringList footer; // by column; empty for none
    bool continued;     // more columns than a page holds at a readable size
};

// Long names, seven-digit figures, long captions and footer totals, in grids as the report screens
// print them: nothing cut, nothing marked, the figures on one line; columns that a page cannot hold
// continue on a page of their own.
TEST_F(GridReportLinkTest, EveryTextAndFigureIsPrintedWhole)
{
    QList<PrintedGrid> grids;
    grids << PrintedGrid{"order history",
                         {"QRO Order nr.", "Order date", "Quantity", "Shopped by", "Destination", "Destination City",
                          "Country", "Saldo"},
                         {{"1000234", "03-05-2026", "1,234,567", "Maximilian Oberstein-Hohenfels",
                           "Wolfsburger Wohnwagen- und Wassersportvertrieb GmbH", "Sint-Joris-Weert-Oud-Heverlee",
                           "Bosnia and Herzegovina", "9,876,543"},
                          {"1000235", "04-05-2026", "7", "Ann", "Blue Harbor", "Leiden", "NLD", "N/A"}},
                         {"", "", "Total Quantity : 1,234,574", "", "", "", "", ""},
                         false};
    // The grid has 6 fixed captions, 15 regions and Minimum Stock, 22 columns in all; each row
    // below is built to the same 22 values.
    PrintedGrid regions{"per region", {"SKU", "Description", "Value", "Total stock", "AV Stock", "RES Stock"}, {}, {}, false};
    for (const char* region : {"Benelux", "Benelux QOR", "France QOR", "Germany", "Germany QOR", "Italy", "Italy QOR",
                               "Nordic", "Nordic QOR", "Office QOR", "Spain", "Spain QOR", "UK_QOR", "Website",
                               "Netherlands _QOR"})
        regions.captions << QString::fromLatin1(region);
    regions.captions << "Minimum Stock";
    for (int r = 0; r < 3; ++r) {
        QStringList row{QStringLiteral("ACC-10023%1").arg(r), "Accessory travel case with a long description",
                        "€ 157,452,500.00", "9,750,000", "4,500,000", "5,250,000"};
        for (int c = 0; c < 15; ++c)
            row << QStringLiteral("%1,000,000").arg(c + 1);
        row << "1,000";
        regions.rows << row;
    }
    regions.footer = QStringList{"9,750,000", "", "€ 157,452,500.00"};
    grids << regions;
    // This grid has 40 columns and a single row, the only grid expected to need more than one
    // page.
    PrintedGrid wide{"more columns than a page holds", {}, {{}}, {}, true};
    for (int c = 0; c < 40; ++c) {
        wide.captions << QStringLiteral("Column %1").arg(c + 1);
        wide.rows[0] << QStringLiteral("%1,345,678").arg(c + 10);
    }
    grids << wide;
    // 3000 repeats of one word give a cell taller than a page, the only case where an ellipsis is
    // expected.
    grids << PrintedGrid{"a text taller than a page",
                         {"SKU", "Notes"},
                         {{"MUG-1", QString(QStringLiteral("word ")).repeated(3000).trimmed()}},
                         {},
                         false};

    for (const PrintedGrid& g : grids) {
        SCOPED_TRACE(g.what);
        model.clear();
        model.setHorizontalHeaderLabels(g.captions);
        for (const QStringList& row : g.rows) {
            QList<QStandardItem*> items;
            for (const QString& text : row) {
                auto* item = new QStandardItem(text);
                // Figures are right-aligned, as the report screens align them.
                if (report::isFigure(text))
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                items << item;
            }
            model.appendRow(items);
        }
        for (int c = 0; c < model.columnCount(); ++c) {
            view.setColumnHidden(c, false);
            // Each column is set to 60 pixels, narrower than its text, so the printout must widen
            // or wrap rather than copy the on-screen widths.
            view.setColumnWidth(c, 60); // narrower on screen than their texts
        }
        const QStringList footer = g.footer;
        // The footer list is captured by value because the link keeps the callback after this loop
        // pass ends.
        link.setFooterText([footer](int column) { return footer.value(column); });
        int pages = 0;
        const QString text = pdfText(link.exportToPdf(dir.filePath(QString::fromLatin1(g.what))), &pages);
        const bool tall = QString::fromLatin1(g.what).startsWith("a text taller");
        // Only the cut tall cell may carry the ellipsis; an ellipsis anywhere else means a text
        // was shortened.
        EXPECT_EQ(text.contains(QChar(0x2026)), tall) << text.toStdString();
        QStringList expected = g.captions + footer;
        for (const QStringList& row : g.rows)
            expected << (tall ? QStringList{row.first()} : row);
        // A figure on one line as it is; a text in its words, wherever it wrapped.
        const QString compact = QString(text).remove(' ');
        for (const QString& whole : std::as_const(expected)) {
            // Empty footer cells are skipped, since an empty string would match anything.
            if (!whole.isEmpty()) {
                EXPECT_TRUE(report::isFigure(whole) ? text.contains(whole) : compact.contains(QString(whole).remove(' ')))
                    << whole.toStdString() << "\n" << text.toStdString();
            }
        }
        if (tall) {
            // The start of the cut text must still be printed before the cut.
            EXPECT_TRUE(text.contains("word word word")) << "begun on the page, marked where it is cut";
        }
        // Every grid but the 40-column one must fit its columns on a single page.
        EXPECT_EQ(pages > 1, g.continued) << pages;
    }
}

} // namespace
