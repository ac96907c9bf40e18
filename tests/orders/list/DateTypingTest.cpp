// A date typed into an empty date edit of the orders screen is taken, and filters the list.

#include "OrdersScreenFixture.h"
#include "orders/OrderDateEdit.h"
#include "sys/Seams.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace zuk;
using namespace zuk::test;

// The clock is fixed at 12 December 2026. Two orders, on 20 October and 20 November, let a From
// date of 1 November list only the second.
TEST_F(OrdersScreenTest, ADateTypedIntoAnEmptyEditIsTaken)
{
    sys::Seams::setClock([] { return QDateTime(QDate(2026, 12, 12), QTime(15, 0)); });
    OrderOptions o;
    o.region = region;
    o.userId = 7;
    o.created = QDateTime(QDate(2026, 10, 20), QTime(9, 0));
    addOrder(o);
    o.created = QDateTime(QDate(2026, 11, 20), QTime(9, 0));
    const int november = addOrder(o);
    login(QStringLiteral("Shop Administrator"));
    TfrmOrders& s = openOrders();
    s.show();
    // The screen is made the active window so that the simulated keys reach the focused edit.
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(s.FromFilter->isEmpty());

    s.FromFilter->setFocus(Qt::MouseFocusReason);
    // The digits are typed without separators: 01112026 is read as 1 November 2026 and shown as
    // 01-11-2026.
    QTest::keyClicks(s.FromFilter, QStringLiteral("01112026"));
    // Tab moves the focus out of the edit, after which its value is checked.
    QTest::keyClick(s.FromFilter, Qt::Key_Tab);
    // A typed day starts at midnight.
    EXPECT_EQ(s.FromFilter->value(), QDateTime(QDate(2026, 11, 1), QTime(0, 0)));
    EXPECT_EQ(s.FromFilter->text(), "01-11-2026");
    searched();
    EXPECT_EQ(listed(), QList<int>{november});
}
