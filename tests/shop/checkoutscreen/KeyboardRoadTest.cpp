// The order road walked with the keyboard only: from the main window's buttons through the shop,
// the address book and checkout to the shipped order, sending nothing but key events. Every stop
// of the focus is a control the person sees, and every screen takes the focus as it opens.

#include "CheckoutScreenFixture.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/MainPictureButton.h"
#include "shell/SharedDialogs.h"
#include "shop/TfrmAddresses.h"
#include "shop/TfrmShoppingCart.h"
#include "shop/TfrmShoppingCartCards.h"
#include "ui/FocusChain.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QTest>

using namespace zuk;
using zuk::test::CheckoutScreen;
using zuk::test::DialogResponder;

namespace {

QWidget* focused()
{
    return QApplication::focusWidget();
}

QString nameOf(const QWidget* w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName()
             : QStringLiteral("none");
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : focused();
    ASSERT_NE(target, nullptr) << "no focus for the key";
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
}

// Tab until the focus is on the target; each control passed on the way is one the person sees.
void tabTo(QWidget* target, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (int i = 0; i < 60; ++i) {
        QWidget* f = focused();
        ASSERT_NE(f, nullptr);
        if (f == target)
            return;
        // While tabs are open, nothing of the main window under them.
        ASSERT_TRUE(f->isVisible() &&
                    (MainForm->PageControl->count() == 0 || MainForm->PageControl->isAncestorOf(f)))
            << "the focus is on a hidden " << nameOf(f).toStdString();
        press(Qt::Key_Tab, modifiers);
    }
    FAIL() << "Tab never reached " << nameOf(target).toStdString() << "; it stays on "
           << nameOf(focused()).toStdString();
}

// The focus is on a control of this frame that the person sees.
void expectFocusIn(QWidget* frame)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() && frame->isAncestorOf(focused()); }, 10000))
        << "the focus is on " << nameOf(focused()).toStdString();
    EXPECT_TRUE(focused()->isVisible()) << nameOf(focused()).toStdString();
}

} // namespace

TEST_F(CheckoutScreen, TheOrderRoadWalkedWithTheKeyboardOnly)
{
    tabs->registerFrame<TfrmShoppingCart>(QStringLiteral("TfrmShoppingCart"));
    tabs->registerFrame<TfrmAddresses>(QStringLiteral("TfrmAddresses"));
    fillCart({});
    const int before = orderCount();
    MainForm->activateWindow();
    QApplication::setActiveWindow(MainForm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return MainForm->isActiveWindow(); }, 10000));
    // With no tab open, the focus is on one of the main window's buttons.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<MainPictureButton*>(focused()) != nullptr; }, 10000));

    // The shop, by its button: Tab to it and Enter.
    tabTo(MainForm->btnShop);
    press(Qt::Key_Return);
    auto* shop = dynamic_cast<TfrmShoppingCart*>(tabs->activeFrame());
    ASSERT_NE(shop, nullptr);
    expectFocusIn(shop);

    // A product by the search box, two pieces onto its card with "+", Enter puts them in the cart.
    // The shop opens on all products.
    QAbstractItemModel* cards = shop->SelectionGrid->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards->rowCount() > 0; }, 10000)) << "no cards";
    // The first card with stock, reached with the arrows.
    int card = -1;
    for (int r = 0; r < cards->rowCount() && card < 0; ++r)
        if (cards->index(r, 0).data(ShopCardModel::StockRole).toLongLong() >= 10)
            card = r;
    ASSERT_GE(card, 0);
    tabTo(shop->SelectionGrid);
    press(Qt::Key_Home);
    for (int r = 0; r < card; ++r)
        press(Qt::Key_Down);
    ASSERT_EQ(shop->SelectionGrid->currentIndex().row(), card);
    const QString sku = shop->SelectionGrid->currentIndex().data(ShopCardModel::SkuRole).toString();
    press(Qt::Key_Plus);
    press(Qt::Key_Plus);
    press(Qt::Key_Return);
    const auto inCart = [&] {
        return zuk::test::db()
            .scalar("SELECT SUM(quantity) FROM jos_zuk_shoppingcart WHERE user_id = ? AND sku = ?", {ShopperId, sku})
            .toInt();
    };
    // Two steps of the card's packaging unit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inCart() > 0; }, 10000)) << "nothing in the cart for " << sku.toStdString();
    const int quantity = inCart();

    // Out of the cart grid with Tab to "Next"; the minimum-order question answered "Proceed".
    tabTo(shop->btnCheckOut);
    DialogResponder answers;
    answers.expect(QString(), [](QDialog& d) {
        press(Qt::Key_Tab); // from "Continue Shopping" to "Proceed"
        press(Qt::Key_Return);
        return d.result();
    });
    press(Qt::Key_Return);
    EXPECT_EQ(answers.pending(), 0);
    // The offscreen platform gives the window back its activation only when asked (a window manager
    // does it by itself once the question closes).
    QApplication::setActiveWindow(MainForm);

    // The address book opens on its search box; a row chosen with the arrows and Enter, then "Next".
    auto* book = dynamic_cast<TfrmAddresses*>(tabs->activeFrame());
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == static_cast<QWidget*>(book->SearchEdit); }, 10000))
        << nameOf(focused()).toStdString();
    tabTo(book->Grid);
    // Shift+Tab leaves the grid backwards as Tab leaves it forwards.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), static_cast<QWidget*>(book->SearchEdit));
    tabTo(book->Grid);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    const QString company = MainData->dbAddress.value(QStringLiteral("company")).toString();
    ASSERT_FALSE(company.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return book->btnCheckOut->isEnabled(); }, 10000));
    tabTo(book->btnCheckOut);
    press(Qt::Key_Return);

    // Checkout opens on the order reference; typed, then Tab to "Ship order" and Enter.
    auto* checkout = dynamic_cast<TfrmCheckOut*>(tabs->activeFrame());
    ASSERT_NE(checkout, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == static_cast<QWidget*>(checkout->RefEdit); }, 10000))
        << nameOf(focused()).toStdString();
    QTest::keyClicks(focused(), QStringLiteral("KEYS-1"));
    tabTo(checkout->btnShip);
    answers.expect(QStringLiteral("dlgMessage"), [](QDialog& d) {
        press(Qt::Key_Return);
        return d.result();
    });
    press(Qt::Key_Return);
    EXPECT_EQ(answers.pending(), 0);

    ASSERT_EQ(orderCount(), before + 1);
    const qint64 id = lastOrderId();
    auto& db = zuk::test::db();
    EXPECT_EQ(db.scalar("SELECT customerref FROM jos_vm_orders WHERE order_id = ?", {id}).toString(),
              "KEYS-1");
    EXPECT_EQ(
        db.scalar("SELECT product_quantity FROM jos_vm_order_item WHERE order_id = ? AND order_item_sku = ?",
                  {id, sku})
            .toInt(),
        quantity);
    EXPECT_EQ(
        db.scalar("SELECT company FROM jos_vm_order_user_info WHERE order_id = ? AND address_type = 'ST'",
                  {id})
            .toString(),
        company);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM jos_zuk_shoppingcart WHERE user_id = ?", {ShopperId}).toInt(),
              0);

    // The tabs closed after the order: the focus is back on the main window's buttons.
    QApplication::setActiveWindow(MainForm);
    settle();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tabs->count() == 0 || (focused() && tabs->isAncestorOf(focused())); }, 10000));
    if (tabs->count() == 0) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return qobject_cast<MainPictureButton*>(focused()) != nullptr; }, 10000));
    }
}

TEST_F(CheckoutScreen, MenusCarryAccessKeysAndOpenScreensFromTheKeyboard)
{
    // Underlined letters, the captions' text otherwise as it was; tools read the caption alone.
    QStringList titles;
    for (QAction* a : MainForm->MainMenu->actions())
        titles << a->text();
    EXPECT_EQ(titles.mid(0, 4), QStringList({"&General", "&Processing", "&Reports", "&Data"}));
    EXPECT_EQ(MainForm->Createnew1->text(), "&Shop");
    EXPECT_EQ(MainForm->SearchOrders1->text(), "Search &Orders");
    EXPECT_EQ(MainForm->Exit1->text(), "E&xit");

    MainForm->activateWindow();
    QApplication::setActiveWindow(MainForm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return MainForm->isActiveWindow(); }, 10000));
    // The focus shows on the main window's buttons: the focused face differs from the plain one.
    MainForm->btnShop->setFocus();
    const QImage focusedFace = MainForm->btnShop->grab().toImage();
    MainForm->btnOrders->setFocus();
    EXPECT_NE(MainForm->btnShop->grab().toImage(), focusedFace);

    // Alt+P drops "Processing", O opens the orders screen; the focus goes onto it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() != nullptr; }, 10000));
    press(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 10000));
    press(Qt::Key_O);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->titles() == QStringList({"Orders"}); }, 10000))
        << tabs->titles().join(',').toStdString();
    expectFocusIn(tabs->activeFrame());

    // F5 closes it, and the focus comes back to a main-window button.
    press(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->count() == 0; }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<MainPictureButton*>(focused()) != nullptr; }, 10000));
}

TEST_F(CheckoutScreen, EveryScreenOpensWithTheFocusOnOneOfItsOwnControls)
{
    tabs->registerFrame<TfrmShoppingCart>(QStringLiteral("TfrmShoppingCart"));
    tabs->registerFrame<TfrmAddresses>(QStringLiteral("TfrmAddresses"));
    fillCart({}); // the shop closes without its question
    MainForm->activateWindow();
    QApplication::setActiveWindow(MainForm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return MainForm->isActiveWindow(); }, 10000));
    struct Case
    {
        const char* frameClass;
        const char* focusedName; // where the screen's own rules put the focus; empty: its first control
    };
    for (const Case& c : {Case{"TfrmShoppingCart", ""}, Case{"TfrmAddresses", "SearchEdit"}}) {
        SCOPED_TRACE(c.frameClass);
        // Opened over the main window's buttons, the focus never stays on one of them.
        MainForm->btnShop->setFocus();
        TfrmZUKFrame* frame = tabs->openScreen(QLatin1String(c.frameClass));
        ASSERT_NE(frame, nullptr);
        settle();
        expectFocusIn(frame);
        if (*c.focusedName) {
            EXPECT_EQ(focused()->objectName(), QLatin1String(c.focusedName));
        }
        closeAllTabs();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return qobject_cast<MainPictureButton*>(focused()) != nullptr; }, 10000))
            << nameOf(focused()).toStdString();
    }
}

TEST_F(CheckoutScreen, TabWalksTheMainWindowsTilesAsTheyReadStartingOnTheShop)
{
    MainForm->activateWindow();
    QApplication::setActiveWindow(MainForm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return MainForm->isActiveWindow(); }, 10000));
    // The first tile the window's focus reaches is the shop, not Exit.
    EXPECT_EQ(ui::firstControl(MainForm->btnShop->parentWidget()), MainForm->btnShop);
    MainForm->btnShop->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == MainForm->btnShop; }, 10000));

    QList<QWidget*> expected;
    for (QWidget* b : std::initializer_list<QWidget*>{
             MainForm->btnShop, MainForm->btnProducts, MainForm->btnOrders, MainForm->btnQuicklists,
             MainForm->btnOptions, MainForm->btnAddresses, MainForm->btnPrinterSetup, MainForm->btnCategories,
             MainForm->btnUsers, MainForm->btnHelp, MainForm->btnExit})
        if (b->isVisible())
            expected << b;
    QList<QWidget*> walked = {focused()};
    for (int i = 1; i < expected.size(); ++i) {
        press(Qt::Key_Tab);
        walked << focused();
    }
    QStringList names, wanted;
    for (QWidget* w : walked)
        names << nameOf(w);
    for (QWidget* w : expected)
        wanted << nameOf(w);
    EXPECT_EQ(names, wanted);
}

// On the order road the tab bar is hidden: Tab from the last control goes round to the first.
TEST_F(CheckoutScreen, TabGoesRoundCheckoutAndComesBack)
{
    fillCart({{"CHK-A", 1}, {"CHK-B", 1}});
    chooseAddress("st-1-1");
    TfrmCheckOut& s = openCheckout();
    MainForm->activateWindow();
    QApplication::setActiveWindow(MainForm);
    s.RefEdit->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == static_cast<QWidget*>(s.RefEdit); }, 10000));
    QStringList passed;
    for (int i = 0; i < 60 && (i == 0 || focused() != static_cast<QWidget*>(s.RefEdit)); ++i) {
        press(Qt::Key_Tab);
        passed << nameOf(focused());
    }
    EXPECT_EQ(focused(), static_cast<QWidget*>(s.RefEdit)) << passed.join(", ").toStdString();
}
