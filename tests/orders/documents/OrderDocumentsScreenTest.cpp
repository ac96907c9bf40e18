// The document buttons of the orders screen: which orders and roles offer them, and what a click
// shows in the preview; afterwards the order grid has the focus again.

#include "OrdersScreenFixture.h"
#include "report/ReportPreview.h"
#include "report/SessionPrinter.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zuk;
using namespace zuk::test;

namespace {

// Builds order options with only the region, user and status set; every other field keeps its
// default.
OrderOptions orderOf(int region, int user, const QString& status)
{
    OrderOptions o;
    o.region = region;
    o.userId = user;
    o.status = status;
    return o;
}

class OrderDocumentsScreenTest : public OrdersScreenTest
{
protected:
    // Shows the screen in its window, as a person sees it.
    TfrmOrders& openShown()
    {
        // The window is resized and exposed, so visualRect gives real positions for the mouse
        // clicks that follow.
        TfrmOrders& s = openOrders();
        tabs->resize(1280, 800);
        tabs->show();
        tabs->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tabs.get()));
        settle();
        return s;
    }
    void clickRow(TfrmOrders& s, int row)
    {
        // Clicks the centre of the row's first cell, then settles so the buttons that depend on
        // the focused row update.
        const QRect rect = s.Orderview->visualRect(s.Orderview->model()->index(row, 0));
        QTest::mouseClick(s.Orderview->viewport(), Qt::LeftButton, {}, rect.center());
        settle();
    }
    int rowOf(int orderId)
    {
        // indexOf gives -1 when the order is not listed.
        const QList<int> ids = listed();
        return static_cast<int>(ids.indexOf(orderId));
    }
    void click(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    bool documentsShown(TfrmOrders& s)
    {
        // All three document buttons must be shown for the documents to count as offered.
        return shown(s.btnOrderConfirmation) && shown(s.btnDeliveryNote) && shown(s.btnPalletNote);
    }
};

// What the preview of a click showed.
struct Previewed
{
    report::ReportLayout layout;
    report::ReportPreview::Zoom zoom{};
    bool maximised = false;
};

// Returns an answer that copies the preview's layout, zoom and maximised state into seen, then
// closes it with Close; seen must outlive the responder's use of the answer.
DialogResponder::Answer keep(Previewed& seen)
{
    return [&seen](QDialog& d) {
        auto& preview = static_cast<report::ReportPreview&>(d);
        seen.layout = preview.layout();
        seen.zoom = preview.zoom();
        seen.maximised = preview.windowState().testFlag(Qt::WindowMaximized);
        return DialogResponder::clickButton(d, QStringLiteral("Close"));
    };
}

QString textOf(const report::ReportLayout& layout, const QString& name)
{
    const report::LayoutItem* item = layout.pages.value(0).first(name);
    return item ? item->text() : QStringLiteral("<none>");
}

} // namespace

TEST_F(OrderDocumentsScreenTest, TheFocusedOrderAndTheRoleDecideTheButtons)
{
    // A reservation in status R with a ship date, next to a shipped order of the same user.
    OrderOptions o = orderOf(region, 7, QStringLiteral("R"));
    o.shipdate = QStringLiteral("2026-12-31");
    const int reservation = addOrder(o);
    const int shipped = addOrder(orderOf(region, 7, QStringLiteral("S")));
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openShown();
    clickRow(s, rowOf(shipped));
    EXPECT_TRUE(documentsShown(s));
    EXPECT_TRUE(s.btnOrderConfirmation->isEnabled());
    // Moving focus to the reservation hides all three buttons; moving back shows them again, so
    // they follow the focused row.
    clickRow(s, rowOf(reservation));
    EXPECT_FALSE(shown(s.btnOrderConfirmation));
    EXPECT_FALSE(shown(s.btnDeliveryNote));
    EXPECT_FALSE(shown(s.btnPalletNote));
    clickRow(s, rowOf(shipped));
    EXPECT_TRUE(documentsShown(s));
}

TEST_F(OrderDocumentsScreenTest, LimitedRolesAndViewers)
{
    struct Case
    {
        QString role;
        bool documents, confirmation;
    };
    // Each case gives the role, whether the document buttons are shown, and whether the
    // confirmation among them is enabled.
    for (const Case& c : QList<Case>{{"Limited Shopper", false, false},
                                     {"Shopper NoStock", false, false},
                                     {"Viewer", true, false},
                                     {"Shopper", true, true}}) {
        SCOPED_TRACE(c.role.toStdString());
        // A fresh fixture for each case, since all cases run in one test body.
        TearDown();
        SetUp();
        userName = QStringLiteral("user");
        login(c.role);
        addOrder(orderOf(region, user, QStringLiteral("S")));
        TfrmOrders& s = openShown();
        // The filters are cleared so the single order is listed whatever filter the screen starts
        // with.
        QTest::mouseClick(s.btnClearFilters, Qt::LeftButton);
        ASSERT_EQ(listed().size(), 1);
        clickRow(s, 0);
        EXPECT_EQ(documentsShown(s), c.documents);
        if (c.documents) {
            EXPECT_EQ(s.btnOrderConfirmation->isEnabled(), c.confirmation);
        }
        // A disabled confirmation opens nothing (the responder fails on any dialog).
        DialogResponder none;
        // Only the disabled confirmation is clicked, and with no dialog expected any preview would
        // fail the test.
        if (c.documents && !c.confirmation)
            click(s.btnOrderConfirmation);
    }
}

TEST_F(OrderDocumentsScreenTest, EachDocumentOpensInThePreviewOfTheFocusedOrder)
{
    OrderOptions o = orderOf(region, 7, QStringLiteral("S"));
    o.customerRef = QStringLiteral("PO-9");
    o.customerNote = QStringLiteral("Leave at the door");
    o.deliveryInstr = QStringLiteral("Dock 4\rRing twice");
    o.middleName = QStringLiteral("M");
    o.company = QStringLiteral("Acme Retail");
    const int order = addOrder(o);
    // The quantities 2, 5 and 1 add up to the "total" of 8 checked on the confirmation.
    const int a = addOrderLine(order, QStringLiteral("SKU-A"), 2);
    addOrderLine(order, QStringLiteral("SKU-B"), 5);
    addOrderLine(order, QStringLiteral("SKU-C"), 1);
    // The newer order is focused first, so clickRow has to move the focus to the order under test.
    addOrder(orderOf(region, 7, QStringLiteral("S"))); // newer, focused first
    // Two SKU-A serials carry reference PO-9 and one carries OTHER; the delivery note must list
    // only SN0001 and SN0002.
    TestDatabase::instance().exec(
        "INSERT INTO jos_zuk_serialnumbers (sku, itemnr, serialnr, customerref) VALUES "
        "('SKU-A', 1, 'SN0001', 'PO-9'), ('SKU-A', 2, 'SN0002', 'PO-9'), ('SKU-A', 3, 'SN0003', 'OTHER')");
    // The BT address of user 7 supplies the sender's contact "Bob Jones" and "1000 Brussels".
    TestDatabase::instance().exec(
        "INSERT INTO jos_vm_user_info (user_info_id, user_id, address_type, company, first_name, last_name, "
        "address_1, zip, city, country) VALUES (MD5('bt'), 7, 'BT', 'Sender Ltd', 'Bob', 'Jones', 'High "
        "Street 1', '1000', 'Brussels', 'BEL')");
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openShown();
    clickRow(s, rowOf(order));
    ASSERT_EQ(data->qryOrders.value(QStringLiteral("order_id")).toInt(), order);
    (void)a;

    Previewed confirmation, delivery, pallet;
    {
        DialogResponder r;
        r.expect(QStringLiteral("ReportPreview"), keep(confirmation));
        click(s.btnOrderConfirmation);
    }
    // After each preview closes, the order grid holds the focus again.
    EXPECT_EQ(s.window()->focusWidget(), s.Orderview);
    EXPECT_TRUE(confirmation.maximised);
    EXPECT_EQ(confirmation.zoom, report::ReportPreview::Zoom::PageWidth);
    EXPECT_EQ(textOf(confirmation.layout, "total"), QStringLiteral("8"));
    EXPECT_EQ(textOf(confirmation.layout, "to.company"), QStringLiteral("Acme Retail"));
    EXPECT_EQ(textOf(confirmation.layout, "from.contact"), QStringLiteral("Bob Jones"));
    EXPECT_EQ(textOf(confirmation.layout, "from.zipcity"), QStringLiteral("1000 Brussels"));
    EXPECT_EQ(textOf(confirmation.layout, "order_id"), QString::number(order));
    EXPECT_EQ(textOf(confirmation.layout, "customer_note"), QStringLiteral("Leave at the door"));

    {
        DialogResponder r;
        r.expect(QStringLiteral("ReportPreview"), keep(delivery));
        click(s.btnDeliveryNote);
    }
    EXPECT_EQ(s.window()->focusWidget(), s.Orderview);
    EXPECT_EQ(delivery.zoom, report::ReportPreview::Zoom::PageWidth);
    QStringList serials;
    for (const report::LayoutItem* item : delivery.layout.pages.value(0).named(QStringLiteral("serialnr")))
        serials << item->text();
    EXPECT_EQ(serials, (QStringList{"SN0001", "SN0002"}));
    // One barcode per listed serial, so two.
    EXPECT_EQ(delivery.layout.pages.value(0).named(QStringLiteral("barcode")).size(), 2);
    EXPECT_EQ(textOf(delivery.layout, "country_name"), QStringLiteral("Benelux"));

    {
        DialogResponder r;
        r.expect(QStringLiteral("ReportPreview"), keep(pallet));
        click(s.btnPalletNote);
    }
    EXPECT_EQ(s.window()->focusWidget(), s.Orderview);
    EXPECT_EQ(pallet.zoom, report::ReportPreview::Zoom::WholePage);
    EXPECT_EQ(pallet.layout.orientation, QPageLayout::Landscape);
    EXPECT_EQ(textOf(pallet.layout, "name"), QStringLiteral("Anna Smith"));
    // The \r in the stored instructions shows as a line break on the pallet note.
    EXPECT_EQ(textOf(pallet.layout, "deliveryinstr"), QStringLiteral("Dock 4\nRing twice"));
}

TEST_F(OrderDocumentsScreenTest, ThePreviewSavesThePdf)
{
    OrderOptions o = orderOf(region, 7, QStringLiteral("S"));
    o.company = QStringLiteral("Acme Retail");
    o.customerRef = QStringLiteral("PO-5");
    const int order = addOrder(o);
    addOrderLine(order, QStringLiteral("SKU-A"), 3);
    TestDatabase::instance().exec("INSERT INTO jos_zuk_serialnumbers (sku, itemnr, serialnr, customerref) "
                                  "VALUES ('SKU-A', 1, 'SNPDF01', 'PO-5')");
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openShown();
    clickRow(s, 0);
    QTemporaryDir dir;
    {
        DialogResponder r;
        r.expect(QStringLiteral("ReportPreview"), [](QDialog& d) {
            // Clicking Save PDF inside the answer raises the file dialog, answered by the next
            // expectation, before the preview is closed.
            static_cast<report::ReportPreview&>(d).btnSavePdf->click();
            return DialogResponder::clickButton(d, QStringLiteral("Close"));
        });
        r.expect(QStringLiteral("PdfSaveDialog"), [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            auto* name = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(name, nullptr);
            if (!name)
                return int(QDialog::Rejected);
            // The suggested file name carries the document name and the order id.
            EXPECT_EQ(name->text(), QStringLiteral("Delivery Note %1.pdf").arg(order));
            save.setDirectory(dir.path());
            // The name is typed without an extension, and the file is looked for as note.pdf.
            name->setText(QStringLiteral("note"));
            return int(QDialog::Accepted);
        });
        click(s.btnDeliveryNote);
    }
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(dir.filePath(QStringLiteral("note.pdf"))), QPdfDocument::Error::None);
    // Only the first page's text is searched.
    const QString text = pdf.getAllText(0).text();
    for (const char* expected : {"DELIVERY NOTE", "Acme Retail", "SKU-A", "SNPDF01", "PO-5"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
}

namespace {

// The text of a saved PDF as poppler reads it back: what a person or a scanner sees on the page.
QString pdfText(const QString& file)
{
    // Runs pdftotext with -layout and "-" as output, so the text comes on stdout; waits at most 60
    // seconds.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(pdftotext.readAllStandardError()));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The preview's document saved as PDF under dir/name.pdf; the preview's paper note kept.
DialogResponder::Answer saveFromPreview(QString& paperNote)
{
    return [&paperNote](QDialog& d) {
        auto& preview = static_cast<report::ReportPreview&>(d);
        // The paper note is left empty when the preview hides its paper label.
        paperNote = preview.lblPaper->isVisibleTo(&preview) ? preview.lblPaper->text() : QString();
        preview.btnSavePdf->click();
        return DialogResponder::clickButton(d, QStringLiteral("Close"));
    };
}

DialogResponder::Answer nameIn(const QTemporaryDir& dir, const QString& fileName)
{
    // The directory is captured by reference and must outlive the answer; with no file-name edit
    // the dialog is rejected and nothing is saved.
    return [&dir, fileName](QDialog& d) {
        auto& save = static_cast<QFileDialog&>(d);
        auto* name = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return int(QDialog::Rejected);
        save.setDirectory(dir.path());
        name->setText(fileName);
        return int(QDialog::Accepted);
    };
}

} // namespace

// Printer Setup on A5 changes nothing on the documents: A4 forms, every column, long values whole.
TEST_F(OrderDocumentsScreenTest, DocumentsPrintWholeOnA4WhateverPaperPrinterSetupChose)
{
    const QString serial = QStringLiteral("SN2026ABCD0001XYZQWE"); // the column's 20 characters
    const QString ref = QStringLiteral("PO-2026-ABCDEFGHIJ-123456");  // the serials' 25 characters
    ASSERT_EQ(serial.size(), 20);
    ASSERT_EQ(ref.size(), 25);
    OrderOptions o = orderOf(region, 7, QStringLiteral("S"));
    o.customerRef = ref;
    o.company = QStringLiteral("Acme Retail");
    const int order = addOrder(o);
    addOrderLine(order, QStringLiteral("SKU-A"), 3);
    TestDatabase::instance().exec("INSERT INTO jos_zuk_serialnumbers (sku, itemnr, serialnr, customerref) "
                                  "VALUES ('SKU-A', 1, ?, ?)",
                                  {serial, ref});
    // A5 portrait is chosen for the session before the screen opens; reset below sets it back for
    // later tests.
    report::SessionPrinter::instance().choose(QString(), QPageSize(QPageSize::A5), QPageLayout::Portrait);
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openShown();
    clickRow(s, rowOf(order));
    QTemporaryDir dir;
    QString deliveryPaper, confirmationPaper;
    {
        DialogResponder r;
        r.expect(QStringLiteral("ReportPreview"), saveFromPreview(deliveryPaper));
        r.expect(QStringLiteral("PdfSaveDialog"), nameIn(dir, QStringLiteral("note")));
        click(s.btnDeliveryNote);
        // The second pair of expectations is added after the first click, so it answers only the
        // confirmation's preview and save.
        r.expect(QStringLiteral("ReportPreview"), saveFromPreview(confirmationPaper));
        r.expect(QStringLiteral("PdfSaveDialog"), nameIn(dir, QStringLiteral("confirmation")));
        click(s.btnOrderConfirmation);
    }
    report::SessionPrinter::instance().reset();
    // The paper note of each preview names A4 despite the A5 choice.
    EXPECT_TRUE(deliveryPaper.contains(QStringLiteral("A4"))) << deliveryPaper.toStdString();
    EXPECT_TRUE(confirmationPaper.contains(QStringLiteral("A4"))) << confirmationPaper.toStdString();

    const QString note = pdfText(dir.filePath(QStringLiteral("note.pdf")));
    EXPECT_TRUE(note.contains(serial)) << note.toStdString();
    EXPECT_TRUE(note.contains(ref)) << note.toStdString();
    const QString confirmation = pdfText(dir.filePath(QStringLiteral("confirmation.pdf")));
    // Every column heading of the confirmation must appear in the extracted text.
    for (const char* column : {"Description", "SKU", "Price", "Qty", "Total number of good to receive"})
        EXPECT_TRUE(confirmation.contains(QLatin1String(column))) << column;
    EXPECT_TRUE(confirmation.contains(ref)) << confirmation.toStdString();
    for (const char* file : {"note.pdf", "confirmation.pdf"}) {
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(dir.filePath(QString::fromLatin1(file))), QPdfDocument::Error::None);
        // Each document fits on one page.
        EXPECT_EQ(pdf.pageCount(), 1) << file;
        const QSizeF points = pdf.pagePointSize(0);
        EXPECT_NEAR(points.width(), 595, 2) << file; // A4, not A5's 420
        EXPECT_NEAR(points.height(), 842, 2) << file;
    }
}

// A reference of blanks is none: it prints no serial, not another customer's under an empty one.
TEST_F(OrderDocumentsScreenTest, ABlankReferencePrintsNoSerialOfAnotherOrder)
{
    // References of two blanks, one blank and none at all.
    for (const QString& blank : {QStringLiteral("  "), QStringLiteral(" "), QString()}) {
        SCOPED_TRACE(("reference '" + blank + "'").toStdString());
        TearDown();
        SetUp();
        OrderOptions o = orderOf(region, 7, QStringLiteral("S"));
        o.customerRef = blank;
        const int order = addOrder(o);
        addOrderLine(order, QStringLiteral("SKU-A"), 1);
        // Serials stored under an empty and a one-blank reference, which must not appear on the
        // blank order's note.
        TestDatabase::instance().exec("INSERT INTO jos_zuk_serialnumbers (sku, itemnr, serialnr, customerref) "
                                      "VALUES ('SKU-A', 1, 'OTHERCUST1', ''), ('SKU-A', 2, 'OTHERCUST2', ' ')");
        login(QStringLiteral("Shop Administrator"));
        TfrmOrders& s = openShown();
        clickRow(s, rowOf(order));
        Previewed delivery;
        {
            DialogResponder r;
            r.expect(QStringLiteral("ReportPreview"), keep(delivery));
            click(s.btnDeliveryNote);
        }
        // The page list is checked before pages[0] is indexed.
        ASSERT_FALSE(delivery.layout.pages.isEmpty());
        EXPECT_TRUE(delivery.layout.pages[0].named(QStringLiteral("serialnr")).isEmpty());
        // No text anywhere on the first page may contain the other customers' serials.
        EXPECT_FALSE(delivery.layout.pages[0].texts().join(' ').contains(QStringLiteral("OTHERCUST")));
    }
}
