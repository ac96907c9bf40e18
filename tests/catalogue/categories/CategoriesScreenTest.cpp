// The categories screen, logged in for real: the region it edits, the tree following the product,
// assignment with its guards, the rename and add/delete dialogs and the product filters.

#include "CategoriesScreenFixture.h"
#include "catalogue/TdlgAddRemoveCategory.h"
#include "catalogue/TdlgEditCategory.h"
#include "catalogue/core/CategoryAdmin.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

using namespace zuk;
using namespace zuk::test;

namespace {

// Benelux: Apparel > T-shirts, Caps; Office. Germany: Apparel. Products in Benelux.
class CategoriesScreen : public CategoriesScreenTest
{
protected:
    // Called by login before the main window starts; every product is in Benelux except a second
    // TSH-1 row in Germany.
    void addRows() override
    {
        apparel = addCategory("Apparel", benelux);
        shirts = addCategory("T-shirts", benelux, {.parentId = apparel});
        caps = addCategory("Caps", benelux, {.parentId = apparel});
        office = addCategory("Office", benelux);
        germanApparel = addCategory("Apparel", germany);
        shirt = addProduct("TSH-1", benelux, 5, 1, {.name = "Red shirt", .categoryId = shirts});
        cap = addProduct("CAP-1", benelux, 5, 1, {.name = "Blue cap", .categoryId = caps});
        // The pen has no category and is inactive, yet the product lists below still show it.
        pen = addProduct("PEN-1", benelux, 5, 1, {.name = "Pen 100% steel", .active = false});
        addProduct("TSH-1", germany, 5, 1, {.categoryId = germanApparel});
    }
    int apparel = 0, shirts = 0, caps = 0, office = 0, germanApparel = 0;
    int shirt = 0, cap = 0, pen = 0;
};

TEST_F(CategoriesScreen, EditsTheFirstSingleRegionUnderAPseudoScope)
{
    login();
    // The default login, a Shop Administrator with country 0, starts under All Regions.
    ASSERT_EQ(form->RegionSelected->currentText(), "All Regions");
    open();
    EXPECT_EQ(screen->RegionEdit->currentText(), "Benelux");
    EXPECT_EQ(screen->Region, benelux);
    // treeNames indents children by two spaces: Apparel holds T-shirts and Caps, and Office stands
    // alone.
    EXPECT_EQ(treeNames(), QStringList({"Apparel", "  T-shirts", "  Caps", "Office"}));
    EXPECT_EQ(productSkus(), QStringList({"CAP-1", "PEN-1", "TSH-1"}));

    chooseRegion("Germany");
    EXPECT_EQ(screen->Region, germany);
    EXPECT_EQ(treeNames(), QStringList({"Apparel"}));
    // Germany's own TSH-1 row, a separate product with the same SKU.
    EXPECT_EQ(productSkus(), QStringList({"TSH-1"}));

    // All Regions in the screen's list brings back Benelux, the first single region, rather than a
    // pseudo-scope.
    chooseRegion("All Regions");
    EXPECT_EQ(screen->RegionEdit->currentText(), "Benelux");
    EXPECT_EQ(screen->Region, benelux);
    // The main window's scope is not changed by the screen.
    EXPECT_EQ(zuk::session().region(), 0);
    // No step asked the program to end.
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(CategoriesScreen, AnyListedRegionCanBePickedUnderASingleScope)
{
    login();
    chooseScope("Germany");
    open();
    EXPECT_EQ(screen->Region, germany);
    chooseRegion("Benelux");
    EXPECT_EQ(screen->Region, benelux);
    // Four nodes, the Benelux tree, though the main window's scope is Germany.
    EXPECT_EQ(treeNames().size(), 4);
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(CategoriesScreen, UserOfSeveralRegionsEditsTheFirstOfThem)
{
    UserOptions o;
    o.moreCountry = QString::number(germany);
    // Country -1 with Germany's id in moreCountry gives a user of several regions.
    login("QOR Management", -1, o);
    ASSERT_EQ(form->RegionSelected->currentText(), "Multiple Regions");
    open();
    EXPECT_EQ(screen->RegionEdit->currentText(), "Germany");
    EXPECT_EQ(screen->Region, germany);
    EXPECT_EQ(treeNames(), QStringList({"Apparel"}));
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(CategoriesScreen, RegionRenamedSinceLoginIsReportedAndTheRegionStays)
{
    login();
    open();
    // Renamed after login, so the screen's list still offers the old name.
    tdb().exec("UPDATE jos_country SET country_name = 'Deutschland' WHERE country_id = ?", {germany});
    DialogResponder r;
    r.expect("", 1);
    chooseRegion("Germany");
    EXPECT_EQ(r.texts(), QStringList({catalogue::kRegionNotFound}));
    // The failed choice leaves both the region and the list on Benelux.
    EXPECT_EQ(screen->Region, benelux);
    EXPECT_EQ(screen->RegionEdit->currentText(), "Benelux");
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(CategoriesScreen, TheTreeShowsExactlyTheCurrentProductsCategories)
{
    login();
    // A link to another region's category is skipped.
    tdb().exec("INSERT INTO jos_vm_product_category_xref (product_id, category_id) VALUES (?, ?), (?, ?)",
               {shirt, office, shirt, germanApparel});
    open();
    selectProducts({"TSH-1"});
    QList<int> selected = screen->selectedCategoryIds();
    std::sort(selected.begin(), selected.end());
    // Sorted because only which ids are selected is checked, not their order.
    EXPECT_EQ(selected, QList<int>({shirts, office}));
    selectProducts({"PEN-1"});
    // The pen has no links: the tree is cleared, not left on the shirt's categories.
    EXPECT_TRUE(screen->selectedCategoryIds().isEmpty());
    selectProducts({"CAP-1"});
    EXPECT_EQ(screen->selectedCategoryIds(), QList<int>({caps}));
}

TEST_F(CategoriesScreen, SubcategoryBringsItsParentAndAssignmentLinksManyProducts)
{
    login();
    open();
    // All three Benelux products are selected, with the shirt current.
    selectProducts({"TSH-1", "CAP-1", "PEN-1"});
    clickCategory(caps);
    QList<int> selected = screen->selectedCategoryIds();
    std::sort(selected.begin(), selected.end());
    // Clicking Caps alone selects Apparel as well.
    EXPECT_EQ(selected, QList<int>({apparel, caps}));
    clickCategory(office, true);
    // Assignment replaces each product's links: the shirt loses T-shirts, and the pen, with none
    // before, gains all three.
    screen->btnAssignClick();
    EXPECT_EQ(screen->btnAssign->text(), "Assign Category");
    // The button's text and state are back after the work.
    EXPECT_TRUE(screen->btnAssign->isEnabled());
    for (int p : {shirt, cap, pen})
        EXPECT_EQ(links(p), QList<int>({apparel, caps, office})) << p;

    // The tree follows the new links at the next product selection.
    selectProducts({"TSH-1"});
    // Three: Apparel, Caps and Office.
    EXPECT_EQ(screen->selectedCategoryIds().size(), 3);
}

TEST_F(CategoriesScreen, AssignmentGuards)
{
    // With CategorieEdit 'N', assignment under the single Benelux scope is refused with a message
    // and the shirt keeps its link.
    tdb().exec("UPDATE jos_zuk_parameters SET CategorieEdit = 'N'");
    login();
    chooseScope("Benelux");
    open();
    selectProducts({"TSH-1"});
    clickCategory(office);
    {
        DialogResponder r;
        r.expect("", 1);
        screen->btnAssignClick();
        EXPECT_EQ(r.texts(), QStringList({catalogue::kAssignNeedsAllRegions}));
    }
    EXPECT_EQ(links(shirt), QList<int>({shirts}));

    chooseScope("All Regions");
    // No category selected: a message instead of an assignment.
    screen->CategoryView->selectionModel()->clearSelection();
    {
        DialogResponder r;
        r.expect("", 1);
        screen->btnAssignClick();
        EXPECT_EQ(r.texts(), QStringList({catalogue::kAssignNeedsCategory}));
    }
    clickCategory(office);
    screen->btnAssignClick();
    // Under All Regions it goes through, replacing the shirt's T-shirts link with Office.
    EXPECT_EQ(links(shirt), QList<int>({office}));
}

TEST_F(CategoriesScreen, RefusedAssignmentIsReportedAndChangesNothing)
{
    login();
    open();
    // The trigger refuses only the cap's link; the shirt keeping T-shirts shows the whole
    // assignment was undone, not only the cap's part.
    tdb().exec(QStringLiteral(
                   "CREATE TRIGGER refuse_link BEFORE INSERT ON jos_vm_product_category_xref FOR EACH ROW "
                   "BEGIN IF NEW.product_id = %1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                   "'refused'; END IF; END")
                   .arg(cap));
    selectProducts({"TSH-1", "CAP-1"});
    clickCategory(office);
    DialogResponder r;
    r.expect("", 1);
    screen->btnAssignClick();
    // Dropped before the assertions, which could leave the test early and keep the trigger for
    // later tests.
    tdb().exec("DROP TRIGGER refuse_link");
    ASSERT_EQ(r.shown().size(), 1);
    EXPECT_TRUE(r.texts().join(' ').contains("nothing was changed"));
    EXPECT_EQ(links(shirt), QList<int>({shirts}));
    EXPECT_EQ(links(cap), QList<int>({caps}));
    // After the failure the button is usable again, with its own text.
    EXPECT_TRUE(screen->btnAssign->isEnabled());
    EXPECT_EQ(screen->btnAssign->text(), "Assign Category");
}

TEST_F(CategoriesScreen, EditDescriptionRenamesTheOneSelectedCategory)
{
    login();
    open();
    {
        DialogResponder r;
        // Two messages, each answered with 1: first for none selected, then for two selected.
        r.expect("", 1).expect("", 1);
        screen->CategoryView->selectionModel()->clearSelection();
        screen->cxButton1Click();
        clickCategory(shirts);
        screen->cxButton1Click(); // the parent came along: two selected
        EXPECT_EQ(r.texts(), QStringList({catalogue::kEditNeedsCategory, catalogue::kEditOneCategory}));
    }
    clickCategory(apparel);
    DialogResponder r;
    r.expect("dlgEditCategory", [](QDialog& d) {
        auto& dlg = static_cast<TdlgEditCategory&>(d);
        EXPECT_EQ(dlg.oldname->text(), "Apparel");
        // Apparel exists in both regions, and the all-regions box starts checked.
        EXPECT_TRUE(dlg.chkAllRegions->isChecked());
        dlg.CategoryEdit->setText("Caps");
        DialogResponder::clickButton(d, "Save");
        // Caps is taken in Benelux, so the rename across all regions is refused.
        EXPECT_TRUE(dlg.lblUnique->isVisibleTo(&dlg)); // Caps exists: all regions refuse it
        dlg.CategoryEdit->setText("  ");
        DialogResponder::clickButton(d, "Save");
        EXPECT_TRUE(dlg.lblEmpty->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.lblUnique->isVisibleTo(&dlg));
        // The spaces are trimmed: the tree shows Clothing.
        dlg.CategoryEdit->setText(" Clothing ");
        return DialogResponder::clickButton(d, "Save");
    });
    screen->cxButton1Click();
    EXPECT_EQ(treeNames(), QStringList({"Clothing", "  T-shirts", "  Caps", "Office"}));
    // Germany's Apparel is renamed too, as the all-regions box was kept.
    EXPECT_EQ(tdb()
                  .scalar("SELECT category_name FROM jos_vm_category WHERE category_id = ?", {germanApparel})
                  .toString(),
              "Clothing");
}

TEST_F(CategoriesScreen, DialogsReadTheSharedCategoriesAgainForTheirRegion)
{
    login();
    open();
    clickCategory(office);
    // Another screen points the shared dataset at another region meanwhile.
    data->dbCategories.setParam("region", germany);
    data->dbCategories.refresh();
    DialogResponder r;
    r.expect("dlgEditCategory", [](QDialog& d) {
        EXPECT_EQ(static_cast<TdlgEditCategory&>(d).oldname->text(), "Office");
        return 2;
    });
    screen->cxButton1Click();
    data->dbCategories.setParam("region", germany);
    data->dbCategories.refresh();
    r.expect("dlgAddRemoveCategory", [](QDialog& d) {
        EXPECT_EQ(static_cast<TdlgAddRemoveCategory&>(d).lblCurrent->text(), "Office");
        // Four entries: Benelux's categories, not Germany's one.
        EXPECT_EQ(static_cast<TdlgAddRemoveCategory&>(d).NewCategory->count(), 4);
        return 2;
    });
    screen->btnAddRemoveClick();
}

TEST_F(CategoriesScreen, AddAndDeleteThroughTheDialog)
{
    login();
    open();
    // Caps becomes the current category, which the dialog names in lblCurrent.
    ASSERT_TRUE(screen->focusCategory(caps));
    DialogResponder r;
    r.expect("dlgAddRemoveCategory", [](QDialog& d) {
        auto& dlg = static_cast<TdlgAddRemoveCategory&>(d);
        EXPECT_EQ(dlg.lblCurrent->text(), "Caps");
        dlg.CategoryEdit->setText("Hats");
        return DialogResponder::clickButton(d, "Add Category"); // a sibling of Caps
    });
    screen->btnAddRemoveClick();
    EXPECT_EQ(treeNames(), QStringList({"Apparel", "  T-shirts", "  Caps", "  Hats", "Office"}));

    // Deleting Caps: no replacement, then No, then Yes with Hats.
    ASSERT_TRUE(screen->focusCategory(caps));
    r.expect("dlgAddRemoveCategory",
             [](QDialog& d) {
                 auto& dlg = static_cast<TdlgAddRemoveCategory&>(d);
                 // With no replacement chosen the first delete gets the message; the next two get
                 // the question, answered No and then Yes by the expects below.
                 DialogResponder::clickButton(d, "Delete current Category");
                 dlg.NewCategory->setCurrentIndex(dlg.NewCategory->findText("Hats"));
                 DialogResponder::clickButton(d, "Delete current Category");
                 return DialogResponder::clickButton(d, "Delete current Category");
             })
        .expect("", 1)
        .expect("", mrNo)
        .expect("", mrYes);
    screen->btnAddRemoveClick();
    const QStringList texts = r.texts();
    EXPECT_TRUE(texts.contains(catalogue::kDeleteNeedsReplacement));
    EXPECT_TRUE(texts.contains(catalogue::deleteCategoryQuestion("Caps")));
    EXPECT_EQ(treeNames(), QStringList({"Apparel", "  T-shirts", "  Hats", "Office"}));
    const int hats =
        tdb().scalar("SELECT category_id FROM jos_vm_category WHERE category_name = 'Hats'").toInt();
    // The cap's link moved to Hats, the chosen replacement.
    EXPECT_EQ(links(cap), QList<int>({hats}));

    // A category with subcategories stays.
    ASSERT_TRUE(screen->focusCategory(apparel));
    r.expect("dlgAddRemoveCategory", [](QDialog& d) {
         auto& dlg = static_cast<TdlgAddRemoveCategory&>(d);
         // Apparel still has T-shirts and Hats, so the delete is refused with a message and Cancel
         // closes the dialog.
         dlg.NewCategory->setCurrentIndex(dlg.NewCategory->findText("Office"));
         DialogResponder::clickButton(d, "Delete current Category");
         return DialogResponder::clickButton(d, "Cancel");
     }).expect("", 1);
    screen->btnAddRemoveClick();
    EXPECT_TRUE(r.texts().contains(catalogue::kDeleteSubcategoriesFirst));
    // Four nodes still: Apparel, T-shirts, Hats and Office.
    EXPECT_EQ(treeNames().size(), 4);
}

TEST_F(CategoriesScreen, TextAndCategoryFiltersCombine)
{
    // The filter runs 500 ms after the last change; here at once when the timer was started.
    auto typed = [this] {
        // Checks that the edit started the timer before its handler is run.
        EXPECT_TRUE(screen->SlowSearchTimer->isActive());
        screen->SlowSearchTimerTimer();
    };
    login();
    open();
    screen->FilterEdit->setText("100%");
    typed();
    // Only the pen's name holds "100%".
    EXPECT_EQ(productSkus(), QStringList({"PEN-1"}));
    screen->FilterEdit->setText("-1");
    typed();
    // "-1" is in every SKU, so the text filter matches SKUs as well as names.
    EXPECT_EQ(productSkus(), QStringList({"CAP-1", "PEN-1", "TSH-1"}));

    screen->CategoryFilter->setCurrentIndex(screen->CategoryFilter->findText("T-shirts"));
    // setCurrentIndex does not emit activated, so it is sent as a user's choice would send it.
    emit screen->CategoryFilter->activated(screen->CategoryFilter->currentIndex());
    EXPECT_EQ(productSkus(), QStringList({"TSH-1"}));
    screen->FilterEdit->setText("cap");
    typed();
    // The two filters combine: no T-shirts product has "cap" in it.
    EXPECT_TRUE(productSkus().isEmpty());

    screen->btnClearCategoryClick();
    // Clearing the category starts the search timer again; the text filter "cap" stays and CAP-1
    // shows.
    typed();
    EXPECT_EQ(screen->CategoryFilter->currentText(), "");
    EXPECT_EQ(productSkus(), QStringList({"CAP-1"}));
}

TEST_F(CategoriesScreen, RegionChangeDropsTheCategoryFilter)
{
    login();
    open();
    screen->CategoryFilter->setCurrentIndex(screen->CategoryFilter->findText("T-shirts"));
    emit screen->CategoryFilter->activated(screen->CategoryFilter->currentIndex());
    ASSERT_EQ(productSkus(), QStringList({"TSH-1"}));

    chooseRegion("Germany");
    // The region change empties the category filter; Germany's list shows its own TSH-1.
    EXPECT_EQ(screen->CategoryFilter->currentText(), "");
    EXPECT_EQ(productSkus(), QStringList({"TSH-1"}));
    // Back in Benelux the whole list shows, not the filter of before.
    chooseRegion("Benelux");
    EXPECT_EQ(screen->CategoryFilter->currentText(), "");
    EXPECT_EQ(productSkus(), QStringList({"CAP-1", "PEN-1", "TSH-1"}));
}

} // namespace
