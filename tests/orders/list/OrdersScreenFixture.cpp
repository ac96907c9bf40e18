/*
 * Sets up and drives the orders screen for the screen tests. SetUp resets the seams and empties
 * the database before each test. login then creates the user, a start-up sandbox, the main data, a
 * logged-in main form and the tab host, so it must run before openOrders, which puts a new,
 * initialised orders frame on a page of that host. closeOrders and TearDown release the frames by
 * dropping the host, and listed reads the order ids from the main data's qryOrders.
 */
#include "OrdersScreenFixture.h"

#include "Waiting.h"
#include "db/Field.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "sys/Seams.h"

#include <QCoreApplication>

namespace zuk::test {

void OrdersScreenTest::SetUp()
{
    sys::Seams::reset();
    // Ending the program does nothing here, so a path that asks to end leaves the test process
    // running.
    sys::Seams::setEndProgram([](int) {});
    // A fixed screen size keeps the layout the same on any machine.
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    // Each test starts from empty tables and one fresh region.
    db().truncateAll();
    region = addRegion(QStringLiteral("Benelux"));
}

void OrdersScreenTest::login(const Login& how)
{
    UserOptions o;
    o.usertype = how.usertype;
    o.moreCountry = how.moreCountry;
    user = addUser(userName, QStringLiteral("secret123"), how.role,
                   how.countryId == -2 ? region : how.countryId, o);
    sandbox = std::make_unique<StartupSandbox>();
    // With the default key no edition settings are written. Any other key is set on the sandbox
    // and written together with the test server's host, port and password.
    if (how.editionKey != QLatin1String("kolvandemo")) {
        sandbox->setEditionKey(how.editionKey);
        const ServerAddress a = db().address();
        sandbox->writeEditions(a.host, int(a.port), a.password);
    }
    data = std::make_unique<TMainData>();
    // The driver is made before the main form, whose start-up shows the splash form the driver
    // fills in.
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, userName, QStringLiteral("secret123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    // A fatal failure here returns from login only, leaving tabs unset.
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    zuk::session().setScope(how.countryId == -2 ? region : how.countryId);
    tabs = std::make_unique<WorkTabs>();
}

TfrmOrders& OrdersScreenTest::openOrders(QSize frame)
{
    // The page is a child of the tab host and the frame a child of the page, so dropping the host
    // deletes both.
    auto* page = new WorkTabPage(tabs.get());
    orders = new TfrmOrders(page);
    tabs->TabUnique(QStringLiteral("Orders"), QStringLiteral("Orders"), orders, page);
    orders->resize(frame);
    orders->Initialize();
    return *orders;
}

void OrdersScreenTest::closeOrders()
{
    tabs = std::make_unique<WorkTabs>(); // the old host takes its pages and frames with it
    orders = nullptr;
}

void OrdersScreenTest::TearDown()
{
    // Released in the reverse order of creation: the frames on the host first, then the main form
    // and the main data.
    tabs.reset();
    form.reset();
    data.reset();
    sys::Seams::reset();
}

void OrdersScreenTest::settle()
{
    // Handles pending events for at most 50 ms.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void OrdersScreenTest::searched()
{
    ASSERT_NE(orders, nullptr);
    EXPECT_TRUE(waitForTimeout(*orders->TimerSlowSearch)) << "the search did not run";
}

QList<int> OrdersScreenTest::listed()
{
    QList<int> ids;
    db::Query& list = data->qryOrders;
    // A query not yet opened lists nothing.
    if (!list.isOpen())
        return ids;
    for (int r = 0; r < list.recordCount(); ++r)
        ids << list.valueAt(r, list.fieldIndex(QStringLiteral("order_id"))).toInt();
    return ids;
}

} // namespace zuk::test
