/*
 * Keeps one logged-in main window for every test of the suite. SetUpTestSuite stubs the system
 * seams, empties the database, seeds two regions, three countries and the administrator ada, then
 * logs in once through the splash screen. Before each test, SetUp deletes all addresses and cart
 * lines and resets scope, edition text, user and cart, while users and regions added by earlier
 * tests remain. Tests switch user with logInAs, fill the cart with setCart and get a fresh book
 * with openBook, then read the list through listed.
 */
#pragma once

// A logged-in main window against the test server, shared by the tests of one program, with the
// address book opened on a tab host of its own.

#include "Builders.h"
#include "DialogResponder.h"
#include "StandInFrame.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/WorkTabs.h"
#include "shop/TfrmAddresses.h"
#include "sys/Seams.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

class AddrScreenFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sys::Seams::reset();
        // The end-program hook does nothing, so a path that would quit leaves the test process
        // running.
        sys::Seams::setEndProgram([](int) {});
        // A fixed screen size keeps size-dependent layout the same on any machine; a test that
        // changes it sets it back afterwards.
        sys::Seams::setScreenSize([] { return QSize(1920, 1080); });
        db().truncateAll();
        north = addRegion(QStringLiteral("North"));
        south = addRegion(QStringLiteral("South"));
        db().exec(QStringLiteral("INSERT INTO jos_vm_country (country_3_code, country_name) VALUES "
                                 "('NLD', 'Netherlands'), ('BEL', 'Belgium'), ('DEU', 'Germany')"));
        admin = addUser(QStringLiteral("ada"), QStringLiteral("secret12"),
                        QStringLiteral("Shop Administrator"), north);
        sandbox = std::make_unique<StartupSandbox>();
        data = std::make_unique<TMainData>();
        // The driver answers the splash screen with ada's login. It must exist before the form,
        // whose outcome is checked straight after construction.
        LoginScreenDriver driver(
            [](TSplashForm& s) { typeLogin(s, QStringLiteral("ada"), QStringLiteral("secret12")); });
        form = std::make_unique<TMainForm>(*data, sandbox->options());
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    }

    static void TearDownTestSuite()
    {
        // The form is released first, as it was built on *data.
        form.reset();
        data.reset();
        sandbox.reset();
        sys::Seams::reset();
    }

    void SetUp() override
    {
        db().exec(QStringLiteral("DELETE FROM jos_vm_user_info"));
        db().exec(QStringLiteral("DELETE FROM jos_zuk_shoppingcart"));
        zuk::session().setScope(north);
        form->Programma->setText(QStringLiteral("kolvandemo"));
        // Tests switch user or change ada's role, so the shared user row is reread for ada before
        // each test.
        logInAs(QStringLiteral("ada"));
        setCart(0);
    }

    // The shared user row becomes another user's, as a login would leave it.
    static void logInAs(const QString& username)
    {
        // qryUsers is reopened on the given name and its row handed to the session, so both the
        // query and the session name that user.
        db::Query& q = MainData->qryUsers;
        q.close();
        q.setSQL(QStringLiteral("SELECT * FROM jos_users WHERE username = :username"));
        q.setParam(QStringLiteral("username"), username);
        q.open();
        zuk::session().setUser(zuk::sessionUserFrom(q));
    }
    // Reads the shared row, so the id follows the last logInAs.
    static int userId() { return MainData->qryUsers.value(QStringLiteral("id")).toInt(); }

    // The logged-in user's cart with that many lines, open as the shop leaves it.
    static void setCart(int lines)
    {
        // Each line gets a distinct SKU, SKU-0 to SKU-(lines-1); zero lines leaves the cart empty.
        db().exec(QStringLiteral("DELETE FROM jos_zuk_shoppingcart"));
        for (int i = 0; i < lines; ++i)
            db().exec(
                QStringLiteral("INSERT INTO jos_zuk_shoppingcart (user_id, sku, quantity) VALUES (?, ?, 1)"),
                {userId(), QStringLiteral("SKU-%1").arg(i)});
        db::Query& cart = MainData->dbShoppingCart;
        cart.close();
        // The cart query is reopened for the current userId so the screens see the new lines.
        cart.setParam(QStringLiteral("user"), userId());
        cart.open();
    }

    // Opens the address book on the tab host, as the main window's menu does.
    TfrmAddresses& openBook()
    {
        // Each call replaces the tab host and with it the previous book, so a reference from an
        // earlier call must not be used after the next one.
        tabs = std::make_unique<WorkTabs>();
        standInForEveryScreen(*tabs);
        tabs->registerFrame<TfrmAddresses>(QStringLiteral("TfrmAddresses"));
        tabs->resize(1280, 760);
        auto* frame = qobject_cast<TfrmAddresses*>(tabs->openScreen(QStringLiteral("TfrmAddresses")));
        // ASSERT_* cannot be used in a function returning a reference, so a missing frame is only
        // recorded as a failure here.
        EXPECT_NE(frame, nullptr);
        return *frame;
    }

    static QStringList listed()
    {
        QStringList out;
        db::Query& list = MainData->dbAddress;
        // Reads company by row index, so the result follows the query's row order and filter.
        const int c = list.fieldIndex(QStringLiteral("company"));
        for (int row = 0; row < list.recordCount(); ++row)
            out << list.stringAt(row, c);
        return out;
    }

    static TestDatabase& tdb() { return db(); }

    static AddressOptions named(const QString& company)
    {
        AddressOptions o;
        o.company = company;
        o.phone = QStringLiteral("+31 20 555 0000");
        return o;
    }

    // Set once in SetUpTestSuite and read by every test; being static, they are shared by all
    // tests of the fixture.
    static inline int north = 0;
    static inline int south = 0;
    static inline int admin = 0;
    static inline std::unique_ptr<StartupSandbox> sandbox;
    static inline std::unique_ptr<TMainData> data;
    static inline std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkTabs> tabs;
};

} // namespace zuk::test
