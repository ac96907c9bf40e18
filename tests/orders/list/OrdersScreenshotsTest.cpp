// Screenshots of the orders screen on the demonstration data; written only when ZUK_SCREENSHOT_DIR
// is set.

#include "OrdersScreenFixture.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "sys/Seams.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

using namespace zuk;
using namespace zuk::test;

namespace {

class OrdersScreenshots : public OrdersScreenTest
{
protected:
    void SetUp() override
    {
        sys::Seams::reset();
        sys::Seams::setEndProgram([](int) {});
        sys::Seams::setScreenSize([] { return QSize(1280, 800); });
        dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
        TestDatabase::instance().truncateAll();
        for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
            TestDatabase::instance().exec(statement);
    }
    // Logs in one of the demonstration users with the scope of the user's record.
    void loginDemo(const QString& name, const QString& password)
    {
        sandbox = std::make_unique<StartupSandbox>();
        data = std::make_unique<TMainData>();
        LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, name, password); });
        form = std::make_unique<TMainForm>(*data, sandbox->options());
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
        tabs = std::make_unique<WorkTabs>();
    }
    void shoot(const QString& name)
    {
        orders->show();
        settle();
        EXPECT_TRUE(saveScreenshot(*orders, dir + "/" + name, QSize(1280, 800)));
    }
    QString dir;
};

TEST_F(OrdersScreenshots, OrdersScreen)
{
    loginDemo(QStringLiteral("admin"), QStringLiteral("admin123"));
    openOrders(QSize(1280, 800));
    shoot(QStringLiteral("orders-1280x800.png"));
    // A narrow window with every toggle: paging and export move up beside the date filters.
    orders->btnExternalPending->show();
    orders->resize(1024, 700);
    orders->show();
    settle();
    EXPECT_TRUE(saveScreenshot(*orders, dir + "/orders-compact-1024x700.png", QSize(1024, 700)));
    orders->btnExternalPending->hide();
    orders->resize(1280, 800);

    // A reservation focused: its buttons and the validity label.
    db::Query& list = data->qryOrders;
    ASSERT_TRUE(list.locate(QStringLiteral("order_status"), QStringLiteral("R")));
    shoot(QStringLiteral("orders-reservation-1280x800.png"));

    // A shopper's view with the pending quick filter on.
    closeOrders();
    form.reset();
    data.reset();
    loginDemo(QStringLiteral("shopper"), QStringLiteral("shopper123"));
    openOrders(QSize(1280, 800));
    orders->btnPendingClick();
    shoot(QStringLiteral("orders-shopper-pending-1280x800.png"));
}

} // namespace
