// The shop as a person works it with the keyboard and the scope chooser: where the focus stands on
// opening, the current card that keys act on, the focused category node, and what the shop of one
// region counts, clears and loads when the selection still holds what another region's shop picked.

#include "ShopScreenFixture.h"
#include "Waiting.h"
#include "shop/core/SelectionStatement.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <functional>

using namespace zuk;
using namespace zuk::test;

namespace {

// How much the outer two pixels of two pictures of one size differ: the mean over those pixels of the
// largest change of a colour channel (0 to 255).
int edgeChange(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    qint64 sum = 0;
    int pixels = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (x >= 2 && y >= 2 && x < a.width() - 2 && y < a.height() - 2)
                continue;
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            sum += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                             std::abs(p.blue() - q.blue())});
            ++pixels;
        }
    }
    return static_cast<int>(sum / pixels);
}

class ShopByKeys : public ShopScreenTest
{
protected:
    void addRows() override
    {
        const int category = addCategory(QStringLiteral("All"), region);
        addProduct(QStringLiteral("A-EMPTY"), region, 0, 1.0, {.categoryId = category});
        addProduct(QStringLiteral("B-TEN"), region, 10, 1.0, {.categoryId = category});
        addProduct(QStringLiteral("C-TEN"), region, 10, 1.0, {.categoryId = category});
        addProduct(QStringLiteral("D-TEN"), region, 10, 1.0, {.categoryId = category});
    }
    void showTabs()
    {
        tabs->resize(1280, 760);
        tabs->show();
        QApplication::setActiveWindow(tabs.get());
        ASSERT_TRUE(waitUntil([this] { return tabs->isActiveWindow(); }));
        QApplication::processEvents();
    }
    // Tab (or Shift+Tab) until the focus stands on the widget; false when it never gets there.
    bool tabTo(QWidget* target, bool backwards = false)
    {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
            QWidget* at = QApplication::focusWidget();
            if (!at)
                return false;
            QTest::keyClick(at, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::processEvents();
        }
        return QApplication::focusWidget() == target;
    }
    QString currentSku() const
    {
        return shop->SelectionGrid->currentIndex().data(ShopCardModel::SkuRole).toString();
    }
    void press(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(ShopByKeys, OpensOnTheFirstCardAndItsKeysWorkAtOnce)
{
    login();
    openShop();
    showTabs();
    EXPECT_EQ(QApplication::focusWidget(), shop->SelectionGrid)
        << "the focus is on " << (QApplication::focusWidget()
                                      ? QApplication::focusWidget()->objectName().toStdString()
                                      : std::string("nothing"));
    EXPECT_EQ(currentSku(), "A-EMPTY");
    press(Qt::Key_Down);
    press(Qt::Key_Plus);
    press(Qt::Key_Plus);
    EXPECT_EQ(selected("B-TEN"), 2);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "2");
    // Enter puts the current card's quantity into the cart.
    press(Qt::Key_Return);
    EXPECT_EQ(cartLine("B-TEN").first, 2);
    EXPECT_EQ(selected("B-TEN"), 0);
}

TEST_F(ShopByKeys, TabIntoTheCardsReachesTheCurrentCardAcrossReReads)
{
    login();
    openShop();
    showTabs();
    shop->btnClearQuantity->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabTo(shop->SelectionGrid, true)) << "Shift+Tab never reaches the cards";
    press(Qt::Key_Plus);
    EXPECT_EQ(currentSku(), "A-EMPTY");
    EXPECT_EQ(selected("A-EMPTY"), 0) << "no stock, so + leaves 0";
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(currentSku(), "C-TEN");

    // Each step reads the cards again; the card stays the same product while it is listed.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        QString current;
    };
    const Step steps[] = {
        {"in-stock view", [this] { QTest::mouseClick(shop->btnSwitchOutOfStockView, Qt::LeftButton); },
         "C-TEN"},
        {"all products again", [this] { QTest::mouseClick(shop->btnSwitchOutOfStockView, Qt::LeftButton); },
         "C-TEN"},
        {"Clear Quantity's", [this] { QTest::mouseClick(shop->btnClearQuantity, Qt::LeftButton); }, "C-TEN"},
        {"a search without it",
         [this] {
             QTest::mouseClick(shop->SearchEdit, Qt::LeftButton);
             QTest::keyClicks(shop->SearchEdit, "D-");
             settle();
         },
         "D-TEN"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        QApplication::processEvents();
        EXPECT_EQ(currentSku(), s.current);
    }
    ASSERT_TRUE(tabTo(shop->SelectionGrid));
    press(Qt::Key_Plus);
    EXPECT_EQ(selected("D-TEN"), 1);
}

class ShopManyCards : public ShopByKeys
{
protected:
    void addRows() override
    {
        const int category = addCategory(QStringLiteral("More"), region);
        for (int i = 0; i < 70; ++i)
            addProduct(QStringLiteral("P-%1").arg(i, 3, 10, QLatin1Char('0')), region, 5, 1.0,
                       {.categoryId = category});
    }
};

TEST_F(ShopManyCards, ACardBeyondTheFirstPageStaysCurrentAfterAReRead)
{
    login();
    openShop();
    showTabs();
    // End again as the view reads the next page of cards.
    for (int i = 0; i < 10 && currentSku() != "P-069"; ++i)
        press(Qt::Key_End);
    ASSERT_EQ(currentSku(), "P-069");
    ASSERT_GT(shop->SelectionGrid->currentIndex().row(), shop::kSelectionPageRows);
    press(Qt::Key_Plus);
    ASSERT_EQ(shop->lblSelectedQuantity->text(), "1");
    QTest::mouseClick(shop->btnClearQuantity, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(selected("P-069"), 0);
    EXPECT_EQ(currentSku(), "P-069");
}

TEST_F(ShopByKeys, EnteringTheCategoryTreeShowsTheFocusedNode)
{
    login();
    openShop();
    showTabs();
    QTreeView* tree = shop->CategoryView;
    const QModelIndex node = tree->currentIndex();
    ASSERT_TRUE(node.isValid());
    const QRect nodeRect = tree->visualRect(node);
    const auto looks = [&] { return tree->viewport()->grab(nodeRect).toImage(); };
    const QImage before = looks();
    ASSERT_TRUE(tabTo(tree, true)) << "Shift+Tab never reaches the tree";
    // Not a faint hint: the node's edge changes clearly.
    EXPECT_GE(edgeChange(before, looks()), 96) << "the focused node looks much as it did without the focus";
    press(Qt::Key_Down);
    EXPECT_NE(tree->currentIndex(), node);
}

// Benelux and France: the same person picks in the Benelux shop, changes the scope, and shops in
// France. The France shop neither counts, nor clears, nor loads what it does not list.
class ShopInTwoRegions : public ShopByKeys
{
protected:
    void addRows() override
    {
        france = addRegion(QStringLiteral("France"));
        const int bx = addCategory(QStringLiteral("Benelux goods"), region);
        const int fr = addCategory(QStringLiteral("French goods"), france);
        addProduct(QStringLiteral("BOTH"), region, 10, 1.0, {.categoryId = bx});
        addProduct(QStringLiteral("BX-ONLY"), region, 10, 1.0, {.categoryId = bx});
        addProduct(QStringLiteral("BOTH"), france, 10, 1.0, {.categoryId = fr});
        addProduct(QStringLiteral("FR-ONLY"), france, 10, 1.0, {.categoryId = fr});
        tdb().exec("UPDATE jos_users SET more_country = ? WHERE id = ?",
                   {QStringLiteral("%1,%2").arg(region).arg(france), user});
    }
    void chooseScope(const QString& name)
    {
        QComboBox* chooser = form->RegionSelected;
        const int target = chooser->findText(name, Qt::MatchExactly);
        ASSERT_GE(target, 0) << name.toStdString();
        const int steps = target - chooser->currentIndex();
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(chooser, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
    }
    // The shop closes on the change of scope, with its word; then the shop of the new region opens.
    void moveTo(const QString& name)
    {
        {
            DialogResponder answers;
            answers.expect("dlgMessage", 1);
            chooseScope(name);
            ASSERT_TRUE(waitUntil([this] { return tabs->count() == 0; })) << "the shop stayed open";
        }
        shop = nullptr;
        tabs.reset();
        tabs = std::make_unique<WorkTabs>();
        openShop();
        showTabs();
    }
    void pressOn(const QString& sku, Qt::Key key, int times = 1)
    {
        const int row = cardRow(sku);
        ASSERT_GE(row, 0) << sku.toStdString() << " has no card";
        shop->SelectionGrid->setFocus();
        shop->SelectionGrid->setCurrentIndex(shop->cardModel()->index(row));
        for (int i = 0; i < times; ++i)
            QTest::keyClick(shop->SelectionGrid, key);
        QApplication::processEvents();
    }
    int france = 0;
};

TEST_F(ShopInTwoRegions, AQuantityPickedInAnotherRegionIsNeitherCountedNorTouched)
{
    login();
    openShop();
    showTabs();
    pressOn("BX-ONLY", Qt::Key_Plus, 3);
    ASSERT_EQ(shop->lblSelectedQuantity->text(), "3");

    moveTo("France");
    unexpected = std::make_unique<DialogResponder>(); // no question about quantities it does not show
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "0");
    pressOn("FR-ONLY", Qt::Key_Plus);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "1");
    pressOn("FR-ONLY", Qt::Key_Return);
    EXPECT_EQ(cartLine("FR-ONLY").first, 1);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "0");

    // Entering the search box has nothing to warn about.
    QTest::mouseClick(shop->SearchEdit, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(shop->SearchEdit->hasFocus());

    // The cart button under the cards moves what France shows, and clears only that.
    pressOn("BOTH", Qt::Key_Plus, 2);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "2");
    QTest::mouseClick(shop->btnAddtoCart, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(cartLine("BOTH").first, 2);
    EXPECT_EQ(cartLine("BX-ONLY").first, -1);

    // "Clear Quantity's" clears what France shows.
    pressOn("FR-ONLY", Qt::Key_Plus);
    QTest::mouseClick(shop->btnClearQuantity, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(selected("FR-ONLY"), 0);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "0");

    // A quick list with an item of each region loads the one France offers.
    tdb().exec("INSERT INTO jos_zuk_quicklists (user_id, description, permanent) VALUES (?, 'Mixed', 'Y')",
               {user});
    const int list = tdb().scalar("SELECT id FROM jos_zuk_quicklists WHERE description = 'Mixed'").toInt();
    tdb().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, description, quantity) VALUES "
               "(?, 1, 'BX-ONLY', 'x', 5), (?, 2, 'FR-ONLY', 'x', 4)",
               {list, list});
    data->dbQuickLists.refresh();
    shop->QuickListSelect->setFocus(Qt::TabFocusReason);
    QTest::keyClick(shop->QuickListSelect, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_TRUE(shop->selectionMode().quickList());
    EXPECT_EQ(selected("FR-ONLY"), 4);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "4");
    QTest::mouseClick(shop->btnQuickListClear, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(selected("FR-ONLY"), 0);

    // Through all of it the Benelux pick stayed, and the Benelux shop shows it and counts it.
    EXPECT_EQ(selected("BX-ONLY"), 3);
    unexpected.reset();
    moveTo("Benelux");
    EXPECT_EQ(shop->cardModel()->index(cardRow("BX-ONLY")).data(ShopCardModel::QuantityRole).toLongLong(), 3);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "3");
}
