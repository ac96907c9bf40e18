// The orders screen as a logged-in user sees it: rights at start, the filters through their
// controls and timer, the quick filters, the External Pending list, the focus rule and paging.

#include "OrdersScreenFixture.h"
#include "XlsxReader.h"
#include "db/DatasetModel.h"
#include "orders/OrderDateEdit.h"
#include "orders/core/OrderDateRanges.h"
#include "sys/Seams.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zuk;
using namespace zuk::test;

namespace {

// An order with the defaults of OrderOptions, in the given region, for the given user and status.
OrderOptions orderOf(int region, int user, const QString& status = QStringLiteral("P"))
{
    OrderOptions o;
    o.region = region;
    o.userId = user;
    o.status = status;
    return o;
}

} // namespace

// Each case logs in a new user with the given role and user type and checks the buttons and price
// columns the screen starts with. The column and toggle checks after those stay the same in every
// case, since all cases share the test region's settings.
TEST_F(OrdersScreenTest, RightsAtStartFollowTheRole)
{
    struct Case
    {
        const char* role;
        const char* usertype;
        bool onHold, xml, prices, excel;
    };
    const Case cases[] = {
        {"Shop Administrator", "", true, true, true, true}, {"QOR Employee", "", true, false, true, true},
        {"Shopper NoStock", "", false, false, false, true}, {"Viewer", "Viewer", true, false, true, false},
        {"Shopper", "Viewer", false, false, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        // A new name per case, because the users of earlier cases stay in the database.
        userName = QStringLiteral("user%1").arg(++n);
        login(Login{c.role, c.usertype});
        TfrmOrders& s = openOrders();
        EXPECT_EQ(shown(s.btnOnHold), c.onHold);
        EXPECT_EQ(shown(s.btnXML), c.xml);
        EXPECT_EQ(s.OrderLinesModel->columnOf(QStringLiteral("product_item_price")) >= 0, c.prices);
        EXPECT_EQ(s.OrderLinesModel->columnOf(QStringLiteral("product_final_price")) >= 0, c.prices);
        EXPECT_EQ(s.btnExcel->isEnabled(), c.excel);
        // The test region's settings show the reference and offer reservations.
        EXPECT_GE(s.OrderviewModel->columnOf(QStringLiteral("customerref")), 0);
        EXPECT_TRUE(shown(s.btnReservations));
        EXPECT_FALSE(shown(s.btnExternalPending));
        EXPECT_LT(s.OrderviewModel->columnOf(QStringLiteral("ordertype")), 0);
        // Screen, main form and main data go before the next login makes new ones.
        closeOrders();
        form.reset();
        data.reset();
    }
}

// Text typed into a filter edit starts TimerSlowSearch. The list is read again only when the timer
// fires, and the two text filters then apply together. The quote in O'Brien goes through as data.
TEST_F(OrdersScreenTest, TypingFiltersOnceThePauseIsOver)
{
    OrderOptions o = orderOf(region, 7);
    o.lastName = QStringLiteral("O'Brien");
    const int obrien = addOrder(o);
    o.lastName = QStringLiteral("Jansen");
    o.customerRef = QStringLiteral("PO-42");
    const int jansen = addOrder(o);
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openOrders();
    // Newest order first: jansen was added after obrien.
    EXPECT_EQ(listed(), (QList<int>{jansen, obrien}));

    s.AddressFilter->setText(QStringLiteral("O'Bri"));
    EXPECT_TRUE(s.TimerSlowSearch->isActive());
    s.AddressFilter->setText(QStringLiteral("O'Brien"));
    EXPECT_EQ(listed(), (QList<int>{jansen, obrien})); // nothing before the pause
    searched();
    EXPECT_FALSE(s.TimerSlowSearch->isActive());
    EXPECT_EQ(listed(), QList<int>{obrien});
    s.OrderDetailFilter->setText(QStringLiteral("PO-42"));
    searched();
    // Jansen has the reference but not the name O'Brien, so no order meets both filters.
    EXPECT_EQ(listed(), QList<int>{}); // both filters at once
    s.AddressFilter->clear();
    searched();
    EXPECT_EQ(listed(), QList<int>{jansen});
}

TEST_F(OrdersScreenTest, QuickDateRangesFillBothEdits)
{
    // The clock is fixed at Saturday 12 December 2026, so This Week gives 5 to 11 December as in
    // the rules test. The order of 5 December is in that range; the one made today is not.
    sys::Seams::setClock([] { return QDateTime(QDate(2026, 12, 12), QTime(15, 0)); });
    OrderOptions o = orderOf(region, 7);
    o.created = QDateTime(QDate(2026, 12, 5), QTime(9, 0));
    const int inWeek = addOrder(o);
    o.created = QDateTime(QDate(2026, 12, 12), QTime(9, 0));
    const int today = addOrder(o);
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openOrders();

    s.btnThisWeekClick();
    EXPECT_EQ(s.FromFilter->value(), QDateTime(QDate(2026, 12, 5), QTime(0, 0)));
    EXPECT_EQ(s.UntilFilter->value(), QDateTime(QDate(2026, 12, 11), QTime(23, 59, 59, 999)));
    searched();
    EXPECT_EQ(listed(), QList<int>{inWeek});

    // A date picked keeps the time of day the edit holds; one picked into the empty Until covers
    // its whole day, as its caption says.
    s.FromFilter->pickDate(QDate(2026, 12, 1));
    EXPECT_EQ(s.FromFilter->value(), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    s.UntilFilter->clear();
    s.UntilFilter->pickDate(QDate(2026, 12, 12));
    EXPECT_EQ(s.UntilFilter->value(), QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59, 999)));
    searched();
    // From 1 December to the end of 12 December takes in both orders, newest first.
    EXPECT_EQ(listed(), (QList<int>{today, inWeek}));

    // Delete empties an edit; with neither date the list has no date part.
    for (OrderDateEdit* edit : {s.FromFilter, s.UntilFilter}) {
        // The Delete key is sent straight to each edit, without giving it focus.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &del);
        EXPECT_TRUE(edit->isEmpty());
        EXPECT_TRUE(edit->text().trimmed().isEmpty());
    }
    searched();
    // Both orders are listed again.
    EXPECT_EQ(listed().size(), 2);
}

// The status toggles clear the text filters and switch the list at once. Turning one toggle on
// turns the other off, and turning it off drops the status part, also for later text searches.
// Reservations lists both the R order and the r order.
TEST_F(OrdersScreenTest, StatusQuickFiltersToggleAndGiveWay)
{
    const int pending = addOrder(orderOf(region, 7, QStringLiteral("P")));
    const int shipped = addOrder(orderOf(region, 7, QStringLiteral("S")));
    const int reserved = addOrder(orderOf(region, 7, QStringLiteral("R")));
    const int reservedLower = addOrder(orderOf(region, 7, QStringLiteral("r")));
    const QList<int> all{reservedLower, reserved, shipped, pending};
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openOrders();
    s.AddressFilter->setText(QStringLiteral("Smith"));

    s.btnPendingClick();
    EXPECT_EQ(s.btnPending->text(), QStringLiteral("Show All"));
    // Switching Pending on also cleared the Smith text.
    EXPECT_TRUE(s.AddressFilter->text().isEmpty());
    EXPECT_EQ(listed(), QList<int>{pending});
    searched(); // the cleared edits started the timer: the composer keeps the status part
    EXPECT_EQ(listed(), QList<int>{pending});

    // Reservations while Pending is on: Pending gives way.
    s.btnReservationsClick();
    EXPECT_EQ(s.btnReservations->text(), QStringLiteral("Show All"));
    EXPECT_EQ(s.btnPending->text(), QStringLiteral("Pending"));
    EXPECT_EQ(listed(), (QList<int>{reservedLower, reserved}));

    // Off again, then a text typed: the status part does not come back.
    s.btnReservationsClick();
    EXPECT_EQ(s.btnReservations->text(), QStringLiteral("Reservations"));
    EXPECT_EQ(listed(), all);
    // A space typed and then cleared starts the timer with the edits empty again.
    s.OrderDetailFilter->setText(QStringLiteral(" "));
    s.OrderDetailFilter->clear();
    searched();
    EXPECT_EQ(listed(), all);

    // Clear Filters also turns Pending off and empties the Pending edit.
    s.btnPendingClick();
    s.btnClearFiltersClick();
    EXPECT_EQ(s.btnPending->text(), QStringLiteral("Pending"));
    EXPECT_TRUE(s.PendingFilter->text().isEmpty());
    EXPECT_EQ(listed(), all);
}

// For a Limited Shopper every list run shown here, whether from the timer, a toggle or Clear
// Filters, keeps only the user's own orders.
TEST_F(OrdersScreenTest, LimitedShopperSeesOwnOrdersAfterEveryChange)
{
    userName = QStringLiteral("limited");
    const int other =
        addUser(QStringLiteral("other"), QStringLiteral("secret123"), QStringLiteral("Shopper"), region);
    // The user ids: the limited shopper is added by login, after this one.
    const int me = other + 1;
    const int mine = addOrder(orderOf(region, me, QStringLiteral("P")));
    const int mineShipped = addOrder(orderOf(region, me, QStringLiteral("S")));
    // The other user's order, which must stay out of each list below.
    addOrder(orderOf(region, other, QStringLiteral("P")));
    login(QStringLiteral("Limited Shopper"));
    ASSERT_EQ(user, me);
    TfrmOrders& s = openOrders();
    EXPECT_EQ(listed(), (QList<int>{mineShipped, mine}));
    // A percent sign is typed and cleared, so the search runs with the edit empty again.
    s.OrderDetailFilter->setText(QStringLiteral("%"));
    s.OrderDetailFilter->clear();
    searched();
    EXPECT_EQ(listed(), (QList<int>{mineShipped, mine}));
    s.btnPendingClick();
    EXPECT_EQ(listed(), QList<int>{mine});
    s.btnPendingClick();
    EXPECT_EQ(listed(), (QList<int>{mineShipped, mine}));
    s.btnClearFiltersClick();
    EXPECT_EQ(listed(), (QList<int>{mineShipped, mine}));
    // The documents stay away from this role.
    EXPECT_FALSE(shown(s.btnOrderConfirmation));
}

// A Manager with country id -1 and the extra countries r3 and r5 sees the orders of those two
// regions but not the one in the test region. Clear Filters keeps that scope.
TEST_F(OrdersScreenTest, ScopeOfSeveralRegionsListsTheUsersOwn)
{
    const int r3 = addRegion(QStringLiteral("Three"));
    const int r5 = addRegion(QStringLiteral("Five"));
    const int in3 = addOrder(orderOf(r3, 7));
    const int in5 = addOrder(orderOf(r5, 7));
    addOrder(orderOf(region, 7));
    login(Login{QStringLiteral("Manager"), {}, -1, QStringLiteral("%1,%2").arg(r3).arg(r5)});
    TfrmOrders& s = openOrders();
    EXPECT_EQ(listed(), (QList<int>{in5, in3}));
    s.btnClearFiltersClick();
    EXPECT_EQ(listed(), (QList<int>{in5, in3}));
}

// External Pending lists the order whose lines are in status F once for each such line and greys
// out the other quick buttons. It stays on when the frame is closed and a new one is opened.
TEST_F(OrdersScreenTest, ExternalPendingOutlivesTheTab)
{
    const int plain = addOrder(orderOf(region, 7));
    const int waiting = addOrder(orderOf(region, 7));
    addOrderLine(waiting, QStringLiteral("A"), 1, QStringLiteral("F"));
    addOrderLine(waiting, QStringLiteral("B"), 1, QStringLiteral("F"));
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders* s = &openOrders();
    s->btnPendingClick();
    s->btnExternalPendingClick();
    EXPECT_EQ(s->btnExternalPending->text(), QStringLiteral("Show All"));
    EXPECT_EQ(s->btnPending->text(), QStringLiteral("Pending"));
    for (ui::ThemedButton* b : {s->btnPending, s->btnThisWeek, s->btnLastWeek, s->btnThisMonth,
                                s->btnLastMonth, s->btnReservations})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // One row for each of the two F lines.
    EXPECT_EQ(listed(), (QList<int>{waiting, waiting}));

    closeOrders();
    s = &openOrders();
    EXPECT_EQ(s->btnExternalPending->text(), QStringLiteral("Show All"));
    EXPECT_FALSE(s->btnPending->isEnabled());
    EXPECT_FALSE(s->btnReservations->isEnabled());
    EXPECT_EQ(listed(), (QList<int>{waiting, waiting}));
    // Clear Filters leaves the list as it is; the toggle puts the plain list back.
    s->btnClearFiltersClick();
    EXPECT_EQ(listed(), (QList<int>{waiting, waiting}));
    s->btnExternalPendingClick();
    EXPECT_EQ(s->btnExternalPending->text(), QStringLiteral("External Pending"));
    EXPECT_TRUE(s->btnPending->isEnabled());
    // The plain list has one row per order again, newest first.
    EXPECT_EQ(listed(), (QList<int>{waiting, plain}));
}

// In a region with external stock, a QOR Employee under the varuzeroze edition gets ship and
// cancel for a pending order, and the reservation buttons and validity label for a reservation.
// Moving with Next, Prior or the grid applies the focus rule to the order reached.
TEST_F(OrdersScreenTest, FocusedOrderDecidesTheActions)
{
    RegionOptions external;
    external.externalStock = true;
    const int warehouse = addRegion(QStringLiteral("Warehouse"), external);
    OrderOptions o = orderOf(warehouse, 7, QStringLiteral("R"));
    o.shipdate = QStringLiteral("2026-12-31");
    const int reservation = addOrder(o);
    const int pending = addOrder(orderOf(warehouse, 7, QStringLiteral("P")));
    login(Login{QStringLiteral("QOR Employee"), {}, 0, QStringLiteral("0"), QStringLiteral("varuzeroze")});
    TfrmOrders& s = openOrders();
    ASSERT_EQ(listed(), (QList<int>{pending, reservation}));

    // The newest order, pending in an external warehouse, is focused first.
    EXPECT_TRUE(shown(s.btnShip));
    EXPECT_TRUE(shown(s.btnCancel));
    EXPECT_TRUE(shown(s.btnResendExtern));
    EXPECT_FALSE(shown(s.btnShipReservation));

    s.cxButton2Click(); // Next: the reservation
    EXPECT_EQ(data->qryOrders.value(QStringLiteral("order_id")).toInt(), reservation);
    // The grid's current row follows the query's position.
    EXPECT_EQ(s.Orderview->currentIndex().row(), 1);
    EXPECT_FALSE(shown(s.btnShip));
    EXPECT_FALSE(shown(s.btnCancel));
    EXPECT_TRUE(shown(s.btnShipReservation));
    EXPECT_TRUE(shown(s.btnCancelReservation));
    EXPECT_TRUE(shown(s.lblReservation));
    EXPECT_TRUE(s.lblReservation->text().startsWith(QStringLiteral("This reservation is valid until ")));
    EXPECT_TRUE(
        s.lblReservation->text().endsWith(QStringLiteral(" after which it is automatically cancelled.")));

    s.cxButton2Click(); // past the end: stays
    EXPECT_EQ(data->qryOrders.value(QStringLiteral("order_id")).toInt(), reservation);
    s.cxButton1Click(); // Prior
    EXPECT_EQ(data->qryOrders.value(QStringLiteral("order_id")).toInt(), pending);
    EXPECT_EQ(s.Orderview->currentIndex().row(), 0);
    EXPECT_TRUE(shown(s.btnShip));
    EXPECT_FALSE(shown(s.lblReservation));

    // A row picked in the grid is the focused order.
    s.Orderview->setCurrentIndex(s.Orderview->model()->index(1, 0));
    EXPECT_EQ(data->qryOrders.value(QStringLiteral("order_id")).toInt(), reservation);
    EXPECT_TRUE(shown(s.btnShipReservation));
}

// The order grid shows the status code s by its caption, the user id by the user name and the
// country code by the country name. The line grid shows the line status F by its caption in the
// same way.
TEST_F(OrdersScreenTest, GridsShowCaptionsForCodes)
{
    const int piet =
        addUser(QStringLiteral("piet"), QStringLiteral("secret123"), QStringLiteral("Shopper"), region);
    const int o = addOrder(orderOf(region, piet, QStringLiteral("s")));
    addOrderLine(o, QStringLiteral("SKU-1"), 3, QStringLiteral("F"));
    TestDatabase::instance().exec(
        "INSERT INTO jos_vm_country (country_3_code, country_name) VALUES ('BEL', 'Belgium')");
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openOrders();
    QAbstractItemModel* m = s.Orderview->model();
    EXPECT_EQ(m->index(0, s.OrderviewModel->columnOf(QStringLiteral("order_status"))).data().toString(),
              QStringLiteral("shipped, emailing"));
    EXPECT_EQ(m->index(0, s.OrderviewModel->columnOf(QStringLiteral("user_id"))).data().toString(),
              QStringLiteral("piet"));
    EXPECT_EQ(m->index(0, s.OrderviewModel->columnOf(QStringLiteral("country"))).data().toString(),
              QStringLiteral("Belgium"));
    QAbstractItemModel* lines = s.OrderLinesView->model();
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->index(0, s.OrderLinesModel->columnOf(QStringLiteral("order_status"))).data().toString(),
              QStringLiteral("External Data, Pendiing"));
}

// A user and a country made after the screen opened still show by name when their order is listed.
// The order is found by typing its number into the details filter.
TEST_F(OrdersScreenTest, ShopperAndCountryAddedLaterShowByNameWhenListed)
{
    addOrder(orderOf(region, 1));
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openOrders();
    // Made on another workstation while the screen is open.
    const int kees =
        addUser(QStringLiteral("kees"), QStringLiteral("secret123"), QStringLiteral("Shopper"), region);
    TestDatabase::instance().exec(
        "INSERT INTO jos_vm_country (country_3_code, country_name) VALUES ('LUX', 'Luxembourg')");
    OrderOptions o = orderOf(region, kees);
    o.country = QStringLiteral("LUX");
    const int later = addOrder(o);

    s.OrderDetailFilter->setFocus();
    QTest::keyClicks(s.OrderDetailFilter, QString::number(later));
    searched();
    ASSERT_EQ(listed(), QList<int>{later});
    QAbstractItemModel* m = s.Orderview->model();
    EXPECT_EQ(m->index(0, s.OrderviewModel->columnOf(QStringLiteral("user_id"))).data().toString(),
              QStringLiteral("kees"));
    EXPECT_EQ(m->index(0, s.OrderviewModel->columnOf(QStringLiteral("country"))).data().toString(),
              QStringLiteral("Luxembourg"));
}

TEST_F(OrdersScreenTest, ExportWritesTheShownColumnsOfEveryOrder)
{
    // The export proposes a file name from the clock: 14 December 2026 17:15:03 gives
    // Orderselection 14-12-2026 171503.xlsx. The sheet has a header of the shown columns and one
    // row per order, newest first, with the order number and the total written as numbers.
    sys::Seams::setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(17, 15, 3)); });
    const int piet =
        addUser(QStringLiteral("piet"), QStringLiteral("secret123"), QStringLiteral("Shopper"), region);
    OrderOptions o = orderOf(region, piet, QStringLiteral("P"));
    o.customerRef = QStringLiteral("PO-1");
    o.total = 12.5;
    const int first = addOrder(o);
    o.status = QStringLiteral("S");
    const int second = addOrder(o);
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openOrders();
    QTemporaryDir dir;
    {
        DialogResponder responder;
        // The responder answers the dialog named SaveDialog2, points it at the temporary folder
        // and names the file orders. The sheet is then read back as orders.xlsx.
        responder.expect(QStringLiteral("SaveDialog2"), [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
            auto* name = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(name, nullptr);
            if (!name)
                return int(QDialog::Rejected);
            EXPECT_EQ(name->text(), QStringLiteral("Orderselection 14-12-2026 171503.xlsx"));
            save.setDirectory(dir.path());
            name->setText(QStringLiteral("orders"));
            return int(QDialog::Accepted);
        });
        s.btnExcelClick();
    }
    XlsxReader sheet(dir.filePath(QStringLiteral("orders.xlsx")));
    ASSERT_TRUE(sheet.isValid()) << sheet.error().toStdString();
    EXPECT_EQ(sheet.row(1), (QStringList{"QOR Order", "Ref", "Status", "order_total", "Shopper", "OrderDate",
                                         "company", "Contact", "ZIP", "City", "Country"}));
    ASSERT_EQ(sheet.rowCount(), 3);
    const QStringList newest = sheet.row(2);
    EXPECT_EQ(newest.value(0), QString::number(second));
    EXPECT_EQ(newest.value(1), QStringLiteral("PO-1"));
    EXPECT_EQ(newest.value(2), QStringLiteral("Shipped"));
    EXPECT_EQ(newest.value(4), QStringLiteral("piet"));
    EXPECT_EQ(sheet.row(3).value(0), QString::number(first));
    EXPECT_EQ(sheet.row(3).value(2), QStringLiteral("Pending"));
    EXPECT_TRUE(sheet.cell(QStringLiteral("A2")).isNumber());
    EXPECT_TRUE(sheet.cell(QStringLiteral("D2")).isNumber());
    EXPECT_EQ(sheet.cell(QStringLiteral("D2")).value.toDouble(), 12.5);

    // Cancelling the dialog writes nothing.
    {
        DialogResponder responder;
        responder.expect(QStringLiteral("SaveDialog2"), int(QDialog::Rejected));
        s.btnExcelClick();
    }
    // Only the first export's file is in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("orders.xlsx")});
}

// With the shared parameters and countries deleted and a region whose settings turn the reference
// and reservations off, a shopper gets neither the columns nor the toggles. Setting the main
// form's program title to JYVShop before the next opening brings the reference, the order type and
// the External Pending toggle, but not Reservations.
TEST_F(OrdersScreenTest, SettingsAndEditionTitleDecideColumnsAndToggles)
{
    RegionOptions plain;
    plain.toonCustomerRef = QStringLiteral("N");
    plain.reservations = QStringLiteral("N");
    TestDatabase::instance().exec("DELETE FROM jos_zuk_parameters");
    TestDatabase::instance().exec("DELETE FROM jos_country");
    // region is replaced so that login uses the new region.
    region = addRegion(QStringLiteral("Plain"), plain);
    login(QStringLiteral("Shopper"));
    TfrmOrders* s = &openOrders();
    EXPECT_LT(s->OrderviewModel->columnOf(QStringLiteral("customerref")), 0);
    EXPECT_LT(s->OrderviewModel->columnOf(QStringLiteral("ordertype")), 0);
    EXPECT_FALSE(shown(s->btnReservations));
    EXPECT_FALSE(shown(s->btnExternalPending));

    // The edition whose title is "JYVShop" always shows the reference, the title and the toggle.
    closeOrders();
    form->lblProgram->setText(QStringLiteral("JYVShop"));
    s = &openOrders();
    EXPECT_GE(s->OrderviewModel->columnOf(QStringLiteral("customerref")), 0);
    EXPECT_GE(s->OrderviewModel->columnOf(QStringLiteral("ordertype")), 0);
    EXPECT_TRUE(shown(s->btnExternalPending));
    EXPECT_FALSE(shown(s->btnReservations));
}

TEST_F(OrdersScreenTest, TheListReadsMoreOrdersAsThePersonScrollsAndExportsThemAll)
{
    // 1100 orders come from one insert. The list first holds 500, and Page Down to the end of that
    // block reads 500 more. Ctrl+End reads the remaining 100, and a new run from the Pending
    // toggle starts again at 500.
    constexpr int kOrders = 1100;
    TestDatabase::instance().exec(
        QStringLiteral("INSERT INTO jos_vm_orders (user_id, country_id, order_status, cdate, mdate, order_total) "
                       "SELECT 7, ?, 'S', 1764590400 + seq, 1764590400 + seq, seq FROM seq_1_to_%1")
            .arg(kOrders),
        {region});
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openOrders();
    tabs->resize(1280, 760); // on screen, as a person has it
    tabs->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs.get()));
    settle();
    QAbstractItemModel* grid = s.Orderview->model();
    EXPECT_EQ(grid->rowCount(), 500);
    const int newest = listed().value(0);

    // A click on the first order, then Page Down until the view reaches the last order held: that
    // reads the next block and no more. Ctrl+End (to the last order) reads the rest.
    QTest::mouseClick(s.Orderview->viewport(), Qt::LeftButton, {},
                      s.Orderview->visualRect(grid->index(0, 0)).center());
    EXPECT_EQ(data->qryOrders.value(QStringLiteral("order_id")).toInt(), newest);
    // Stops as soon as the count leaves 500, or after 200 presses.
    for (int i = 0; i < 200 && grid->rowCount() == 500; ++i) {
        QTest::keyClick(s.Orderview, Qt::Key_PageDown);
        settle();
    }
    EXPECT_EQ(grid->rowCount(), 1000);
    const int reached = s.Orderview->currentIndex().row();
    // The focus got past row 400 before the next block was read.
    EXPECT_GT(reached, 400);
    // The query's current row follows the grid's focus.
    EXPECT_EQ(data->qryOrders.currentRow(), reached);
    QTest::keyClick(s.Orderview, Qt::Key_End, Qt::ControlModifier);
    settle();
    EXPECT_EQ(grid->rowCount(), kOrders);
    EXPECT_FALSE(data->qryOrders.canFetchMore());
    // The focused order is the row the person reached; the lowest id is the last in the list.
    EXPECT_EQ(s.Orderview->currentIndex().row(), kOrders - 1);
    // The last row holds the lowest id: with 1100 orders listed from newest down, that is newest -
    // 1099.
    EXPECT_EQ(data->qryOrders.value(QStringLiteral("order_id")).toInt(), newest - kOrders + 1);

    // Pending on and off again runs the list again: the first block only. The export still writes
    // every order of the list.
    QTest::mouseClick(s.btnPending, Qt::LeftButton);
    QTest::mouseClick(s.btnPending, Qt::LeftButton);
    settle();
    EXPECT_EQ(grid->rowCount(), 500);
    QTemporaryDir dir;
    {
        DialogResponder responder;
        responder.expect(QStringLiteral("SaveDialog2"), [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            save.setDirectory(dir.path());
            if (auto* name = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QStringLiteral("all"));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(s.btnExcel, Qt::LeftButton);
    }
    XlsxReader sheet(dir.filePath(QStringLiteral("all.xlsx")));
    ASSERT_TRUE(sheet.isValid()) << sheet.error().toStdString();
    // 1100 order rows plus the header row, even though the grid holds only 500.
    EXPECT_EQ(sheet.rowCount(), kOrders + 1);
    EXPECT_EQ(sheet.row(kOrders + 1).value(0), QString::number(newest - kOrders + 1));
}
