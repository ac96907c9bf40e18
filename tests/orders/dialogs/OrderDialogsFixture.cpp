/*
 * Loads the demonstration script into the test database, replaces the process-wide seams, and
 * builds the main form through a scripted admin login once for the whole suite. The sandbox, data
 * module and form live in a function-local static, so every test of the suite shares them.
 * TearDownTestSuite destroys them in reverse order of creation. Each test gets a fixed screen size
 * and clock in SetUp, and loses its clock and URL opener in TearDown. The helpers re-read the
 * shared queries around one chosen order.
 */
#include "OrderDialogsFixture.h"

#include "SqlFile.h"
#include "StartupSupport.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SplashForm.h"
#include "sys/Seams.h"

#include <QSize>
#include <memory>

namespace zuk::test {

namespace {

struct Session
{
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
};

Session& session()
{
    static Session s;
    return s;
}

} // namespace

void OrderDialogs::SetUpTestSuite()
{
    for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
        db().exec(statement);
    sys::Seams::reset();
    // The end-program hook does nothing, so a call to it during start-up leaves the test process
    // running.
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    Session& s = session();
    s.sandbox = std::make_unique<StartupSandbox>();
    s.data = std::make_unique<TMainData>();
    // The driver is created before the form, so it is in place while the form's construction runs
    // the login; it types the admin credentials into the splash.
    LoginScreenDriver driver(
        [](TSplashForm& splash) { typeLogin(splash, QStringLiteral("admin"), QStringLiteral("admin123")); });
    s.form = std::make_unique<TMainForm>(*s.data, s.sandbox->options());
    ASSERT_EQ(s.form->outcome(), TMainForm::Outcome::LoggedIn);
}

void OrderDialogs::TearDownTestSuite()
{
    Session& s = session();
    // The form was built from the data module and the sandbox's options, so it is destroyed before
    // either of them.
    s.form.reset();
    s.data.reset();
    s.sandbox.reset();
    sys::Seams::reset();
}

void OrderDialogs::SetUp()
{
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    sys::Seams::setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 30, 0)); });
}

void OrderDialogs::TearDown()
{
    sys::Seams::setClock({});
    sys::Seams::setOpenUrl({});
}

void OrderDialogs::focusOrder(qint64 orderId)
{
    // The order list is re-read before locate, so orders added after start-up can be found; the
    // lines and status are refreshed afterwards because they follow the focused row.
    MainData->qryOrders.refresh();
    ASSERT_TRUE(MainData->qryOrders.locate(QStringLiteral("order_id"), orderId)) << orderId;
    MainData->QryOrderLines.refresh();
    MainData->dbOrderStatus.refresh();
}

void OrderDialogs::openOrderTable(qint64 orderId)
{
    db::Query& t = MainData->tblOrders;
    // The table is closed before its filter changes, so open runs the query with the new filter.
    t.close();
    t.setFilterSQL(QStringLiteral("order_id = :order_id"), {{QStringLiteral("order_id"), orderId}});
    t.open();
    ASSERT_FALSE(t.isEmpty());
}

qint64 OrderDialogs::orderIn(const QString& status, int skip)
{
    // The newest order in the status comes first, and skip steps back from it: skip 1 gives the
    // second-highest id with that status.
    return db()
        .scalar("SELECT order_id FROM jos_vm_orders WHERE order_status = ? ORDER BY order_id DESC LIMIT 1 "
                "OFFSET ?",
                {status, skip})
        .toLongLong();
}

} // namespace zuk::test
