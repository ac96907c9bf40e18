/*
 * Drives the stock list screen through the StockListTest fixture. Each test logs in with an
 * edition, a role and a region scope, then calls openList. Instead of waiting, it calls the timer
 * slots and button handlers directly: Timer1Timer runs the search step and RegionTimerTimer the
 * region step. It then checks the filter SQL, the SKUs shown, the visible columns, the footer and
 * the button states. A DialogResponder answers each message box a region step raises; tests that
 * log in more than once delete the users and reset tabs, form and data between rounds.
 */
#include "StockListFixture.h"
#include "db/DisplayFormat.h"
#include "orders/GridFooter.h"
#include "shell/Session.h"
#include "ui/ColumnFilter.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>

using namespace zuk;
using namespace zuk::test;

namespace {

// Three regions; the column names of two match columns of the per-region views.
class StockListScreen : public StockListTest
{
protected:
    // Seeds CAP-1 with no stock in Alpha, MUG-1 split over Alpha and Beta, and HAT-1 unpublished
    // in Gamma, so the publish, stock and region switches each change the list.
    void SetUp() override
    {
        StockListTest::SetUp();
        alpha = addRegion("Alpha", {.id = 1, .tamberlixRegion = "Accounting", .reservations = "N"});
        beta = addRegion("Beta", {.id = 4, .tamberlixRegion = "Germany", .reservations = "N"});
        gamma = addRegion("Gamma", {.id = 7, .tamberlixRegion = "Belgium", .reservations = "N"});
        ProductOptions unpublished;
        unpublished.published = false;
        addProduct("MUG-1", alpha, 10, 2.5);
        addProduct("MUG-1", beta, 0, 2.5);
        addProduct("PEN-1", beta, 7, 1.0);
        addProduct("CAP-1", alpha, 0, 10.0);
        addProduct("HAT-1", gamma, 5, 3.0, unpublished);
        addProduct("BAG-1", gamma, 2, 4.0);
    }
    // moreCountry is a comma-separated list of region ids, as in "1,4", used with region -1.
    UserOptions several(const QString& list)
    {
        UserOptions o;
        o.moreCountry = list;
        return o;
    }
    int alpha = 0, beta = 0, gamma = 0;
};

TEST_F(StockListScreen, AUserOfOneRegionSeesThePerSkuViewInEveryEdition)
{
    // Users are deleted before each login, and the screen objects are reset at the end of each
    // round, so every edition opens a fresh list.
    for (const char* edition : {"kolvandemo", "varuzeroze", "vudorovo"}) {
        SCOPED_TRACE(edition);
        tdb().exec("DELETE FROM jos_users");
        login(QString::fromLatin1(edition), "Shopper", alpha);
        openList();
        EXPECT_EQ(list->shownView().kind, orders::StockListView::Stock);
        ASSERT_EQ(list->RegionCheck->count(), 1);
        EXPECT_EQ(list->RegionCheck->item(0)->text(), QStringLiteral("Alpha"));
        EXPECT_EQ(list->RegionCheck->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(list->Region->value(), alpha);
        // Alpha holds only CAP-1 and MUG-1.
        EXPECT_EQ(skus(), (QStringList{"CAP-1", "MUG-1"}));
        // Ticking does nothing to the per-SKU view.
        list->btnNoneClick();
        EXPECT_TRUE(list->RegionTimer->isActive());
        list->RegionTimerTimer();
        EXPECT_EQ(skus(), (QStringList{"CAP-1", "MUG-1"}));
        tabs.reset();
        form.reset();
        data.reset();
    }
}

TEST_F(StockListScreen, AUserOfAllRegionsIsNeverNarrowedByRegion)
{
    // Region 0 means all regions: there is no region filter, and all three regions are listed and
    // ticked.
    login("kolvandemo", "QOR Management", 0);
    openList();
    EXPECT_TRUE(list->RegionFilter.sql.isEmpty());
    EXPECT_EQ(list->Region->value(), 0);
    EXPECT_EQ(list->RegionCheck->count(), 3);
    list->Timer1Timer();
    EXPECT_EQ(list->dbStockList.filterSQL(), QStringLiteral("product_publish = 'Y'"));
    // The search step adds only the publish part, so unpublished HAT-1 stays out until the publish
    // switch is flipped.
    EXPECT_EQ(skus(), (QStringList{"BAG-1", "CAP-1", "MUG-1", "PEN-1"}));
    list->btnPublishedClick();
    EXPECT_EQ(list->btnPublished->text(), QStringLiteral("Exclude Unpublished"));
    EXPECT_EQ(skus(), (QStringList{"BAG-1", "CAP-1", "HAT-1", "MUG-1", "PEN-1"}));
    list->btnPublishedClick();
    EXPECT_EQ(list->btnPublished->text(), QStringLiteral("Include Unpublished"));
    EXPECT_EQ(skus().size(), 4);
}

TEST_F(StockListScreen, SearchAndSwitchesNarrowByTheUsersRegions)
{
    // With region -1 and "1,4" the list covers Alpha and Beta only. The footer under the SKU
    // column counts rows, so BAG-1 and HAT-1 (Gamma) leave 3.
    login("kolvandemo", "Manager", -1, several("1,4"));
    openList();
    EXPECT_EQ(list->Region->value(), -1);
    EXPECT_EQ(list->RegionCheck->count(), 2);
    EXPECT_EQ(skus(), (QStringList{"CAP-1", "MUG-1", "PEN-1"}));
    EXPECT_EQ(list->GridFooterBar->text(list->shownView().model->columnOf("product_sku")),
              QStringLiteral("3"));

    // A burst of keystrokes is one search, half a second after the last.
    list->SearchEdit->setText("m");
    list->SearchEdit->setText("mu");
    EXPECT_TRUE(list->Timer1->isActive());
    searched();
    EXPECT_FALSE(list->Timer1->isActive());
    EXPECT_EQ(skus(), QStringList{"MUG-1"});
    // The search step keeps the user's region filter.
    EXPECT_TRUE(list->dbStockList.filterSQL().contains("country_id IN"));

    // Pressing "Hide Out-of-Stock": only rows with available stock, summed per SKU.
    list->SearchEdit->clear();
    // Clearing the text and running the step first means the switch starts from an empty search.
    // Hiding out-of-stock drops CAP-1 (0 in Alpha) and keeps MUG-1 (10) and PEN-1 (7).
    list->Timer1Timer();
    list->btnOutofStockClick();
    EXPECT_EQ(list->btnOutofStock->text(), QStringLiteral("Show Out-of-Stock"));
    EXPECT_EQ(skus(), (QStringList{"MUG-1", "PEN-1"}));
    list->btnOutofStockClick();
    EXPECT_EQ(list->btnOutofStock->text(), QStringLiteral("Hide Out-of-Stock"));
    EXPECT_EQ(skus().size(), 3);
}

TEST_F(StockListScreen, PerRegionViewOpensUnfilteredThenSearchThenRegionStep)
{
    login("varuzeroze", "Manager", -1, several("1,4,7"));
    openList();
    // The per-region view opens with no filter, so all five SKUs of the three regions show, HAT-1
    // included; both timers are armed for the first steps.
    ASSERT_EQ(list->shownView().kind, orders::StockListView::Extended);
    EXPECT_TRUE(list->dbExtendedStockList.filterSQL().isEmpty());
    EXPECT_EQ(skus().size(), 5); // unpublished too, before the first search step
    EXPECT_TRUE(list->Timer1->isActive());
    EXPECT_TRUE(list->RegionTimer->isActive());

    list->Timer1Timer();
    EXPECT_EQ(list->dbExtendedStockList.filterSQL(),
              QStringLiteral("product_publish = 'Y' and country_id IN (:region0, :region1, :region2)"));

    // The region step: all the user's regions, their columns shown, and Gamma's column is missing.
    DialogResponder responder;
    // Gamma's column name "Belgium" is not a column of this view, so the step raises one message.
    // The filter switches from region placeholders to ticked ones.
    responder.expect("", int(QMessageBox::Ok));
    list->RegionTimerTimer();
    EXPECT_EQ(responder.shown().size(), 1);
    EXPECT_TRUE(responder.texts().contains("Db Regio Belgium niet gevonden."));
    EXPECT_EQ(list->dbExtendedStockList.filterSQL(),
              QStringLiteral("product_publish = 'Y' and country_id IN (:ticked0, :ticked1, :ticked2)"));
    EXPECT_TRUE(columnShown("Accounting"));
    EXPECT_TRUE(columnShown("Germany"));
    EXPECT_FALSE(columnShown("active"));

    // Unticking a region hides its column and narrows the list; unticking all lists every region.
    list->RegionCheck->item(1)->setCheckState(Qt::Unchecked); // Beta
    responder.expect("", int(QMessageBox::Ok));
    list->RegionTimerTimer();
    EXPECT_FALSE(columnShown("Germany"));
    EXPECT_TRUE(columnShown("Accounting"));
    EXPECT_EQ(list->dbExtendedStockList.filterSQL(),
              QStringLiteral("product_publish = 'Y' and country_id IN (:ticked0, :ticked1)"));
    list->btnNoneClick();
    responder.expect("", int(QMessageBox::Ok));
    // With nothing ticked the region part disappears; the four published SKUs remain and the
    // region columns are hidden.
    list->RegionTimerTimer();
    EXPECT_EQ(list->dbExtendedStockList.filterSQL(), QStringLiteral("product_publish = 'Y'"));
    EXPECT_FALSE(columnShown("Accounting"));
    EXPECT_EQ(skus().size(), 4);
}

TEST_F(StockListScreen, TicksRestartTheRegionTimerUnlessTheStepRuns)
{
    login("varuzeroze", "Manager", -1, several("1,4"));
    openList();
    // The timer is stopped first so that isActive shows whether the tick restarted it at 1500 ms;
    // with RegionBusy set, a tick leaves it stopped.
    list->RegionTimer->stop();
    list->RegionCheck->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(list->RegionTimer->isActive());
    EXPECT_EQ(list->RegionTimer->interval(), 1500);
    list->RegionTimer->stop();
    list->RegionBusy = true;
    list->RegionCheck->item(0)->setCheckState(Qt::Checked);
    EXPECT_FALSE(list->RegionTimer->isActive());
}

TEST_F(StockListScreen, SecondPerRegionViewShowsTheColumnsOfTheUsersRegionsAfterTheRegionStep)
{
    login("vudorovo", "Manager", -1, several("1,7"));
    openList();
    ASSERT_EQ(list->shownView().kind, orders::StockListView::Brum);
    // The second per-region view opens already narrowed by the user's regions, and its region
    // columns stay hidden until the region step.
    EXPECT_EQ(list->dbBrumStockList.filterSQL(),
              QStringLiteral("product_publish = 'Y' and country_id IN (:region0, :region1)"));
    EXPECT_FALSE(columnShown("France"));
    EXPECT_FALSE(columnShown("Belgium"));
    EXPECT_FALSE(columnShown("actual_stock")); // the scope is not all regions
    EXPECT_TRUE(columnShown("price"));

    DialogResponder responder;
    responder.expect("", int(QMessageBox::Ok)); // Alpha's column "Accounting" is not in this view
    list->RegionTimerTimer();
    EXPECT_EQ(responder.shown().size(), 1);
    EXPECT_TRUE(responder.texts().contains("Db Regio Accounting niet gevonden."));
    // Gamma's "Belgium" exists in this view, so its column appears; Alpha's is the one reported
    // missing.
    EXPECT_TRUE(columnShown("Belgium"));
    // A switch in this view runs the region step.
    responder.expect("", int(QMessageBox::Ok));
    // The step raises the same message again; its SQL puts the stock part first, as
    // regionStepCondition orders it.
    list->btnOutofStockClick();
    EXPECT_EQ(
        list->dbBrumStockList.filterSQL(),
        QStringLiteral("actual_stock > 0 and product_publish = 'Y' and country_id IN (:ticked0, :ticked1)"));
}

TEST_F(StockListScreen, ReservationsShowAvailableAndReservedStock)
{
    // Setting the parameter to 'J' turns reservations on, which shows the available and reserved
    // columns and sets the name column to 280 wide.
    tdb().exec("UPDATE jos_zuk_parameters SET Reservations = 'J'");
    login("kolvandemo", "Shopper", alpha);
    openList();
    EXPECT_TRUE(columnShown("avstock"));
    EXPECT_TRUE(columnShown("resstock"));
    EXPECT_EQ(list->Grid->columnWidth(list->StockView.model->columnOf("name")), 280);
}

TEST_F(StockListScreen, WithoutReservationsTheStockColumnsStayHidden)
{
    login("kolvandemo", "Shopper", alpha);
    openList();
    EXPECT_FALSE(columnShown("avstock"));
    EXPECT_FALSE(columnShown("resstock"));
    EXPECT_TRUE(columnShown("stock"));
}

TEST_F(StockListScreen, AViewerCannotPrintExportOrMail)
{
    // The role decides, not the user type.
    const struct
    {
        const char* role;
        const char* usertype;
        bool outputs;
    } cases[] = {{"Viewer", "Registered", false}, {"Shopper", "Viewer", true}};
    // The first case has role Viewer but a plain user type; the second has user type Viewer but
    // role Shopper. Only the role turns off the five output buttons, while the publish switch and
    // the list stay usable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        tdb().exec("DELETE FROM jos_users");
        UserOptions o;
        o.usertype = QString::fromLatin1(c.usertype);
        login("kolvandemo", QString::fromLatin1(c.role), alpha, o);
        openList();
        for (ui::ThemedButton* b :
             {list->btnPrint, list->btnSaveExcel, list->btnSavePDF, list->btnEmailExcel, list->btnEmailPDF})
            EXPECT_EQ(b->isEnabled(), c.outputs) << b->text().toStdString();
        EXPECT_TRUE(list->btnPublished->isEnabled());
        EXPECT_EQ(skus().size(), 2);
        tabs.reset();
        form.reset();
        data.reset();
    }
}

// On a small window (853 x 533 logical: 1280 x 800 at 150 %) the buttons keep clear of "Back (F5)",
// one another and the grid; on a large one they stay one row.
TEST_F(StockListScreen, TheButtonsMakeRoomForTheBackButtonOnASmallWindow)
{
    login("kolvandemo", QStringLiteral("Shopper"), alpha);
    // 840 wide must wrap the buttons onto more than one row and 1270 must keep them on one. Each
    // round gets new WorkTabs so openList builds the screen at the new size.
    for (const QSize size : {QSize(840, 420), QSize(1270, 700)}) {
        SCOPED_TRACE(size.width());
        openList(size);
        const QList<ui::ThemedButton*> buttons{list->btnPrint, list->btnSaveExcel, list->btnSavePDF,
                                               list->btnEmailExcel, list->btnEmailPDF};
        QSet<int> rows;
        for (ui::ThemedButton* b : buttons) {
            EXPECT_FALSE(b->geometry().intersects(list->btnSluiten->geometry())) << b->text().toStdString();
            EXPECT_GT(b->y(), list->Grid->geometry().bottom()) << b->text().toStdString();
            EXPECT_LE(b->geometry().right(), list->width());
            for (ui::ThemedButton* other : buttons) {
                if (other != b) {
                    EXPECT_FALSE(b->geometry().intersects(other->geometry()));
                }
            }
            // Distinct top edges count the rows of buttons.
            rows.insert(b->y());
        }
        EXPECT_EQ(rows.size() > 1, size.width() < 1000);
        tabs = std::make_unique<WorkTabs>();
    }
}

TEST_F(StockListScreen, ThePictureFollowsTheFocusAndOpensTheCardOfTheFirstRowOfTheSku)
{
    ProductOptions withPicture;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    image.save(&buffer, "JPG");
    withPicture.picture = jpeg;
    // LMP-1 has a picture only in Alpha; the card must open with the id of that first row, even
    // though the list shows one row per SKU.
    const int first = addProduct("LMP-1", alpha, 3, 9.0, withPicture);
    addProduct("LMP-1", beta, 3, 9.0);
    login("kolvandemo", "Manager", -1, several("1,4"));
    QString asked;
    // Replaced before openList so the screen picks up this hook; it records the product id instead
    // of opening a dialog.
    form->ShowProductDetailDialog = [&](QWidget* owner, const QString& productId) {
        EXPECT_EQ(owner, list);
        asked = productId;
    };
    openList();
    const int row = int(skus().indexOf("LMP-1"));
    ASSERT_GE(row, 0);
    list->Grid->setCurrentIndex(list->Grid->model()->index(row, 0));
    EXPECT_EQ(list->focusedSku(), QStringLiteral("LMP-1"));
    EXPECT_FALSE(list->cxDBImage1->pixmap().isNull());
    list->cxDBImage1Click();
    EXPECT_EQ(asked, QString::number(first));

    // A SKU without a picture clears it.
    list->Grid->setCurrentIndex(list->Grid->model()->index(skus().indexOf("MUG-1"), 0));
    // Moving the focus to MUG-1, which has no picture, must empty the image.
    EXPECT_TRUE(list->cxDBImage1->pixmap().isNull());
}

TEST_F(StockListScreen, RowHeightAppliesToTheShownViewOnAClick)
{
    login("kolvandemo", "Shopper", alpha);
    openList();
    tabs->show();
    auto height = [this] { return list->Grid->verticalHeader()->defaultSectionSize(); };
    // 32 is the starting row height. A click into the text applies the value already in the box,
    // so the height stays 32; typed digits change the value but wait for Return.
    EXPECT_EQ(height(), 32);
    // Typed: nothing until Enter.
    QSpinBox* edit = list->RowHeightEdit;
    auto* text = edit->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton);
    ASSERT_EQ(height(), 32) << "a click applies what the box holds";
    text->selectAll();
    QTest::keyClicks(text, "60");
    EXPECT_EQ(edit->value(), 60);
    EXPECT_EQ(height(), 32);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(height(), 60);
    // A click on the up arrow spins and applies.
    QStyleOptionSpinBox option;
    option.initFrom(edit);
    option.subControls = QStyle::SC_SpinBoxUp;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = edit->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, edit);
    QTest::mouseClick(edit, Qt::LeftButton, {}, up.center());
    EXPECT_EQ(edit->value(), 61);
    EXPECT_EQ(height(), 61);
}

TEST_F(StockListScreen, TheFunnelOfAColumnHeaderFiltersByAValue)
{
    login("kolvandemo", "Shopper", 0);
    openList();
    tabs->show();
    const QStringList all = skus();
    ASSERT_GE(all.size(), 3);
    auto* header = qobject_cast<ui::ColumnFilterHeader*>(list->Grid->horizontalHeader());
    ASSERT_NE(header, nullptr);
    const int sku = list->shownView().model->columnOf(QStringLiteral("product_sku"));
    // pickFunnel chooses an entry in the SKU column's header funnel.
    const auto pick = [this](const QString& entry) { pickFunnel(QStringLiteral("product_sku"), entry); };
    const Qt::SortOrder order = header->sortIndicatorOrder();
    pick("PEN-1");
    EXPECT_EQ(skus(), QStringList{"PEN-1"});
    EXPECT_EQ(header->sortIndicatorOrder(), order) << "the funnel does not sort";
    // The footer counts and sums the rows the funnel leaves, as print and PDF take it.
    const StockGridView& view = list->shownView();
    const int total = view.model->columnOf(QStringLiteral("total"));
    EXPECT_EQ(list->GridFooterBar->text(sku), "1");
    // The footer total is the single remaining row's total, formatted with the pattern "€ ,0.00"
    // and the session locale.
    EXPECT_EQ(list->GridFooterBar->text(total),
              db::formatNumber(view.sorted->index(0, total).data(Qt::EditRole).toDouble(),
                               QStringLiteral("€ ,0.00"), zuk::session().formats().locale));
    // The search narrows on the server; the column's choice still holds.
    QTest::keyClicks(list->SearchEdit, "1");
    // Typing "1" reruns the search on the server; the funnel's choice of PEN-1 still holds
    // afterwards.
    searched();
    EXPECT_EQ(skus(), QStringList{"PEN-1"});
    // The all-entry lifts the funnel, so the full list and its count come back.
    pick(ui::ColumnFilterHeader::allEntry());
    EXPECT_EQ(skus(), all);
    EXPECT_EQ(list->GridFooterBar->text(sku), QString::number(all.size()));
    // The help text beside the grid tells of the funnel.
    QStringList help;
    for (QLabel* l : list->HelpLabels)
        help << l->text();
    EXPECT_TRUE(help.join(' ').contains("funnel"));
}

} // namespace
