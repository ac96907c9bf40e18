/*
 * Checks the stock list's outputs: saving to Excel and PDF, mailing either one as an attachment,
 * and printing. SetUp fixes the clock, adds two products in a region, logs in, opens the list and
 * replaces the mail seam with one that records the message and opens its attachment as a workbook
 * or a PDF. DialogResponder answers the file dialogs, print dialogs and messages. Prints go to PDF
 * files, which are read back with QPdfDocument, or with pdftotext for the footer test.
 */
#include "StockListFixture.h"
#include "XlsxReader.h"
#include "report/ReportFiles.h"
#include "shell/Session.h"
#include "sys/Seams.h"
#include "orders/GridFooter.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <optional>
#include <unistd.h>

using namespace zuk;
using namespace zuk::test;

namespace {

// A fixed moment, returned by the clock seam, so every generated name and title can be compared as
// text.
const QDateTime Now(QDate(2026, 12, 14), QTime(15, 30, 7));

class StockListOutputs : public StockListTest
{
protected:
    void SetUp() override
    {
        StockListTest::SetUp();
        sys::Seams::setClock([] { return Now; });
        // Stock 1200 at 2.5 makes MUG-1 worth 3000 and 7 at 1.0 makes PEN-1 worth 7; these are the
        // values the tests read.
        region = addRegion("Alpha", {.reservations = "N"});
        addProduct("MUG-1", region, 1200, 2.5);
        addProduct("PEN-1", region, 7, 1.0);
        login("kolvandemo", "Shopper", region);
        sys::Seams::setClock([] { return Now; });
        openList();
        // Keeps the last message. An .xlsx attachment is opened as a sheet; anything else is
        // opened as a PDF, whose first-page text and title are kept. The return value tells the
        // list whether the mail program started.
        sys::Seams::setComposeMail([this](const sys::MailMessage& m) {
            sent = m;
            if (!m.attachments.isEmpty() && QFile::exists(m.attachments.first())) {
                const QString file = m.attachments.first();
                if (file.endsWith(".xlsx"))
                    sheet.emplace(file);
                else if (pdf.load(file) == QPdfDocument::Error::None)
                    pdfText = pdf.getAllText(0).text(),
                    pdfTitle = pdf.metaData(QPdfDocument::MetaDataField::Title).toString();
            }
            return mailStarts;
        });
    }

    QString shortDate() const
    {
        // The report title uses the session locale's short date, so the test builds its
        // expectation the same way.
        return zuk::session().formats().locale.toString(Now.date(), QLocale::ShortFormat);
    }
    // The text the grid shows in a row for a field.
    QString shown(int row, const QString& field) const
    {
        // The column comes from the shown view's model and the row from the grid's model, which
        // gives the text as displayed.
        return list->Grid->model()->index(row, list->shownView().model->columnOf(field)).data().toString();
    }

    // Runs the print that start begins, the print dialog answered with a PDF printer on that file.
    static void printToFile(const QString& file, const std::function<void()>& start)
    {
        DialogResponder responder;
        responder.expect("PrintDialog", [&](QDialog& d) {
            // The dialog's printer is switched to PDF output on the given file before accepting,
            // so the print lands in a file the test can read.
            QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(file);
            return int(QDialog::Accepted);
        });
        start();
    }

    int region = 0;
    QTemporaryDir dir;
    std::optional<sys::MailMessage> sent;
    std::optional<XlsxReader> sheet;
    QPdfDocument pdf;
    QString pdfText, pdfTitle;
    // Set to false, it makes the mail seam report that the mail program did not start.
    bool mailStarts = true;
};

TEST_F(StockListOutputs, SaveToExcelWritesTheShownColumnsWithTheirTypes)
{
    DialogResponder responder;
    responder.expect("SaveExcelDialog", [&](QDialog& d) {
        auto& save = static_cast<QFileDialog&>(d);
        EXPECT_EQ(save.nameFilters(), QStringList{"Excel workbook (*.xlsx)"});
        auto* name = save.findChild<QLineEdit*>("fileNameEdit");
        EXPECT_NE(name, nullptr);
        if (!name)
            return int(QDialog::Rejected);
        // The name offered is the report name followed by the clock's day-month-year and its time
        // without separators.
        EXPECT_EQ(name->text().toStdString(), "StockReport 14-12-2026 153007.xlsx");
        save.setDirectory(dir.path());
        // Typed with the extension in capitals; the file keeps that name and gets no second .xlsx.
        name->setText("stock.XLSX");
        return int(QDialog::Accepted);
    });
    list->btnSaveExcelClick();
    XlsxReader x(dir.filePath("stock.XLSX")); // the name as typed
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    EXPECT_EQ(x.row(1), (QStringList{"SKU", "Picture", "Product Name", "Stock", "Value"}));
    EXPECT_EQ(x.cell("A2").value, QStringLiteral("MUG-1"));
    EXPECT_TRUE(x.cell("D2").isNumber());
    // Stock is written as a number, and the value 1200 times 2.5 comes out as 3000 in a euro
    // number format.
    EXPECT_EQ(x.cell("D2").value, QStringLiteral("1200"));
    EXPECT_TRUE(x.cell("E2").isNumber());
    EXPECT_DOUBLE_EQ(x.cell("E2").value.toDouble(), 3000.0);
    EXPECT_EQ(x.cell("E2").numberFormat, QStringLiteral("\"€ \"#,##0.00;\"€ -\"#,##0.00"));

    DialogResponder cancel;
    // Cancelling must write nothing, so the folder still holds only stock.XLSX.
    cancel.expect("SaveExcelDialog", int(QDialog::Rejected));
    list->btnSaveExcelClick();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"stock.XLSX"});
}

// A name typed in capitals over a file of that name: the overwrite question, then the one file
// replaced, its name as typed; the same for the PDF.
TEST_F(StockListOutputs, ANameTypedInCapitalsReplacesThatFileAfterTheQuestion)
{
    for (const char* kind : {"SaveExcelDialog", "PdfSaveDialog"}) {
        SCOPED_TRACE(kind);
        // One pass per kind of save, told apart by the dialog's object name.
        const bool excel = QString(kind) == "SaveExcelDialog";
        const QString name = excel ? "UPPER.XLSX" : "UPPER.PDF";
        {
            // An existing file holding "old" makes the save ask before overwriting.
            QFile old(dir.filePath(name));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        DialogResponder responder;
        responder.expect(kind, DialogResponder::saveAs(dir.path(), name));
        QString question;
        responder.expect("QMessageBox", [&](QDialog& d) {
            question = static_cast<QMessageBox&>(d).text();
            // Answering Yes lets the file be replaced; contents other than "old" show that it was
            // written.
            return int(QMessageBox::Yes);
        });
        QTest::mouseClick(excel ? list->btnSaveExcel : list->btnSavePDF, Qt::LeftButton);
        EXPECT_EQ(responder.pending(), 0);
        EXPECT_TRUE(question.startsWith(name + " already exists.")) << question.toStdString();
        QFile written(dir.filePath(name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_NE(written.readAll(), QByteArray("old"));
    }
    // Only these two files exist, so no second file was made under a differently cased name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"UPPER.PDF", "UPPER.XLSX"}));
}

TEST_F(StockListOutputs, EmailExcelFileAttachesTheShownTextsAndSetsTheReportTitle)
{
    list->btnEmailExcelClick();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->subject, QStringLiteral("StockReport 14-12-2026 153007"));
    EXPECT_EQ(sent->body, QStringLiteral("Please find attached your Excel stockreport.\n"));
    ASSERT_EQ(sent->attachments.size(), 1);
    EXPECT_EQ(sent->attachments.first(), report::temporaryFolder() + "StockReport 14-12-2026 153007.xlsx");
    ASSERT_TRUE(sheet && sheet->isValid());
    // Unlike the saved workbook, the mailed one holds the displayed texts, so stock is a text
    // equal to the grid's cell.
    EXPECT_TRUE(sheet->cell("D2").isText());
    EXPECT_EQ(sheet->cell("D2").value, shown(0, "stock"));
    EXPECT_EQ(sheet->cell("E2").value, shown(0, "total"));
    // Mailing also sets the report's title, which later prints and PDFs carry.
    EXPECT_EQ(list->ReportLink.title(), "StockReport " + shortDate());
    EXPECT_TRUE(list->btnEmailExcel->isEnabled());

    // A second mail in the same second uses the same name.
    sent.reset();
    // With the clock fixed, a second mail in the same second gets the same attachment name.
    list->btnEmailExcelClick();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->attachments.first(), report::temporaryFolder() + "StockReport 14-12-2026 153007.xlsx");
}

TEST_F(StockListOutputs, EmailPdfFileAttachesTheReportWithTodaysTitle)
{
    list->btnEmailPDFClick();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->subject, QStringLiteral("StockReport 14-12-2026 153007"));
    EXPECT_EQ(sent->body, QStringLiteral("Please find attached your PDF stockreport.\n"));
    EXPECT_EQ(sent->attachments.first(), report::temporaryFolder() + "StockReport 14-12-2026 153007.pdf");
    EXPECT_TRUE(pdfText.contains("StockReport " + shortDate()));
    EXPECT_TRUE(pdfText.contains("MUG-1"));
    EXPECT_TRUE(pdfText.contains(shown(0, "total")));
    // The PDF's title metadata is a fixed text, unlike the heading on the page.
    EXPECT_EQ(pdfTitle, QStringLiteral("Kolvan Stock Report"));
}

TEST_F(StockListOutputs, AMailProgramThatDoesNotStartIsToldAndGivesTheButtonBack)
{
    mailStarts = false;
    DialogResponder responder;
    responder.expect("dlgMessage", 1);
    // The failure is reported in a message and no exception escapes the click.
    EXPECT_NO_THROW(QTest::mouseClick(list->btnEmailExcel, Qt::LeftButton));
    EXPECT_TRUE(responder.texts().join(' ').contains("could not be handed to the mail program"))
        << responder.texts().join(' ').toStdString();
    EXPECT_TRUE(list->btnEmailExcel->isEnabled());
    // The attachment made for the mail is not left behind in the temporary folder.
    EXPECT_FALSE(QFile::exists(report::temporaryFolder() + "StockReport 14-12-2026 153007.xlsx"));
}

TEST_F(StockListOutputs, SaveToPdfAndPrintCarryTheTitleLastSet)
{
    // Before any title: the print has none.
    const QString printed = dir.filePath("printed.pdf");
    const auto printTo = [this](const QString& file) { printToFile(file, [this] { list->btnPrintClick(); }); };
    printTo(printed);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(printed), QPdfDocument::Error::None);
    // No title has been set yet, so the printed page has no StockReport heading but does list the
    // products.
    EXPECT_FALSE(doc.getAllText(0).text().contains("StockReport"));
    EXPECT_TRUE(doc.getAllText(0).text().contains("PEN-1"));
    doc.close();

    {
        DialogResponder responder;
        responder.expect("PdfSaveDialog", [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            auto* name = save.findChild<QLineEdit*>("fileNameEdit");
            EXPECT_NE(name, nullptr);
            if (!name)
                return int(QDialog::Rejected);
            EXPECT_EQ(name->text().toStdString(), "StockReport 14-12-2026 153007.pdf");
            save.setDirectory(dir.path());
            // Typed without an extension; the file is later found as saved.pdf, so .pdf is added.
            name->setText("saved");
            return int(QDialog::Accepted);
        });
        list->btnSavePDFClick();
    }
    ASSERT_EQ(doc.load(dir.filePath("saved.pdf")), QPdfDocument::Error::None);
    // Saving the PDF set the title with the clock's date and time, and the print after it carries
    // the same title.
    EXPECT_TRUE(doc.getAllText(0).text().contains("StockReport 14-12-2026 153007"));
    doc.close();

    printTo(dir.filePath("again.pdf"));
    ASSERT_EQ(doc.load(dir.filePath("again.pdf")), QPdfDocument::Error::None);
    EXPECT_TRUE(doc.getAllText(0).text().contains("StockReport 14-12-2026 153007"));
}

} // namespace

// The text of a PDF as poppler reads it back, laid out as on the page.
static QString pdfToText(const QString& file)
{
    // With -layout, pdftotext keeps each printed row on one line, and the trailing "-" sends the
    // text to standard output.
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // After a one-minute timeout or a non-zero exit, a marker text holding the error output is
    // returned, so a failing expectation shows why.
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(run.readAllStandardError()));
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Narrowed by a column's funnel, the printed and the saved report end in the footer of the rows
// shown, as the screen's footer does.
TEST_F(StockListOutputs, PrintAndPdfTakeTheFooterOfTheRowsTheFunnelLeaves)
{
    // The tab host is shown so the header's funnel can be clicked.
    tabs->show();
    pickFunnel(QStringLiteral("product_sku"), QStringLiteral("PEN-1"));
    ASSERT_EQ(skus(), QStringList{"PEN-1"});
    const StockGridView& view = list->shownView();
    const int skuColumn = view.model->columnOf(QStringLiteral("product_sku"));
    const int totalColumn = view.model->columnOf(QStringLiteral("total"));
    // These are the screen's footer texts under the SKU and total columns; with one row left, the
    // SKU footer reads 1.
    const QStringList footer{list->GridFooterBar->text(skuColumn), list->GridFooterBar->text(totalColumn)};
    ASSERT_EQ(footer.first(), "1");

    const auto print = [this](const QString& file) {
        printToFile(file, [this] { QTest::mouseClick(list->btnPrint, Qt::LeftButton); });
    };
    // Answers the PDF dialog with the folder and the name of the given file.
    const auto save = [this](const QString& file) {
        DialogResponder responder;
        responder.expect("PdfSaveDialog", [&](QDialog& d) {
            auto& dialog = static_cast<QFileDialog&>(d);
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            if (!name)
                return int(QDialog::Rejected);
            dialog.setDirectory(QFileInfo(file).path());
            name->setText(QFileInfo(file).fileName());
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(list->btnSavePDF, Qt::LeftButton);
    };
    const struct
    {
        const char* path;
        std::function<void(const QString&)> output;
    } paths[] = {{"print", print}, {"save", save}};
    for (const auto& p : paths) {
        SCOPED_TRACE(p.path);
        const QString file = dir.filePath(QString::fromLatin1(p.path) + ".pdf");
        p.output(file);
        const QStringList lines = pdfToText(file).split(QLatin1Char('\n'));
        // The last line containing PEN-1 is taken as the last row; -1 means it never appeared.
        qsizetype row = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).contains(QLatin1String("PEN-1")))
                row = i;
        ASSERT_GE(row, 0) << pdfToText(file).toStdString();
        // MUG-1 must be absent, so the report holds only the rows the funnel leaves.
        EXPECT_FALSE(pdfToText(file).contains(QLatin1String("MUG-1")));
        // The footer band is the first line with text after the last row.
        QString footerLine;
        // Blank lines after the row are skipped and simplified collapses the layout's spacing, so
        // a footer of 1 and a total reads as "1", a space and the total text, matching the screen
        // footer joined by a space.
        for (qsizetype i = row + 1; i < lines.size() && footerLine.isEmpty(); ++i)
            footerLine = lines.at(i).simplified();
        EXPECT_EQ(footerLine, footer.join(QLatin1Char(' '))) << pdfToText(file).toStdString();
    }
}
// A folder on a medium mounted read-only (a write-protected stick, a read-only share), which stops
// the administrator too; made here only by one who may mount.
struct ReadOnlyMount
{
    // The mount point is a temporary folder; it is mounted only when running as root and the
    // folder exists.
    QTemporaryDir point;
    bool mounted = false;
    ReadOnlyMount()
    {
        // A 64k tmpfs is mounted read-only, and mounted turns true only when mount exits with 0.
        if (::geteuid() == 0 && point.isValid())
            mounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", "ro,size=64k", "tmpfs", point.path()}) == 0;
    }
    ~ReadOnlyMount()
    {
        // Unmounts only what this object mounted, in the body, so before the member QTemporaryDir
        // removes the folder.
        if (mounted)
            QProcess::execute("umount", {point.path()});
    }
};

// A folder the person cannot write into: the message names the file and the cause; no crash report,
// no file, and the screen stays as it was. A folder without write permission stops a normal user; a
// read-only medium stops everyone; one gone since it was chosen stops everyone too.
TEST_F(StockListOutputs, SavingIntoAReadOnlyFolderSaysWhichFileAndWhy)
{
    QDir(dir.path()).mkdir("locked");
    const QString locked = dir.filePath("locked");
    // Leaves the owner only read and enter rights, so an ordinary user cannot create a file in the
    // folder.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const ReadOnlyMount medium;
    QStringList folders;
    // The folder is used only if the permission really stops this user; root can still write
    // there, so for root the read-only medium is the case that counts.
    if (!QFileInfo(locked).isWritable())
        folders << locked;
    if (medium.mounted)
        folders << medium.point.path();
    // With neither folder usable, only the gone folder is tried, and the note says so in the
    // output.
    if (folders.isEmpty())
        std::cout << "[ NOTE     ] neither a read-only folder nor a read-only medium stops this user\n";
    // A folder that does not exist stops every user.
    folders << dir.filePath("gone");
    for (const QString& folder : folders) {
        for (const char* kind : {"SaveExcelDialog", "PdfSaveDialog"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(folder, kind).toStdString());
            DialogResponder responder;
            responder.expect(kind, [&](QDialog& d) {
                auto& save = static_cast<QFileDialog&>(d);
                auto* name = save.findChild<QLineEdit*>("fileNameEdit");
                if (!name)
                    return int(QDialog::Rejected);
                // A folder that is gone cannot be entered: the name leads there from this one.
                save.setDirectory(folder.endsWith("gone") ? locked : folder);
                // In the gone case the dialog stays in locked and the name climbs out of it, so
                // the target becomes gone/stock in the temporary folder.
                name->setText(folder.endsWith("gone") ? "../gone/stock" : "stock");
                return int(QDialog::Accepted);
            });
            responder.expect("dlgMessage", 1);
            ui::ThemedButton* button =
                QString(kind) == "SaveExcelDialog" ? list->btnSaveExcel : list->btnSavePDF;
            list->QWidget::show();
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(responder.pending(), 0);
            const QString told = responder.shown().last().texts.join(' ');
            const QString file = QString(kind) == "SaveExcelDialog" ? "stock.xlsx" : "stock.pdf";
            // The message names the cleaned full path; in the gone case that is gone/stock.xlsx or
            // gone/stock.pdf inside the temporary folder.
            EXPECT_TRUE(told.contains(QDir::cleanPath(QDir(folder).filePath(file)))) << told.toStdString();
            EXPECT_TRUE(told.contains("cannot be written: ")) << told.toStdString();
            // Here a text mentioning support counts as a crash report, so the message must be an
            // ordinary one.
            EXPECT_FALSE(told.contains("support")) << told.toStdString();
            // After each failure the save button is enabled again.
            EXPECT_TRUE(list->btnSavePDF->isEnabled());
        }
    }
    // Nothing, hidden files included, was left in the locked folder.
    EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    if (medium.mounted) {
        EXPECT_TRUE(QDir(medium.point.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    // Write permission is restored so the temporary folder can be removed.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
