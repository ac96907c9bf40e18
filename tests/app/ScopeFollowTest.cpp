// Every work screen of the program, opened on the demonstration data in one region: the scope is
// changed to another region through the main window's chooser, the screen is brought forward
// through the tab host, and it either shows the new region's data, keeps what it shows by its own
// choice, or has closed with a word.

#include "DemoProgram.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/TfrmZUKFrame.h"
#include "shell/WorkScreens.h"
#include "shell/WorkTabs.h"
#include "shop/TfrmCheckOut.h"
#include "shop/core/ShopContext.h"
#include "sys/Seams.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

constexpr int From = 1; // "Benelux"
constexpr int To = 2;   // "Germany"

// Every row of the dataset has this region.
void expectOnlyRegion(db::Dataset& list, const char* column, int region)
{
    ASSERT_TRUE(list.isOpen());
    const int c = list.fieldIndex(QLatin1String(column));
    ASSERT_GE(c, 0);
    for (int r = 0; r < list.recordCount(); ++r)
        EXPECT_EQ(list.valueAt(r, c).toInt(), region) << "row " << r;
}

struct FrameCase
{
    const char* screen;
    const char* closedWith = nullptr; // the word it closes with; null: it stays open
    std::function<void(TfrmZUKFrame&)> shows = {};
};

const QList<FrameCase>& frameCases()
{
    static const QList<FrameCase> cases = {
        {"TfrmShoppingCart", "shop"},
        {"TfrmAddresses", nullptr,
         [](TfrmZUKFrame&) {
             db::Query& list = MainData->dbAddress;
             expectOnlyRegion(list, "country_id", To);
             EXPECT_EQ(list.recordCount(),
                       test::db()
                           .scalar("SELECT COUNT(*) FROM jos_vm_user_info WHERE country_id = ?", {To})
                           .toInt());
         }},
        {"TfrmCheckOut", nullptr,
         [](TfrmZUKFrame& f) { EXPECT_EQ(static_cast<TfrmCheckOut&>(f).orderRegion(), To); }},
        {"TfrmOrders", nullptr,
         [](TfrmZUKFrame&) { expectOnlyRegion(MainData->qryOrders, "country_id", To); }},
        {"TfrmProducts"},
        {"TfrmQuickLists"},
        {"TfrmCategories"},
        {"TfrmSKUConversion"},
        {"TfrmProductRequests"},
        {"TfrmStockList"},
        {"TfrmTop10"},
        {"TfrmProductOrderDetail"},
        {"TfrmUsers"},
        {"TfrmCustomer"},
    };
    return cases;
}

test::DemoProgram& program()
{
    return test::DemoProgram::shared();
}

class EveryFrame : public ::testing::TestWithParam<int>
{
public:
    static void SetUpTestSuite()
    {
        test::DemoProgram::loadDemoData();
        program().start();
    }
    static void TearDownTestSuite() { program().stop(); }
    void TearDown() override { test::DemoProgram::closeAllTabs(); }

    static void chooseScope(int region) { test::DemoProgram::chooseScope(region); }
};

TEST_P(EveryFrame, FollowsAChangeOfScopeOrClosesWithAWord)
{
    const FrameCase& c = frameCases().at(GetParam());
    WorkTabs* tabs = MainForm->PageControl;
    chooseScope(From);
    TfrmZUKFrame* frame = tabs->openScreen(QLatin1String(c.screen));
    ASSERT_NE(frame, nullptr) << c.screen;
    const QString module = findWorkScreen(QLatin1String(c.screen))->moduleName;
    QApplication::processEvents();
    // Another tab in front while the scope changes.
    const char* other = QLatin1String(c.screen) == QLatin1String("TfrmUsers") ? "TfrmCustomer" : "TfrmUsers";
    ASSERT_NE(tabs->openScreen(QLatin1String(other)), frame);
    test::DialogResponder answers;
    if (c.closedWith)
        answers.expect("dlgMessage", 1);
    chooseScope(To);
    if (c.closedWith) {
        QTRY_VERIFY_WITH_TIMEOUT(!tabs->ExistTab(module), 10000);
        EXPECT_EQ(answers.texts(), QStringList{shop::shopClosedByScopeMessage()});
        return;
    }
    QApplication::processEvents();
    ASSERT_TRUE(tabs->ExistTab(module)) << c.screen << " stays open";
    EXPECT_TRUE(answers.shown().isEmpty()) << c.screen;
    ASSERT_EQ(tabs->activeFrame(), frame);
    if (c.shows)
        c.shows(*frame);
}

std::string caseName(const ::testing::TestParamInfo<int>& info)
{
    return frameCases().at(info.param).screen;
}

INSTANTIATE_TEST_SUITE_P(Program, EveryFrame, ::testing::Range(0, int(frameCases().size())), caseName);

} // namespace
