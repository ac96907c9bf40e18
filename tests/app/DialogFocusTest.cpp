// Every dialog of the program that holds a grid, a table or a list, opened as a person opens it:
// Tab and Shift+Tab go round its controls and come back where they started, no control keeps the
// focus for itself or hands it outside the dialog, and Escape closes it.

#include "DemoProgram.h"
#include "DialogResponder.h"
#include "TestDatabase.h"
#include "Waiting.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/TfrmZUKFrame.h"
#include "shell/WorkTabs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace zuk;
using test::nameOf;

namespace {

TfrmZUKFrame* front()
{
    return MainForm->PageControl->activeFrame();
}

// A click on the control of the screen in front, where a person sees it.
void clickOn(const char* name)
{
    ASSERT_NE(front(), nullptr);
    auto* control = front()->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(control, nullptr) << name;
    ASSERT_TRUE(control->isVisible() && control->isEnabled())
        << name << " cannot be clicked: " << (control->isVisible() ? "shown" : "hidden") << ", "
        << (control->isEnabled() ? "enabled" : "disabled");
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

// Into the cart of the logged-in user, as an earlier session left it.
void cartHolds(const char* sku, int quantity)
{
    test::db().exec("DELETE FROM jos_zuk_shoppingcart WHERE user_id = ?", {session().user().id});
    test::db().exec("INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, line_price) "
                    "SELECT ?, product_sku, product_name, ?, 1, ? FROM jos_vm_product "
                    "WHERE product_sku = ? AND country_id = 1",
                    {session().user().id, quantity, quantity, QString::fromLatin1(sku)});
}

// The scope chooser's "All Regions", by the arrow keys.
void scopeAllRegions()
{
    QComboBox* chooser = MainForm->RegionSelected;
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Home);
    ASSERT_LT(session().region(), 1);
}

struct DialogCase
{
    const char* name;
    const char* dialogClass;
    std::function<void()> reach; // the person's steps up to the dialog
    std::function<void()> after = [] {}; // puts back what reach changed, whatever happened
};

const QList<DialogCase>& dialogCases()
{
    static const QList<DialogCase> cases = {
        {"Region", "TdlgRegion",
         [] {
             scopeAllRegions();
             test::chooseFromMenu("Createnew1");
         },
         [] { test::DemoProgram::chooseScope(1); }},
        {"CopyAddress", "TdlgCopyAddresses",
         [] {
             test::openFromMenu("Addresses2", "TfrmAddresses");
             clickOn("btnCopyAddress");
         }},
        {"MoveToQuickList", "TdlgMoveToQuickList",
         [] {
             cartHolds("BAG-0037", 2);
             test::openFromMenu("Createnew1", "TfrmShoppingCart");
             clickOn("btnMovetoQuicklist");
         }},
        {"InsufficientStock", "TdlgInsufficientStock",
         [] {
             cartHolds("BAG-0037", 99999);
             test::openFromMenu("Createnew1", "TfrmShoppingCart");
             clickOn("btnCheckOut");
         }},
        {"NewProduct", "TdlgNewProduct",
         [] {
             test::openFromMenu("Products1", "TfrmProducts");
             clickOn("btnNew");
         }},
        {"ProductEdit", "TdlgProductEdit",
         [] {
             test::openFromMenu("Products1", "TfrmProducts");
             clickOn("btnEdit");
         }},
        {"ReservationEdit", "TfrmReservationEdit",
         [] {
             test::openFromMenu("Products1", "TfrmProducts");
             clickOn("btnReservations");
         }},
        {"ProductDetail", "TdlgProductDetail",
         [] {
             test::openFromMenu("Stocklist1", "TfrmStockList");
             clickOn("cxDBImage1");
         }},
        {"OnHoldOrders", "TdlgOnHoldOrders",
         [] {
             test::openFromMenu("SearchOrders1", "TfrmOrders");
             clickOn("btnOnHold");
         }},
        {"OrderDetail", "TdlgOrderDetail",
         [] {
             test::openFromMenu("SearchOrders1", "TfrmOrders");
             clickOn("btnOrderDetails");
         }},
    };
    return cases;
}

using DialogTabs = test::OneRegionProgram;

TEST_P(DialogTabs, TabGoesRoundAndEscapeCloses)
{
    const DialogCase& c = dialogCases().at(GetParam());
    bool answered = false;
    bool closedByEscape = false;
    QString forward, backward, startedOn;
    QStringList forwardPassed, backwardPassed;
    test::DialogResponder responder;
    responder.expect(QLatin1String("zuk::") + QLatin1String(c.dialogClass), [&](QDialog& dialog) {
        answered = true;
        QWidget* start = QApplication::focusWidget();
        startedOn = nameOf(start);
        if (!start || !dialog.isAncestorOf(start)) {
            forward = QStringLiteral("the dialog opened without the focus on one of its controls");
        } else {
            forwardPassed = test::tabRound(dialog, false, forward);
            backwardPassed = test::tabRound(dialog, true, backward);
        }
        test::personTypes(Qt::Key_Escape);
        // Some dialogs answer Escape with their own result (the cancel button's, or OK after saving).
        closedByEscape = !dialog.isVisible();
        return dialog.result();
    });
    c.reach();
    c.after();
    ASSERT_TRUE(answered) << c.dialogClass << " did not open";
    EXPECT_TRUE(forward.isEmpty()) << "Tab from " << startedOn.toStdString() << ": " << forward.toStdString()
                                   << "\n  passed " << forwardPassed.join(", ").toStdString();
    EXPECT_TRUE(backward.isEmpty()) << "Shift+Tab from " << startedOn.toStdString() << ": "
                                    << backward.toStdString() << "\n  passed "
                                    << backwardPassed.join(", ").toStdString();
    EXPECT_TRUE(closedByEscape) << "Escape did not close " << c.dialogClass;
}

std::string caseName(const ::testing::TestParamInfo<int>& info)
{
    return dialogCases().at(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Program, DialogTabs, ::testing::Range(0, int(dialogCases().size())), caseName);

} // namespace
