/*
 * Drives the products screen through a real login for tests. SetUp resets the seams, with ending
 * the program made a no-op and a fixed 1280×800 screen, empties the database and adds two regions.
 * open replaces any earlier login with a fresh user, sandbox, main data and main form, then puts
 * the screen on a page of its own tab host and initializes it. The helpers read column 0 of the
 * grid's model as SKUs, wait on the screen's Timer1 for searches, and read the server's Questions
 * counter on the main data's connection to count statements. close tears down in the reverse order
 * of open.
 */
#include "ProductsScreenFixture.h"

#include "Waiting.h"
#include "db/Query.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "sys/Seams.h"
#include "ui/Grid.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>

namespace zuk::test {

void ProductsScreenTest::SetUp()
{
    sys::Seams::reset();
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    tdb().truncateAll();
    north = addRegion(QStringLiteral("North"));
    south = addRegion(QStringLiteral("South"));
}

void ProductsScreenTest::TearDown()
{
    close();
    sys::Seams::reset();
}

void ProductsScreenTest::close()
{
    // The form goes before data because the form was built on a reference to it.
    tabs.reset(); // the pages and their frames go with the host
    screen = nullptr;
    form.reset();
    data.reset();
    sandbox.reset();
}

TfrmProducts& ProductsScreenTest::open(const Login& login)
{
    close();
    // Leaves a single user row, so the login "staff" always finds the user made just below.
    tdb().exec(QStringLiteral("DELETE FROM jos_users"));
    UserOptions o;
    o.opties = login.opties;
    o.moreCountry = login.moreCountry;
    // A countryId of -2 stands for the first region, north.
    user = addUser(QStringLiteral("staff"), QStringLiteral("secret123"), login.role,
                   login.countryId == -2 ? north : login.countryId, o);
    sandbox = std::make_unique<StartupSandbox>();
    // Only an edition other than kolvandemo gets an edition key and an editions entry with the
    // test server's host, port and password.
    if (login.edition != QLatin1String("kolvandemo")) {
        sandbox->setEditionKey(login.edition);
        const ServerAddress a = tdb().address();
        sandbox->writeEditions(a.host, int(a.port), a.password);
    }
    data = std::make_unique<TMainData>();
    // The driver exists before the main form is built. The next lines expect that construction to
    // end logged in with the credentials it types.
    LoginScreenDriver driver(
        [&](TSplashForm& s) { typeLogin(s, QStringLiteral("staff"), QStringLiteral("secret123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    EXPECT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    // A scope of -2 keeps what the login set.
    if (login.scope != -2)
        zuk::session().setScope(login.scope);
    tabs = std::make_unique<WorkTabs>();
    // The page is a child of the tab host and the screen a child of the page, so resetting tabs in
    // close deletes both.
    auto* page = new WorkTabPage(tabs.get());
    screen = new TfrmProducts(page);
    tabs->TabUnique(QStringLiteral("Products"), QStringLiteral("Products"), screen, page);
    screen->resize(1270, 700);
    screen->Initialize();
    settle();
    return *screen;
}

void ProductsScreenTest::settle()
{
    // Runs pending events for at most 20 milliseconds.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ProductsScreenTest::searched()
{
    ASSERT_NE(screen, nullptr);
    // Fails the test if Timer1 does not fire.
    EXPECT_TRUE(waitForTimeout(*screen->Timer1)) << "the search did not run";
    settle();
}

void ProductsScreenTest::search(const QString& text)
{
    screen->SearchEdit->setText(text);
    // Setting the text must start Timer1, the delayed search; search then waits for it.
    EXPECT_TRUE(screen->Timer1->isActive());
    searched();
}

QStringList ProductsScreenTest::listed()
{
    QStringList skus;
    QAbstractItemModel* m = screen->ProductGrid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        skus << m->index(r, 0).data().toString();
    return skus;
}

QString ProductsScreenTest::focused()
{
    return screen->ProductGrid->currentIndex().siblingAtColumn(0).data().toString();
}

void ProductsScreenTest::focus(const QString& sku)
{
    // The index in the grid's listed order is the row to select; a SKU not shown gives -1 and
    // fails the assertion.
    const int row = static_cast<int>(listed().indexOf(sku));
    ASSERT_GE(row, 0) << sku.toStdString();
    screen->ProductGrid->selectRow(row);
    settle();
}

qint64 ProductsScreenTest::statementsRun()
{
    // Session status counts only this connection's statements, so the query has to run on the
    // screen's own connection.
    db::Query q(data->MyConnection);
    q.setSQL(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
    q.open();
    return q.value(QStringLiteral("Value")).toLongLong();
}

} // namespace zuk::test
