// Pictures of the shared dialogs in the demonstration look, for review. Written only when
// ZUK_SCREENSHOT_DIR names a folder.

#include "DialogResponder.h"
#include "Screenshot.h"
#include "Waiting.h"
#include "db/VirtualTable.h"
#include "shell/Editions.h"
#include "shell/LookWidgets.h"
#include "shell/SharedDialogs.h"
#include "shell/TdlgInsufficientStock.h"
#include "shell/TdlgMessage.h"
#include "shell/TdlgPDFView.h"
#include "shell/TdlgPatience.h"
#include "shell/TdlgProcessing.h"
#include "shell/TdlgYesNo.h"
#include "shell/UiContext.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// Builds a one-page PDF in memory. The QPdfWriter writes into a QBuffer over bytes. The painter
// draws a 22-point title, then four 12-point lines at y 1600, 2000, 2400 and 2800.
QByteArray requestPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle("Product request");
    QPainter painter(&writer);
    QFont f = painter.font();
    f.setPointSize(22);
    painter.setFont(f);
    painter.drawText(600, 900, "Product request 1042");
    f.setPointSize(12);
    painter.setFont(f);
    const char* lines[] = {"SKU: NEW-20431", "Description: Desk lamp, brushed steel",
                           "Requested by: region North", "Status: waiting for approval"};
    int y = 1600;
    for (const char* line : lines) {
        painter.drawText(600, y, line);
        y += 400;
    }
    // Ending the painter finishes the document into the buffer before the bytes are returned.
    painter.end();
    return bytes;
}

} // namespace

TEST(Screenshots, SharedDialogsInTheDemonstrationLook)
{
    const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    // Without a folder the test is skipped, so ordinary runs write nothing.
    if (dir.isEmpty())
        GTEST_SKIP() << "set ZUK_SCREENSHOT_DIR to write the pictures";
    // A fixed 1920 by 1080 screen makes any width clamped to the screen come out the same on every
    // machine; the seam is reset at the end.
    sys::Seams::setScreenSize([] { return QSize(1920, 1080); });
    const EditionsFile editions = EditionsFile::load(QStringLiteral(ZUK_SOURCE_DIR "/config/editions.ini"));
    const QString key = "kolvandemo";
    // The demonstration edition's look at 96 DPI, the DPI the width expectations elsewhere are
    // worked out for.
    const Look look = Look::build(editions.edition(key), editions.updateChannel(key), 96, nullptr);
    ScopedLook scoped(look);
    // Each widget is saved at its own size under the folder. A failed save is only an EXPECT
    // naming the file, so the remaining pictures are still taken.
    auto shoot = [&](QWidget& w, const char* name) {
        EXPECT_TRUE(zuk::test::saveScreenshot(w, dir + "/" + name, w.size())) << name;
    };

    // Three message lengths, from one that fits on a line to one that has to wrap.
    TdlgMessage message(nullptr, look, "The order has been saved and will be shipped tomorrow.");
    shoot(message, "dialog-message.png");
    TdlgMessage shortMessage(nullptr, look, "Sorry, restricted area.");
    shoot(shortMessage, "dialog-message-short.png");
    TdlgMessage longMessage(nullptr, look,
                            "This product cannot be ordered in the chosen region, because the region has no "
                            "price for it yet. Please ask your region manager to add a price, and try again "
                            "afterwards.");
    shoot(longMessage, "dialog-message-long.png");

    // Empty caption arguments keep the standard captions; the next question passes its own.
    TdlgYesNo question(nullptr, look,
                       "There are still items in your shoppingcart, do you still wish to exit ?", true, {},
                       {});
    shoot(question, "dialog-yesno.png");
    TdlgYesNo own(nullptr, look, "Save the changes to this address ?", false, "Save", "Discard");
    shoot(own, "dialog-yesno-captions.png");

    // The four columns the insufficient-stock dialog lists, with Text fields given a size.
    db::VirtualTable outOfStock;
    outOfStock.addField("SKU", db::FieldType::Text, 64);
    outOfStock.addField("Requested", db::FieldType::Int);
    outOfStock.addField("Available", db::FieldType::Int);
    outOfStock.addField("Description", db::FieldType::Text, 255);
    outOfStock.open();
    const std::tuple<const char*, int, int, const char*> rows[] = {
        {"A-100", 5, 2, "Blue ballpoint pen, box of 10"},
        {"B-220", 12, 0, "Stapler, heavy duty"},
        {"C-031", 3, 1, "Desk lamp, brushed steel"}};
    // Each row is appended, filled field by field and posted before the next one starts.
    for (const auto& [sku, requested, available, description] : rows) {
        outOfStock.append();
        outOfStock.setValue("SKU", QString::fromLatin1(sku));
        outOfStock.setValue("Requested", requested);
        outOfStock.setValue("Available", available);
        outOfStock.setValue("Description", QString::fromLatin1(description));
        outOfStock.post();
    }
    {
        // As the show function builds it, over the declared columns.
        zuk::test::DialogResponder responder;
        // The dialog is modal, so it is pictured from inside the responder. The second row (B-220)
        // is selected so a selection shows, and mrReturn closes the dialog.
        responder.expect("Insufficient stock", [&](QDialog& d) {
            auto* grid = d.findChild<ui::Grid*>("grdProducts");
            grid->selectRow(1);
            shoot(d, "dialog-insufficient-stock.png");
            return mrReturn;
        });
        ShowInsufficientStockDialog(nullptr, outOfStock);
    }

    TdlgPDFView pdf(nullptr, look);
    // An empty string from loadStored means the bytes were read without error.
    EXPECT_EQ(pdf.loadStored(requestPdf(), look), QString());
    // The viewer is shown without a window appearing, so it lays out and renders as if on screen.
    pdf.setAttribute(Qt::WA_DontShowOnScreen);
    pdf.show();
    // The pages are rendered in the background: the shot waits until the page's text shows.
    const auto rendered = [&] {
        // Any pixel darker than grey 80 counts as drawn text on the light page; the scan stops at
        // the first one.
        const QImage shown = pdf.pdfView->viewport()->grab().toImage();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) < 80)
                    return true;
        return false;
    };
    // If the wait times out the failure is recorded, but the picture is still taken.
    EXPECT_TRUE(zuk::test::waitUntil(rendered));
    shoot(pdf, "dialog-pdf-view.png");

    TdlgProcessing processing(nullptr, look);
    shoot(processing, "notice-processing.png");
    TdlgPatience patience(nullptr, look);
    shoot(patience, "notice-patience.png");

    // A plain 1100 by 780 window gives the tabs a fixed size, with three screens opened as tabs.
    QWidget window;
    window.resize(1100, 780);
    auto* tabs = new WorkTabs(&window);
    tabs->setGeometry(window.rect());
    tabs->openScreen("TfrmOrders");
    tabs->openScreen("TfrmProducts");
    tabs->openScreen("TfrmTop10");
    shoot(window, "work-tabs.png");
    // Restores the seams so the fixed screen size does not carry into later tests.
    sys::Seams::reset();
}

// A disabled button of the look is drawn greyed, face and text, beside an enabled one.
TEST(Screenshots, DisabledButtonLooksDisabled)
{
    const EditionsFile editions = EditionsFile::load(QStringLiteral(ZUK_SOURCE_DIR "/config/editions.ini"));
    const QString key = "kolvandemo";
    const Look look = Look::build(editions.edition(key), editions.updateChannel(key), 96, nullptr);
    // Two 150 by 40 buttons side by side, at x 10 and x 170, in a 330 by 60 parent.
    QWidget pair;
    pair.resize(330, 60);
    auto* enabled = new ui::ThemedButton("Next", &pair);
    auto* disabled = new ui::ThemedButton("Next", &pair);
    for (ui::ThemedButton* b : {enabled, disabled})
        applyButtonLook(*b, look);
    enabled->setGeometry(10, 10, 150, 40);
    disabled->setGeometry(170, 10, 150, 40);
    disabled->setEnabled(false);
    // Grabbing renders the widgets without showing them.
    const QImage picture = pair.grab().toImage();
    // The face a little inside the edge, away from the caption.
    const QColor on = picture.pixelColor(20, 16);
    // The same spot on the second button: 10 pixels in from its left edge and 6 down from its top,
    // as (20, 16) is on the first.
    const QColor off = picture.pixelColor(180, 16);
    EXPECT_NE(on, off);
    // The bound is the enabled face's saturation or 40, whichever is higher. An enabled saturation
    // of 200 requires less than 200; a grey enabled face (0) still requires less than 40. The
    // message prints the disabled colour.
    EXPECT_LT(off.hsvSaturation(), std::max(on.hsvSaturation(), 40)) << off.name().toStdString();
    const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    // The checks above run either way; only the picture depends on the folder.
    if (!dir.isEmpty()) {
        EXPECT_TRUE(zuk::test::saveScreenshot(pair, dir + "/button-enabled-and-disabled.png", pair.size()));
    }
}
