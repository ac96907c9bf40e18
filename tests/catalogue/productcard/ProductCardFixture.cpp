/*
 * Sets up and logs in the product-dialog fixture against the test database. SetUp resets the
 * seams, stubs out ending the program and the screen size, empties every table and adds the
 * region. login then adds the user and the test's own rows, prepares a start-up sandbox and runs
 * the real start-up, with a driver that types the credentials, and asserts that it ends logged in.
 * loginDemo loads the demonstration SQL instead and has an external script write the editions
 * file. TearDown destroys the form before the data module it was built on.
 */
#include "ProductCardFixture.h"

#include "SqlFile.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "sys/Seams.h"

#include <QProcess>

namespace zuk::test {

void ProductDialogTest::SetUp()
{
    sys::Seams::reset();
    // Ending the program is replaced by a lambda that ignores its exit code, so a start-up path
    // that would end the program leaves the test process running.
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    tdb().truncateAll();
    region = addRegion(QStringLiteral("Benelux"));
}

void ProductDialogTest::TearDown()
{
    // The form goes first because it was constructed with a reference to *data.
    form.reset();
    data.reset();
    sys::Seams::reset();
}

void ProductDialogTest::login(const QString& role, const QString& opties, const QString& edition)
{
    UserOptions o;
    o.opties = opties;
    user = addUser(userName, QStringLiteral("secret123"), role, region, o);
    // addRows runs after the user exists and before start-up, so the main window finds those rows
    // the first time it reads them.
    addRows();
    sandbox = std::make_unique<StartupSandbox>();
    // Only an edition other than kolvandemo gets an edition key and an editions file, written with
    // the test server's host and password; kolvandemo uses the sandbox as it stands.
    if (edition != QLatin1String("kolvandemo")) {
        sandbox->setEditionKey(edition);
        const ServerAddress a = db().address();
        sandbox->writeEditions(a.host, 0, a.password);
    }
    data = std::make_unique<TMainData>();
    // The driver is created before the form, so it is already in place when the form's constructor
    // runs the start-up and shows the login screen.
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, userName, QStringLiteral("secret123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    zuk::session().setScope(region);
}

void ProductDialogTest::loginDemo(const QString& name, const QString& password)
{
    tdb().truncateAll();
    for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
        tdb().exec(statement);
    // The region is set to 1 and the user is not added here; the user's id is read from the
    // logged-in users dataset once start-up has finished.
    region = 1;
    userName = name;
    sandbox = std::make_unique<StartupSandbox>();
    // The shipped editions file as the demonstration writes it, for the demonstration look.
    const QString editions = sandbox->folder() + QStringLiteral("/demo-editions.ini");
    const ServerAddress a = db().address();
    QProcess writer;
    // The script gets the target file and the test server's connection values; the test fails if
    // the script runs longer than 10 seconds or exits with a non-zero code.
    writer.start(QStringLiteral(ZUK_SOURCE_DIR "/config/write-demo-settings"),
                 {editions, a.host, QString::number(a.port), db().name(), a.user, a.password});
    ASSERT_TRUE(writer.waitForFinished(10000));
    ASSERT_EQ(writer.exitCode(), 0);
    StartupOptions options = sandbox->options();
    options.editionsFile = editions;
    data = std::make_unique<TMainData>();
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, userName, password); });
    form = std::make_unique<TMainForm>(*data, options);
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    user = data->qryUsers.value(QStringLiteral("id")).toInt();
    zuk::session().setScope(region);
}

} // namespace zuk::test
