// Screenshots of the order dialogs at their own size on the demonstration data; written only when
// ZUK_SCREENSHOT_DIR is set.

#include "OrderDialogsFixture.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "db/Query.h"
#include "orders/TdlgExternAddress.h"
#include "orders/TdlgOnHoldOrders.h"
#include "orders/TdlgOrderDetail.h"
#include "orders/TdlgShippingconfirmation.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/UiContext.h"

#include <QPlainTextEdit>

using namespace zuk;
using namespace zuk::test;

TEST_F(OrderDialogs, Screenshots)
{
    // Without the variable the test is skipped before the data is touched.
    const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
    // The demonstration data as it ships, whatever the other tests did to it.
    fixture().truncateAll();
    // The database is reloaded from the script after the truncate, so the pictures do not depend
    // on which tests ran first.
    for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
        fixture().exec(statement);
    // The dialog is shown so it lays out at its own size, saved at d.size(), then hidden; a failed
    // save only marks the test failed.
    auto shoot = [&](QDialog& d, const QString& name) {
        d.show();
        EXPECT_TRUE(saveScreenshot(d, dir + "/order-dialog-" + name + ".png", d.size()));
        d.hide();
    };

    // A shipped order with a tracking number, as a staff user sees it.
    const qint64 shipped = orderIn("S");
    // The \r-separated shipping text gives the detail dialog a carrier and a tracking number to
    // show for this shipped order.
    fixture().exec(
        "INSERT INTO jos_vm_order_history (order_id, order_status_code, date_added, customer_notified, "
        "comments) VALUES (?, 'S', NOW(), 2, ?)",
        {shipped, QStringLiteral("Order shipped from external warehouse\rShipping Information :\rUPS "
                                 "Tracking number(s) :\r\n1Z999AA10123456784\rExtra comment :\rTwo boxes")});
    focusOrder(shipped);
    // The detail dialog is handed tblOrders, so the table is narrowed to the same order that
    // focusOrder selected.
    openOrderTable(shipped);
    {
        TdlgOrderDetail d(MainForm, currentLook(), MainData->tblOrders, MainData->dbOrderStatus,
                          MainData->qryUsers.value("Function").toString(),
                          MainData->qryOrders.value("zip").toString(), orders::CarrierSites::defaults());
        shoot(d, "detail");
    }
    {
        TdlgShippingconfirmation d(MainForm, currentLook());
        d.ShipMemo->setPlainText("UPS\nTracking number(s) :\n1Z999AA10123456784");
        d.CommentMemo->setPlainText("Two boxes, left at reception");
        shoot(d, "shipping");
    }
    // The on-hold query is re-read before the dialog that is given it is built.
    MainData->QryOnHold.refresh();
    {
        TdlgOnHoldOrders d(MainForm, currentLook(), MainData->QryOnHold);
        shoot(d, "onhold");
    }
    const qint64 external = orderIn("E");
    focusOrder(external);
    db::Query& address = MainData->dbOrderAddress;
    // The address query takes the external order as its parameter before it is refreshed.
    address.setParam("order_id", external);
    address.refresh();
    {
        TdlgExternAddress d(MainForm, address, MainData->qryOrders.value("customerref").toString());
        shoot(d, "externaddress");
    }
}
