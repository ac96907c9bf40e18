// The order history of a SKU as a person uses it: opening, the date window and quick dates, the region
// and SKU choices, reservations mode, the inbound list and a region that is gone.

#include "OrderDetailFixture.h"
#include "orders/GridFooter.h"
#include "orders/OrderDateEdit.h"
#include "shell/Session.h"
#include "sys/Seams.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

using namespace zuk;
using namespace zuk::test;

namespace {

// With the clock at 15 May 2026, "this month" is May 2026. Thirty days back is 15 April, so "last
// month" is April.
const QDateTime Now(QDate(2026, 5, 15), QTime(10, 0));

// Lines are made at noon by default, well inside any whole-day window.
QDateTime at(int y, int m, int d, int hh = 12)
{
    return QDateTime(QDate(y, m, d), QTime(hh, 0));
}

class OrderDetailScreen : public OrderDetailTest
{
protected:
    void SetUp() override
    {
        OrderDetailTest::SetUp();
        sys::Seams::setClock([] { return Now; });
        // The fixed ids 1, 4 and 7 matter because loginLimited's moreCountry "1,4" names Alpha and
        // Beta by id.
        alpha = addRegion("Alpha", {.id = 1});
        beta = addRegion("Beta", {.id = 4});
        gamma = addRegion("Gamma", {.id = 7});
        // AAA-0 sorts first of all SKUs. The all-regions user opens on it, but the limited user,
        // who can't see Gamma, opens on MUG-1.
        addProduct("AAA-0", gamma, 5, 1.0); // first of all SKUs, but in none of the limited user's regions
        mugAlpha = addProduct("MUG-1", alpha, 10, 2.5, {.name = "Blue Mug"});
        mugBeta = addProduct("MUG-1", beta, 10, 2.5, {.name = "Blue Mug"});
        penAlpha = addProduct("PEN-1", alpha, 7, 1.0);
        addProduct("ZIP/1", beta, 7, 1.0);

        // Of the MUG-1 lines, only l1 (Alpha) and l2 (Beta) are non-reserved, in May and in the
        // limited user's regions. l3 is in Gamma, l4 is reserved, and l5 to l7 fall in earlier
        // months.
        l1 = addHistoryLine({.sku = "MUG-1", .region = alpha, .status = "S", .created = at(2026, 5, 3),
                             .quantity = 1200, .saldo = 5000});
        // A null saldo shows as "N/A" in the grid.
        l2 = addHistoryLine({.sku = "MUG-1", .region = beta, .status = "P", .created = at(2026, 5, 14),
                             .quantity = 5, .saldo = QVariant()});
        l3 = addHistoryLine({.sku = "MUG-1", .region = gamma, .status = "S", .created = at(2026, 5, 10)});
        l4 = addHistoryLine({.sku = "MUG-1", .region = alpha, .status = "R", .created = at(2026, 5, 12)});
        l5 = addHistoryLine({.sku = "MUG-1", .region = alpha, .status = "S", .created = at(2026, 4, 20)});
        l6 = addHistoryLine({.sku = "MUG-1", .region = beta, .status = "R", .created = at(2025, 11, 2)});
        l7 = addHistoryLine({.sku = "MUG-1", .region = alpha, .status = "S", .created = at(2025, 6, 1)});
        p1 = addHistoryLine({.sku = "PEN-1", .region = alpha, .status = "S", .created = at(2026, 5, 5)});
    }
    void loginLimited(const QString& role = QStringLiteral("Manager"))
    {
        // Region -1 together with two regions in moreCountry gives the "Multiple Regions" choice.
        login(role, -1, {.moreCountry = "1,4"});
    }
    QStringList regionItems() const
    {
        QStringList items;
        for (int i = 0; i < screen->RegionBox->count(); ++i)
            items << screen->RegionBox->itemText(i);
        return items;
    }
    // Reads the text the grid displays, looking up the column by field name so column order
    // doesn't matter.
    QString cell(int row, const QString& field) const
    {
        return screen->Grid->model()
            ->index(row, screen->OrderDetailModel->columnOf(field))
            .data()
            .toString();
    }
    int alpha = 0, beta = 0, gamma = 0, mugAlpha = 0, mugBeta = 0, penAlpha = 0;
    int l1 = 0, l2 = 0, l3 = 0, l4 = 0, l5 = 0, l6 = 0, l7 = 0, p1 = 0;
};

TEST_F(OrderDetailScreen, OpensOnTheFirstSkuOfTheUsersRegionsForThisMonth)
{
    loginLimited();
    // The shared lists' filter and current row are set and recorded before the screen opens. The
    // checks at the end compare against them.
    data->dbMiniProduct.setFilterSQL(QStringLiteral("active = true"));
    data->dbMiniProduct.open();
    data->dbMiniProduct.last();
    const QString countryFilter = data->dbCountry.filterSQL();
    data->dbCountry.last();
    const int productRow = data->dbMiniProduct.recNo(), countryRow = data->dbCountry.recNo();
    openScreen();

    EXPECT_EQ(screen->cxLabel1->text(), "Product Order Detail Report");
    EXPECT_TRUE(screen->SKUEdit->currentText().isEmpty()) << "entering the box empties it";
    EXPECT_EQ(screen->lblSKU->text(), "Blue Mug");
    EXPECT_EQ(screen->shownSku(), "MUG-1");
    EXPECT_EQ(regionItems(), (QStringList{"Multiple Regions", "Alpha", "Beta"}));
    EXPECT_EQ(screen->RegionBox->currentText(), "Multiple Regions");
    EXPECT_EQ(screen->Region, -1);
    EXPECT_EQ(screen->StartDate->value(), QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    EXPECT_EQ(screen->EndDate->value(), QDateTime(QDate(2026, 5, 31), QTime(23, 59, 59, 999)));
    // This month, not reserved, in the user's regions only.
    EXPECT_EQ(listed(), (QList<int>{l1, l2}));
    EXPECT_EQ(cell(0, "date"), "03-05-2026");
    EXPECT_EQ(cell(0, "product_quantity"), " 1,200");
    EXPECT_EQ(cell(0, "saldo"), "5,000");
    EXPECT_EQ(cell(1, "saldo"), "N/A");
    EXPECT_EQ(cell(1, "city"), "Brussels");
    // 1,200 + 5 = 1,205.
    EXPECT_EQ(footer(), "Total Quantity : 1,205");
    EXPECT_TRUE(screen->btnReservations->isVisible());
    EXPECT_FALSE(screen->btnEmailExcel->isVisible());
    EXPECT_FALSE(screen->btnEmailPDF->isVisible());

    // The shared lists keep their filter and current row.
    EXPECT_EQ(data->dbMiniProduct.filterSQL(), "active = true");
    EXPECT_EQ(data->dbMiniProduct.recNo(), productRow);
    EXPECT_EQ(data->dbCountry.filterSQL(), countryFilter);
    EXPECT_EQ(data->dbCountry.recNo(), countryRow);
}

TEST_F(OrderDetailScreen, AScopeOfOneRegionOpensOnTheRegionTheBoxShows)
{
    loginLimited();
    // The scope chooser's Beta, reached by the arrow keys.
    QComboBox* chooser = form->RegionSelected;
    chooser->setFocus();
    // Steps down until Beta is current or the list ends. The assert below catches the case where
    // Beta is never reached.
    while (chooser->currentText() != QLatin1String("Beta") && chooser->currentIndex() + 1 < chooser->count())
        QTest::keyClick(chooser, Qt::Key_Down);
    ASSERT_EQ(session().region(), beta);
    const QString scopeFilter = data->dbCountry.filterSQL();
    // The scope narrows the shared country list to one row, but the screen's box still lists both
    // of the user's regions.
    ASSERT_EQ(data->dbCountry.recordCount(), 1);
    openScreen();
    // The user's regions, not only the one of the scope; the box opens on the region the person chose.
    EXPECT_EQ(regionItems(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(screen->RegionBox->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(screen->Region, beta);
    EXPECT_EQ(listed(), QList<int>{l2});
    click(screen->btnThisMonth);
    EXPECT_EQ(listed(), QList<int>{l2});
    EXPECT_EQ(data->dbCountry.filterSQL(), scopeFilter);
}

TEST_F(OrderDetailScreen, AUserOfAllRegionsStartsWithAllRegions)
{
    // Region 0 with this role gives "All Regions", so Gamma's lines and AAA-0 are visible.
    login(QStringLiteral("QOR Management"), 0);
    openScreen();
    EXPECT_EQ(regionItems(), (QStringList{"All Regions", "Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(screen->Region, 0);
    EXPECT_EQ(screen->lblSKU->text(), "Product AAA-0");
    chooseSku("MUG-1");
    // Gamma's l3, dated 10 May, falls between l1 and l2 in date order.
    EXPECT_EQ(listed(), (QList<int>{l1, l3, l2}));
    chooseRegion("Gamma");
    EXPECT_EQ(screen->Region, gamma);
    EXPECT_EQ(listed(), QList<int>{l3});
}

TEST_F(OrderDetailScreen, QuickDatesRegionsAndSkuNarrowTheList)
{
    loginLimited();
    openScreen();
    const struct
    {
        QAbstractButton* button;
        QList<int> listed;
    } steps[] = {
        {screen->btnSinceStart, {l7, l5, l1, l2}}, {screen->btnLastMonth, {l5}},
        {screen->btnThisYear, {l5, l1, l2}},       {screen->btnLastYear, {l7}},
        {screen->btnThisMonth, {l1, l2}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button->text().toStdString());
        click(s.button);
        EXPECT_EQ(listed(), s.listed);
    }
    EXPECT_TRUE(screen->StartDate->isEmpty() == false);

    chooseRegion("Beta");
    EXPECT_EQ(screen->Region, beta);
    EXPECT_EQ(listed(), QList<int>{l2});
    chooseRegion("Multiple Regions");
    EXPECT_EQ(screen->Region, -1);
    EXPECT_EQ(listed(), (QList<int>{l1, l2}));

    chooseSku("PEN-1");
    EXPECT_EQ(screen->SKUEdit->currentText(), "PEN-1");
    EXPECT_EQ(screen->lblSKU->text(), "Product PEN-1");
    EXPECT_EQ(listed(), QList<int>{p1});
    // Entering the box and leaving it without a choice keeps the SKU.
    screen->Grid->setFocus();
    // A click into the box empties it, the same as on opening.
    QTest::mouseClick(screen->SKUEdit, Qt::LeftButton);
    EXPECT_TRUE(screen->SKUEdit->currentText().isEmpty());
    // Escape closes the list without a choice, so PEN-1 stays in force.
    closeSkuList();
    EXPECT_EQ(listed(), QList<int>{p1});
    EXPECT_EQ(screen->lblSKU->text(), "Product PEN-1");

    // Emptying the end date: every line from the start date on.
    chooseSku("MUG-1");
    // The start date stays at 1 May and no line lies after today, so the list doesn't change.
    QTest::keyClick(screen->EndDate, Qt::Key_Delete);
    EXPECT_TRUE(screen->EndDate->isEmpty());
    EXPECT_EQ(listed(), (QList<int>{l1, l2}));
    // l5 is made at noon on 20 April, inside a window that starts at 00:00 that day.
    screen->StartDate->pickDate(QDate(2026, 4, 20));
    EXPECT_EQ(listed(), (QList<int>{l5, l1, l2}));
}

TEST_F(OrderDetailScreen, ReservationsModeListsReservedLinesOverAllDates)
{
    loginLimited();
    openScreen();
    // Reservations mode clears both dates and hides the quick dates. It lists the reserved lines
    // of the user's regions by date: l6 from November 2025, then l4.
    click(screen->btnReservations);
    EXPECT_EQ(screen->cxLabel1->text(), "Product Reservations Report");
    EXPECT_EQ(screen->btnReservations->text(), "Switch to Orders");
    EXPECT_TRUE(screen->StartDate->isEmpty());
    EXPECT_TRUE(screen->EndDate->isEmpty());
    for (QWidget* w : {static_cast<QWidget*>(screen->btnThisMonth), static_cast<QWidget*>(screen->btnSinceStart),
                       static_cast<QWidget*>(screen->StartDate), static_cast<QWidget*>(screen->lblEndDate)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(listed(), (QList<int>{l6, l4}));

    // Switching back restores this month's window and its list.
    click(screen->btnReservations);
    EXPECT_EQ(screen->cxLabel1->text(), "Product Order Detail Report");
    EXPECT_EQ(screen->btnReservations->text(), "Switch to Reservations");
    EXPECT_EQ(screen->StartDate->value(), QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    EXPECT_TRUE(screen->btnThisMonth->isVisible());
    EXPECT_EQ(listed(), (QList<int>{l1, l2}));
}

TEST_F(OrderDetailScreen, TheReservationsSwitchNeedsTheSettingJ)
{
    // With the setting at 'N', the switch stays hidden.
    tdb().exec("UPDATE jos_zuk_parameters SET Reservations = 'N'");
    loginLimited();
    openScreen();
    EXPECT_FALSE(screen->btnReservations->isVisible());
    tabs.reset();
    form.reset();
    data.reset();

    userName = QStringLiteral("second");
    // With the column gone altogether, the switch must also stay hidden. The scope guard adds the
    // column back, with default 'N', when the test ends.
    tdb().exec("ALTER TABLE jos_zuk_parameters DROP COLUMN Reservations");
    const auto restore = qScopeGuard([] {
        tdb().exec("ALTER TABLE jos_zuk_parameters ADD COLUMN Reservations VARCHAR(1) NOT NULL DEFAULT 'N' "
                   "AFTER CategorieEdit");
    });
    loginLimited();
    openScreen();
    EXPECT_FALSE(screen->btnReservations->isVisible());
}

TEST_F(OrderDetailScreen, TheInboundListStaysInTheUsersRegions)
{
    addInbound(mugAlpha, 10, 60, QDateTime(QDate(2026, 5, 15), QTime(9, 30)));
    addInbound(mugBeta, 80, 70, QDateTime(QDate(2026, 5, 16), QTime(1, 0)));
    addInbound(penAlpha, 0, 7, QDateTime(QDate(2026, 5, 2), QTime(8, 0)));
    addInbound(addProduct("MUG-1", gamma, 1, 1.0), 0, 5, QDateTime(QDate(2026, 5, 3), QTime(8, 0)));
    loginLimited("Shopper");
    openScreen();

    // Right after the switch, with the box empty: every SKU, but only of the user's regions.
    click(screen->btnInbound);
    EXPECT_EQ(screen->btnInbound->text(), "Switch to Orders");
    EXPECT_TRUE(screen->inboundShown());
    // The inbound list shows no footer total.
    EXPECT_FALSE(screen->GridFooterBar->isVisible());
    QStringList rows = inboundRows();
    // The rows are sorted before comparing, because their order isn't part of this check.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"MUG-1 Alpha 50", "MUG-1 Beta -10", "PEN-1 Alpha 7"}));

    chooseRegion("Beta");
    EXPECT_EQ(inboundRows(), QStringList{"MUG-1 Beta -10"});
    // Two hours before the stored time.
    EXPECT_TRUE(screen->Grid->model()->index(0, 3).data().toString().startsWith("2026-05-15 23:00"))
        << screen->Grid->model()->index(0, 3).data().toString().toStdString();
    chooseRegion("Multiple Regions");
    // Back at Multiple Regions, the list returns to all three rows of Alpha and Beta, with Gamma's
    // still left out.
    EXPECT_EQ(inboundRows().size(), 3);
    chooseSku("MUG-1");
    rows = inboundRows();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"MUG-1 Alpha 50", "MUG-1 Beta -10"}));

    // Back to the order lines as they were left.
    click(screen->btnInbound);
    EXPECT_EQ(screen->btnInbound->text(), "Switch to Inbound");
    // Switching back shows the order lines, and the footer, as they were before the switch.
    EXPECT_EQ(listed(), (QList<int>{l1, l2}));
    EXPECT_TRUE(screen->GridFooterBar->isVisible());
}

TEST_F(OrderDetailScreen, ARegionRenamedMeanwhileIsReportedAndTheChoiceStays)
{
    loginLimited();
    openScreen();
    // Beta is renamed behind the screen's back, so its box still offers "Beta".
    tdb().exec("UPDATE jos_country SET country_name = 'Beta Two' WHERE country_id = ?", {beta});
    {
        DialogResponder responder;
        responder.expect("", int(QDialog::Accepted));
        chooseRegion("Beta");
        EXPECT_TRUE(responder.texts().contains("Selected Country not found, please contact support"))
            << responder.texts().join('|').toStdString();
    }
    // The program keeps running after the message is shown.
    EXPECT_TRUE(exitCodes.isEmpty()) << "the program goes on";
    // The choice falls back to Multiple Regions, and the box is reloaded with the new name.
    EXPECT_EQ(screen->Region, -1);
    EXPECT_EQ(screen->RegionBox->currentText(), "Multiple Regions");
    EXPECT_EQ(regionItems(), (QStringList{"Multiple Regions", "Alpha", "Beta Two"}));
    EXPECT_EQ(listed(), (QList<int>{l1, l2}));
    chooseRegion("Beta Two");
    // Choosing the new name narrows the list to Beta's l2.
    EXPECT_EQ(listed(), QList<int>{l2});
}

} // namespace
