// Printer Setup chooses the paper and orientation that the prints of the session then use.

#include "report/SessionPrinter.h"

#include "DialogResponder.h"
#include "Screenshot.h"
#include "report/GridReportLink.h"

#include <QComboBox>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using zuk::test::DialogResponder;

namespace {

class SessionPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session printer is one shared instance. Resetting it before and after each test
        // keeps one test's chosen paper out of the next.
        report::SessionPrinter::instance().reset();
        model.setHorizontalHeaderLabels({"SKU", "Stock"});
        for (int r = 0; r < 30; ++r)
            model.appendRow({new QStandardItem(QStringLiteral("SKU-%1").arg(r)), new QStandardItem("1")});
        view.setModel(&model);
        view.resize(600, 400);
        link.setGrid(&view);
        report::PageSetup setup; // the report's own page: A4 landscape
        setup.orientation = QPageLayout::Landscape;
        link.setPageSetup(setup);
        link.setTitle("Stock");
    }
    void TearDown() override { report::SessionPrinter::instance().reset(); }

    // Prints through the print dialog into a PDF; returns the first page's size in points and the
    // page the dialog was handed.
    QSizeF printedPage(QPageLayout* offered = nullptr)
    {
        // Each print goes to its own numbered file, so a load cannot pick up an earlier print.
        const QString out = dir.filePath(QStringLiteral("print-%1.pdf").arg(++prints));
        DialogResponder responder;
        responder.expect("PrintDialog", [&](QDialog& d) {
            QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
            if (offered)
                *offered = printer->pageLayout();
            // Redirecting the dialog's printer to a PDF file lets the page size be read back
            // without a real printer.
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(out);
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(report::printWithDialog(link, nullptr));
        QPdfDocument doc;
        EXPECT_EQ(doc.load(out), QPdfDocument::Error::None);
        // toSize rounds to whole points, so the tests can compare exact sizes such as 842×595.
        return doc.pagePointSize(0).toSize();
    }

    // Printer Setup answered as a person does: the paper from the list, the orientation, OK.
    void setUpPrinter(const QString& paperKey, bool landscape)
    {
        DialogResponder responder;
        responder.expect("PrinterSetupDialog", [&](QDialog& d) {
            auto& dialog = static_cast<report::PrinterSetupDialog&>(d);
            // findData matches the paper key stored as item data, not the visible text. A missing
            // key gives -1 and fails the check.
            const int paper = dialog.cmbPaper->findData(paperKey);
            EXPECT_GE(paper, 0) << paperKey.toStdString();
            dialog.cmbPaper->setCurrentIndex(paper);
            QRadioButton* orientation = landscape ? dialog.rbLandscape : dialog.rbPortrait;
            QTest::mouseClick(orientation, Qt::LeftButton, {}, orientation->rect().center());
            return DialogResponder::clickButton(d, "OK");
        });
        EXPECT_TRUE(report::showPrinterSetup(nullptr));
    }

    QTemporaryDir dir;
    QStandardItemModel model;
    QTableView view;
    report::GridReportLink link;
    int prints = 0;
};

TEST_F(SessionPrinterTest, APrintAfterPrinterSetupUsesTheChosenPage)
{
    // Before Printer Setup the report prints on its own page.
    EXPECT_EQ(printedPage(), QSizeF(842, 595));

    setUpPrinter("Letter", false);
    QPageLayout offered;
    // Letter in portrait is 612×792 points. The dialog is offered the same paper and orientation.
    EXPECT_EQ(printedPage(&offered), QSizeF(612, 792));
    EXPECT_EQ(offered.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(offered.orientation(), QPageLayout::Portrait);

    // The choice stays for the session: every later print, and the dialog shows it when opened again.
    EXPECT_EQ(printedPage(), QSizeF(612, 792));
    DialogResponder again;
    again.expect("PrinterSetupDialog", [](QDialog& d) {
        auto& dialog = static_cast<report::PrinterSetupDialog&>(d);
        EXPECT_EQ(dialog.cmbPaper->currentData().toString(), "Letter");
        EXPECT_TRUE(dialog.rbPortrait->isChecked());
        return DialogResponder::clickButton(d, "Cancel");
    });
    // Cancel returns false. The dialog opened preselected with the earlier choice, and cancelling
    // leaves that choice in place.
    EXPECT_FALSE(report::showPrinterSetup(nullptr));
    EXPECT_EQ(report::SessionPrinter::instance().paper().id(), QPageSize::Letter);

    setUpPrinter("A5", true);
    // A5 in landscape is 595×420 points.
    EXPECT_EQ(printedPage(), QSizeF(595, 420));
}

TEST_F(SessionPrinterTest, ReportPagesTakeTheChosenPaperAndOrientation)
{
    report::SessionPrinter& session = report::SessionPrinter::instance();
    session.choose(QString(), QPageSize(QPageSize::Letter), QPageLayout::Landscape);
    const QPageLayout page = session.pageFor(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 6, 7, 8), QPageLayout::Millimeter));
    EXPECT_EQ(page.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(page.orientation(), QPageLayout::Landscape);
    // The paper and orientation come from the session choice, while the margins stay those of the
    // report's page.
    EXPECT_EQ(page.margins(), QMarginsF(5, 6, 7, 8));
}

} // namespace

TEST(Screenshots, PrinterSetupDialog)
{
    const QString folder = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    // Without the variable the test is skipped, so ordinary runs write no pictures.
    if (folder.isEmpty())
        GTEST_SKIP() << "set ZUK_SCREENSHOT_DIR to write the pictures";
    report::PrinterSetupDialog dialog;
    EXPECT_TRUE(zuk::test::saveScreenshot(dialog, folder + "/dialog-printer-setup.png", dialog.sizeHint()));
}
