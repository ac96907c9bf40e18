// Every work screen of the menus, opened as a person does it with the keyboard (Alt and the menu's
// underlined letter, then the entry's): the screen takes the focus onto one of its own controls
// that the person sees, so that the next key typed lands there and not on the main window under it.

#include "DemoProgram.h"
#include "DialogResponder.h"
#include "TestDatabase.h"
#include "shell/MainForm.h"
#include "shell/MainMenuTable.h"
#include "shell/MainPictureButton.h"
#include "shell/TfrmZUKFrame.h"
#include "shell/WorkTabs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

struct MenuCase
{
    const char* entry;       // the menu entry's component name
    const char* frameClass;  // the screen it opens
    const char* focusedName; // the control the focus goes to
};

const QList<MenuCase>& menuCases()
{
    static const QList<MenuCase> cases = {
        {"Createnew1", "TfrmShoppingCart", "SelectionGrid"},
        {"SearchOrders1", "TfrmOrders", "OrderDetailFilter"},
        {"Quicklists1", "TfrmQuickLists", "QuicklistView"},
        {"Stocklist1", "TfrmStockList", "Grid"},
        {"Top10products1", "TfrmTop10", "OrderEdit"},
        // Entering the SKU box drops its list down, where the focus then is.
        {"ProductOrderdetail1", "TfrmProductOrderDetail", "SKUEdit"},
        {"Addresses2", "TfrmAddresses", "SearchEdit"},
        {"Categories1", "TfrmCategories", "RegionEdit"},
        {"Users1", "TfrmUsers", "SearchEdit"},
        {"Products1", "TfrmProducts", "SearchEdit"},
        {"SKUconversionlist1", "TfrmSKUConversion", "qt_tabwidget_tabbar"},
        {"CustomerDetails1", "TfrmCustomer", "CustomerDetails"},
        {"Externalproductsreport1", "TfrmExternalProductsreport", "AccountEdit"},
    };
    return cases;
}

QString nameOf(const QWidget* w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName()
             : QStringLiteral("none");
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                        : QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no focus for the key";
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
}

// The control that has the focus; a list dropped down from a box counts as the box.
QWidget* focusedControl()
{
    QWidget* w = QApplication::focusWidget();
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* box = qobject_cast<QComboBox*>(p))
            return box;
    if (w)
        for (QComboBox* box : MainForm->findChildren<QComboBox*>())
            if (box->view() == w)
                return box;
    return w;
}

using MenuScreens = test::OneRegionProgram;

TEST_P(MenuScreens, OpenedFromTheMenuTakeTheFocusOntoTheirOwnControl)
{
    const MenuCase& c = menuCases().at(GetParam());
    const auto entries = mainMenuEntries();
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const MainMenuEntry& e) { return e.name == QLatin1String(c.entry); });
    ASSERT_NE(entry, entries.end());
    const auto headings = mainMenuHeadings();
    const auto heading = std::find_if(headings.begin(), headings.end(),
                                      [&](const MainMenuHeading& h) { return h.name == entry->menu; });
    ASSERT_NE(heading, headings.end());

    WorkTabs* tabs = MainForm->PageControl;
    QApplication::setActiveWindow(MainForm);
    ASSERT_TRUE(QTest::qWaitFor([] { return MainForm->isActiveWindow(); }, 10000));
    // From the main window's buttons, where the focus stands with no tab open.
    MainForm->btnShop->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == MainForm->btnShop; }, 10000));

    press(Qt::Key(heading->accessKey.toUpper().unicode()), Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10000))
        << "the menu " << heading->caption.toStdString() << " did not drop";
    press(Qt::Key(entry->accessKey.toUpper().unicode()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return tabs->activeFrame() && QLatin1String(tabs->activeFrame()->metaObject()->className()) ==
                                              QLatin1String("zuk::") + QLatin1String(c.frameClass);
        },
        10000))
        << c.entry << " opened " << nameOf(tabs->activeFrame()).toStdString();
    TfrmZUKFrame* frame = tabs->activeFrame();

    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedControl() && frame->isAncestorOf(focusedControl()); }, 10000))
        << "the focus stays on " << nameOf(focusedControl()).toStdString();
    QWidget* focused = focusedControl();
    EXPECT_TRUE(focused->isVisible() && focused->isEnabled()) << nameOf(focused).toStdString();
    EXPECT_EQ(focused->objectName(), QLatin1String(c.focusedName)) << nameOf(focused).toStdString();

    // Tab and Shift+Tab go round the screen and come back: no control keeps the focus for itself.
    // From a list dropped down on entry, the first Tab goes on from its box.
    for (const bool backwards : {false, true}) {
        QString fault;
        const QStringList passed = test::tabRound(*MainForm, backwards, fault);
        EXPECT_TRUE(fault.isEmpty()) << (backwards ? "Shift+Tab" : "Tab") << ": " << fault.toStdString()
                                     << "\n  passed " << passed.join(", ").toStdString();
    }
}

std::string caseName(const ::testing::TestParamInfo<int>& info)
{
    return menuCases().at(info.param).frameClass;
}

INSTANTIATE_TEST_SUITE_P(Program, MenuScreens, ::testing::Range(0, int(menuCases().size())), caseName);

} // namespace
