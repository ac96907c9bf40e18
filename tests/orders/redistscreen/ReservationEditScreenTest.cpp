// The stock redistribution window after a real login: what it shows, editing through the grid's
// buttons and typed figures, the lock on the total, what Save books, and what the user is told
// when another client or the database gets in the way.

#include "ReservationEditFixture.h"
#include "Waiting.h"
#include "catalogue/TfrmProducts.h"
#include "db/Query.h"
#include "orders/core/StockRedistributionRules.h"
#include "shell/Codes.h"
#include "shell/SharedDialogs.h"
#include "shell/WorkTabPage.h"
#include "shell/WorkTabs.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace zuk;
using namespace zuk::test;
using orders::StockButton;

namespace {

const QString kNew = QStringLiteral("NewStock");
const QString kDiff = QStringLiteral("Difference");

QString trimmedText(QLabel* l)
{
    return l->text().trimmed();
}

// A log row as logRows() shows it.
QString row(int region, int quantity, int oldStock, int newStock, int total, int user)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(region)
        .arg(quantity)
        .arg(oldStock)
        .arg(newStock)
        .arg(total)
        .arg(user);
}

// Red is detected by comparing the label's WindowText palette colour with Qt::red exactly.
bool red(QLabel* l)
{
    return l->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

TEST_F(ReservationEditScreen, MovingStockBetweenTwoRegionsBooksBothAndLogsTheMove)
{
    login(QStringLiteral("Manager"));
    DialogResponder r;
    open(
        QStringLiteral("SKU-1"),
        [&](TfrmReservationEdit& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Internal Stock Reservations"));
            EXPECT_EQ(f.lblSKU->text(), QStringLiteral("SKU-1"));
            EXPECT_EQ(f.lblProductName->text(), QStringLiteral("Mug blue"));
            // Only Alpha and Beta appear in the internal grid; the warehouse is flagged external
            // and shows up in ExternalView instead.
            EXPECT_EQ(shownRows(f), QStringList({"Alpha 10 10 0", "Beta 4 4 0"}));
            // The total labels are right-aligned in five characters, so their exact text is
            // compared here, while trimmedText is used where only the figure matters.
            EXPECT_EQ(f.lblOldStock->text(), QStringLiteral("   14"));
            EXPECT_EQ(f.lblNewStock->text(), QStringLiteral("   14"));
            EXPECT_EQ(trimmedText(f.lblDifference), QStringLiteral("0"));
            EXPECT_TRUE(f.btnStockEdit->isHidden()); // not for a manager
            EXPECT_TRUE(f.ExternalEmpty->isHidden());
            EXPECT_EQ(f.ExternalView->model()->index(0, 0).data().toString(), QStringLiteral("Warehouse"));

            // Three minus clicks take Alpha from 10 to 7, a difference of -3, and the total
            // difference turns red.
            for (int i = 0; i < 3; ++i)
                press(f, 0, kNew, StockButton::Minus);
            EXPECT_EQ(shownRows(f).value(0), QStringLiteral("Alpha 10 7 -3"));
            EXPECT_EQ(trimmedText(f.lblDifference), QStringLiteral("-3"));
            EXPECT_TRUE(red(f.lblDifference));
            // Typing 7 for Beta (4 to 7, +3) balances Alpha's -3, so the new total is back to 14
            // and the difference is no longer red.
            type(f, 1, kNew, QStringLiteral("7"));
            EXPECT_EQ(shownRows(f).value(1), QStringLiteral("Beta 4 7 3"));
            EXPECT_EQ(f.lblNewStock->text(), QStringLiteral("   14"));
            EXPECT_EQ(trimmedText(f.lblDifference), QStringLiteral("0"));
            EXPECT_FALSE(red(f.lblDifference));
            return clickSave(f);
        },
        r);
    EXPECT_EQ(r.pending(), 0);
    EXPECT_EQ(stock(alpha), 7);
    EXPECT_EQ(stock(beta), 7);
    EXPECT_EQ(stock(warehouse), 100);
    // Each region gets its own log row with quantity = new - old; total_stock_change is 0 because
    // the total did not change.
    EXPECT_EQ(logRows(), QStringList({row(alpha, -3, 10, 7, 0, user), row(beta, 3, 4, 7, 0, user)}));
}

TEST_F(ReservationEditScreen, TheGridsButtonsAndTypedFiguresFollowTheEditingRules)
{
    login(QStringLiteral("Manager"));
    DialogResponder r;
    open(
        QStringLiteral("SKU-1"),
        [&](TfrmReservationEdit& f) {
            // A difference of -50 on Beta's 4 would go below zero, so the new stock stops at 0 and
            // the difference at -4.
            type(f, 1, kDiff, QStringLiteral("-50"));
            EXPECT_EQ(shownRows(f).value(1), QStringLiteral("Beta 4 0 -4"));
            // At 0, minus changes nothing.
            press(f, 1, kDiff, StockButton::Minus);
            EXPECT_EQ(shownRows(f).value(1), QStringLiteral("Beta 4 0 -4"));
            // Plus on the Difference cell moves both figures: new 0 to 1, difference -4 to -3.
            press(f, 1, kDiff, StockButton::Plus);
            EXPECT_EQ(shownRows(f).value(1), QStringLiteral("Beta 4 1 -3"));
            // A typed negative stock is shown as 0, so Alpha's difference becomes -10.
            type(f, 0, kNew, QStringLiteral("-3"));
            EXPECT_EQ(shownRows(f).value(0), QStringLiteral("Alpha 10 0 -10"));
            // Emptying the cell also leaves 0.
            type(f, 0, kNew, QString()); // emptied
            EXPECT_EQ(shownRows(f).value(0), QStringLiteral("Alpha 10 0 -10"));
            // Typing into Difference sets the new stock: 10 + 2 = 12.
            type(f, 0, kDiff, QStringLiteral("2"));
            EXPECT_EQ(shownRows(f).value(0), QStringLiteral("Alpha 10 12 2"));
            // "+" is the cells' default button.
            clickCell(f, 0, kNew);
            // The plus key acts like the default button: Alpha 12 to 13. With Beta at 1 the new
            // total is 13 + 1 = 14, so the difference is 0 again.
            QTest::keyClick(f.ReservationView, Qt::Key_Plus);
            EXPECT_EQ(shownRows(f).value(0), QStringLiteral("Alpha 10 13 3"));
            EXPECT_EQ(f.lblNewStock->text(), QStringLiteral("   14"));
            EXPECT_EQ(trimmedText(f.lblDifference), QStringLiteral("0"));
            // The region column takes no focus.
            clickCell(f, 0, QStringLiteral("CountryName"));
            // The assertion only checks that the current column is not 1 after clicking the region
            // cell.
            EXPECT_NE(f.ReservationView->currentIndex().column(), 1);
            // cxButton2 closes the window without saving, and its result is passed on as the
            // window's answer.
            QTest::mouseClick(f.cxButton2, Qt::LeftButton);
            return f.result();
        },
        r);
    EXPECT_EQ(stock(alpha), 10);
    EXPECT_EQ(stock(beta), 4);
    EXPECT_TRUE(logRows().isEmpty()); // Cancel writes nothing
}

TEST_F(ReservationEditScreen, AChangedTotalIsRefusedUntilItIsAllowedAndThenBookedWithItsTotalRow)
{
    login(QStringLiteral("QOR Employee"));
    DialogResponder r;
    open(
        QStringLiteral("SKU-1"),
        [&](TfrmReservationEdit& f) {
            // Alpha 10 to 12 raises the total from 14 to 16, so the difference label shows a
            // padded "    2" in red, and for this role the unlock button and the lock notice are
            // shown.
            type(f, 0, kNew, QStringLiteral("12"));
            EXPECT_EQ(f.lblDifference->text(), QStringLiteral("    2"));
            EXPECT_TRUE(red(f.lblDifference));
            EXPECT_FALSE(f.btnStockEdit->isHidden());
            EXPECT_FALSE(f.lblAllowed->isHidden());
            // The first Save is refused: the window stays open, the message expected below is
            // shown, nothing is booked, and the user's figures are kept.
            clickSave(f);
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(stock(alpha), 10);
            EXPECT_EQ(shownRows(f).value(0), QStringLiteral("Alpha 10 12 2"));
            // The unlock hides the lock notice, and the second Save then books the changed total.
            QTest::mouseClick(f.btnStockEdit, Qt::LeftButton);
            EXPECT_TRUE(f.lblAllowed->isHidden());
            return clickSave(f);
        },
        r,
        [](DialogResponder& then) {
            then.expect(QStringLiteral("dlgMessage"), says(QString::fromLatin1(orders::TotalChangeRefused)));
        });
    EXPECT_EQ(stock(alpha), 12);
    EXPECT_EQ(stock(beta), 4);
    // A changed total adds a second log row with region 0, the total's change of 2 as quantity,
    // zero old and new stock, and total_stock_change 1.
    EXPECT_EQ(logRows(), QStringList({row(alpha, 2, 10, 12, 0, user), row(0, 2, 0, 0, 1, user)}));
}

TEST_F(ReservationEditScreen, AManagerCannotSaveAChangedTotal)
{
    login(QStringLiteral("Manager"));
    DialogResponder r;
    r.expect(QStringLiteral("frmReservationEdit"), [&](QDialog& d) {
        // The handler is registered directly instead of through open(), so only the query's sku
        // parameter is set before the window is shown.
        auto& f = static_cast<TfrmReservationEdit&>(d);
        type(f, 0, kNew, QStringLiteral("12"));
        // Even a click the hidden button cannot get unlocks nothing.
        f.btnStockEditClick();
        EXPECT_FALSE(f.lblAllowed->isHidden());
        clickSave(f);
        EXPECT_TRUE(f.isVisible());
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        return f.result();
    });
    r.expect(QStringLiteral("dlgMessage"), says(QString::fromLatin1(orders::TotalChangeRefused)));
    MainData->dbFullProduct.setParam(QStringLiteral("sku"), QStringLiteral("SKU-1"));
    ShowReservationEditDialog(form.get());
    // Both the window and the refusal message must have been consumed.
    EXPECT_EQ(r.pending(), 0);
    EXPECT_EQ(stock(alpha), 10);
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_F(ReservationEditScreen, AnExternalCorrectionIsBookedWithoutTheUnlock)
{
    login(QStringLiteral("QOR Management"));
    DialogResponder r;
    open(
        QStringLiteral("SKU-1"),
        [&](TfrmReservationEdit& f) {
            // A new external figure of 90 leaves the internal difference at 0; no unlock is done
            // before Save.
            typeExternal(f, 0, QStringLiteral("90"));
            EXPECT_EQ(f.ExternalView->model()->index(0, 1).data().toString(), QStringLiteral("90"));
            EXPECT_EQ(trimmedText(f.lblDifference), QStringLiteral("0"));
            return clickSave(f);
        },
        r);
    EXPECT_EQ(stock(warehouse), 90);
    EXPECT_EQ(stock(alpha), 10);
    // The warehouse correction 100 to 90 is logged as one row with quantity -10 and
    // total_stock_change 1, without a separate total row.
    EXPECT_EQ(logRows(), QStringList({row(warehouse, -10, 100, 90, 1, user)}));
}

TEST_F(ReservationEditScreen, AProductWithoutExternalStockSaysSo)
{
    // SKU-2 is stocked only in Alpha, so it has no external stock row.
    addProduct(QStringLiteral("SKU-2"), alpha, 3, 1.0);
    login(QStringLiteral("QOR Employee"));
    DialogResponder r;
    open(
        QStringLiteral("SKU-2"),
        [&](TfrmReservationEdit& f) {
            EXPECT_EQ(shownRows(f), QStringList({"Alpha 3 3 0"}));
            EXPECT_EQ(f.ExternalView->model()->rowCount(), 0);
            EXPECT_TRUE(f.ExternalEmpty->isVisible());
            EXPECT_EQ(f.ExternalEmpty->text(), QStringLiteral("<No External stock for this product>"));
            // With nothing changed, Save closes the window and writes no log rows.
            return clickSave(f); // nothing changed: closes, writes nothing
        },
        r);
    EXPECT_EQ(r.pending(), 0);
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_F(ReservationEditScreen, OnlyTheUsersRegionsAreShownAndBookedWhateverTheScopesRegionList)
{
    const int outside = addRegion(QStringLiteral("Outside"));
    addProduct(QStringLiteral("SKU-1"), outside, 8, 5.0);
    // The user is limited to Alpha and Beta through a multiple-region list; the Outside region,
    // stocked with 8, is not among them.
    login({QStringLiteral("Manager"), RegionMultiple, QStringLiteral("%1,%2").arg(alpha).arg(beta)});
    // The scope narrowed to Alpha: Beta is not in the region list the scope leaves.
    MainData->dbCountry.setFilterSQL(QStringLiteral("country_id = :id"), {{QStringLiteral("id"), alpha}});
    if (!MainData->dbCountry.isOpen())
        MainData->dbCountry.open();
    DialogResponder r;
    open(
        QStringLiteral("SKU-1"),
        [&](TfrmReservationEdit& f) {
            EXPECT_EQ(shownRows(f), QStringList({"Alpha 10 10 0", "Beta 4 4 0"}));
            EXPECT_EQ(f.lblOldStock->text(), QStringLiteral("   14"));
            // The warehouse is not among the user's regions, so no external row is shown.
            EXPECT_EQ(f.ExternalView->model()->rowCount(), 0); // the warehouse is not the user's
            type(f, 0, kNew, QStringLiteral("8"));
            type(f, 1, kNew, QStringLiteral("6"));
            return clickSave(f);
        },
        r);
    EXPECT_EQ(stock(alpha), 8);
    EXPECT_EQ(stock(beta), 6);
    // Regions outside the user's list, Outside and the warehouse, keep their stock untouched.
    EXPECT_EQ(stock(outside), 8);
    EXPECT_EQ(stock(warehouse), 100);
    EXPECT_EQ(logRows(), QStringList({row(alpha, -2, 10, 8, 0, user), row(beta, 2, 4, 6, 0, user)}));
}

TEST_F(ReservationEditScreen, OnlyTheStaffRolesOpenTheWindowAndThreeOfThemMayUnlockTheTotal)
{
    const QStringList opens = {"Shop Administrator", "QOR Management", "QOR Employee", "Manager"};
    const QStringList unlocks = {"Shop Administrator", "QOR Management", "QOR Employee"};
    // Each pass logs in again, which closes the previous form and replaces the only user with one
    // of this role.
    for (const RoleEntry& role : roles()) {
        login(role.value);
        DialogResponder r;
        bool shown = false;
        if (opens.contains(role.value))
            r.expect(QStringLiteral("frmReservationEdit"), [&](QDialog& d) {
                shown = true;
                auto& f = static_cast<TfrmReservationEdit&>(d);
                // The unlock button is expected to be visible exactly for the three roles in
                // unlocks.
                EXPECT_EQ(!f.btnStockEdit->isHidden(), unlocks.contains(role.value))
                    << qPrintable(role.value);
                return mrCancel;
            });
        MainData->dbFullProduct.setParam(QStringLiteral("sku"), QStringLiteral("SKU-1"));
        ShowReservationEditDialog(form.get());
        EXPECT_EQ(shown, opens.contains(role.value)) << qPrintable(role.value);
    }
}

TEST_F(ReservationEditScreen, AnotherClientsSaleSinceOpeningStopsTheMoveAndTheWindowShowsTheCurrentFigures)
{
    login(QStringLiteral("QOR Employee"));
    DialogResponder r;
    open(
        QStringLiteral("SKU-1"),
        [&](TfrmReservationEdit& f) {
            // Another client sells 9 from Alpha while the window is open.
            fixture().exec(QStringLiteral("UPDATE jos_vm_product SET product_in_stock = product_in_stock - 9 "
                                          "WHERE product_sku = 'SKU-1' AND country_id = ?"),
                           {alpha});
            // These figures were chosen against the loaded Alpha stock of 10; by the time they are
            // saved the table holds 1.
            type(f, 0, kNew, QStringLiteral("7"));
            type(f, 1, kNew, QStringLiteral("7"));
            clickSave(f);
            EXPECT_TRUE(f.isVisible());
            // The refused save reloads the window: Alpha shows 1 old and new, and the old total is
            // 1 + 4 = 5.
            EXPECT_EQ(shownRows(f), QStringList({"Alpha 1 1 0", "Beta 4 4 0"}));
            EXPECT_EQ(f.lblOldStock->text(), QStringLiteral("    5"));
            QTest::mouseClick(f.cxButton2, Qt::LeftButton);
            return f.result();
        },
        r,
        [](DialogResponder& then) {
            then.expect(QStringLiteral("dlgMessage"),
                        says(orders::stockChangedElsewhereMessage(QStringLiteral("Alpha"))));
        });
    // Alpha keeps only the other client's change, and no log rows are written.
    EXPECT_EQ(stock(alpha), 1);
    EXPECT_EQ(stock(beta), 4);
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_F(ReservationEditScreen, ADatabaseErrorBooksNothingAndKeepsTheUsersFigures)
{
    login(QStringLiteral("QOR Employee"));
    DialogResponder r;
    open(
        QStringLiteral("SKU-1"),
        [&](TfrmReservationEdit& f) {
            type(f, 0, kNew, QStringLiteral("7"));
            type(f, 1, kNew, QStringLiteral("7"));
            // The log table is gone: the first update has run when its insert fails.
            fixture().exec(QStringLiteral("RENAME TABLE jos_zuk_reservations TO jos_zuk_reservations_away"));
            clickSave(f);
            // The table is renamed back straight away so that the later checks and the next test's
            // truncate find it.
            fixture().exec(QStringLiteral("RENAME TABLE jos_zuk_reservations_away TO jos_zuk_reservations"));
            EXPECT_TRUE(f.isVisible());
            // After the failure the window stays open with the user's typed figures, not reloaded
            // ones.
            EXPECT_EQ(shownRows(f), QStringList({"Alpha 10 7 -3", "Beta 4 7 3"}));
            QTest::mouseClick(f.cxButton2, Qt::LeftButton);
            return f.result();
        },
        r,
        [](DialogResponder& then) {
            then.expect(QStringLiteral("dlgMessage"), says(orders::stockNotChangedMessage()));
        });
    // Both stocks are unchanged, so the stock update that had already run was not kept.
    EXPECT_EQ(stock(alpha), 10);
    EXPECT_EQ(stock(beta), 4);
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_F(ReservationEditScreen, TheProductsScreensChangeReservationsOpensTheWindowForTheFocusedProduct)
{
    addProduct(QStringLiteral("SKU-2"), alpha, 3, 1.0);
    login(QStringLiteral("Shop Administrator"));
    // The form's hook is pointed at the real ShowReservationEditDialog so the products screen's
    // button opens the window under test.
    form->ShowReservationEditDialog = [](QWidget* owner) { ShowReservationEditDialog(owner); };
    WorkTabs tabs;
    auto* page = new WorkTabPage(&tabs);
    auto* screen = new TfrmProducts(page);
    tabs.TabUnique(QStringLiteral("Products"), QStringLiteral("Products"), screen, page);
    screen->resize(1270, 700);
    screen->Initialize();
    // The products screen loads asynchronously, so the test waits for the reservations button to
    // be enabled; its empty tooltip is then checked.
    ASSERT_TRUE(waitUntil([&] { return screen->btnReservations->isEnabled(); }));
    EXPECT_TRUE(screen->btnReservations->toolTip().isEmpty());
    // The second product of the list.
    screen->ProductGrid->setFocus();
    const QRect second = screen->ProductGrid->visualRect(screen->ProductGrid->model()->index(1, 0));
    // Clicking row 1 selects the list's second product, which the window is expected to open for.
    QTest::mouseClick(screen->ProductGrid->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_TRUE(waitUntil([&] { return screen->ProductGrid->currentIndex().row() == 1; }));
    QApplication::processEvents(); // the delayed focus load
    DialogResponder r;
    r.expect(QStringLiteral("frmReservationEdit"), [&](QDialog& d) {
        auto& f = static_cast<TfrmReservationEdit&>(d);
        EXPECT_EQ(f.lblSKU->text(), QStringLiteral("SKU-2"));
        EXPECT_EQ(shownRows(f), QStringList({"Alpha 3 3 0"}));
        type(f, 0, kNew, QStringLiteral("5"));
        // The Shop Administrator unlocks the total, since 3 to 5 changes it, and then saves.
        QTest::mouseClick(f.btnStockEdit, Qt::LeftButton);
        return clickSave(f);
    });
    QTest::mouseClick(screen->btnReservations, Qt::LeftButton);
    EXPECT_EQ(r.pending(), 0);
    EXPECT_EQ(stock(alpha, QStringLiteral("SKU-2")), 5);
    // SKU-1 in Alpha is untouched: only the focused product was booked.
    EXPECT_EQ(stock(alpha), 10);
}

} // namespace
