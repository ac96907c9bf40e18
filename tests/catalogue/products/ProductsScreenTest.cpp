// The products screen after a real login: rights per role, the opening list, search and category,
// the inactive toggle, deactivation, the hooks to the functions built elsewhere, a large catalogue.

#include "OtherWorkstation.h"
#include "ProductsScreenFixture.h"
#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/SkuRename.h"
#include "catalogue/core/ProductActivation.h"
#include "catalogue/core/ProductListFilter.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "shell/SharedDialogs.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace zuk;
using namespace zuk::test;

namespace {

// Builds product options; the set-up passes category 0 for products outside the Tools category.
ProductOptions product(bool published = true, bool active = true, int category = 0, const QString& name = {})
{
    ProductOptions o;
    o.published = published;
    o.active = active;
    o.categoryId = category;
    o.name = name;
    return o;
}

class ProductsScreen : public ProductsScreenTest
{
protected:
    // Five products: BOX-1 (Tools, "Red box"), BOX-2 ("Blue box"), HID-1 (unpublished, Tools) and
    // OFF-1 (inactive, Tools) in north, and SOUTH-1 ("Red crate") in south.
    void SetUp() override
    {
        ProductsScreenTest::SetUp();
        tools = addCategory(QStringLiteral("Tools"), north);
        addProduct(QStringLiteral("BOX-1"), north, 5, 1,
                   product(true, true, tools, QStringLiteral("Red box")));
        addProduct(QStringLiteral("BOX-2"), north, 5, 1, product(true, true, 0, QStringLiteral("Blue box")));
        addProduct(QStringLiteral("HID-1"), north, 5, 1, product(false, true, tools));
        addProduct(QStringLiteral("OFF-1"), north, 5, 1, product(true, false, tools));
        addProduct(QStringLiteral("SOUTH-1"), south, 5, 1,
                   product(true, true, 0, QStringLiteral("Red crate")));
    }
    // isHidden reads the widget's own flag. isVisible would also be false for any widget whose
    // window is not shown on screen.
    bool shown(QWidget* w) { return !w->isHidden(); }
    bool inactiveColumn()
    {
        // The active column counts as present only when the grid's model is a DatasetModel that
        // has it.
        auto* m = qobject_cast<db::DatasetModel*>(screen->ProductGrid->model());
        return m && m->columnOf(QStringLiteral("active")) >= 0;
    }

    int tools = 0;
};

TEST_F(ProductsScreen, RightsPerRole)
{
    const struct
    {
        const char* role;
        // toggle covers both toggle buttons and showUnpublished; edit covers btnEdit,
        // btnReservations and the active column; price covers detail row 12 and the Stock status
        // column.
        bool toggle, edit, rename, create, price;
    } cases[] = {
        {"Shop Administrator", true, true, true, true, true},
        {"QOR Employee", true, true, false, true, true},
        {"Warehouse Admin", true, false, false, false, true},
        {"Viewer", false, false, false, false, true},
        {"Shopper NoStock", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        open(QString::fromLatin1(c.role));
        SCOPED_TRACE(c.role);
        EXPECT_EQ(shown(screen->btnNoLongerUsed), c.toggle);
        EXPECT_EQ(shown(screen->btnDeActivate), c.toggle);
        EXPECT_EQ(shown(screen->btnEdit), c.edit);
        EXPECT_EQ(shown(screen->btnReservations), c.edit);
        EXPECT_EQ(inactiveColumn(), c.edit);
        EXPECT_EQ(shown(screen->btnChangeSKU), c.rename);
        EXPECT_EQ(shown(screen->btnNew), c.create);
        // The login's default edition is kolvandemo, where the boutique button stays hidden for
        // every role.
        EXPECT_FALSE(shown(screen->btnBoutique)) << "one edition's";
        EXPECT_EQ(screen->detailRowShown(QStringLiteral("ContentGridDBEditorRow12")), c.price);
        EXPECT_EQ(screen->statusColumn(QStringLiteral("Stock")) >= 0, c.price) << "AV Stock";
        EXPECT_EQ(screen->showUnpublished(), c.toggle);
    }
}

TEST_F(ProductsScreen, FunctionsNotBuiltYetAreDisabledUntilTheirHooksAreSet)
{
    open(QStringLiteral("Shop Administrator"));
    for (ui::ThemedButton* b : {screen->btnNew, screen->btnChangeSKU, screen->btnReservations}) {
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(b->toolTip(), QStringLiteral("Not available yet"));
    }
    close();

    QStringList calls;
    // The hooks are set on the form after a fresh login, since close and open replace the form.
    auto withHooks = [&] {
        // Records the duplicate flag, which shows as 0 for false, and returns false.
        form->ShowNewProductDialog = [&](QWidget*, bool duplicate, TMainForm::NewProductWritten*) {
            calls << QStringLiteral("new %1").arg(duplicate);
            return false;
        };
        // Renames BOX-1 in the database and returns the new SKU, as a finished rename dialog
        // would.
        form->ShowChangeSKUDialog = [&](QWidget*) {
            calls << QStringLiteral("rename");
            tdb().exec(QStringLiteral(
                "UPDATE jos_vm_product SET product_sku = 'BOX-9' WHERE product_sku = 'BOX-1'"));
            return QStringLiteral("BOX-9");
        };
        // Records the SKU at the full list's current row when the dialog is asked for.
        form->ShowReservationEditDialog = [&](QWidget*) {
            calls << QStringLiteral("stock of ") +
                         data->dbMiniProduct.value(QStringLiteral("product_sku")).toString();
        };
    };
    open(QStringLiteral("Shop Administrator"));
    withHooks();
    // The test expects the buttons to become enabled only after Initialize runs again with the
    // hooks in place.
    screen->Initialize();
    settle();
    for (ui::ThemedButton* b : {screen->btnNew, screen->btnChangeSKU, screen->btnReservations})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    screen->SearchEdit->setText(QStringLiteral("box"));
    screen->btnNewClick();
    // Starting a new product empties the search text.
    EXPECT_TRUE(screen->SearchEdit->text().isEmpty());

    screen->btnChangeSKUClick();
    // After the rename the full list's current row is the renamed product, BOX-9.
    EXPECT_EQ(data->dbMiniProduct.value(QStringLiteral("product_sku")).toString(), QStringLiteral("BOX-9"));
    // The rename started a re-read, which has to finish before the next search.
    searched();

    // The redistribution works on the full list's row: it follows the category list's product, also
    // when an earlier search left the full list without it.
    search(QStringLiteral("BOX-2"));
    screen->CategoryEdit->setCurrentText(QStringLiteral("Tools"));
    searched();
    focus(QStringLiteral("HID-1"));
    screen->btnReservationsClick();
    // The three hooks ran in order: new with the duplicate flag false, rename, and the stock
    // dialog on HID-1, not BOX-2.
    EXPECT_EQ(calls, QStringList({QStringLiteral("new 0"), QStringLiteral("rename"),
                                  QStringLiteral("stock of HID-1")}));
}

TEST_F(ProductsScreen, OpeningListPerUser)
{
    const struct
    {
        const char* what;
        Login login;
        QStringList skus;
        QString caption;
    } cases[] = {
        {"staff: active products, published or not",
         {QStringLiteral("Manager")},
         {QStringLiteral("BOX-1"), QStringLiteral("BOX-2"), QStringLiteral("HID-1"),
          QStringLiteral("SOUTH-1")},
         QString::fromLatin1(catalogue::IncludeInactiveCaption)},
        {"inactive products included by the user's option",
         {QStringLiteral("Manager"), QStringLiteral("0100001000")},
         {QStringLiteral("BOX-1"), QStringLiteral("BOX-2"), QStringLiteral("HID-1"), QStringLiteral("OFF-1"),
          QStringLiteral("SOUTH-1")},
         QStringLiteral("Exclude Inactive Products")},
        {"a shopper of one region",
         {QStringLiteral("Shopper")},
         {QStringLiteral("BOX-1"), QStringLiteral("BOX-2")},
         QString::fromLatin1(catalogue::IncludeInactiveCaption)},
        {"a customer chosen in the customer edition: its active products, no publish part",
         {QStringLiteral("Shopper"), QStringLiteral("0100000000"), 0, QStringLiteral("0"),
          QStringLiteral("qorshop"), -2},
         {QStringLiteral("BOX-1"), QStringLiteral("BOX-2"), QStringLiteral("HID-1")},
         QString::fromLatin1(catalogue::IncludeInactiveCaption)},
    };
    for (const auto& c : cases) {
        Login l = c.login;
        // A customer edition needs a chosen customer, so each such case logs in with north as its
        // scope. That yields north's active products, HID-1 included, OFF-1 and SOUTH-1 not.
        if (l.edition == QLatin1String("qorshop"))
            l.scope = north;
        open(l);
        EXPECT_EQ(listed(), c.skus) << c.what;
        EXPECT_EQ(screen->btnNoLongerUsed->text(), c.caption) << c.what;
    }
}

TEST_F(ProductsScreen, SearchClearAndCategory)
{
    // A shopper of north opens on BOX-1 and BOX-2: HID-1 is unpublished, OFF-1 inactive, and
    // SOUTH-1 is in south.
    open(QStringLiteral("Shopper"));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("BOX-1"), QStringLiteral("BOX-2")}));
    EXPECT_FALSE(screen->SearchEditClear->isVisible());

    // After a search the region part is gone for a user of one region: publish and active remain.
    search(QStringLiteral("red  box"));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("BOX-1")}));
    EXPECT_TRUE(screen->SearchEditClear->isVisible());
    search(QStringLiteral("red"));
    // SOUTH-1 ("Red crate") now matches, since the search has no region part.
    EXPECT_EQ(listed(), QStringList({QStringLiteral("BOX-1"), QStringLiteral("SOUTH-1")}));
    search(QStringLiteral("%"));
    // A percent sign matches only itself, and no product has one.
    EXPECT_EQ(listed(), QStringList());

    screen->SearchEditClear->trigger();
    EXPECT_TRUE(screen->SearchEdit->text().isEmpty());
    EXPECT_FALSE(screen->SearchEditClear->isVisible());
    searched();
    // With the search cleared, the list keeps the search's parts: published active products of
    // every region.
    EXPECT_EQ(listed(),
              QStringList({QStringLiteral("BOX-1"), QStringLiteral("BOX-2"), QStringLiteral("SOUTH-1")}));

    // A category: narrowed at once as a search would, then searched; "All Categories" again empties
    // the search and shows the full list.
    screen->CategoryEdit->setCurrentText(QStringLiteral("Tools"));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("BOX-1")})) << "no unpublished or inactive product";
    search(QStringLiteral("nothing"));
    EXPECT_EQ(listed(), QStringList());
    // The grid shows the category list, while dbMiniProduct, the full list, keeps the three rows
    // of the last full search.
    EXPECT_EQ(data->dbMiniProduct.recordCount(), 3) << "the full list keeps its rows";
    screen->CategoryEdit->setCurrentText(QStringLiteral("All Categories"));
    EXPECT_TRUE(screen->SearchEdit->text().isEmpty());
    searched();
    EXPECT_EQ(listed(),
              QStringList({QStringLiteral("BOX-1"), QStringLiteral("BOX-2"), QStringLiteral("SOUTH-1")}));
}

TEST_F(ProductsScreen, InactiveToggle)
{
    // With the option string that takes inactive products in, OFF-1 is listed from the start.
    open(Login{QStringLiteral("Manager"), QStringLiteral("0100001000")});
    EXPECT_TRUE(listed().contains(QStringLiteral("OFF-1")));
    // Each click flips the caption and starts a new search, which searched() waits for.
    screen->btnNoLongerUsedClick();
    EXPECT_EQ(screen->btnNoLongerUsed->text(), QStringLiteral("Include InActive Products"));
    EXPECT_EQ(screen->btnDeActivate->text(), QStringLiteral("DeActivate Product"));
    searched();
    EXPECT_FALSE(listed().contains(QStringLiteral("OFF-1")));

    screen->btnNoLongerUsedClick();
    EXPECT_EQ(screen->btnNoLongerUsed->text(), QStringLiteral("Exclude InActive Products"));
    EXPECT_FALSE(data->dbFullProduct.param(QStringLiteral("active")).toBool()) << "the inactive region rows";
    searched();
    // Focusing the inactive product turns the button to "Activate Product" and loads its detail.
    focus(QStringLiteral("OFF-1"));
    EXPECT_EQ(screen->btnDeActivate->text(), QStringLiteral("Activate Product"));
    EXPECT_EQ(screen->detailValue(QStringLiteral("ContentSKU")), QStringLiteral("OFF-1"));
    focus(QStringLiteral("BOX-2"));
    EXPECT_EQ(screen->btnDeActivate->text(), QStringLiteral("DeActivate Product"));
}

TEST_F(ProductsScreen, DeactivateMovesOnAndNeedsOneSelectedRow)
{
    // Warehouse Admin may deactivate but not edit.
    open(QStringLiteral("Warehouse Admin"));
    focus(QStringLiteral("BOX-2"));
    screen->btnDeActivateClick();
    EXPECT_EQ(
        tdb().scalar(QStringLiteral("SELECT active FROM jos_vm_product WHERE product_sku = 'BOX-2'")).toInt(),
        0);
    // BOX-2 leaves the list at once.
    EXPECT_EQ(listed(),
              QStringList({QStringLiteral("BOX-1"), QStringLiteral("HID-1"), QStringLiteral("SOUTH-1")}));
    // The focus load is delayed, so pending events run before the focused row and detail are read.
    settle();
    // The row after BOX-2, HID-1, becomes current.
    EXPECT_EQ(focused(), QStringLiteral("HID-1"));
    EXPECT_EQ(screen->detailValue(QStringLiteral("ContentSKU")), QStringLiteral("HID-1"));

    // Nothing selected (nothing found): refused, nothing written.
    search(QStringLiteral("no such product"));
    {
        DialogResponder answers;
        answers.expect(QStringLiteral("dlgMessage"), mrOk);
        screen->btnDeActivateClick();
        EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("Please select at least one product")}));
    }
    // No further write: of the five products only BOX-1, HID-1 and SOUTH-1 are still active, a sum
    // of 3.
    EXPECT_EQ(tdb().scalar(QStringLiteral("SELECT SUM(active) FROM jos_vm_product")).toInt(), 3);
}

// Another workstation renames the focused product before "DeActivate Product" is pressed: no row
// carries the SKU the list shows, so nothing changes, the person is told, and the list reads again.
TEST_F(ProductsScreen, DeactivatingAProductRenamedMeanwhileChangesNothingAndSaysSo)
{
    open(QStringLiteral("Warehouse Admin"));
    focus(QStringLiteral("BOX-2"));
    OtherWorkstation other;
    // The rename runs on another connection while the screen still shows BOX-2 as focused.
    other.run([](db::Connection& c) {
        ASSERT_TRUE(catalogue::renameSku(c, {QStringLiteral("Shop Administrator"), {0, "0", {}}},
                                         {QStringLiteral("BOX-2"), QStringLiteral("BOX-9"), true, 0})
                        .renamed());
    });
    // Every row's id, SKU and active flag is kept, to prove the click wrote nothing.
    const auto before = tdb().rows(QStringLiteral("SELECT product_id, product_sku, active FROM jos_vm_product"));
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgMessage"), mrOk);
    // A real mouse click goes through the button's signal rather than calling the handler.
    QTest::mouseClick(screen->btnDeActivate, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList({QString::fromLatin1(catalogue::ChangedMeanwhileMessage)}));
    EXPECT_EQ(tdb().rows(QStringLiteral("SELECT product_id, product_sku, active FROM jos_vm_product")), before);
    settle();
    // After the message the list reads again and shows the new SKU.
    EXPECT_TRUE(listed().contains(QStringLiteral("BOX-9")));
    EXPECT_FALSE(listed().contains(QStringLiteral("BOX-2")));
}

// The list holds every SKU in memory, but the statements stay few: one for the list, a handful for
// the focused product, whatever the number of products.
TEST_F(ProductsScreen, LargeCatalogueStaysAFewStatements)
{
    QStringList values;
    for (int i = 0; i < 20000; ++i)
        values << QStringLiteral("('BULK-%1', %2, 'Bulk product %1', 'Y', 1)")
                      .arg(i, 5, 10, QLatin1Char('0'))
                      .arg(north);
    tdb().exec(
        QStringLiteral("INSERT INTO jos_vm_product (product_sku, country_id, product_name, product_publish, "
                       "active) VALUES ") +
        values.join(','));
    tdb().exec(QStringLiteral(
        "INSERT INTO jos_vm_product_price (product_id, product_price) SELECT product_id, 2 FROM "
        "jos_vm_product WHERE product_sku LIKE 'BULK-%'"));
    open(QStringLiteral("Manager"));
    // 20000 bulk rows plus BOX-1, BOX-2, HID-1 and SOUTH-1. OFF-1 is inactive and this Manager
    // leaves inactive products out.
    EXPECT_EQ(data->dbMiniProduct.recordCount(), 20004);

    const qint64 before = statementsRun();
    // Both words must match: "bulk" is in every bulk SKU, and "1999" picks 01999, 11999 and the
    // ten from 19990 to 19999, 12 in all.
    search(QStringLiteral("bulk 1999"));
    EXPECT_EQ(listed().size(), 12); // 01999, 11999, 19990 to 19999
    focus(QStringLiteral("BULK-19995"));
    EXPECT_EQ(screen->detailValue(QStringLiteral("ContentName")), QStringLiteral("Bulk product 19995"));
    // The search, the focus and the detail load together stay under 20 statements, although the
    // full list holds 20004 rows.
    EXPECT_LT(statementsRun() - before, 20);
}

TEST_F(ProductsScreen, BoutiqueHandsTheDetailRowsSkuToTheServer)
{
    Login l{QStringLiteral("Manager")};
    l.edition = QStringLiteral("varuzeroze");
    // The varuzeroze edition shows the boutique button to a Manager.
    open(l);
    ASSERT_FALSE(screen->btnBoutique->isHidden());
    focus(QStringLiteral("BOX-2"));
    DialogResponder answers;
    // The first click is answered No, so nothing is sent. The second is answered Yes, then the
    // message is confirmed.
    answers.expect(QStringLiteral("dlgYesNo"), mrNo);
    screen->btnBoutiqueClick();
    answers.expect(QStringLiteral("dlgYesNo"), mrYes).expect(QStringLiteral("dlgMessage"), mrOk);
    screen->btnBoutiqueClick();
    // Every question names BOX-2, the focused row's SKU.
    EXPECT_EQ(answers.texts(),
              QStringList({QStringLiteral("Are you sure you want send SKU BOX-2 to Boutique ?"),
                           QStringLiteral("Are you sure you want send SKU BOX-2 to Boutique ?"),
                           QStringLiteral("Product information will be send to the Boutique.")}));
}

} // namespace
