// The three documents of a demonstration order, printed from the orders screen and rendered to PNG,
// and the preview as it opens; written only when ZUK_SCREENSHOT_DIR is set.

#include "OrdersScreenFixture.h"
#include "SqlFile.h"
#include "report/ReportPainter.h"
#include "shell/SplashForm.h"
#include "report/ReportPreview.h"
#include "sys/Seams.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zuk;
using namespace zuk::test;

namespace {

// 200 dots per inch: the narrow bar of the barcodes is two whole pixels.
constexpr double PageDpi = 200;

class OrderDocumentsScreenshots : public OrdersScreenTest
{
protected:
    void SetUp() override
    {
        // Seams are reset first so that overrides from an earlier test do not carry over; the
        // end-program hook is then given a lambda that ignores its exit code, and the reported
        // screen size is fixed at the 1280 by 800 every shot here uses.
        sys::Seams::reset();
        sys::Seams::setEndProgram([](int) {});
        sys::Seams::setScreenSize([] { return QSize(1280, 800); });
        dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        // The test is skipped before any table is touched, so a run without the variable leaves
        // the database as it was.
        if (dir.isEmpty())
            GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
        TestDatabase::instance().truncateAll();
        // Every table is emptied first; the demonstration script is then split into statements and
        // each one is executed on its own.
        for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
            TestDatabase::instance().exec(statement);
        sandbox = std::make_unique<StartupSandbox>();
        data = std::make_unique<TMainData>();
        // The driver is created before the main form, whose construction goes through the login
        // splash; its lambda types the credentials there, and the outcome is checked right after
        // construction.
        LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, QStringLiteral("admin"), QStringLiteral("admin123")); });
        form = std::make_unique<TMainForm>(*data, sandbox->options());
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
        tabs = std::make_unique<WorkTabs>();
    }

    // Prints the document of the button for the order and keeps what the preview showed.
    report::ReportLayout print(ui::ThemedButton* button, const QString& previewShot = {})
    {
        // The layout is filled only inside the responder's handler; if no ReportPreview opened, an
        // empty layout is returned, and the pages assertion in savePage stops on it.
        report::ReportLayout layout;
        DialogResponder r;
        r.expect(QStringLiteral("ReportPreview"), [&](QDialog& d) {
            auto& preview = static_cast<report::ReportPreview&>(d);
            layout = preview.layout();
            // The preview is resized and grabbed only when a file name was given, after pending
            // events settle.
            if (!previewShot.isEmpty()) {
                preview.resize(1280, 800);
                settle();
                EXPECT_TRUE(preview.grab().save(dir + "/" + previewShot));
            }
            return DialogResponder::clickButton(d, QStringLiteral("Close"));
        });
        // The click opens the preview as a dialog; the handler runs during this call and closes it
        // with its Close button.
        QTest::mouseClick(button, Qt::LeftButton);
        return layout;
    }
    void savePage(const report::ReportLayout& layout, const QString& name)
    {
        // Only page 0 is rendered, at PageDpi; mkpath creates the target directory when it is
        // missing.
        ASSERT_FALSE(layout.pages.isEmpty());
        QDir().mkpath(dir);
        EXPECT_TRUE(report::renderLayoutPage(layout, 0, PageDpi).save(dir + "/" + name));
    }
    QString dir;
};

} // namespace

TEST_F(OrderDocumentsScreenshots, DocumentsOfADemonstrationOrder)
{
    // Demonstration order 1: shipped, two lines with two serial numbers each, and one serial of the
    // column's full 20 characters.
    TfrmOrders& s = openOrders(QSize(1280, 800));
    tabs->resize(1280, 800);
    tabs->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(tabs.get()));
    settle();
    // indexOf gives -1 when order 1 is not listed, and the assertion below stops there.
    const int row = static_cast<int>(listed().indexOf(1));
    ASSERT_GE(row, 0);
    // The row is scrolled into view first, so visualRect gives a rectangle inside the viewport for
    // the click.
    s.Orderview->scrollTo(s.Orderview->model()->index(row, 0));
    const QRect rect = s.Orderview->visualRect(s.Orderview->model()->index(row, 0));
    QTest::mouseClick(s.Orderview->viewport(), Qt::LeftButton, {}, rect.center());
    settle();
    // The click must have made order 1 the current row of the orders query before any document is
    // printed.
    ASSERT_EQ(data->qryOrders.value(QStringLiteral("order_id")).toInt(), 1);

    // Only the confirmation also saves a shot of the preview as it opened.
    savePage(print(s.btnOrderConfirmation, QStringLiteral("document-preview-1280x800.png")),
             QStringLiteral("document-order-confirmation.png"));
    savePage(print(s.btnPalletNote), QStringLiteral("document-pallet-note.png"));
    const report::ReportLayout note = print(s.btnDeliveryNote);
    // The demonstration order is expected to give five barcode items on the first page of the
    // delivery note.
    EXPECT_EQ(note.pages.value(0).named(QStringLiteral("barcode")).size(), 5);
    savePage(note, QStringLiteral("document-delivery-note.png"));

    // Saved as PDF from the preview, as a person saves it; the PDF's page as poppler renders it.
    QTemporaryDir out;
    {
        // Two handlers: the preview clicks its save button, which raises the file dialog handled
        // below, and then closes.
        DialogResponder r;
        r.expect(QStringLiteral("ReportPreview"), [](QDialog& d) {
            static_cast<report::ReportPreview&>(d).btnSavePdf->click();
            return DialogResponder::clickButton(d, QStringLiteral("Close"));
        });
        r.expect(QStringLiteral("PdfSaveDialog"), [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            auto* name = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Without that line edit no name can be typed, so the dialog is rejected and no PDF is
            // written.
            if (!name)
                return int(QDialog::Rejected);
            save.setDirectory(out.path());
            // The name is given without an extension; pdftoppm below reads note.pdf from the
            // temporary directory.
            name->setText(QStringLiteral("note"));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(s.btnDeliveryNote, Qt::LeftButton);
    }
    QProcess pdftoppm;
    // pdftoppm renders the first page at 110 dpi; with -singlefile the output file is the given
    // prefix plus .png, with no page number added.
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"), QStringLiteral("-singlefile"),
                    out.filePath(QStringLiteral("note.pdf")), dir + QStringLiteral("/document-delivery-note-pdf")});
    // The test waits up to 120000 ms, two minutes; a nonzero exit code reports poppler's standard
    // error.
    ASSERT_TRUE(pdftoppm.waitForFinished(120000));
    EXPECT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
}
