#pragma once

// A logged-in main window against the test server, shared by the tests of one program; each test
// acts as one user (the shared user row swapped, as a login leaves it) and opens the users or
// customer screen on a tab host of its own.

#include "shell/Session.h"
#include "Builders.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

class AdminScreenFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sys::Seams::reset();
        sys::Seams::setEndProgram([](int) {});
        sys::Seams::setScreenSize([] { return QSize(1280, 800); });
        db().truncateAll();
        addUser(QStringLiteral("boss"), QStringLiteral("secret12"), QStringLiteral("Shop Administrator"), 0);
        sandbox = std::make_unique<StartupSandbox>();
        data = std::make_unique<TMainData>();
        LoginScreenDriver driver(
            [](TSplashForm& s) { typeLogin(s, QStringLiteral("boss"), QStringLiteral("secret12")); });
        form = std::make_unique<TMainForm>(*data, sandbox->options());
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    }

    static void TearDownTestSuite()
    {
        form.reset();
        data.reset();
        sandbox.reset();
        sys::Seams::reset();
    }

    // A blank slate with the regions North (nummer 2), South (nummer 1) and West (no nummer).
    void SetUp() override
    {
        tabs.reset();
        for (const char* table :
             {"jos_users", "jos_vm_user_info", "jos_country", "jos_zuk_parameters", "jos_vm_category"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        RegionOptions o;
        o.nummer = 2;
        north = addRegion(QStringLiteral("North"), o);
        o.nummer = 1;
        south = addRegion(QStringLiteral("South"), o);
        west = addRegion(QStringLiteral("West"));
        form->Programma->setText(QStringLiteral("kolvandemo"));
        data->dbCountry.setFilterSQL(QString());
        data->dbCountry.refresh();
        data->dbParameters.refresh();
    }

    // Writes the user and makes it the logged-in one.
    int actAs(const QString& username, const QString& role, int region = 0)
    {
        const int id = addUser(username, QStringLiteral("secret12"), role, region);
        logInAs(username);
        return id;
    }
    static void logInAs(const QString& username)
    {
        db::Query& q = MainData->qryUsers;
        q.close();
        q.setSQL(QStringLiteral("SELECT * FROM jos_users WHERE username = :username"));
        q.setParam(QStringLiteral("username"), username);
        q.open();
        zuk::session().setUser(zuk::sessionUserFrom(q));
    }

    template <class Frame> Frame& open(const QString& frameClass)
    {
        tabs = std::make_unique<WorkTabs>();
        tabs->registerFrame<Frame>(frameClass);
        tabs->resize(1280, 760);
        auto* frame = qobject_cast<Frame*>(tabs->openScreen(frameClass));
        EXPECT_NE(frame, nullptr);
        return *frame;
    }

    static QVariantList userRow(int id, const QString& columns)
    {
        const auto rows =
            db().rows(QStringLiteral("SELECT %1 FROM jos_users WHERE id = ?").arg(columns), {id});
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    static inline int north = 0;
    static inline int south = 0;
    static inline int west = 0;
    static inline std::unique_ptr<StartupSandbox> sandbox;
    static inline std::unique_ptr<TMainData> data;
    static inline std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkTabs> tabs;
};

} // namespace zuk::test
