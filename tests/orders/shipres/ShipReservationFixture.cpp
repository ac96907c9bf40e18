/*
 * Sets up the shipping-screen tests. Each test starts with fake seams and an emptied database,
 * logs in through the real start-up, and opens the shipping screen on a tab host where the other
 * work screens are stood in. login() must run before openOn(), which needs the data module and
 * tabs that login() creates; TearDown destroys them.
 */
#include "ShipReservationFixture.h"

#include "StandInFrame.h"

#include "db/Field.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "sys/Seams.h"

#include <QCoreApplication>

namespace zuk::test {

void ShipReservationScreenTest::SetUp()
{
    sys::Seams::reset();
    // The end-program seam does nothing, so no start-up path can end the test run.
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    // A fixed clock, so dates the screen shows are the same on every run.
    sys::Seams::setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 30)); });
    db().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_line_update"));
    db().truncateAll();
}

void ShipReservationScreenTest::login(const QString& password)
{
    sandbox = std::make_unique<StartupSandbox>();
    data = std::make_unique<TMainData>();
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, userName, password); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    // A failed ASSERT here returns from login at once, with tabs still unset.
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    // user is the id of the current row in the users query after login.
    user = data->qryUsers.field(QStringLiteral("id")).asInt();
    zuk::session().setScope(region);
    tabs = std::make_unique<WorkTabs>();
    standInForEveryScreen(*tabs);
    tabs->registerFrame<TfrmShipReservation>(QStringLiteral("TfrmShipReservation"));
}

TfrmShipReservation& ShipReservationScreenTest::openOn(int orderId)
{
    db::Query& orders = data->qryOrders;
    // A refresh rereads rows the test wrote after the list was first opened.
    if (orders.isOpen())
        orders.refresh();
    else
        orders.open();
    EXPECT_TRUE(orders.locate(QStringLiteral("order_id"), orderId));
    if (!data->QryOrderLines.isOpen())
        data->QryOrderLines.open(); // the orders screen shows the lines
    // As the orders screen's "Ship Reservation" does: the tab opened (or brought forward) for this one.
    screen = qobject_cast<TfrmShipReservation*>(tabs->openScreen(QStringLiteral("TfrmShipReservation")));
    EXPECT_NE(screen, nullptr);
    if (screen)
        screen->showReservation(orderId);
    screen->resize(1270, 720);
    return *screen;
}

void ShipReservationScreenTest::TearDown()
{
    db().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_line_update"));
    // The tabs go first, then the main form, then the data module the form was built on.
    tabs.reset();
    form.reset();
    data.reset();
    sys::Seams::reset();
}

void ShipReservationScreenTest::settle()
{
    // Runs pending events for up to 50 ms.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace zuk::test
