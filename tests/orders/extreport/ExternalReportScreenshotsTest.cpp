// The external products report on the demonstration data; written only when ZUK_SCREENSHOT_DIR is
// set.

#include "ExternalReportFixture.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "orders/OrderDateEdit.h"
#include "shell/Conventions.h"

#include <QComboBox>

using namespace zuk;
using namespace zuk::test;

namespace {

// Skipped unless ZUK_SCREENSHOT_DIR names an output directory.
TEST_F(ExternalReportTest, Screenshot)
{
    const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
    // The demonstration data are loaded before login, since SetUp emptied the tables and the admin
    // user comes from them.
    for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
        zuk::test::db().exec(statement);
    loginAs(QStringLiteral("admin"), QStringLiteral("admin123"));
    TfrmExternalProductsreport& r = openReport(QSize(1280, 800));
    // The partner account has to exist in the demonstration data.
    ASSERT_TRUE(chooseAccount(QStringLiteral("partner@example.com")));
    // The month that holds the latest sent line.
    const qint64 last = zuk::test::db()
                            .scalar(QStringLiteral("SELECT MAX(cdate) FROM jos_vm_order_item "
                                                   "WHERE order_status = 'E'"))
                            .toLongLong();
    // The latest creation time of a sent line is read back with fromUnixLocalAsUtc, the
    // counterpart of how times are stored.
    const QDate day = fromUnixLocalAsUtc(last).date();
    // The range runs from 30 days before that day through the day itself.
    setDays(day.addDays(-30), day);
    // The form is shown and events are run so that the grid is laid out and painted before the
    // capture.
    r.show();
    settle();
    EXPECT_TRUE(saveScreenshot(r, dir + "/external-products-1280x800.png", QSize(1280, 800)));
}

} // namespace
