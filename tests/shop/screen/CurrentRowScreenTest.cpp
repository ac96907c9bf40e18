// The shop acts on what the person sees and does: "Clear Item" and "Delete selected item" on the
// line clicked, and the quantity guard of the search box and the quick-list chooser run when the
// person enters them, a "No" stopping the click that entered.

#include "ShopScreenFixture.h"
#include "shell/WorkTabPage.h"
#include "shop/TfrmQuickLists.h"
#include "shop/core/QuantityRules.h"
#include "shop/core/SelectionStore.h"
#include "shop/core/StockCheck.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QWheelEvent>
#include <functional>

using namespace zuk;
using namespace zuk::test;

namespace {

// Option 5 on: lines go without a question.
const QString kNoQuestions = QStringLiteral("0100100000");

void clickRow(QAbstractItemView* view, int row, int column)
{
    view->scrollTo(view->model()->index(row, column));
    const QRect r = view->visualRect(view->model()->index(row, column));
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
}

void click(QPushButton* button)
{
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

class CurrentRowScreens : public ShopScreenTest
{
protected:
    void addRows() override
    {
        const int category = addCategory(QStringLiteral("All"), region);
        addProduct(QStringLiteral("MANY"), region, 100, 10.0, {.categoryId = category});
        addProduct(QStringLiteral("SIXES"), region, 100, 1.0, {.packagingUnit = 6, .categoryId = category});
    }
    // Clicks the card's quantity, as a person does; the editor that opens.
    QLineEdit* openCardEditor(const QModelIndex& card)
    {
        QListView* cards = shop->SelectionGrid;
        cards->scrollTo(card);
        const QRect box =
            ShopCardPainter::partRect(cards->visualRect(card), CardPart::Quantity,
                                       shop->cardItems());
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, box.center());
        QApplication::processEvents();
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    void showTabs()
    {
        tabs->resize(1280, 760);
        tabs->show();
        QApplication::setActiveWindow(tabs.get()); // focus changes reach the controls
        QApplication::processEvents();
    }
    QStringList skusIn(const char* table, const char* where, const QVariant& key)
    {
        QStringList out;
        for (const auto& r : tdb().rows(QStringLiteral("SELECT sku FROM %1 WHERE %2 = ? ORDER BY sku")
                                            .arg(QLatin1String(table), QLatin1String(where)),
                                        {key}))
            out << r[0].toString();
        return out;
    }
};

TEST_F(CurrentRowScreens, ClearItemDeletesTheClickedCartLine)
{
    login(QStringLiteral("Shopper"), kNoQuestions);
    for (const char* sku : {"A-ONE", "B-TWO", "C-THREE"})
        tdb().exec("INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, "
                   "line_price) VALUES (?, ?, 'Line', 1, 2.5, 2.5)",
                   {user, QLatin1String(sku)});
    openShop();
    showTabs();
    ASSERT_EQ(shop->CartView->model()->rowCount(), 3);

    clickRow(shop->CartView, 2, 1);
    EXPECT_EQ(data->dbShoppingCart.value(QStringLiteral("sku")).toString(), "C-THREE");
    click(shop->btnDeleteItem);
    EXPECT_EQ(skusIn("jos_zuk_shoppingcart", "user_id", user), QStringList({"A-ONE", "B-TWO"}));

    // After the re-read the grid shows the dataset's row, and a click on line 2 clears line 2.
    clickRow(shop->CartView, 1, 1);
    click(shop->btnDeleteItem);
    EXPECT_EQ(skusIn("jos_zuk_shoppingcart", "user_id", user), QStringList({"A-ONE"}));
}

TEST_F(CurrentRowScreens, DeleteSelectedItemDeletesTheClickedQuickListLine)
{
    login(QStringLiteral("Shopper"), kNoQuestions);
    tdb().exec("INSERT INTO jos_zuk_quicklists (user_id, description, permanent) VALUES (?, 'Alpha', 'Y'), "
               "(?, 'Beta', 'Y')",
               {user, user});
    const int alpha = tdb().scalar("SELECT id FROM jos_zuk_quicklists WHERE description = 'Alpha'").toInt();
    const int beta = tdb().scalar("SELECT id FROM jos_zuk_quicklists WHERE description = 'Beta'").toInt();
    for (int list : {alpha, beta})
        for (int line : {1, 2, 3})
            tdb().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, description, quantity) VALUES "
                       "(?, ?, ?, 'Item', 1)",
                       {list, line, QStringLiteral("L%1-%2").arg(list == alpha ? "A" : "B").arg(line)});
    data->dbQuickLists.refresh();
    auto* page = new WorkTabPage(tabs.get());
    auto* screen = new TfrmQuickLists(page);
    tabs->TabUnique(QStringLiteral("Quicklists"), QStringLiteral("QuickLists"), screen, page);
    screen->Initialize();
    showTabs();

    // The second list, then its third line.
    clickRow(screen->QuicklistView, 1, 0);
    ASSERT_EQ(data->dbQuickLists.value(QStringLiteral("id")).toInt(), beta);
    ASSERT_EQ(screen->QuickListItemView->model()->rowCount(), 3);
    clickRow(screen->QuickListItemView, 2, 0);
    click(screen->btnDeleteLines);
    EXPECT_EQ(skusIn("jos_zuk_quicklists_items", "id", beta), QStringList({"LB-1", "LB-2"}));
    EXPECT_EQ(skusIn("jos_zuk_quicklists_items", "id", alpha), QStringList({"LA-1", "LA-2", "LA-3"}));
}

// A change of the quick-list chooser by a path other than a click or a key into it (a mouse wheel
// over it, a call) asks the guard all the same, once.
TEST_F(CurrentRowScreens, AChangeOfTheQuickListChooserWithoutEnteringItPassesTheGuard)
{
    login();
    tdb().exec("INSERT INTO jos_zuk_quicklists (user_id, description, permanent) VALUES (?, 'Alpha', 'Y')",
               {user});
    const int listId = tdb().scalar("SELECT id FROM jos_zuk_quicklists WHERE description = 'Alpha'").toInt();
    tdb().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, description, quantity) VALUES (?, 1, "
               "'MANY', 'x', 2)",
               {listId});
    data->dbQuickLists.refresh();
    openShop();
    showTabs();
    QComboBox* chooser = shop->QuickListSelect;
    // A wheel turned down over the chooser, delivered as the window system delivers it.
    const auto wheel = [chooser] {
        const QPoint at = chooser->rect().center();
        QWheelEvent event(at, chooser->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chooser, &event);
        QApplication::processEvents();
    };
    // Set from code: no click, no key, no entry into the box.
    const auto call = [chooser] {
        chooser->setCurrentIndex(0);
        QApplication::processEvents();
    };
    const struct
    {
        const char* path;
        std::function<void()> change;
    } paths[] = {{"wheel", wheel}, {"call", call}};
    for (const auto& p : paths) {
        SCOPED_TRACE(p.path);
        if (shop->btnQuickListClear->isVisible())
            click(shop->btnQuickListClear); // out of the list the path before loaded
        store("MANY", 5);
        shop->SelectionGrid->setFocus();
        ASSERT_EQ(chooser->currentIndex(), -1);
        {
            DialogResponder answers;
            answers.expect("dlgYesNo", mrNo);
            p.change();
            EXPECT_EQ(answers.texts(), QStringList({shop::kQuantitiesLost}));
        }
        EXPECT_EQ(chooser->currentIndex(), -1);
        EXPECT_FALSE(shop->selectionMode().quickList());
        EXPECT_EQ(selected("MANY"), 5);
        QApplication::setActiveWindow(tabs.get()); // back from the question
        shop->SelectionGrid->setFocus();
        {
            DialogResponder answers;
            answers.expect("dlgYesNo", mrYes);
            p.change();
            EXPECT_EQ(answers.texts(), QStringList({shop::kQuantitiesLost}));
        }
        EXPECT_EQ(chooser->currentText(), "Alpha");
        EXPECT_TRUE(shop->selectionMode().quickList());
        EXPECT_EQ(selected("MANY"), 2);
        QApplication::setActiveWindow(tabs.get());
    }
}

TEST_F(CurrentRowScreens, QuantityGuardRunsOnEnteringAndNoStopsTheChooser)
{
    login();
    tdb().exec("INSERT INTO jos_zuk_quicklists (user_id, description, permanent) VALUES (?, 'Alpha', 'Y')",
               {user});
    data->dbQuickLists.refresh();
    openShop();
    showTabs();
    store("MANY", 5);
    ASSERT_EQ(shop->lblSelectedQuantity->text(), "5");
    shop->SelectionGrid->setFocus();

    {
        DialogResponder answers;
        answers.expect("dlgYesNo", mrNo);
        QTest::mouseClick(shop->QuickListSelect, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(answers.texts(), QStringList({shop::kQuantitiesLost}));
        EXPECT_FALSE(shop->QuickListSelect->view()->isVisible()); // the chooser did not drop down
        EXPECT_FALSE(shop->QuickListSelect->hasFocus());
    }
    EXPECT_EQ(selected("MANY"), 5);
    QApplication::setActiveWindow(tabs.get()); // back from the question

    // The focus given back by the chooser's list or a window activated again asks nothing.
    {
        DialogResponder none;
        shop->QuickListSelect->setFocus(Qt::PopupFocusReason);
        shop->SelectionGrid->setFocus();
        shop->SearchEdit->setFocus(Qt::ActiveWindowFocusReason);
        shop->SelectionGrid->setFocus();
        EXPECT_TRUE(none.shown().isEmpty());
    }
    EXPECT_EQ(selected("MANY"), 5);

    // Tab into the search box asks; No keeps the quantities and leaves the box.
    ASSERT_FALSE(shop->SearchEdit->hasFocus());
    {
        DialogResponder answers;
        answers.expect("dlgYesNo", mrNo);
        shop->SearchEdit->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_FALSE(shop->SearchEdit->hasFocus());
    }
    EXPECT_EQ(selected("MANY"), 5);
}

TEST_F(CurrentRowScreens, AQuantityIsTypedIntoACardAndItsButtonsAnswerKeys)
{
    login();
    openShop();
    showTabs();
    const int row = cardRow("SIXES");
    ASSERT_GE(row, 0);
    QListView* cards = shop->SelectionGrid;
    const QModelIndex card = shop->cardModel()->index(row);
    QLineEdit* editor = openCardEditor(card);
    ASSERT_NE(editor, nullptr) << "no quantity editor";
    EXPECT_EQ(editor->text(), "");
    EXPECT_EQ(editor->accessibleName(), "Quantity");
    {
        // Enter takes the typed value under its rules first, then puts it into the cart.
        DialogResponder answers;
        answers.expect("dlgMessage", 1);
        QTest::keyClicks(editor, QStringLiteral("7"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(answers.texts(), QStringList({shop::quantity::kRoundedToPackaging}));
    }
    EXPECT_EQ(cartLine("SIXES").first, 12);
    EXPECT_EQ(selected("SIXES"), 0);

    // On the focused card: "+" and "-" step a packaging unit, Enter puts it into the cart.
    cards->setFocus();
    cards->setCurrentIndex(card);
    QTest::keyClick(cards, Qt::Key_Plus);
    QTest::keyClick(cards, Qt::Key_Plus);
    EXPECT_EQ(selected("SIXES"), 12);
    QTest::keyClick(cards, Qt::Key_Minus);
    EXPECT_EQ(selected("SIXES"), 6);
    QTest::keyClick(cards, Qt::Key_Return);
    EXPECT_EQ(cartLine("SIXES").first, 18);
}

// A card holding 12: the value typed over it and Enter put what was typed into the cart; an editor
// left empty counts as 0 and puts nothing there; a figure that is no whole number is refused with a
// word, and the card keeps its 12 out of the cart.
TEST_F(CurrentRowScreens, EnterInTheCardsEditorTakesTheTypedValue)
{
    login();
    openShop();
    showTabs();
    const QModelIndex card = shop->cardModel()->index(cardRow("SIXES"));
    struct Case
    {
        const char* typed;
        qint64 cart; // -1: no cart line
        qint64 selection;
        const char* told = nullptr;
    };
    for (const Case& c : {Case{"18", 18, 0}, Case{"", -1, 0}, Case{"12.5", -1, 12, "\"12.5\" is not a whole number"},
                          Case{"99999999999", -1, 12, "Quantity is too large."}}) {
        SCOPED_TRACE(c.typed);
        tdb().exec("DELETE FROM jos_zuk_shoppingcart");
        select("SIXES", 12);
        QLineEdit* editor = openCardEditor(card);
        ASSERT_NE(editor, nullptr) << "no quantity editor";
        EXPECT_EQ(editor->text(), "12");
        DialogResponder answers;
        if (c.told)
            answers.expect("dlgMessage", 1);
        // Typing replaces the shown quantity; emptied, the box counts as 0.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(cartLine("SIXES").first, c.cart);
        EXPECT_EQ(selected("SIXES"), c.selection);
        EXPECT_EQ(card.data(ShopCardModel::QuantityRole).toLongLong(), c.selection);
        if (c.told) {
            QApplication::setActiveWindow(tabs.get()); // back from the box, as a window is
            ASSERT_EQ(answers.texts().size(), 1);
            EXPECT_TRUE(answers.texts()[0].contains(QString::fromLatin1(c.told))) << answers.texts()[0].toStdString();
        } else {
            EXPECT_TRUE(answers.texts().isEmpty());
        }
        EXPECT_EQ(shop->SelectionGrid->indexWidget(card), nullptr) << "the editor is closed";
    }
}

// Assistive tools find each card's quantity and buttons by name, read the quantity and press them.
TEST_F(CurrentRowScreens, ToolsFindAndPressTheCardsPartsByName)
{
    login();
    openShop();
    showTabs();
    const int row = cardRow("SIXES");
    ASSERT_GE(row, 0);
    QAccessibleInterface* cards = QAccessible::queryAccessibleInterface(shop->SelectionGrid);
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->childCount(), shop->cardModel()->rowCount());
    QAccessibleInterface* card = cards->child(row);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->text(QAccessible::Name).startsWith("SIXES")) << card->text(QAccessible::Name).toStdString();
    QHash<QString, QAccessibleInterface*> parts;
    for (int i = 0; i < card->childCount(); ++i)
        parts.insert(card->child(i)->text(QAccessible::Name), card->child(i));
    ASSERT_EQ(QSet<QString>(parts.keyBegin(), parts.keyEnd()),
              (QSet<QString>{"Quantity", "+", "-", "Add to cart"}));
    const auto press = [&](const char* name) {
        QAccessibleActionInterface* action = parts.value(name)->actionInterface();
        ASSERT_NE(action, nullptr) << name;
        action->doAction(QAccessibleActionInterface::pressAction());
        QApplication::processEvents();
    };
    press("+");
    press("+");
    EXPECT_EQ(selected("SIXES"), 12);
    EXPECT_EQ(parts.value("Quantity")->text(QAccessible::Value), "12");
    press("-");
    EXPECT_EQ(selected("SIXES"), 6);
    press("Add to cart");
    EXPECT_EQ(cartLine("SIXES").first, 6);
    EXPECT_FALSE(card->state().invisible);
}

// A "Shopper NoStock" presses a card's cart button after its product row has gone: a message that
// says so, not an empty one, and nothing in the cart.
TEST_F(CurrentRowScreens, ACardWhoseProductRowHasGoneSaysSo)
{
    login(QStringLiteral("Shopper NoStock"));
    openShop();
    showTabs();
    const int row = cardRow("MANY");
    ASSERT_GE(row, 0);
    QListView* cards = shop->SelectionGrid;
    const QModelIndex card = shop->cardModel()->index(row);
    cards->scrollTo(card);
    const auto at = [&](CardPart part) {
        return ShopCardPainter::partRect(cards->visualRect(card), part, shop->cardItems()).center();
    };
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, at(CardPart::Increase));
    ASSERT_EQ(selected("MANY"), 1);
    tdb().exec("DELETE FROM jos_vm_product WHERE product_sku = 'MANY'");
    {
        DialogResponder answers;
        answers.expect("dlgMessage", 1);
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, at(CardPart::IntoCart));
        QApplication::processEvents();
        EXPECT_EQ(answers.texts(), QStringList({QString::fromLatin1(shop::kProductGone)}));
    }
    EXPECT_EQ(cartLine("MANY").first, -1);
}

TEST_F(CurrentRowScreens, ACartQuantityBeyondTheColumnIsRefusedWithAMessage)
{
    login();
    tdb().exec("INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, line_price) "
               "VALUES (?, 'MANY', 'Line', 3, 10, 30)",
               {user});
    openShop();
    showTabs();
    const QModelIndex cell = shop->CartView->model()->index(0, 0);
    const QRect r = shop->CartView->visualRect(cell);
    const QPoint middle(r.left() + 14, r.center().y()); // the figure, left of "+" and "-"
    QTest::mouseClick(shop->CartView->viewport(), Qt::LeftButton, {}, middle);
    QTest::mouseDClick(shop->CartView->viewport(), Qt::LeftButton, {}, middle);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no quantity editor";
    editor->selectAll();
    {
        DialogResponder answers;
        answers.expect("dlgMessage", 1);
        QTest::keyClicks(editor, QStringLiteral("99999999999"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("Quantity is too large.")}));
    }
    EXPECT_EQ(cartLine("MANY").first, 3);
}

// Laid out from the frame's size: in a window narrower than the screen nothing runs past the edge.
TEST_F(CurrentRowScreens, TheShopFitsTheFrameItIsIn)
{
    login();
    for (const QSize frame : {QSize(1014, 690), QSize(1230, 760), QSize(1270, 760)}) {
        openShop(1280, frame);
        for (QWidget* w : shop->Panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w->isHidden())
                continue;
            EXPECT_LE(w->geometry().right(), frame.width()) << w->objectName().toStdString() << " at "
                                                            << frame.width();
        }
        closeShop();
        tabs = std::make_unique<WorkTabs>();
    }
}

} // namespace
