// Print, spreadsheet and PDF of the order history.

#include "OrderDetailFixture.h"
#include "XlsxReader.h"
#include "sys/Seams.h"
#include "ui/ThemedButton.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

using namespace zuk;
using namespace zuk::test;

namespace {

class OrderDetailOutputs : public OrderDetailTest
{
protected:
    void SetUp() override
    {
        OrderDetailTest::SetUp();
        // The clock is pinned before the screen opens, so its date window is May 2026 on every
        // run. The February reserved line then falls outside that window.
        sys::Seams::setClock([] { return QDateTime(QDate(2026, 5, 15), QTime(10, 0)); });
        const int alpha = addRegion("Alpha", {.id = 1});
        addProduct("MUG-1", alpha, 10, 2.5, {.name = "Blue Mug"});
        addProduct("ZIP/1", alpha, 10, 2.5);
        // Quantity 1200 and company "Blue Harbor" are the values the checks below look for: cell
        // C2, cell E2 and the PDF total of 1,200.
        addHistoryLine({.sku = "MUG-1",
                        .region = alpha,
                        .created = QDateTime(QDate(2026, 5, 3), QTime(9, 0)),
                        .quantity = 1200,
                        .saldo = 5000,
                        .company = "Blue Harbor"});
        addHistoryLine({.sku = "ZIP/1",
                        .region = alpha,
                        .created = QDateTime(QDate(2026, 5, 4), QTime(9, 0)),
                        .quantity = 3});
        // This line is reserved and dated February. It adds nothing to the PDF total, which stays
        // at 1,200 from the May MUG-1 line alone.
        addHistoryLine({.sku = "MUG-1",
                        .region = alpha,
                        .status = "R",
                        .created = QDateTime(QDate(2026, 2, 3), QTime(9, 0)),
                        .quantity = 7});
        login(QStringLiteral("Manager"), alpha);
        openScreen();
    }
    // Saves the spreadsheet as the dialog proposes it, into the test's folder; returns the proposal.
    QString saveExcel()
    {
        // This stays empty if the file-name field isn't found. The caller's name check then fails
        // instead of the test hanging on an open dialog.
        QString proposed;
        DialogResponder responder;
        // The callback runs while the dialog is shown, and the code it returns is taken as the
        // dialog's result. Accepted saves the file; Rejected saves nothing.
        responder.expect("SaveExcelDialog", [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            EXPECT_EQ(save.nameFilters(), QStringList{"Excel workbook (*.xlsx)"});
            auto* name = save.findChild<QLineEdit*>("fileNameEdit");
            if (!name)
                return int(QDialog::Rejected);
            proposed = name->text();
            // Only the folder is redirected into the temporary directory. The file name the screen
            // proposed is written back unchanged.
            save.setDirectory(dir.path());
            name->setText(proposed); // the name as proposed, in the folder chosen
            return int(QDialog::Accepted);
        });
        // The dialog is modal, so the callback has already run, and filled in the proposal, by the
        // time click returns.
        click(screen->btnSaveExcel);
        return proposed;
    }
    // The temporary folder is removed with the fixture. Each test therefore starts with an empty
    // folder, which the exact file-list check below relies on.
    QTemporaryDir dir;
};

TEST_F(OrderDetailOutputs, SpreadsheetNamesTheSkuInForceAndStaysInTheChosenFolder)
{
    // The box is empty, yet the name carries MUG-1, the SKU the screen shows.
    ASSERT_TRUE(screen->SKUEdit->currentText().isEmpty());
    EXPECT_EQ(saveExcel(), "OrderDetail Report SKU MUG-1 - Alpha.xlsx");
    XlsxReader x(dir.filePath("OrderDetail Report SKU MUG-1 - Alpha.xlsx"));
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    EXPECT_EQ(x.row(1), (QStringList{"QRO Order nr.", "Order date", "Quantity", "Shopped by", "Destination",
                                     "Destination City", "Country", "Saldo"}));
    // C2 must be stored as a number, not as the text "1200".
    EXPECT_TRUE(x.cell("C2").isNumber());
    EXPECT_EQ(x.cell("C2").value, "1200");
    EXPECT_EQ(x.cell("E2").value, "Blue Harbor");

    // A SKU with a path character: one file, inside the folder.
    chooseSku("ZIP/1");
    // The slash becomes an underscore. The folder then holds exactly these two files, with nothing
    // written under a "ZIP" path.
    EXPECT_EQ(saveExcel(), "OrderDetail Report SKU ZIP_1 - Alpha.xlsx");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"OrderDetail Report SKU MUG-1 - Alpha.xlsx",
                           "OrderDetail Report SKU ZIP_1 - Alpha.xlsx"}));

    // Reservations mode names the reservation report.
    chooseSku("MUG-1");
    click(screen->btnReservations);
    // Only the prefix changes with the mode: "Reservation Report" instead of "OrderDetail Report".
    EXPECT_EQ(saveExcel(), "Reservation Report SKU MUG-1 - Alpha.xlsx");
}

TEST_F(OrderDetailOutputs, PdfCarriesItsTitleAndThePrintTheLastOneSet)
{
    {
        DialogResponder responder;
        responder.expect("PdfSaveDialog", [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            auto* name = save.findChild<QLineEdit*>("fileNameEdit");
            if (!name)
                return int(QDialog::Rejected);
            // The PDF name has a space in "Order Detail", unlike the spreadsheet's "OrderDetail".
            EXPECT_EQ(name->text().toStdString(), "Order Detail Report SKU MUG-1 - Alpha.pdf");
            save.setDirectory(dir.path());
            // The name is given without an extension, so loading saved.pdf below shows that ".pdf"
            // is appended.
            name->setText("saved");
            return int(QDialog::Accepted);
        });
        click(screen->btnSavePDF);
    }
    QPdfDocument doc;
    ASSERT_EQ(doc.load(dir.filePath("saved.pdf")), QPdfDocument::Error::None);
    const QString saved = doc.getAllText(0).text();
    EXPECT_TRUE(saved.contains("Order Detail Report SKU MUG-1 - Alpha"));
    EXPECT_TRUE(saved.contains("Blue Harbor"));
    EXPECT_TRUE(saved.contains("Total Quantity : 1,200"));
    // The document's Title metadata is the fixed screen title, not the title of this SKU and
    // region.
    EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Title).toString(), "Product Order Detail Report");
    doc.close();

    {
        DialogResponder responder;
        responder.expect("PrintDialog", [&](QDialog& d) {
            QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
            // The screen sets landscape before the dialog is shown. The test then redirects the
            // printer to a PDF file so the printout can be read back.
            EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(dir.filePath("printed.pdf"));
            return int(QDialog::Accepted);
        });
        click(screen->btnPrint);
    }
    ASSERT_EQ(doc.load(dir.filePath("printed.pdf")), QPdfDocument::Error::None);
    EXPECT_TRUE(doc.getAllText(0).text().contains("Order Detail Report SKU MUG-1 - Alpha"));
    EXPECT_TRUE(doc.getAllText(0).text().contains("Blue Harbor"));
}

// The history with the longest names of a delivery address and a seven-digit quantity: the saved
// and the printed report hold every name, figure, caption and the footer's total whole.
TEST_F(OrderDetailOutputs, EveryNameFigureAndTotalIsPrintedWhole)
{
    // Region 1 is Alpha, so this line joins the MUG-1 history already in May.
    addHistoryLine({.sku = "MUG-1",
                    .region = 1,
                    .created = QDateTime(QDate(2026, 5, 6), QTime(9, 0)),
                    .quantity = 1234567,
                    .saldo = 9876543,
                    .company = "Wolfsburger Wohnwagen- und Wassersportvertrieb GmbH",
                    .city = "Sint-Joris-Weert-Oud-Heverlee",
                    .country = "Bosnia and Herzegovina"});
    // Choosing the SKU again reloads the list, so the line added above is picked up.
    chooseSku("MUG-1");
    // 1,234,567 + 1,200 = 1,235,767.
    ASSERT_EQ(footer(), "Total Quantity : 1,235,767");
    QStringList whole{"QRO Order nr.", "Order date", "Quantity", "Shopped by", "Destination", "Destination City",
                      "Country", "Saldo", "1,234,567", "9,876,543", "Wolfsburger Wohnwagen- und Wassersportvertrieb GmbH",
                      "Sint-Joris-Weert-Oud-Heverlee", "Bosnia and Herzegovina", "Total Quantity : 1,235,767"};
    {
        DialogResponder responder;
        responder.expect("PdfSaveDialog", DialogResponder::saveAs(dir.path(), "saved"));
        click(screen->btnSavePDF);
    }
    {
        DialogResponder responder;
        responder.expect("PrintDialog", [&](QDialog& d) {
            QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(dir.filePath("printed.pdf"));
            return int(QDialog::Accepted);
        });
        click(screen->btnPrint);
    }
    for (const char* file : {"saved.pdf", "printed.pdf"}) {
        SCOPED_TRACE(file);
        QPdfDocument doc;
        ASSERT_EQ(doc.load(dir.filePath(file)), QPdfDocument::Error::None);
        QString text;
        // Text from every page is joined and then simplified, so a name that wraps across lines or
        // pages still matches as one string.
        for (int p = 0; p < doc.pageCount(); ++p)
            text += doc.getAllText(p).text() + '\n';
        text = text.simplified();
        // U+2026 is the ellipsis character. Its absence means no name or figure was cut short.
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        for (const QString& w : std::as_const(whole))
            EXPECT_TRUE(text.contains(w)) << w.toStdString() << "\n" << text.toStdString();
    }
}

} // namespace
