// The status per region on the products screen: what it shows for the focused SKU, and the clicks
// on "Published" that hide, publish or create the SKU in a region.

#include "OtherWorkstation.h"
#include "ProductsScreenFixture.h"
#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/SkuRename.h"
#include "catalogue/core/RegionProductRows.h"
#include "catalogue/core/RegionStatusTable.h"
#include "db/Field.h"
#include "shell/SharedDialogs.h"
#include "ui/Grid.h"

#include <QTest>

using namespace zuk;
using namespace zuk::test;

namespace {

class ProductsStatus : public ProductsScreenTest
{
protected:
    void SetUp() override
    {
        ProductsScreenTest::SetUp();
        // Only the three regions below exist. Their ids 1, 2 and 7 leave gaps, so statusRow must
        // map a region id to its grid row rather than use the id as a row.
        tdb().exec(QStringLiteral("DELETE FROM jos_country"));
        tdb().exec(QStringLiteral("DELETE FROM jos_zuk_parameters"));
        for (auto [id, name] : {std::pair{1, "Alpha"}, {2, "Bravo"}, {7, "Charlie"}}) {
            RegionOptions o;
            o.id = id;
            addRegion(QString::fromLatin1(name), o);
        }
        north = 1;
        category = addCategory(QStringLiteral("First"), 1);
        ProductOptions reserved;
        reserved.reservation = 4;
        // SKU-1 has rows only in Bravo (2: stock 3, price 1.5) and Charlie (7: stock 10, price
        // 7.25, reservation 4). Alpha (1) has none, which is the case the create tests click. The
        // category "First" belongs to region 1.
        addProduct(QStringLiteral("SKU-1"), 2, 3, 1.5);
        sevenRow = addProduct(QStringLiteral("SKU-1"), 7, 10, 7.25, reserved);
    }
    QVariant cell(int region, const char* field)
    {
        // EXPECT_GE reports a region that is missing from the status grid. The value is then read
        // from that region's row.
        const int row = screen->statusRow(region);
        EXPECT_GE(row, 0);
        return screen->cxGrid1->model()
            ->index(row, screen->statusColumn(QString::fromLatin1(field)))
            .data(QLatin1String(field) == QLatin1String("Check") ? Qt::CheckStateRole : Qt::DisplayRole);
    }
    bool published(int region) { return cell(region, "Check").toInt() == Qt::Checked; }
    void click(int region, const char* field)
    {
        // The click handler is called directly with column first, then row, without going through
        // the mouse. clickCell below drives a real mouse click instead.
        screen->GridViewCellClick(screen->statusColumn(QString::fromLatin1(field)),
                                  screen->statusRow(region));
    }
    QString publishOf(int region)
    {
        // publishOf reads the flag from the database rather than from the grid, so it shows what a
        // click actually wrote.
        return tdb()
            .scalar(
                QStringLiteral("SELECT product_publish FROM jos_vm_product WHERE product_sku = 'SKU-1' AND "
                               "country_id = ?"),
                {region})
            .toString();
    }

    int category = 0;
    int sevenRow = 0;
};

TEST_F(ProductsStatus, RegionsWithAndWithoutARow)
{
    open(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    ASSERT_EQ(screen->cxGrid1->model()->rowCount(), 3);
    EXPECT_EQ(screen->statusRow(1), 0) << "sorted by name";
    EXPECT_EQ(screen->statusRow(7), 2);
    EXPECT_FALSE(published(1));
    // Alpha has no product row, so its stock shows "0" and its created date is blank.
    EXPECT_EQ(cell(1, "Stock").toString(), QStringLiteral("0"));
    EXPECT_EQ(cell(1, "Created").toString(), QString());
    EXPECT_TRUE(published(2));
    EXPECT_EQ(cell(2, "Stock").toString(), QStringLiteral("3"));
    EXPECT_EQ(cell(7, "Stock").toString(), QStringLiteral("10"));
    EXPECT_FALSE(cell(7, "Created").toString().isEmpty());
    EXPECT_EQ(screen->statusColumn(QStringLiteral("TotalStock")), -1) << "one edition's";
    // The details pane shows region 7's row: its price 7.25 appears as "€ 7.250".
    EXPECT_EQ(screen->detailValue(QStringLiteral("ContentGridDBEditorRow12")), QStringLiteral("€ 7.250"))
        << "the details show region 7's row";
}

TEST_F(ProductsStatus, TotalStockInTheEditionThatShowsIt)
{
    Login l{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0};
    l.edition = QStringLiteral("varuzeroze");
    open(l);
    EXPECT_EQ(cell(7, "Reserved").toString(), QStringLiteral("4"));
    // In this edition the total is stock plus reservation for region 7: 10 + 4 = 14. In the
    // default edition the column does not exist (statusColumn gives -1).
    EXPECT_EQ(cell(7, "TotalStock").toString(), QStringLiteral("14"));
}

TEST_F(ProductsStatus, HideAndPublishOneRegion)
{
    open(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgYesNo"), mrNo);
    // The first answer is No, so the flag stays "Y". The question is still recorded, which is why
    // the hide text appears twice in the list checked at the end.
    click(2, "Check");
    EXPECT_EQ(publishOf(2), QStringLiteral("Y"));

    answers.expect(QStringLiteral("dlgYesNo"), mrYes);
    click(2, "Check");
    EXPECT_EQ(publishOf(2), QStringLiteral("N"));
    EXPECT_FALSE(published(2));
    EXPECT_EQ(publishOf(7), QStringLiteral("Y")) << "the other regions keep theirs";

    answers.expect(QStringLiteral("dlgYesNo"), mrYes);
    click(2, "Check");
    EXPECT_EQ(publishOf(2), QStringLiteral("Y"));
    EXPECT_TRUE(published(2));
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("Do you want to hide this item in Bravo ?"),
                                            QStringLiteral("Do you want to hide this item in Bravo ?"),
                                            QStringLiteral("Do you want to Publish this item in Bravo ?")}));
}

TEST_F(ProductsStatus, CreateInARegionWithoutARow)
{
    open(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgYesNo"), mrYes);
    // Alpha has no row, so the question offers to create and publish. The new row takes its price
    // from the row the details pane shows (region 7's 7.25). It is linked to the region's category
    // made in SetUp.
    click(1, "Check");
    EXPECT_EQ(answers.texts(),
              QStringList({QStringLiteral("Do you want to Create and Publish this item in Alpha ?")}));
    const auto rows =
        tdb().rows(QStringLiteral("SELECT product_id, product_publish, product_in_stock FROM "
                                  "jos_vm_product WHERE product_sku = 'SKU-1' AND country_id = 1"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Y"));
    EXPECT_EQ(
        tdb()
            .scalar(QStringLiteral("SELECT product_price FROM jos_vm_product_price WHERE product_id = ?"),
                    {rows[0][0]})
            .toDouble(),
        7.25)
        << "the price of the detail row";
    EXPECT_EQ(tdb()
                  .scalar(QStringLiteral(
                              "SELECT category_id FROM jos_vm_product_category_xref WHERE product_id = ?"),
                          {rows[0][0]})
                  .toInt(),
              category);
    EXPECT_TRUE(published(1));
    EXPECT_EQ(cell(1, "Stock").toString(), QStringLiteral("0"));
    EXPECT_FALSE(cell(1, "Created").toString().isEmpty());
}

// Clicks the region's cell as a person does.
void clickCell(TfrmProducts& screen, int region, const char* field)
{
    const QModelIndex cell = screen.cxGrid1->model()->index(screen.statusRow(region),
                                                            screen.statusColumn(QString::fromLatin1(field)));
    // ASSERT_TRUE in this void helper only returns from the helper. The calling test keeps
    // running, and its later checks on the dialog texts then fail.
    ASSERT_TRUE(cell.isValid());
    // The cell is scrolled into view first, so the centre of its visual rectangle lies inside the
    // viewport where the mouse click lands.
    screen.cxGrid1->scrollTo(cell);
    QTest::mouseClick(screen.cxGrid1->viewport(), Qt::LeftButton, {},
                      screen.cxGrid1->visualRect(cell).center());
}

TEST_F(ProductsStatus, CreateTellsWhatItDidOrWhyNot)
{
    RegionOptions delta;
    delta.id = 9;
    addRegion(QStringLiteral("Delta"), delta); // no category
    ProductOptions inactive;
    inactive.active = false;
    // Delta (9) has no category, so the product is created there but left unlinked. Alpha now
    // holds an inactive SKU-1 row that the grid does not show. Creating there finds that row,
    // writes nothing and says so; the count of 1 is that old row.
    addProduct(QStringLiteral("SKU-1"), 1, 0, 1.5, inactive); // not among the active rows shown
    open(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    tabs->show();
    // The clause passed as joined goes into the FROM part. With "" the helper counts the region's
    // rows. With the join it counts only rows linked to a category.
    auto count = [](int region, const char* joined) {
        return tdb()
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM jos_vm_product p %1 WHERE p.product_sku = 'SKU-1' AND "
                               "p.country_id = ?")
                    .arg(QString::fromLatin1(joined)),
                {region})
            .toInt();
    };
    const struct
    {
        int region;
        QString message;
        int rows, links;
    } cases[] = {
        {9, QString::fromLatin1(catalogue::NoCategoryMessage).arg("Delta"), 1, 0}, // made, not linked
        {1, QString::fromLatin1(catalogue::OtherStateRowMessage).arg("Alpha", "an inactive"), 1,
         0}, // only the old row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region);
        DialogResponder answers;
        // Each case expects the Yes/No question and then one message, so exactly two dialog texts
        // are recorded. The last of them is the outcome's message.
        answers.expect(QStringLiteral("dlgYesNo"), mrYes).expect(QStringLiteral("dlgMessage"), mrOk);
        clickCell(*screen, c.region, "Check");
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_EQ(answers.texts().last(), c.message);
        EXPECT_EQ(count(c.region, ""), c.rows);
        EXPECT_EQ(count(c.region, "JOIN jos_vm_product_category_xref USING (product_id)"), c.links);
    }
}

TEST_F(ProductsStatus, CreatedMeanwhileOnAnotherWorkstation)
{
    open(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    // The row is inserted after the screen loaded, so the grid still shows Alpha without a row.
    // The create is refused with its own message, and the count stays at that single row.
    addProduct(QStringLiteral("SKU-1"), 1, 0, 1.5); // after the screen loaded the status
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgYesNo"), mrYes).expect(QStringLiteral("dlgMessage"), mrOk);
    click(1, "Check");
    EXPECT_EQ(answers.texts().last(), QString::fromLatin1(catalogue::CreatedMeanwhileMessage));
    EXPECT_EQ(
        tdb()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'SKU-1' AND "
                                   "country_id = 1"))
            .toInt(),
        1);
}

// Another workstation renames the focused SKU, or removes a region row, after the screen read it:
// the click on "Published" writes nothing under the old SKU, tells, and the screen reads again.
TEST_F(ProductsStatus, AnotherWorkstationsChangeBeforeTheClickIsTold)
{
    // The other workstation renames SKU-1 to SKU-9 and asserts that the rename took place.
    const auto renamedAway = [](db::Connection& c) {
        ASSERT_TRUE(catalogue::renameSku(c, {QStringLiteral("Shop Administrator"), {0, "0", {}}},
                                         {QStringLiteral("SKU-1"), QStringLiteral("SKU-9"), true, 0})
                        .renamed());
    };
    struct Case
    {
        const char* name;
        int region; // clicked
        std::function<void(db::Connection&)> change;
    };
    const QList<Case> cases = {
        {"create in one more region after a rename", 1, renamedAway},
        {"hide after a rename", 2, renamedAway},
        {"hide a row that went", 7,
         [this](db::Connection& c) { catalogue::removeRegionProductRows(c, {sevenRow}, QString()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each change stays in the database, so every case rebuilds the fixture and reopens the
        // screen before it runs.
        TearDown();
        SetUp();
        open(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
        tabs->show();
        const auto before = tdb().rows(QStringLiteral(
            "SELECT product_id, product_sku, country_id, product_publish FROM jos_vm_product ORDER BY 1"));
        OtherWorkstation other;
        other.run(c.change);
        // The snapshots taken before and after the other workstation's change bracket it. Later
        // the table must still equal changed, meaning the click wrote nothing. changed must also
        // differ from before, which proves the change really happened.
        const auto changed = tdb().rows(QStringLiteral(
            "SELECT product_id, product_sku, country_id, product_publish FROM jos_vm_product ORDER BY 1"));
        DialogResponder answers;
        answers.expect(QStringLiteral("dlgYesNo"), mrYes).expect(QStringLiteral("dlgMessage"), mrOk);
        clickCell(*screen, c.region, "Check");
        // value(1) yields an empty string when fewer than two dialogs came up, so a missing
        // message shows as a mismatch rather than an out-of-range access.
        EXPECT_EQ(answers.texts().value(1), QString::fromLatin1(catalogue::ChangedMeanwhileMessage));
        EXPECT_EQ(tdb().rows(QStringLiteral("SELECT product_id, product_sku, country_id, product_publish FROM "
                                            "jos_vm_product ORDER BY 1")),
                  changed);
        EXPECT_NE(changed, before);
        // The price table must still hold one row per product row, so the refused click left no
        // stray price behind.
        EXPECT_EQ(tdb().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_price")).toInt(),
                  int(changed.size()));
    }
}

// No dialog may come up: an unexpected one fails the test.
TEST_F(ProductsStatus, OtherColumnsAndRolesWithoutEditDoNothing)
{
    open(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    {
        // A responder with no expected dialogs is in scope, so any question raised by these clicks
        // fails the test.
        DialogResponder none;
        click(2, "CountryName");
        click(2, "Created");
        click(2, "Stock");
    }
    open(Login{QStringLiteral("Warehouse Admin"), QStringLiteral("0100000000"), 0});
    {
        DialogResponder none;
        click(2, "Check");
    }
    EXPECT_EQ(publishOf(2), QStringLiteral("Y"));
    // Both rows from SetUp remain unchanged and nothing was added.
    EXPECT_EQ(tdb().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")).toInt(), 2);
}

TEST_F(ProductsStatus, OnlyTheUsersRegions)
{
    // The shopper logs in with region 7, so the grid lists that one region only.
    open(Login{QStringLiteral("Shopper"), QStringLiteral("0100000000"), 7});
    ASSERT_EQ(screen->cxGrid1->model()->rowCount(), 1);
    EXPECT_EQ(screen->statusRow(7), 0);
}

} // namespace
