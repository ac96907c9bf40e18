/*
 * Tests WorkTabs, which opens work screens by frame class name, one tab per module, with captions
 * numbered "&n Title". TfrmProbe frames count Initialize and activation calls, record close
 * requests and their sender, and log the function keys they get. The fixture puts the tabs in a
 * QWidget with a layout, hands that window the function keys through installOn, and registers
 * TfrmProbe for every listed screen but TfrmCustomer. The tests cover reuse of open tabs, opener
 * hooks, scope checks, closing by F5, posted messages and the back button, vetoes, key routing,
 * where the focus goes after a close, and stale tabs being replaced.
 */
#include "shell/WorkTabs.h"

#include "shell/TfrmZUKFrame.h"
#include "shell/UiContext.h"
#include "shell/WorkTabPage.h"
#include "ui/GradientPanel.h"
#include "ui/ThemedButton.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// A screen that counts its Initialize calls and the function keys it gets, and may refuse to close.
class TfrmProbe : public TfrmZUKFrame
{
public:
    using TfrmZUKFrame::TfrmZUKFrame;

    // Counted so tests can check that a new tab initializes its frame exactly once and a reused
    // tab does not.
    void Initialize() { ++initialized; }
    void TabActivated() override { ++activated; }
    bool IsStale() const override { return stale; }
    // Keeps the sender so tests can see who asked, and answers with allowClose so a test can veto
    // the close.
    void TabSheetClosing(QObject* send, bool& allowChange) override
    {
        closingAskedBy = send;
        allowChange = allowClose;
    }
    void ActionFk2(QObject* s) override { note(2, s); }
    void ActionFk3(QObject* s) override { note(3, s); }
    void ActionFk4(QObject* s) override { note(4, s); }
    void ActionFk6(QObject* s) override { note(6, s); }
    void ActionFk7(QObject* s) override { note(7, s); }
    void ActionFk8(QObject* s) override { note(8, s); }
    void ActionFk9(QObject* s) override { note(9, s); }
    void ActionFk10(QObject* s) override { note(10, s); }
    void ActionFk11(QObject* s) override { note(11, s); }
    void ActionFk12(QObject* s) override { note(12, s); }

    int initialized = 0;
    int activated = 0;
    bool stale = false;
    bool allowClose = true;
    QObject* closingAskedBy = nullptr;
    QList<int> keys;
    QList<QObject*> senders;

private:
    // Keys and senders are appended together, so equal indexes belong to the same key press.
    void note(int n, QObject* s)
    {
        keys << n;
        senders << s;
    }
};

// The main window stand-in: the tabs on a window that carries the function keys.
class WorkTabsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1100, 800);
        auto* layout = new QVBoxLayout(&window);
        tabs = new WorkTabs(&window);
        layout->addWidget(tabs);
        tabs->installOn(&window);
        // TfrmCustomer is left unregistered so the tests can check what opening a screen without a
        // frame does.
        for (const WorkScreen& s : workScreens())
            if (s.frameClass != "TfrmCustomer") // one stays unregistered
                tabs->registerFrame<TfrmProbe>(s.frameClass);
    }

    TfrmProbe* open(const char* frameClass)
    {
        // Null both when openScreen opens nothing and when the frame is not a TfrmProbe.
        return dynamic_cast<TfrmProbe*>(tabs->openScreen(QString::fromLatin1(frameClass)));
    }
    QStringList captions() const
    {
        QStringList all;
        for (int i = 0; i < tabs->count(); ++i)
            all << tabs->tabText(i);
        return all;
    }
    // The active page's objectName is the screen's module name, or empty with no tab open.
    QString activeName() const { return tabs->activePage() ? tabs->activePage()->objectName() : QString(); }

    QWidget window;
    WorkTabs* tabs = nullptr;
};

} // namespace

TEST(WorkScreensTable, SixteenScreensWithTheirNamesAndTitles)
{
    // TfrmCheckOut and TfrmShipReservation share a module name, which is what makes them share a
    // tab.
    ASSERT_EQ(workScreens().size(), 16);
    EXPECT_EQ(findWorkScreen("TfrmTop10")->title, "Top 10 Products");
    EXPECT_EQ(findWorkScreen("TfrmSKUConversion")->moduleName, "SKUConversion");
    EXPECT_EQ(findWorkScreen("TfrmSKUConversion")->title, "Tamberlix Conversion Table");
    EXPECT_EQ(findWorkScreen("TfrmCheckOut")->moduleName, findWorkScreen("TfrmShipReservation")->moduleName);
    EXPECT_EQ(findWorkScreen("TfrmShoppingCart")->scope, ScopeRule::SingleRegionAuto);
    EXPECT_EQ(findWorkScreen("TfrmAddresses")->scope, ScopeRule::SingleRegionAsk);
    EXPECT_FALSE(findWorkScreen("TfrmCustomer")->colourPanel);
    EXPECT_FALSE(findWorkScreen("TfrmExternalProductsreport")->colourPanel);
    EXPECT_EQ(findWorkScreen("TfrmNothing"), nullptr);
}

TEST_F(WorkTabsTest, OpeningTwiceActivatesTheFirstTab)
{
    // The tab widget stays hidden until the first screen opens.
    EXPECT_FALSE(tabs->isVisibleTo(&window));
    TfrmProbe* products = open("TfrmProducts");
    ASSERT_NE(products, nullptr);
    EXPECT_TRUE(tabs->isVisibleTo(&window));
    EXPECT_EQ(products->initialized, 1);
    EXPECT_EQ(products->parentWidget(), tabs->page(0));
    open("TfrmOrders");
    EXPECT_EQ(activeName(), "Orders");

    // Opening an open screen brings its tab forward and returns the same frame without calling
    // Initialize again.
    EXPECT_EQ(open("TfrmProducts"), products);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(activeName(), "Products");
    EXPECT_EQ(products->initialized, 1);
    // ExistTab also brings the matching tab forward, as the active name shows. An inexact name
    // finds nothing and leaves the active tab alone.
    EXPECT_TRUE(tabs->ExistTab("Orders"));
    EXPECT_EQ(activeName(), "Orders");
    EXPECT_FALSE(tabs->ExistTab("orders")); // exact comparison
    EXPECT_EQ(activeName(), "Orders");

    // Checkout and reservation shipping share a tab.
    TfrmProbe* checkout = open("TfrmCheckOut");
    EXPECT_EQ(open("TfrmShipReservation"), checkout);
    EXPECT_EQ(tabs->count(), 3);

    // Closed and opened again: a new tab numbered after the others.
    ASSERT_TRUE(tabs->ExistTab("Products"));
    // F5 closes the active tab, which is Products, brought forward by ExistTab above.
    tabs->Fk5Execute();
    TfrmProbe* again = open("TfrmProducts");
    EXPECT_EQ(again->initialized, 1);
    // The remaining tabs renumber to 1 and 2, with the shared checkout tab captioned Overview.
    // Products reopened gets a fresh frame and number 3.
    EXPECT_EQ(captions(), (QStringList{"&1 Orders", "&2 Overview", "&3 Products"}));
}

TEST_F(WorkTabsTest, OpenersColourThePanelAndRunTheExtraStepsInOrder)
{
    Look look;
    // Read from the expectations, 255 gives red and 16711680 gives blue, so the low byte is red
    // and the high byte blue.
    look.ColorGradientStart = 255;     // red
    look.ColorGradientStop = 16711680; // blue
    ScopedLook scoped(look);
    QStringList steps;
    // The before-create hook runs while no tab exists yet for the screen.
    tabs->setBeforeCreate("TfrmSKUConversion", [&] {
        steps << "open dataset";
        EXPECT_FALSE(tabs->ExistTab("SKUConversion"));
    });
    // The before-initialize hook runs after the panel is coloured and before Initialize.
    tabs->setBeforeInitialize("TfrmSKUConversion", [&](TfrmZUKFrame& f) {
        steps << "extra";
        EXPECT_EQ(static_cast<TfrmProbe&>(f).initialized, 0);
        EXPECT_EQ(f.Panel->gradientStart(), QColor(255, 0, 0));
    });
    TfrmProbe* sku = open("TfrmSKUConversion");
    EXPECT_EQ(steps, (QStringList{"open dataset", "extra"}));
    EXPECT_EQ(sku->initialized, 1);
    EXPECT_EQ(sku->Panel->gradientStop(), QColor(0, 0, 255));
    EXPECT_EQ(captions(), QStringList{"&1 Tamberlix Conversion Table"});
    open("TfrmSKUConversion");
    // Reusing the tab runs neither hook again.
    EXPECT_EQ(steps.size(), 2); // activated, nothing more

    // A screen whose frame is not registered opens nothing.
    EXPECT_EQ(tabs->openScreen("TfrmCustomer"), nullptr);
    EXPECT_EQ(captions(), QStringList{"&1 Tamberlix Conversion Table"});

    // The customer details keep their own look.
    tabs->registerFrame<TfrmProbe>("TfrmCustomer");
    TfrmZUKFrame* customer = tabs->openScreen("TfrmCustomer");
    ASSERT_NE(customer, nullptr);
    // A screen listed without a colour panel keeps an invalid gradient start, whatever the current
    // look.
    EXPECT_FALSE(customer->Panel->gradientStart().isValid());
}

TEST_F(WorkTabsTest, ScopeRuleDecidesWhetherShopAndAddressesOpen)
{
    QList<ScopeRule> asked;
    bool single = false;
    // The check is asked with the screen's rule, and a false answer opens nothing.
    tabs->setScopeCheck([&](ScopeRule rule) {
        asked << rule;
        return single;
    });
    EXPECT_EQ(open("TfrmShoppingCart"), nullptr);
    EXPECT_EQ(open("TfrmAddresses"), nullptr);
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_NE(open("TfrmOrders"), nullptr); // no rule for the others
    single = true;
    EXPECT_NE(open("TfrmShoppingCart"), nullptr);
    // Orders has no rule, so only the three ruled openings reach the check.
    EXPECT_EQ(asked, (QList<ScopeRule>{ScopeRule::SingleRegionAuto, ScopeRule::SingleRegionAsk,
                                       ScopeRule::SingleRegionAuto}));
}

TEST_F(WorkTabsTest, ClosingFirstMiddleAndLastRenumbersExactly)
{
    const char* screens[] = {"TfrmOrders",        "TfrmProducts",          "TfrmStockList",
                             "TfrmTop10",         "TfrmCategories",        "TfrmUsers",
                             "TfrmQuickLists",    "TfrmShoppingCart",      "TfrmAddresses",
                             "TfrmSKUConversion", "TfrmProductOrderDetail"};
    for (const char* s : screens)
        open(s);
    ASSERT_EQ(tabs->count(), 11);
    // Numbers past nine keep the same "&n " form.
    EXPECT_EQ(tabs->tabText(9), "&10 Tamberlix Conversion Table");
    EXPECT_EQ(tabs->tabText(10), "&11 ProductOrderDetail");

    struct Step
    {
        int close;         // index of the tab to close
        QString nowActive; // module name of the page active afterwards
    };
    // Traced from the list: closing Users (5) brings Categories to the left forward. Closing the
    // first tab brings the new first, Products. Closing the last brings SKUConversion, and closing
    // StockList (1) brings Products (0).
    const Step steps[] = {{5, "Categories"}, {0, "Products"}, {8, "SKUConversion"}, {1, "Products"}};
    for (const Step& step : steps) {
        tabs->setCurrentIndex(step.close);
        const QPointer<QWidget> closing = tabs->page(step.close)->frame();
        const QStringList titlesBefore = tabs->titles();
        tabs->Fk5Execute();
        // The QPointer is already null after Fk5Execute returns, so the frame is deleted at once
        // rather than later.
        EXPECT_TRUE(closing.isNull()) << "the frame is freed with its page";
        EXPECT_EQ(activeName(), step.nowActive);
        QStringList expectedTitles = titlesBefore;
        expectedTitles.removeAt(step.close);
        EXPECT_EQ(tabs->titles(), expectedTitles);
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_EQ(tabs->tabText(i), QString("&%1 %2").arg(i + 1).arg(expectedTitles[i]));
    }
    EXPECT_EQ(captions(), (QStringList{"&1 Products", "&2 Top 10 Products", "&3 Categories", "&4 QuickLists",
                                       "&5 ShoppingCart", "&6 Addresses", "&7 Tamberlix Conversion Table"}));
    while (tabs->count() > 0)
        tabs->Fk5Execute();
    // Closing the last tab hides the tab widget again.
    EXPECT_FALSE(tabs->isVisibleTo(&window));
    tabs->Fk5Execute(); // nothing open: nothing happens
    EXPECT_EQ(tabs->count(), 0);
}

TEST_F(WorkTabsTest, VetoingFrameKeepsItsTab)
{
    open("TfrmOrders");
    TfrmProbe* products = open("TfrmProducts");
    products->allowClose = false;
    // The frame's veto leaves its tab open and active. TabSheetClosing was given the window as
    // sender.
    tabs->Fk5Execute();
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(activeName(), "Products");
    EXPECT_EQ(products->closingAskedBy, &window);
    EXPECT_EQ(captions(), (QStringList{"&1 Orders", "&2 Products"}));
    products->allowClose = true;
    tabs->Fk5Execute();
    EXPECT_EQ(captions(), QStringList{"&1 Orders"});
}

TEST_F(WorkTabsTest, ThreePostedCloseMessagesCloseThreeTabsInOrder)
{
    open("TfrmOrders");
    open("TfrmShoppingCart");
    open("TfrmAddresses");
    TfrmProbe* checkout = open("TfrmCheckOut");
    QStringList closedOrder;
    QObject::connect(tabs, &WorkTabs::tabsChanged, [&] { closedOrder << activeName(); });
    // Each posted message closes whichever tab is active when it is handled, not the checkout
    // frame each time. So Overview, then Addresses, then ShoppingCart go, leaving Orders.
    for (int i = 0; i < 3; ++i)
        postCloseTab(checkout);
    EXPECT_EQ(tabs->count(), 4) << "posted, not sent";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(captions(), QStringList{"&1 Orders"});
    EXPECT_EQ(closedOrder, (QStringList{"Addresses", "ShoppingCart", "Orders"}));

    // The back button posts the same message.
    TfrmProbe* stock = open("TfrmStockList");
    // The back button only posts, so the tab is still there until the posted events run.
    stock->btnSluiten->click();
    EXPECT_EQ(tabs->count(), 2);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(captions(), QStringList{"&1 Orders"});
}

TEST_F(WorkTabsTest, FunctionKeysReachTheActiveFrameAndF5Closes)
{
    // The window must be shown and active for QTest key clicks to trigger the window's shortcuts.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int helpCalls = 0;
    tabs->setHelpHandler([&] { ++helpCalls; });

    // No tab: nothing happens, F1 still opens the manual.
    for (int key = Qt::Key_F1; key <= Qt::Key_F12; ++key)
        QTest::keyClick(&window, Qt::Key(key));
    // With no tab open, only F1 does anything, calling the help handler once.
    EXPECT_EQ(helpCalls, 1);

    TfrmProbe* orders = open("TfrmOrders");
    TfrmProbe* products = open("TfrmProducts");
    products->setFocus();
    // F5 is skipped so Products stays open. Each key goes to the focused widget, as a person's
    // typing would.
    for (int key = Qt::Key_F2; key <= Qt::Key_F12; ++key)
        if (key != Qt::Key_F5)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                            Qt::Key(key));
    EXPECT_EQ(products->keys, (QList<int>{2, 3, 4, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(orders->keys.isEmpty());
    ASSERT_FALSE(products->senders.isEmpty());
    // The frame receives the window's FK action as sender, not the key event's target.
    EXPECT_EQ(products->senders.first(), tabs->functionKey(2));
    EXPECT_EQ(tabs->functionKey(7)->objectName(), "FK7");
    EXPECT_EQ(tabs->functionKey(7)->shortcut(), QKeySequence(Qt::Key_F7));

    // Alt and the digit select a tab.
    QTest::keyClick(&window, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(activeName(), "Orders");
    QTest::keyClick(&window, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(activeName(), "Products");

    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(captions(), QStringList{"&1 Orders"});
    QTest::keyClick(&window, Qt::Key_F3);
    EXPECT_EQ(orders->keys, QList<int>{3});
    // After F5 closes Products, F3 reaches Orders. No F1 was pressed again, so help was not called
    // again.
    EXPECT_EQ(helpCalls, 1);
}

// F5 typed into whatever has the focus closes the screen and hands the focus on: to the screen that
// comes forward, and when none is left to the window's own buttons, so that the next keys still work.
TEST_F(WorkTabsTest, AfterF5TheKeysStillReachTheWindow)
{
    auto* mainButton = new QPushButton(QStringLiteral("Shop"), &window);
    window.layout()->addWidget(mainButton);
    int exits = 0;
    auto* exit = new QAction(&window);
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    window.addAction(exit);
    QObject::connect(exit, &QAction::triggered, [&] { ++exits; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    TfrmProbe* orders = open("TfrmOrders");
    TfrmProbe* products = open("TfrmProducts");
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(products->isAncestorOf(QApplication::focusWidget()));

    // Each key goes to whatever has the focus at that moment, and posted events are then run,
    // since a close may be posted.
    const auto typeIntoFocus = [](QKeyCombination key) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused) << "the keys reach nothing";
        QTest::keyClick(focused, key.key(), key.keyboardModifiers());
        QCoreApplication::sendPostedEvents();
    };
    typeIntoFocus(QKeyCombination(Qt::Key_F5));
    EXPECT_EQ(captions(), QStringList{"&1 Orders"});
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(orders->isAncestorOf(QApplication::focusWidget()));

    typeIntoFocus(QKeyCombination(Qt::Key_F5));
    EXPECT_EQ(tabs->count(), 0);
    // With no screen left, the focus moves to the window's own button, so the Alt+X shortcut still
    // reaches the window.
    EXPECT_EQ(QApplication::focusWidget(), mainButton);
    typeIntoFocus(QKeyCombination(Qt::ALT | Qt::Key_X));
    EXPECT_EQ(exits, 1);

    // A screen opened again takes the focus back from the window's buttons.
    TfrmProbe* again = open("TfrmOrders");
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(again->isAncestorOf(QApplication::focusWidget()));
}

TEST(ZUKFrame, BackButtonAndDefaultHooks)
{
    TfrmZUKFrame frame;
    EXPECT_EQ(frame.btnSluiten->text(), "Back (F5)");
    EXPECT_EQ(frame.btnSluiten->size(), QSize(75, 25));
    EXPECT_EQ(frame.Panel->objectName(), "Panel");
    frame.resize(1200, 900);
    frame.show();
    // Kept at the bottom-right corner: 1200 - 75 = 1125 and 900 - 25 = 875.
    EXPECT_EQ(frame.btnSluiten->geometry(), QRect(1125, 875, 75, 25)); // kept at the right and bottom
    bool allow = false;
    frame.TabSheetClosing(nullptr, allow);
    EXPECT_TRUE(allow);
    // The base frame does not take F5 through callFunctionKey, but does report F12 as handled.
    EXPECT_FALSE(frame.callFunctionKey(5, nullptr));
    EXPECT_TRUE(frame.callFunctionKey(12, nullptr));
}

// A tab brought forward again is told so (not when it first opens); a stale one is replaced.
TEST_F(WorkTabsTest, BroughtForwardAgainRefillsAndAStaleTabIsReplaced)
{
    TfrmProbe* shop = open("TfrmShoppingCart");
    TfrmProbe* orders = open("TfrmOrders");
    ASSERT_TRUE(shop && orders);
    // Opening a screen does not count as bringing it forward again.
    EXPECT_EQ(shop->activated, 0);
    EXPECT_EQ(orders->activated, 0);
    EXPECT_EQ(open("TfrmShoppingCart"), shop);
    EXPECT_EQ(shop->activated, 1);
    // Selecting the tab directly notifies the frame too, not only reopening it.
    tabs->setCurrentIndex(1); // the person clicks the orders tab
    EXPECT_EQ(orders->activated, 1);

    shop->stale = true;
    QPointer<TfrmProbe> old(shop);
    // A stale frame is deleted and a new one initialized in its place. The tab count stays the
    // same and the new tab becomes active.
    TfrmProbe* fresh = open("TfrmShoppingCart");
    EXPECT_TRUE(old.isNull());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->initialized, 1);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(activeName(), findWorkScreen("TfrmShoppingCart")->moduleName);
}
