// The four order dialogs, answered by script on the demonstration data.

#include "shell/Session.h"
#include "OrderDialogsFixture.h"
#include "db/Query.h"
#include "orders/TdlgExternAddress.h"
#include "orders/TdlgOnHoldOrders.h"
#include "orders/TdlgOrderDetail.h"
#include "orders/TdlgShippingconfirmation.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <QTest>
#include <QUrl>

using namespace zuk;
using namespace zuk::test;

namespace {

// Finds the named memo among the dialog's children and replaces its text; a missing memo fails the
// test and returns before the pointer is used.
void type(QDialog& d, const QString& memo, const QString& text)
{
    auto* m = d.findChild<QPlainTextEdit*>(memo);
    ASSERT_NE(m, nullptr) << memo.toStdString();
    m->setPlainText(text);
}

// Counts one order's history rows directly in the database, apart from any query the dialog holds.
int historyRows(qint64 orderId)
{
    return fixture()
        .scalar("SELECT COUNT(*) FROM jos_vm_order_history WHERE order_id = ?", {orderId})
        .toInt();
}

} // namespace

TEST_F(OrderDialogs, ShippingConfirmationAnswersBothMemosOrCancel)
{
    // One case per way of closing the dialog: the button to click, or null for Escape, and the
    // string ShowShippingConfirmationDialog must return.
    struct Case
    {
        const char* button;
        QString expected;
    };
    // Confirm joins the two memos with "|", so "UPS 1Z9" and "left at the door" give "UPS 1Z9|left
    // at the door"; Cancel and Escape both give "CANCEL" even with the memos filled.
    for (const Case& c : {Case{"btnConfirm", "UPS 1Z9|left at the door"}, Case{"btnCancel", "CANCEL"},
                          Case{nullptr, "CANCEL"}}) {
        DialogResponder r;
        r.expect("dlgShippingconfirmation", [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Confirm Shipment, shipping information");
            EXPECT_TRUE(d.windowFlags() & Qt::FramelessWindowHint);
            type(d, "ShipMemo", "UPS 1Z9");
            type(d, "CommentMemo", "left at the door");
            if (!c.button) {
                // reject sets the result to Rejected, and returning it answers the dialog as the
                // Escape key would.
                d.reject(); // Escape
                return d.result();
            }
            return DialogResponder::clickButton(d, QLatin1String(c.button));
        });
        EXPECT_EQ(ShowShippingConfirmationDialog(nullptr), c.expected);
    }
}

TEST_F(OrderDialogs, OnHoldRemovesOnlyWhenExactlyOneRowIsSelected)
{
    const int before = fixture().scalar("SELECT COUNT(*) FROM jos_zuk_onhold").toInt();
    // The counts below rely on the demonstration data shipping exactly two on-hold rows.
    ASSERT_EQ(before, 2);
    DialogResponder r;
    r.expect("dlgOnHoldOrders", [&](QDialog& d) {
        auto& dlg = static_cast<TdlgOnHoldOrders&>(d);
        EXPECT_EQ(dlg.windowTitle(), "Orders OnHold");
        EXPECT_FALSE(dlg.windowFlags() & Qt::FramelessWindowHint);
        QAbstractItemModel* m = dlg.OnHoldView->model();
        EXPECT_EQ(m->rowCount(), 2);
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "OrderRef");
        // With both rows selected, remove must leave the table unchanged.
        dlg.OnHoldView->selectAll();
        dlg.btnRemoveClick();
        EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM jos_zuk_onhold").toInt(), 2)
            << "two selected: nothing";

        dlg.OnHoldView->clearSelection();
        dlg.OnHoldView->selectRow(1);
        // The reference is read before the removal, while row 1 still holds it.
        const QString ref = m->index(1, 0).data().toString();
        dlg.btnRemoveClick();
        EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM jos_zuk_onhold WHERE OrderRef = ?", {ref}).toInt(),
                  0);
        // The model shrinks to one row, so the dialog's list is re-read after a delete.
        EXPECT_EQ(m->rowCount(), 1);
        return DialogResponder::clickButton(d, "btnClose");
    });
    ShowOnHoldOrdersDialog(nullptr);
    EXPECT_TRUE(MainData->QryOnHold.isOpen()) << "the list stays open afterwards";
}

namespace {

// Opens the cell's editor as a person does (click, F2), types the text over it and presses Enter.
void typeIntoCell(ui::Grid* view, const QModelIndex& cell, const QString& text, bool open = true)
{
    // Callers pass open=false when an editor is already open, as after Insert adds a row.
    if (open) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QTest::keyClick(view, Qt::Key_F2);
        // Events are processed so the editor created by F2 exists before the search below.
        QCoreApplication::processEvents();
    }
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Selecting all makes the typed text replace the cell's value rather than extend it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits and closes from the event loop
    // A closed editor that is only scheduled for deletion is still a child of the viewport;
    // flushing deferred deletes keeps the next call from finding it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The condition is pasted into the SQL as it stands; the default "1" is true for every row, so it
// counts the whole table.
int onHoldRows(const QString& where = QStringLiteral("1"))
{
    return fixture().scalar("SELECT COUNT(*) FROM jos_zuk_onhold WHERE " + where).toInt();
}

} // namespace

TEST_F(OrderDialogs, OnHoldRowsAreEditedAddedAndDeletedInPlaceByStaff)
{
    const int before = onHoldRows();
    ASSERT_GT(before, 0);
    DialogResponder r;
    r.expect("dlgOnHoldOrders", [&](QDialog& d) {
        auto& dlg = static_cast<TdlgOnHoldOrders&>(d);
        QAbstractItemModel* m = dlg.OnHoldView->model();
        const QString ref = m->index(0, 0).data().toString();
        // Column 2 is written to the Reden column, checked directly in the database.
        typeIntoCell(dlg.OnHoldView, m->index(0, 2), "Customs papers missing");
        EXPECT_EQ(fixture().scalar("SELECT Reden FROM jos_zuk_onhold WHERE OrderRef = ?", {ref}).toString(),
                  "Customs papers missing");

        // Not a date: refused, the stored one stays.
        const QVariant datum = fixture().scalar("SELECT Datum FROM jos_zuk_onhold WHERE OrderRef = ?", {ref});
        // One message dialog is expected, answered with 1; its text is checked through r.texts().
        r.expect("dlgMessage", 1);
        typeIntoCell(dlg.OnHoldView, m->index(0, 1), "tomorrow");
        EXPECT_EQ(r.texts().last(), "\"tomorrow\" is not a date.");
        EXPECT_EQ(fixture().scalar("SELECT Datum FROM jos_zuk_onhold WHERE OrderRef = ?", {ref}), datum);

        // Insert adds a row and opens its reference.
        QTest::keyClick(dlg.OnHoldView, Qt::Key_Insert);
        // The new row is already in the database as soon as Insert is pressed, before any
        // reference is typed.
        EXPECT_EQ(onHoldRows(), before + 1);
        // open=false because Insert left the new row's reference editor open.
        typeIntoCell(dlg.OnHoldView, {}, "PO-NEW", false);
        EXPECT_EQ(onHoldRows("OrderRef = 'PO-NEW'"), 1);
        EXPECT_EQ(m->rowCount(), before + 1);

        // Ctrl+Delete asks, No keeps it, Yes deletes it.
        r.expect("dlgYesNo", mrNo).expect("dlgYesNo", mrYes);
        QTest::keyClick(dlg.OnHoldView, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(onHoldRows("OrderRef = 'PO-NEW'"), 1);
        QTest::keyClick(dlg.OnHoldView, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(r.texts().last(), "Delete order PO-NEW from On Hold ?");
        EXPECT_EQ(onHoldRows("OrderRef = 'PO-NEW'"), 0);
        return DialogResponder::clickButton(d, "btnClose");
    });
    ShowOnHoldOrdersDialog(nullptr);
}

TEST_F(OrderDialogs, OnHoldRowsStayAsTheyAreForAViewer)
{
    // The current role is kept so it can be written back, as the logged-in user is shared by the
    // whole suite.
    const QString function = MainData->qryUsers.value("Function").toString();
    fixture().exec("UPDATE jos_users SET `Function` = 'Viewer' WHERE id = ?",
                   {MainData->qryUsers.value("id")});
    MainData->qryUsers.refresh();
    // The session's user is rebuilt from the re-read row, so the shared session carries the Viewer
    // role.
    zuk::session().setUser(zuk::sessionUserFrom(MainData->qryUsers));
    const int before = onHoldRows();
    DialogResponder r;
    r.expect("dlgOnHoldOrders", [&](QDialog& d) {
        auto& dlg = static_cast<TdlgOnHoldOrders&>(d);
        const QModelIndex cell = dlg.OnHoldView->model()->index(0, 2);
        QTest::mouseClick(dlg.OnHoldView->viewport(), Qt::LeftButton, {},
                          dlg.OnHoldView->visualRect(cell).center());
        QTest::keyClick(dlg.OnHoldView, Qt::Key_F2);
        // For a viewer F2 opens no editor in the viewport.
        EXPECT_EQ(dlg.OnHoldView->viewport()->findChild<QLineEdit*>(), nullptr);
        QTest::keyClick(dlg.OnHoldView, Qt::Key_Insert);
        QTest::keyClick(dlg.OnHoldView, Qt::Key_Delete, Qt::ControlModifier);
        // Insert and Ctrl+Delete leave the row count as it was.
        EXPECT_EQ(onHoldRows(), before);
        return DialogResponder::clickButton(d, "btnClose");
    });
    ShowOnHoldOrdersDialog(nullptr);
    // The original role is restored in the database and the session, so later tests run as staff
    // again.
    fixture().exec("UPDATE jos_users SET `Function` = ? WHERE id = ?",
                   {function, MainData->qryUsers.value("id")});
    MainData->qryUsers.refresh();
    zuk::session().setUser(zuk::sessionUserFrom(MainData->qryUsers));
}

TEST_F(OrderDialogs, ExternAddressResendWritesTheCorrectionAndTheLinesCancelWritesNothing)
{
    // An order in status E whose lines include at least one in E, as asserted below.
    const qint64 order = orderIn("E");
    // GROUP_CONCAT gives the line statuses as one string in item order; three lines in E, E and C
    // read "EEC".
    const QString lines = "SELECT GROUP_CONCAT(order_status ORDER BY order_item_id SEPARATOR '') "
                          "FROM jos_vm_order_item WHERE order_id = ?";
    const QString street =
        "SELECT address_1 FROM jos_vm_order_user_info WHERE order_id = ? AND address_type = 'ST'";
    const QString linesBefore = fixture().scalar(lines, {order}).toString();
    const QString streetBefore = fixture().scalar(street, {order}).toString();
    ASSERT_TRUE(linesBefore.contains('E'));
    focusOrder(order);

    {
        DialogResponder r;
        r.expect("dlgExternAddress", [&](QDialog& d) {
            auto& dlg = static_cast<TdlgExternAddress&>(d);
            EXPECT_EQ(dlg.lblReference->text(),
                      "Order Referentie :  " + MainData->qryOrders.value("customerref").toString());
            EXPECT_EQ(dlg.editor("address_1")->text(), streetBefore);
            EXPECT_EQ(dlg.editor("address_1")->maxLength(), 64);
            dlg.editor("address_1")->setText("Typed But Cancelled 1");
            // Cancelling must leave both the line statuses and the stored street as they were,
            // checked after the dialog.
            return DialogResponder::clickButton(d, "Annuleren");
        });
        EXPECT_EQ(ShowExternAddressDialog(nullptr), mrCancel);
    }
    EXPECT_EQ(fixture().scalar(lines, {order}).toString(), linesBefore);
    EXPECT_EQ(fixture().scalar(street, {order}).toString(), streetBefore);

    {
        DialogResponder r;
        r.expect("dlgExternAddress", [&](QDialog& d) {
            auto& dlg = static_cast<TdlgExternAddress&>(d);
            // The reopened dialog shows the stored street, so the cancelled text was not kept
            // anywhere.
            EXPECT_EQ(dlg.editor("address_1")->text(), streetBefore) << "the cancelled edit is gone";
            dlg.editor("address_1")->setText("Corrected Street 2");
            return DialogResponder::clickButton(d, "Opnieuw Extern versturen");
        });
        EXPECT_EQ(ShowExternAddressDialog(nullptr), mrOk);
    }
    // Resending turns every E line into F and leaves the others alone: "EEC" becomes "FFC".
    QString expected = linesBefore;
    expected.replace('E', 'F');
    EXPECT_EQ(fixture().scalar(lines, {order}).toString(), expected);
    EXPECT_EQ(fixture().scalar(street, {order}).toString(), "Corrected Street 2");
    // The shared address query shows the correction too, without a separate refresh here.
    EXPECT_EQ(MainData->dbOrderAddress.value("address_1").toString(), "Corrected Street 2");

    // Nothing left with the warehouse: the user hears why and nothing is written.
    DialogResponder r;
    r.expect("dlgExternAddress", [](QDialog& d) { return DialogResponder::clickButton(d, "btnResend"); });
    r.expect("dlgMessage", mrOk);
    // After the resend no line is in E, so the second resend is refused with a message and returns
    // Cancel; the statuses stay as after the first resend.
    EXPECT_EQ(ShowExternAddressDialog(nullptr), mrCancel);
    EXPECT_EQ(fixture().scalar(lines, {order}).toString(), expected);
}

TEST_F(OrderDialogs, OrderDetailShowsTheOrderAndTakesStaffComments)
{
    const qint64 order = orderIn("C");
    focusOrder(order);
    openOrderTable(order);
    // The count is taken before the dialog opens; it indexes both the last existing row and the
    // new one.
    const int rows = historyRows(order);
    DialogResponder r;
    r.expect("dlgOrderDetail", [&](QDialog& d) {
        auto& dlg = static_cast<TdlgOrderDetail&>(d);
        EXPECT_EQ(dlg.windowTitle(), "Order Details");
        EXPECT_EQ(dlg.edtCustomerRef->text(), MainData->tblOrders.value("customerref").toString());
        EXPECT_TRUE(dlg.edtCustomerRef->isReadOnly());
        EXPECT_TRUE(dlg.memoCustomerNote->isReadOnly());
        EXPECT_FALSE(dlg.memoDeliveryInstr->isReadOnly()) << "staff may correct it";
        EXPECT_TRUE(dlg.btnComment->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.lblShipped->isVisibleTo(&dlg)) << "not shipped";
        QAbstractItemModel* m = dlg.HistoryView->model();
        EXPECT_EQ(m->rowCount(), rows);
        EXPECT_EQ(m->index(rows - 1, 1).data().toString(), "Confirmed");
        // Tab from the history goes through its comments top to bottom.
        QApplication::setActiveWindow(&d);
        dlg.HistoryView->setFocus(Qt::TabFocusReason);
        for (int row = 0; row < rows; ++row) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Each Tab lands on the widget placed in column 2 of the next row, from the top row
            // down.
            EXPECT_EQ(QApplication::focusWidget(), dlg.HistoryView->indexWidget(m->index(row, 2))) << row;
        }

        // A blank comment brings up the message answered below and adds nothing; the second
        // comment adds exactly one row.
        dlg.cxMemo1->setPlainText("   ");
        dlg.btnCommentClick();
        dlg.cxMemo1->setPlainText("Customer called about the date");
        dlg.btnCommentClick();
        EXPECT_TRUE(dlg.cxMemo1->toPlainText().isEmpty());
        EXPECT_EQ(m->rowCount(), rows + 1) << "the new row shows at once";
        EXPECT_EQ(m->index(rows, 1).data().toString(), "Confirmed");
        return DialogResponder::clickButton(d, "OK / Close");
    });
    // The message is raised while the detail dialog's answer is still running, and this
    // expectation answers it with OK.
    r.expect("dlgMessage", [](QDialog& d) {
        EXPECT_TRUE(d.findChild<QLabel*>("lblDisplay")->text() == "Empty comments will not be added.");
        return mrOk;
    });
    ShowOrderDetailDialog(nullptr);
    EXPECT_EQ(historyRows(order), rows + 1);
    // The newest history row keeps the order's status C, has customer_notified 0 and holds the
    // comment text.
    EXPECT_EQ(fixture().rows(
                  "SELECT order_status_code, customer_notified, comments FROM jos_vm_order_history WHERE "
                  "order_id = ? ORDER BY order_status_history_id DESC LIMIT 1",
                  {order}),
              QList<QVariantList>({{"C", 0, "Customer called about the date"}}));
}

TEST_F(OrderDialogs, OrderDetailOpensTheCarriersTrackingLink)
{
    const qint64 order = orderIn("S");
    // The tracking number is stored in lower case, while the expected URL has it in upper case.
    fixture().exec(
        "INSERT INTO jos_vm_order_history (order_id, order_status_code, date_added, customer_notified, "
        "comments) VALUES (?, 'S', NOW(), 2, ?)",
        {order, QStringLiteral("Order shipped from external warehouse\rShipping Information :\rUPS "
                               "Tracking number(s) :\r\n1z999aa10123456784\r")});
    focusOrder(order);
    openOrderTable(order);
    QList<QUrl> opened;
    // The URL opener records each URL instead of launching anything; TearDown clears it.
    sys::Seams::setOpenUrl([&](const QUrl& url) {
        opened << url;
        return true;
    });
    DialogResponder r;
    r.expect("dlgOrderDetail", [&](QDialog& d) {
        auto& dlg = static_cast<TdlgOrderDetail&>(d);
        EXPECT_TRUE(dlg.lblShipped->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.lblShipped->text(), "Shipped via UPS");
        EXPECT_TRUE(dlg.URLLabel->isVisibleTo(&dlg));
        // For a shipped order the clickable URLLabel is shown and lblURL stays hidden.
        EXPECT_FALSE(dlg.lblURL->isVisibleTo(&dlg));
        dlg.URLLabelClick();
        return DialogResponder::clickButton(d, "RzButton1");
    });
    ShowOrderDetailDialog(nullptr);
    ASSERT_EQ(opened.size(), 1);
    // The link is the default UPS site followed by the tracking query, carrying the number in
    // upper case.
    EXPECT_EQ(opened[0].toString(), orders::CarrierSites::defaults().ups +
                                        "/WebTracking?loc=en_BE&Requester=NES&tracknum=1Z999AA10123456784");
}

TEST_F(OrderDialogs, OnlyStaffSeeTheCommentControlsAndTheirDeliveryCorrectionIsSaved)
{
    const qint64 order = orderIn("P");
    focusOrder(order);
    openOrderTable(order);
    const QString stored =
        fixture().scalar("SELECT deliveryinstr FROM jos_vm_orders WHERE order_id = ?", {order}).toString();
    // The stored instructions contain \r; the memo shows them with \n and saving writes \r back.
    ASSERT_TRUE(stored.contains('\r'));
    // None of these roles is staff, so the comment controls stay hidden and the delivery memo is
    // read-only.
    for (const QString role : {"Manager", "Shopper", "Viewer", "Warehouse Admin"}) {
        TdlgOrderDetail dlg(nullptr, currentLook(), MainData->tblOrders, MainData->dbOrderStatus, role, "",
                            orders::CarrierSites::defaults());
        EXPECT_FALSE(dlg.isStaff()) << role.toStdString();
        EXPECT_FALSE(dlg.btnComment->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.cxMemo1->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.memoDeliveryInstr->isReadOnly());
    }
    // "QOR Employee" is the role this dialog treats as staff.
    TdlgOrderDetail dlg(nullptr, currentLook(), MainData->tblOrders, MainData->dbOrderStatus, "QOR Employee",
                        "", orders::CarrierSites::defaults());
    EXPECT_TRUE(dlg.btnComment->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.memoDeliveryInstr->toPlainText(), QString(stored).replace('\r', '\n'));
    dlg.memoDeliveryInstr->setPlainText("Dock 9\nUse the side entrance");
    // RzButton1Click stores the edited memo with each \n turned into \r and closes with mrOk.
    dlg.RzButton1Click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(
        fixture().scalar("SELECT deliveryinstr FROM jos_vm_orders WHERE order_id = ?", {order}).toString(),
        "Dock 9\rUse the side entrance");
}
