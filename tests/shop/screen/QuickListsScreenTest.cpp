// The quick lists screen: delete a list or an item, rename.

#include "ShopScreenFixture.h"
#include "shell/WorkTabPage.h"
#include "shop/TdlgEditQuickListDescription.h"
#include "shop/TfrmQuickLists.h"
#include "shop/core/QuickListRules.h"

#include <QLineEdit>

using namespace zuk;
using namespace zuk::test;

namespace {

class QuickListsScreen : public ShopScreenTest
{
protected:
    void prepare(const QString& opties)
    {
        login(QStringLiteral("Shopper"), opties);
        tdb().exec(
            "INSERT INTO jos_zuk_quicklists (user_id, description, permanent) VALUES (?, 'Alpha', 'Y'), "
            "(?, 'Beta', 'N')",
            {user, user});
        alpha = tdb().scalar("SELECT id FROM jos_zuk_quicklists WHERE description = 'Alpha'").toInt();
        for (int line : {1, 2, 3})
            tdb().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, description, quantity) VALUES "
                       "(?, ?, ?, "
                       "'Item', ?)",
                       {alpha, line, QStringLiteral("SKU-%1").arg(line), line * 2});
        data->dbQuickLists.refresh();
        // Positions the list dataset on Alpha, so the item dataset shows Alpha's three items.
        data->dbQuickLists.locate(QStringLiteral("id"), alpha);
        auto* page = new WorkTabPage(tabs.get());
        screen = new TfrmQuickLists(page);
        tabs->TabUnique(QStringLiteral("Quicklists"), QStringLiteral("QuickLists"), screen, page);
        screen->resize(1270, 700);
        screen->Initialize();
    }
    // Alpha's line numbers as stored, in order, so gaps left by deletions show.
    QList<int> lines()
    {
        QList<int> out;
        for (const auto& r :
             tdb().rows("SELECT line FROM jos_zuk_quicklists_items WHERE id = ? ORDER BY line", {alpha}))
            out << r[0].toInt();
        return out;
    }
    TfrmQuickLists* screen = nullptr;
    int alpha = 0;
};

TEST_F(QuickListsScreen, DeleteItemAsksUnlessOptionFiveAndLeavesAGap)
{
    prepare(QStringLiteral("0100000000"));
    ASSERT_EQ(data->dbQuickListItems.recordCount(), 3);
    // Record 2 is SKU-2, the item the question must name.
    data->dbQuickListItems.setRecNo(2);
    {
        DialogResponder answers;
        answers.expect("dlgYesNo", mrNo);
        screen->btnDeleteLinesClick();
        EXPECT_EQ(answers.texts(), QStringList({shop::deleteQuickListItemQuestion("SKU-2")}));
    }
    EXPECT_EQ(lines(), QList<int>({1, 2, 3}));
    {
        DialogResponder answers;
        answers.expect("dlgYesNo", mrYes);
        screen->btnDeleteLinesClick();
    }
    EXPECT_EQ(lines(), QList<int>({1, 3}));
}

// With option five on, the first item goes without a question, yet deleting the whole list still
// asks. Yes removes Alpha and its items, leaving Beta as the dataset's one list.
TEST_F(QuickListsScreen, OptionFiveDeletesItemsWithoutAskingButAListAlwaysAsks)
{
    prepare(QStringLiteral("0100100000"));
    data->dbQuickListItems.first();
    screen->btnDeleteLinesClick();
    EXPECT_EQ(lines(), QList<int>({2, 3}));
    {
        DialogResponder answers;
        answers.expect("dlgYesNo", mrNo);
        screen->btnDeleteQuicklistClick();
    }
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_quicklists").toInt(), 2);
    {
        DialogResponder answers;
        answers.expect("dlgYesNo", mrYes);
        screen->btnDeleteQuicklistClick();
        EXPECT_EQ(answers.texts(), QStringList({shop::kDeleteListQuestion}));
    }
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_quicklists WHERE id = ?", {alpha}).toInt(), 0);
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_quicklists_items WHERE id = ?", {alpha}).toInt(), 0);
    EXPECT_EQ(data->dbQuickLists.recordCount(), 1);
}

// Gamma is typed in both runs. Cancel must leave the stored name as Alpha, and Save must store
// Gamma.
TEST_F(QuickListsScreen, RenameSavesAndCancelKeepsTheName)
{
    prepare(QStringLiteral("0100000000"));
    {
        DialogResponder answers;
        answers.expect("dlgEditQuickListDescription", [](QDialog& d) {
            static_cast<TdlgEditQuickListDescription&>(d).DescriptionEdit->setText("Gamma");
            return DialogResponder::clickButton(d, "Cancel");
        });
        screen->cxButton1Click();
    }
    EXPECT_EQ(tdb().scalar("SELECT description FROM jos_zuk_quicklists WHERE id = ?", {alpha}).toString(),
              "Alpha");
    {
        DialogResponder answers;
        answers.expect("dlgEditQuickListDescription", [](QDialog& d) {
            static_cast<TdlgEditQuickListDescription&>(d).DescriptionEdit->setText("Gamma");
            return DialogResponder::clickButton(d, "Save");
        });
        screen->cxButton1Click();
    }
    EXPECT_EQ(tdb().scalar("SELECT description FROM jos_zuk_quicklists WHERE id = ?", {alpha}).toString(),
              "Gamma");
}

} // namespace
