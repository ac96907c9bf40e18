// Every grid of the program over a dataset, on its screen as the main window opens it on the
// demonstration data: a click on the third row (or the last of fewer) makes that row the dataset's
// current row, and a row located from code becomes the grid's selected row.

#include "DemoProgram.h"
#include "DialogResponder.h"
#include "SqlFile.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/TfrmZUKFrame.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/DatasetBinding.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

struct GridCase
{
    const char* screen; // frame class the main window opens
    const char* grid;   // the view's object name
    int region;         // the scope it is opened in (0: all regions)
    const char* page = nullptr; // object name of the page of a tab widget the grid sits on
    const char* dialog = nullptr; // object name of the dialog the grid sits in
};

const GridCase kGrids[] = {
    {"TfrmShoppingCart", "CartView", 1},
    {"TfrmQuickLists", "QuicklistView", 1},
    {"TfrmQuickLists", "QuickListItemView", 1},
    {"TfrmAddresses", "Grid", 1},
    {"TfrmOrders", "Orderview", 0},
    {"TfrmOrders", "OrderLinesView", 0},
    {"TfrmProductRequests", "cxGrid1", 0},
    {"TfrmStockList", "Grid", 1},
    {"TfrmUsers", "UserGrid", 0},
    {"TfrmUsers", "RegionGrid", 0},
    {"TfrmCustomer", "cxGrid1", 0},
    {"TfrmCategories", "ProductView", 1},
    {"TfrmSKUConversion", "ConversieView", 0, "TabSKUConversie"},
    {"TfrmSKUConversion", "GridView", 0, "TabOrderType"},
    {"TfrmSKUConversion", "GridExternal", 0, "TabExternal"},
    {"TfrmSKUConversion", "BomView", 0, "TabSamengesteld"},
    {"TfrmSKUConversion", "BomPartsView", 0, "TabSamengesteld"},
    {"TfrmProducts", "ProductGrid", 1},
    {"TfrmTop10", "Top10View", 0},
    {"TfrmProductOrderDetail", "Grid", 0},
    // Stock redistribution, opened from the products screen (its external grid has one row per
    // external region, and the demonstration has one).
    {"TfrmProducts", "ReservationView", 1, nullptr, "frmReservationEdit"},
};

// The SKU whose stock the redistribution dialog shows.
QString g_redistributedSku;

void clickRowAndLocateFirst(QWidget* host, const GridCase& c)
{
    auto* view = host->findChild<QAbstractItemView*>(QLatin1String(c.grid));
    ASSERT_NE(view, nullptr) << c.grid;
    ui::DatasetBinding* binding = ui::DatasetBinding::of(view);
    ASSERT_NE(binding, nullptr) << c.grid << " is not bound to its dataset";
    db::Dataset* ds = binding->dataset();
    ASSERT_NE(ds, nullptr);
    const int rows = view->model()->rowCount();
    ASSERT_GE(rows, 2) << c.grid << ": too few rows in the demonstration data";
    ASSERT_TRUE(view->isVisible()) << c.grid;

    // The person clicks the third row.
    const int row = std::min(2, rows - 1);
    const QModelIndex cell = view->model()->index(row, 0);
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    QApplication::processEvents();
    EXPECT_EQ(ds->currentRow(), binding->datasetRow(cell)) << c.grid;
    EXPECT_EQ(view->currentIndex().row(), row) << c.grid;

    // Code locates the first row of the view.
    const int target = binding->datasetRow(view->model()->index(0, 0));
    ASSERT_GE(target, 0);
    ds->setRecNo(target + 1);
    QApplication::processEvents();
    EXPECT_EQ(ds->currentRow(), target);
    EXPECT_EQ(view->currentIndex().row(), 0) << c.grid;
    EXPECT_TRUE(view->selectionModel()->isRowSelected(0, QModelIndex())) << c.grid;
}

// Clicks the products grid's row of the SKU, as the person picks the product.
void pickProduct(TfrmZUKFrame* frame, const QString& sku)
{
    auto* grid = frame->findChild<QAbstractItemView*>(QStringLiteral("ProductGrid"));
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int col = 0; col < m->columnCount(); ++col)
            if (m->index(r, col).data().toString() == sku) {
                const QModelIndex cell = m->index(r, col);
                grid->scrollTo(cell);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
                QApplication::processEvents();
                return;
            }
    FAIL() << "no row of " << sku.toStdString();
}

test::DemoProgram& program()
{
    return test::DemoProgram::shared();
}

class EveryGrid : public ::testing::TestWithParam<GridCase>
{
public:
    static void SetUpTestSuite()
    {
        test::DemoProgram::loadDemoData();
        auto& db = test::db();
        // The administrator's own cart and quick lists, three lines each.
        const int admin = db.scalar("SELECT id FROM jos_users WHERE username = 'admin'").toInt();
        const auto skus = db.rows("SELECT DISTINCT product_sku FROM jos_vm_product WHERE country_id = 1 "
                                  "ORDER BY product_sku LIMIT 3");
        db.exec("INSERT INTO jos_zuk_quicklists (user_id, description, permanent) VALUES (?, 'First', 'Y'), "
                "(?, 'Second', 'Y'), (?, 'Third', 'Y')",
                {admin, admin, admin});
        const int list = db.scalar("SELECT id FROM jos_zuk_quicklists WHERE description = 'First'").toInt();
        int line = 0;
        for (const auto& r : skus) {
            db.exec("INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, "
                    "line_price) VALUES (?, ?, 'Line', 1, 1, 1)",
                    {admin, r[0]});
            db.exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, description, quantity) VALUES "
                    "(?, ?, ?, 'Item', 1)",
                    {list, ++line, r[0]});
        }

        // Orders with three lines, and three composite products.
        db.exec("INSERT INTO jos_vm_order_item (order_id, user_info_id, vendor_id, order_item_sku, "
                "order_item_name, product_quantity, order_status) SELECT order_id, user_info_id, vendor_id, "
                "CONCAT(order_item_sku, '-', n.n), order_item_name, product_quantity, order_status FROM "
                "jos_vm_order_item, (SELECT 1 AS n UNION SELECT 2) n");
        db.exec("INSERT INTO jos_zuk_bom (BOMSKU, SKU, Count) VALUES ('BOM-X', 'PART-1', 1), "
                "('BOM-X', 'PART-2', 2), ('BOM-Y', 'PART-1', 1), ('BOM-Z', 'PART-3', 4)");

        g_redistributedSku =
            db.scalar("SELECT e.product_sku FROM jos_vm_product e JOIN jos_vm_product i ON "
                      "i.product_sku = e.product_sku AND i.country_id IN (1, 2, 3) WHERE e.country_id = 7 "
                      "AND e.active = 1 AND e.product_publish = 'Y' GROUP BY e.product_sku "
                      "HAVING COUNT(*) >= 3 ORDER BY e.product_sku LIMIT 1")
                .toString();

        program().start();
    }
    static void TearDownTestSuite() { program().stop(); }
    void TearDown() override { test::DemoProgram::closeAllTabs(); }
};

TEST_P(EveryGrid, ClickMovesTheDatasetAndLocateMovesTheSelection)
{
    const GridCase c = GetParam();
    zuk::session().setScope(c.region);
    TfrmZUKFrame* frame = MainForm->PageControl->openScreen(QLatin1String(c.screen));
    ASSERT_NE(frame, nullptr);
    if (c.page)
        if (auto* page = frame->findChild<QWidget*>(QLatin1String(c.page)))
            for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
                if (auto* pages = qobject_cast<QTabWidget*>(w)) {
                    pages->setCurrentWidget(page);
                    break;
                }
    QApplication::processEvents();
    if (!c.dialog) {
        clickRowAndLocateFirst(frame, c);
        return;
    }
    ASSERT_FALSE(g_redistributedSku.isEmpty());
    pickProduct(frame, g_redistributedSku);
    auto* opener = frame->findChild<QAbstractButton*>(QStringLiteral("btnReservations"));
    ASSERT_NE(opener, nullptr);
    test::DialogResponder r;
    r.expect(QLatin1String(c.dialog), [&](QDialog& d) {
        clickRowAndLocateFirst(&d, c);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    EXPECT_EQ(r.shown().size(), 1) << c.grid;
}

std::string caseName(const ::testing::TestParamInfo<GridCase>& info)
{
    return std::string(info.param.screen) + "_" + info.param.grid;
}

INSTANTIATE_TEST_SUITE_P(Program, EveryGrid, ::testing::ValuesIn(kGrids), caseName);

} // namespace
