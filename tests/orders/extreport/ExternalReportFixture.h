#pragma once

#include "StartupSupport.h"
#include "TestDatabase.h"
#include "orders/TfrmExternalProductsreport.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/WorkTabs.h"

#include <QDateTime>
#include <QSize>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

// A logged-in main window (real start-up against the test server) and the external products report
// on a page of a tab host of its own, as the opener makes it.
class ExternalReportTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in a shop administrator of a fresh region.
    void login();
    // Logs in one of the demonstration users.
    void loginAs(const QString& name, const QString& password);
    TfrmExternalProductsreport& openReport(QSize frame = QSize(1270, 720));
    // Lets the posted events run.
    void settle();

    // A SKU handled by an external party.
    static void handle(const QString& sku, const QString& email, const QString& sftp = {});
    // An order with the reference and one line of the SKU, both created at the local time given.
    static void sentLine(const QString& ref, const QString& sku, const QDateTime& created,
                         const QString& status = QStringLiteral("E"), int quantity = 1);

    // Chooses the account as the user does (list closed up on it); false when it is not listed.
    bool chooseAccount(const QString& account);
    void setDays(std::optional<QDate> from, std::optional<QDate> until);
    // The order references listed, sorted.
    QStringList listedRefs() const;

    int region = 0;
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkTabs> tabs;
    TfrmExternalProductsreport* report = nullptr;
};

} // namespace zuk::test
