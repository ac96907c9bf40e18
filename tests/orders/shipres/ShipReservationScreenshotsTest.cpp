// A screenshot of the reservation shipping screen on the demonstration data; written only when
// ZUK_SCREENSHOT_DIR is set.

#include "Screenshot.h"
#include "ShipReservationFixture.h"
#include "SqlFile.h"

namespace zuk::test {
namespace {

class ShipReservationScreenshots : public ShipReservationScreenTest
{
protected:
    // Skips before the base SetUp when ZUK_SCREENSHOT_DIR is empty, so no database is prepared for
    // nothing; otherwise each statement of demo.sql runs in turn on the test database.
    void SetUp() override
    {
        dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
        ShipReservationScreenTest::SetUp();
        for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
            db().exec(statement);
    }
    QString dir;
};

TEST_F(ShipReservationScreenshots, ShipReservationScreen)
{
    // Logs in as the demonstration data's admin and opens the screen on the first order in the
    // list with status R, sizing and showing it at 1280x800 before the picture is saved.
    userName = QStringLiteral("admin");
    login(QStringLiteral("admin123"));
    db::Query& orders = data->qryOrders;
    orders.open();
    ASSERT_TRUE(orders.locate(QStringLiteral("order_status"), QStringLiteral("R")));
    TfrmShipReservation& s = openOn(orders.value(QStringLiteral("order_id")).toInt());
    s.resize(1280, 800);
    s.show();
    settle();
    EXPECT_TRUE(saveScreenshot(s, dir + "/ship-reservation-1280x800.png", QSize(1280, 800)));
}

} // namespace
} // namespace zuk::test
