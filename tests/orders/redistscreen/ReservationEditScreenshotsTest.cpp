// The stock redistribution window with a changed total, as staff see it; written only when
// ZUK_SCREENSHOT_DIR is set.

#include "ReservationEditFixture.h"
#include "Screenshot.h"
#include "shell/SharedDialogs.h"

using namespace zuk;
using namespace zuk::test;

// Builds one unpublished product row in a new region, logs in, opens the redistribution window on
// SKU-1, types new stock on two rows and presses Plus on a third, saves a picture of the window
// into the screenshot directory, then cancels the window.
TEST_F(ReservationEditScreen, Screenshot)
{
    const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
    const int south = addRegion(QStringLiteral("Southern Europe"));
    ProductOptions mug;
    mug.name = QStringLiteral("Mug blue");
    // The third argument is the stock, so SKU-1 starts with none on hand.
    addProduct(QStringLiteral("SKU-1"), south, 0, 5.0, mug);
    fixture().exec(QStringLiteral("UPDATE jos_vm_product SET product_publish = 'N' WHERE country_id = ?"),
                   {south});
    login(QStringLiteral("QOR Employee"));
    DialogResponder r;
    open(
        QStringLiteral("SKU-1"),
        [&](TfrmReservationEdit& f) {
            type(f, 0, QStringLiteral("NewStock"), QStringLiteral("6"));
            type(f, 2, QStringLiteral("NewStock"), QStringLiteral("6"));
            press(f, 1, QStringLiteral("Difference"), orders::StockButton::Plus);
            EXPECT_TRUE(saveScreenshot(f, dir + "/reservation-edit.png", f.size()));
            // Cancelling leaves the typed changes unsaved.
            return mrCancel;
        },
        r);
}
