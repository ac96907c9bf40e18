// The shop's selection column and tree, driven through the screen's handlers and controls.

#include "ShopScreenFixture.h"
#include "Waiting.h"
#include "shell/WorkTabPage.h"
#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shop/TfrmShoppingCartCards.h"
#include "shop/core/QuantityRules.h"
#include "shop/core/SelectionStatement.h"
#include "shop/core/SelectionStore.h"
#include "ui/ThemedButton.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <iostream>
#include <optional>

using namespace zuk;
using namespace zuk::test;

namespace {

// Tools holds PU6 and PU6-4 directly, and its subcategory Drills holds DR-1. Empty holds nothing.
// Garden holds four products with 3 in stock each.
class ShopSelection : public ShopScreenTest
{
protected:
    void addRows() override
    {
        top = addCategory(QStringLiteral("Tools"), region);
        sub = addCategory(QStringLiteral("Drills"), region, {.parentId = top});
        empty = addCategory(QStringLiteral("Empty"), region);
        other = addCategory(QStringLiteral("Garden"), region);
        // Packaging unit 6, shared by both Tools products.
        ProductOptions pu6{.packagingUnit = 6, .categoryId = top};
        addProduct(QStringLiteral("PU6"), region, 20, 2.5, pu6);
        addProduct(QStringLiteral("PU6-4"), region, 4, 1.0, pu6);
        // No stock, so the in-stock view drops DR-1 and, with it, the Drills node.
        addProduct(QStringLiteral("DR-1"), region, 0, 10,
                   {.name = QStringLiteral("Cordless drill"), .categoryId = sub});
        // % and _ are SQL LIKE wildcards. If the search did not match them literally, a search for
        // A_B would also find AxB.
        addProduct(QStringLiteral("A%B"), region, 3, 1, {.categoryId = other});
        addProduct(QStringLiteral("A_B"), region, 3, 1, {.categoryId = other});
        addProduct(QStringLiteral("AxB"), region, 3, 1, {.categoryId = other});
        addProduct(QStringLiteral("Q1"), region, 3, 1,
                   {.name = QStringLiteral("O'Neil hammer"), .categoryId = other});
    }
    int top = 0, sub = 0, empty = 0, other = 0;
};

TEST_F(ShopSelection, QuantityButtonsAndTypedValuesFollowTheWorkedExamples)
{
    login();
    openShop();
    const int row = cardRow("PU6");
    ASSERT_GE(row, 0);
    struct Step
    {
        int button; // -1: typed
        QString from;
        qint64 expected;
        QString message;
    };
    // Each row gives the button (0 increase, 1 decrease, -1 typed), the value it starts from, the
    // quantity expected afterwards, and the message expected if any. Example: from 18, +6 gives
    // 24, which is above the stock of 20, so the result is 20. Typed 7 rounds up to the next
    // multiple of 6, 12, with a note.
    const Step steps[] = {
        {0, "0", 6, {}},
        {0, "18", 20, {}},
        {0, "20", 20, {}},
        {1, "20", 18, {}}, // 14, rounded up to 18
        {1, "6", 0, {}},
        {1, "0", 0, {}},
        {-1, "7", 12, shop::quantity::kRoundedToPackaging},
        {-1, "20", 20, {}},
        {-1, "25", 6, shop::quantity::kExceedsStock},
        {-1, "-3", 0, shop::quantity::kNotNegative},
    };
    for (const Step& s : steps) {
        // A new responder for each step. It expects exactly one message, and only on steps that
        // name one.
        DialogResponder answers;
        if (!s.message.isEmpty())
            answers.expect("dlgMessage", 1);
        if (s.button < 0) {
            shop->SelectionViewQuantityPropertiesValidate(row, s.from);
        } else {
            shop->SelectionViewQuantityPropertiesButtonClick(row, s.button, s.from);
        }
        EXPECT_EQ(selected("PU6"), s.expected) << s.button << " from " << s.from.toStdString();
        // The card shows the same quantity that userselection stores.
        EXPECT_EQ(shop->cardModel()->index(row).data(ShopCardModel::QuantityRole).toLongLong(), s.expected);
        if (!s.message.isEmpty()) {
            EXPECT_TRUE(answers.texts().contains(s.message)) << answers.texts().join("|").toStdString();
        }
    }
    // The last step left PU6 at 0, and nothing else is selected.
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "0");
    // Stock 4: increase gives the stock, stays there, decrease gives 0.
    const int small = cardRow("PU6-4");
    shop->SelectionViewQuantityPropertiesButtonClick(small, 0, "0");
    EXPECT_EQ(selected("PU6-4"), 4);
    shop->SelectionViewQuantityPropertiesButtonClick(small, 0, "4");
    EXPECT_EQ(selected("PU6-4"), 4);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "4");
    shop->SelectionViewQuantityPropertiesButtonClick(small, 1, "4");
    EXPECT_EQ(selected("PU6-4"), 0);
}

TEST_F(ShopSelection, NoStockShopperRoundsBeyondStockAndSeesNoStockItems)
{
    login(QStringLiteral("Shopper NoStock"));
    openShop();
    DialogResponder answers;
    answers.expect("dlgMessage", 1);
    // For this role a typed 25 is not capped at the stock of 20: it rounds up to 30, the next
    // multiple of 6.
    shop->SelectionViewQuantityPropertiesValidate(cardRow("PU6"), "25");
    EXPECT_EQ(selected("PU6"), 30);
    EXPECT_TRUE(answers.texts().contains(shop::quantity::kRoundedToPackaging));
    EXPECT_FALSE(shop->btnSwitchOutOfStockView->isVisibleTo(shop));
    // No price for this role either.
    EXPECT_FALSE(shop->lblTotal->isVisibleTo(shop));
}

// Spaces are trimmed and collapsed, the apostrophe is matched, and the words may come in any order
// across SKU and name. "drill zzz" finds nothing, although "drill" alone finds DR-1.
TEST_F(ShopSelection, SearchWordsMatchLiterallyInSkuOrName)
{
    login();
    openShop();
    const struct
    {
        QString text;
        QStringList skus;
    } cases[] = {
        {"A%B", {"A%B"}},  {"A_B", {"A_B"}}, {"  o'neil   hammer ", {"Q1"}}, {"drill cordless", {"DR-1"}},
        {"drill zzz", {}},
    };
    for (const auto& c : cases) {
        shop->SearchEdit->setText(c.text);
        // Setting the text only starts the timer; settle waits for it to fire before the cards are
        // read.
        EXPECT_TRUE(shop->TimerSlowSearch->isActive()); // the filter runs 500 ms after the last key
        settle();
        EXPECT_EQ(cardSkus(), c.skus) << c.text.toStdString();
    }
    // The search box's button empties the search, so all seven products come back.
    shop->SearchEditPropertiesButtonClick();
    settle();
    EXPECT_EQ(cardSkus().size(), 7);
}

TEST_F(ShopSelection, TreeCountsOrderAndCategoryFilter)
{
    login();
    openShop();
    QAbstractItemModel* m = shop->CategoryView->model();
    // A single root, "Show all products", holds the category nodes.
    ASSERT_EQ(m->rowCount(), 1);
    const QModelIndex root = m->index(0, 0);
    EXPECT_EQ(root.data().toString(), "Show all products");
    EXPECT_EQ(m->index(0, 1).data().toString(), "6"); // top-level categories' own counts: 2 + 4
    QStringList children;
    for (int r = 0; r < m->rowCount(root); ++r)
        children << m->index(r, 0, root).data().toString() + "=" + m->index(r, 1, root).data().toString();
    // DR-1 is not counted in Tools' 2; it sits under Drills.
    EXPECT_EQ(children, QStringList({"Tools=2", "Garden=4"})); // in id order, the empty one absent
    const QModelIndex tools = m->index(0, 0, root);
    ASSERT_EQ(m->rowCount(tools), 1);
    EXPECT_EQ(m->index(0, 0, tools).data().toString(), "Drills");

    // Focusing a category starts a one-second timer, and the card filter waits for it.
    shop->focusCategory(top);
    EXPECT_TRUE(shop->TimerCategoryFocus->isActive());
    EXPECT_EQ(shop->TimerCategoryFocus->interval(), 1000);
    settle();
    EXPECT_EQ(cardSkus(), QStringList({"PU6", "PU6-4"})); // not the subcategory's products

    // The in-stock view drops the category whose products have no stock.
    shop->btnSwitchOutOfStockViewClick();
    EXPECT_EQ(shop->btnSwitchOutOfStockView->text(), "Show items without stock");
    // The index is read from the model again after the switch.
    const QModelIndex toolsAgain = m->index(0, 0, m->index(0, 0));
    EXPECT_EQ(m->rowCount(toolsAgain), 0);
}

// The counts cover the whole catalogue, so the cards are painted before they are read. A user kept
// to one category who starts in the stock view sees that category's cards from the first paint on.
TEST_F(ShopSelection, FirstCardsArePaintedBeforeTheTreeAndKeepTheRestrictedCategory)
{
    // The third option digit is set, so the shop starts in the in-stock view.
    login(QStringLiteral("Shopper"), QStringLiteral("0110000000"));
    {
        // The category exists only once the rows are added: the user's row is kept to it afterwards.
        db::Command restrict(data->MyConnection);
        restrict.setSQL(QStringLiteral("UPDATE jos_users SET catagory_id = :category WHERE id = :user"));
        restrict.execute({{QStringLiteral("category"), top}, {QStringLiteral("user"), user}});
        data->qryUsers.refresh();
        ASSERT_EQ(data->qryUsers.field(QStringLiteral("catagory_id")).asInt(), top);
    }
    // Builds the shop as openShop does, but installs the paint filter before Initialize.
    auto* page = new WorkTabPage(tabs.get());
    shop = new TfrmShoppingCart(page);
    tabs->TabUnique(QStringLiteral("Shop"), QStringLiteral("ShoppingCart"), shop, page);
    tabs->resize(1280, 740);
    shop->resize(1270, 700);
    // On the first paint of the card viewport, records whether the tree was showing and which
    // cards were there. It returns false, so the paint itself still goes ahead.
    struct FirstPaint : QObject
    {
        TfrmShoppingCart* shop = nullptr;
        std::optional<bool> treeShown;
        QStringList cards;
        std::function<QStringList()> read;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // The optional is set on the first paint, so later paints leave the record alone.
            if (e->type() == QEvent::Paint && !treeShown) {
                treeShown = !shop->CategoryView->isHidden();
                cards = read();
            }
            return false;
        }
    } first;
    first.shop = shop;
    first.read = [this] { return cardSkus(); };
    shop->SelectionGrid->viewport()->installEventFilter(&first);
    shop->Initialize();
    ASSERT_TRUE(waitUntil([&] { return !shop->CategoryView->isHidden(); }));
    ASSERT_TRUE(first.treeShown.has_value());
    // The tree was still hidden at the first paint, so the cards came first.
    EXPECT_FALSE(*first.treeShown);
    // DR-1 is left out twice: it has no stock, and it belongs to the subcategory, not Tools
    // itself.
    EXPECT_EQ(first.cards, QStringList({"PU6", "PU6-4"})); // in stock and in the user's category
    EXPECT_FALSE(shop->lblCreating->isVisibleTo(shop));
    QAbstractItemModel* m = shop->CategoryView->model();
    // The tree stands on the root, yet the cards stay restricted to the user's category.
    EXPECT_EQ(shop->CategoryView->currentIndex(), m->index(0, 0));
    EXPECT_EQ(m->index(0, 0).data().toString(), "Show all products");
    EXPECT_EQ(shop->focusedCategoryId(), top);
    settle();
    // Once the delayed filter has run, the cards are still those of the first paint.
    EXPECT_EQ(cardSkus(), first.cards);
}

TEST_F(ShopSelection, GuardYesZeroesAndNoReturnsToThePreviousCategoryWithoutAskingAgain)
{
    login();
    openShop();
    // 6 is one packaging unit, so it is stored without a message.
    select("PU6", 6);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "6");
    {
        DialogResponder answers;
        // Answering No keeps the quantities.
        answers.expect("dlgYesNo", mrNo);
        shop->focusCategory(other);
        settle();
        EXPECT_EQ(answers.texts(), QStringList({shop::kQuantitiesLost}));
        // The shop returns to the category it came from, the root, which has id 0.
        EXPECT_EQ(shop->focusedCategoryId(), 0); // back on the root
        // A second wait gives a repeated question time to appear; the responder expects only one.
        settle();                                // and no second question
    }
    EXPECT_EQ(selected("PU6"), 6);
    {
        DialogResponder answers;
        // Answering Yes clears the selection and goes on to Garden.
        answers.expect("dlgYesNo", mrYes);
        shop->focusCategory(other);
        settle();
    }
    EXPECT_EQ(selected("PU6"), 0);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "0");
    QStringList skus = cardSkus();
    skus.sort();
    // Sorted, because only the set of Garden's four cards is checked, not their order.
    EXPECT_EQ(skus, QStringList({"A%B", "A_B", "AxB", "Q1"}));
}

TEST_F(ShopSelection, OptionThreeStartsInTheStockViewAndOptionSixHidesPrices)
{
    // Option three starts the in-stock view, and option six hides the prices.
    login(QStringLiteral("Shopper"), QStringLiteral("0110010000"));
    openShop();
    EXPECT_EQ(shop->btnSwitchOutOfStockView->text(), "Show items without stock");
    EXPECT_FALSE(cardSkus().contains("DR-1"));
    EXPECT_FALSE(shop->lblTotal->isVisibleTo(shop));
    // The cart's column 2 is hidden along with the total.
    EXPECT_TRUE(shop->CartView->isColumnHidden(2));
}

TEST_F(ShopSelection, QuickListLoadsItsQuantitiesAndAnEmptyOneOnlySaysSo)
{
    login();
    tdb().exec("INSERT INTO jos_zuk_quicklists (user_id, description, permanent) VALUES (?, 'Week', 'Y')",
               {user});
    const int listId = tdb().scalar("SELECT id FROM jos_zuk_quicklists WHERE description = 'Week'").toInt();
    tdb().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, description, quantity) VALUES (?, 1, "
               "'PU6', 'x', 7)",
               {listId});
    tdb().exec("INSERT INTO jos_zuk_quicklists (user_id, description, permanent) VALUES (?, 'Nothing', 'Y')",
               {user});
    const int emptyId =
        tdb().scalar("SELECT id FROM jos_zuk_quicklists WHERE description = 'Nothing'").toInt();
    // The lists are refreshed before the shop opens, so its chooser lists both of them.
    data->dbQuickLists.refresh();
    openShop();
    {
        DialogResponder answers;
        answers.expect("dlgMessage", 1);
        shop->QuickListSelectPropertiesChange(emptyId);
        EXPECT_EQ(answers.texts(), QStringList({shop::kQuickListEmpty}));
    }
    EXPECT_FALSE(shop->selectionMode().quickList());
    shop->QuickListSelectPropertiesChange(listId);
    EXPECT_EQ(cardSkus(), QStringList({"PU6"}));
    // The list's 7 is taken as stored, not rounded to the packaging unit of 6.
    EXPECT_EQ(selected("PU6"), 7);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "7");
    EXPECT_TRUE(shop->btnQuickListClear->isVisibleTo(shop));
    // In quick-list mode the clear button shows and the move-to-quick-list button hides.
    EXPECT_FALSE(shop->btnMovetoQuicklist->isVisibleTo(shop));
    shop->btnQuickListClearClick();
    EXPECT_FALSE(shop->selectionMode().quickList());
    EXPECT_EQ(selected("PU6"), 0);
    // Clearing ends quick-list mode, sets PU6 back to 0 and brings back all seven cards.
    EXPECT_EQ(cardSkus().size(), 7);
    EXPECT_FALSE(shop->btnQuickListClear->isVisibleTo(shop));
}

// A 1280 x 800 screen at 150 % leaves an 853 pixel window: a card too narrow for its figures beside
// the name stacks them under it, no part of a card lies over another, and the selected-quantity
// label gets a row of its own that holds its words.
TEST_F(ShopSelection, ASmallWindowStacksTheCardsAndWrapsTheLabel)
{
    login();
    // Three frame sizes; each is opened on a screen 13 pixels wider than the frame.
    for (const QSize frame : {QSize(840, 420), QSize(1010, 680), QSize(1270, 700)}) {
        SCOPED_TRACE(frame.width());
        openShop(frame.width() + 13, frame);
        const int width = shop->cardItems().cardWidth;
        // A card at the origin, as tall as the painter needs for this width.
        const QRect card(0, 0, width, ShopCardPainter::cardHeight(width, shop->cardItems()));
        // Cards stack only when the frame is narrower than 1000: here only at 840.
        EXPECT_EQ(ShopCardPainter::isStacked(width), frame.width() < 1000);
        const QRect picture = ShopCardPainter::partRect(card, CardPart::Picture, shop->cardItems());
        const QRect name = ShopCardPainter::partRect(card, CardPart::Name, shop->cardItems());
        const QRect figures = ShopCardPainter::figuresRect(card, shop->cardItems());
        const QRect quantity = ShopCardPainter::partRect(card, CardPart::Quantity, shop->cardItems());
        const QRect cart = ShopCardPainter::partRect(card, CardPart::IntoCart, shop->cardItems());
        EXPECT_FALSE(name.intersects(figures));
        EXPECT_FALSE(name.intersects(quantity));
        EXPECT_FALSE(figures.intersects(quantity));
        EXPECT_FALSE(picture.intersects(name) || picture.intersects(figures) || picture.intersects(quantity));
        EXPECT_GE(name.width(), 150);
        EXPECT_TRUE(card.contains(figures) && card.contains(cart) && card.contains(name));
        // The card the list shows is as tall as its parts need.
        EXPECT_EQ(shop->SelectionGrid->visualRect(shop->SelectionGrid->model()->index(0, 0)).height(),
                  card.height());
        // The label's words fit on its lines, and it lies over none of the buttons.
        QLabel* label = shop->lblSelected;
        const QFontMetrics fm(label->font());
        // The label's width and a 1000-pixel height give the height that the wrapped text needs.
        const QRect needed =
            fm.boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.height(), label->height()) << label->width();
        for (QWidget* w :
             {static_cast<QWidget*>(shop->btnClearQuantity), static_cast<QWidget*>(shop->btnAddtoCart),
              static_cast<QWidget*>(shop->lblSelectedQuantity)})
            EXPECT_FALSE(label->geometry().intersects(w->geometry())) << w->objectName().toStdString();
        // The label's row lies wholly below the card list.
        EXPECT_LT(shop->SelectionGrid->geometry().bottom(), label->geometry().top());
        closeShop();
        // closeShop deleted the host, so the next openShop needs a new one.
        tabs = std::make_unique<WorkTabs>();
    }
}

TEST_F(ShopSelection, CompactLayoutBelow1200Pixels)
{
    login();
    // A screen width of 1100 is below 1200, so the compact layout applies.
    openShop(1100, QSize(1010, 680));
    EXPECT_TRUE(shop->compactLayout());
    auto left = [](QWidget* w) { return w->geometry().left(); };
    const struct
    {
        QWidget* control;
        // A width of 0 skips the width check for that control.
        int left, width; // width 0: not checked
    } table[] = {
        {shop->CategoryView, 8, 200},       {shop->SelectionGrid, 236, 450},
        {shop->btnClearQuantity, 236, 0},   {shop->lblSearch, 236, 0},
        {shop->SearchEdit, 365, 310},       {shop->lblSelectedQuantity, 520, 0},
        {shop->btnAddtoCart, 605, 0},       {shop->btnQuickLists, 870, 0},
        {shop->CartView, 700, 300},         {shop->btnClearCart, 700, 0},
        {shop->btnDeleteItem, 700, 0},      {shop->btnQuickListClear, 700, 0},
        {shop->btnMovetoQuicklist, 700, 0}, {shop->lblQuickList, 700, 0},
        {shop->btnCheckOut, 920, 0},        {shop->QuickListSelect, 820, 179},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        EXPECT_EQ(left(c.control), c.left);
        if (c.width > 0) {
            EXPECT_EQ(c.control->width(), c.width);
        }
        // No control reaches past the shop's right edge.
        EXPECT_LE(c.control->geometry().right(), shop->width()) << "inside the frame";
    }
    EXPECT_EQ(shop->CategoryView->columnWidth(0), 130);
    EXPECT_EQ(shop->CartView->columnWidth(1), 120); // 145 would cut the line value off
    // The total keeps to the cart's right edge; the selected-quantity label starts at 310 or, where
    // the button's caption needs more room, after it.
    EXPECT_EQ(shop->lblTotal->geometry().right(), shop->CartView->geometry().right());
    EXPECT_GE(left(shop->lblSelected), 310);
    EXPECT_GT(left(shop->lblSelected), shop->btnClearQuantity->geometry().right());
    EXPECT_LT(shop->lblSelected->geometry().right(), left(shop->lblSelectedQuantity));
    // SKU and name of a card stand in a group 164 wide.
    const QRect card(0, 0, shop->SelectionGrid->viewport()->width(), ShopCardPainter::CardHeight);
    EXPECT_EQ(ShopCardPainter::partRect(card, CardPart::Name, shop->cardItems()).width(), 164);

    closeShop();
    tabs = std::make_unique<WorkTabs>();
    // At 1280 the normal layout gives the list more width and the cart's line column 165 pixels.
    openShop(1280);
    EXPECT_FALSE(shop->compactLayout());
    EXPECT_GT(shop->SelectionGrid->width(), 450);
    EXPECT_EQ(shop->SearchEdit->width(), 425);
    EXPECT_EQ(shop->CartView->columnWidth(1), 165);
}

TEST_F(ShopSelection, DeleteInTheSearchBoxEmptiesIt)
{
    login();
    openShop();
    shop->SearchEdit->setFocus();
    QTest::keyClicks(shop->SearchEdit, "drill");
    settle();
    ASSERT_EQ(cardSkus(), QStringList{"DR-1"});
    // With the cursor inside the word, Delete still empties the whole box rather than one
    // character.
    shop->SearchEdit->setCursorPosition(2); // in the middle of the word: all of it goes
    QTest::keyClick(shop->SearchEdit, Qt::Key_Delete);
    EXPECT_EQ(shop->SearchEdit->text(), "");
    settle();
    EXPECT_EQ(cardSkus().size(), 7);
}

// The picture and the name of a card ask the main window for the product card of the row's
// product_id; the quantity cell does not.
TEST_F(ShopSelection, CardPictureAndNameAskForTheProductCardOfTheRow)
{
    login();
    openShop();
    QStringList asked;
    // Replaces the main window's hook, so each call records the product id it was asked for.
    form->ShowProductDetailDialog = [&](QWidget* owner, const QString& productId) {
        EXPECT_EQ(owner, shop);
        asked << productId;
    };
    const int row = cardRow("DR-1");
    ASSERT_GE(row, 0);
    // The row's product_id, read for DR-1 in this region.
    const QString id =
        tdb()
            .scalar("SELECT product_id FROM jos_vm_product WHERE product_sku = 'DR-1' AND country_id = ?",
                    {region})
            .toString();
    const struct
    {
        CardPart part;
        QStringList expected;
    } cases[] = {
        {CardPart::Picture, {id}},
        {CardPart::Name, {id}},
        {CardPart::Quantity, {}},
    };
    for (const auto& c : cases) {
        asked.clear();
        shop->SelectionViewCellClick(row, c.part);
        EXPECT_EQ(asked, c.expected) << int(c.part);
    }
    // The last click runs with the hook unset.
    form->ShowProductDetailDialog = nullptr; // unset: the click does nothing
    shop->SelectionViewCellClick(row, CardPart::Name);
}

// Opening the shop for a region with many products and pictures: the list is read without the
// pictures, and only the cards in view read theirs.
TEST_F(ShopSelection, ThousandsOfProductsOpenQuicklyAndReadOnlyVisiblePictures)
{
    login();
    // Each picture is 30 KB, so reading them all would make the opening slow.
    QByteArray picture(30 * 1024, 'x');
    // Adds 5000 products, BULK-00001 to BULK-05000, from the database's number sequence, each with
    // stock 10.
    tdb().exec("INSERT INTO jos_vm_product (product_sku, product_name, product_publish, active, country_id, "
               "product_in_stock, packaging_unit) "
               "SELECT CONCAT('BULK-', LPAD(seq, 5, '0')), CONCAT('Bulk product ', seq), 'Y', 1, ?, 10, 1 "
               "FROM seq_1_to_5000",
               {region});
    // All of them go into Garden, so every one has a category and gets listed.
    tdb().exec("INSERT INTO jos_vm_product_category_xref (category_id, product_id) "
               "SELECT ?, product_id FROM jos_vm_product WHERE product_sku LIKE 'BULK-%'",
               {other});
    tdb().exec("INSERT INTO jos_zuk_pictures (sku, picture) SELECT product_sku, ? FROM jos_vm_product "
               "WHERE product_sku LIKE 'BULK-%'",
               {picture});
    // userselection lives on the program's own connection.
    data->MyConnection.execText(QStringLiteral("INSERT INTO userselection (sku, quantity) SELECT product_sku, 0 FROM "
                                               "jos_vm_product WHERE product_sku LIKE 'BULK-%'"));
    QElapsedTimer t;
    t.start();
    openShop();
    shop->show();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 ms = t.elapsed();
    // One page of cards is read, more than the view shows.
    EXPECT_EQ(shop->cardModel()->rowCount(), shop::kSelectionPageRows);
    EXPECT_LT(shop->cardModel()->picturesRead(), 60); // only cards in view
    std::cout << "[ figure ] shop open with 5007 products: " << ms << " ms, pictures read "
              << shop->cardModel()->picturesRead() << ", selection held "
              << data->dbCartSelection.bytesAllocated() / 1024 << " KB" << std::endl;
    // Five seconds is the limit for opening the shop with 5007 products.
    EXPECT_LT(ms, 5000);

    // Scrolling to the end again and again reads the rest, page by page: the cards are then exactly
    // the whole list.
    tabs->resize(1280, 760);
    tabs->show();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QScrollBar* bar = shop->SelectionGrid->verticalScrollBar();
    // At most 500 rounds, while the model still has rows to fetch.
    for (int i = 0; i < 500 && shop->cardModel()->canFetchMore(QModelIndex()); ++i) {
        // Going to max-1 first makes the value change even when the bar already stood at its
        // maximum.
        bar->setValue(bar->maximum() - 1); // the view reads on when the bar reaches its end
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(shop->cardModel()->rowCount(), 5007);
    db::Query whole(data->MyConnection);
    // The same rows as the shop lists: the region, published, in some category, with a
    // userselection row, ordered by SKU and then id.
    whole.setSQL(
        QStringLiteral("SELECT product_sku FROM jos_vm_product JOIN userselection ON "
                       "(product_sku = userselection.sku) WHERE country_id = :region AND "
                       "product_publish = 'Y' AND EXISTS (SELECT 1 FROM jos_vm_product_category_xref x "
                       "WHERE x.product_id = jos_vm_product.product_id) ORDER BY product_sku, product_id"));
    whole.setParam(QStringLiteral("region"), region);
    whole.open();
    QStringList skus;
    for (int r = 0; r < whole.recordCount(); ++r)
        skus << whole.stringAt(r, 0);
    EXPECT_EQ(cardSkus(), skus);
}

} // namespace
