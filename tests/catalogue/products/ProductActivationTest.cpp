// Deactivating or activating the SKU at the list's current row, and where the list stands then.

#include "catalogue/core/ProductActivation.h"

#include "ProductListFixture.h"
#include "db/Command.h"

using namespace zuk;
using namespace zuk::catalogue;
using namespace zuk::test;

namespace {

// Each of the three SKUs gets one row in each of two regions, so every SKU has two rows and the
// list, which folds them by SKU, shows A, B and C once each.
class ProductActivationTest : public ProductListTest
{
protected:
    void SetUp() override
    {
        ProductListTest::SetUp();
        north = addRegion(QStringLiteral("North"));
        south = addRegion(QStringLiteral("South"));
        for (const char* sku : {"A", "B", "C"}) {
            addProduct(QString::fromLatin1(sku), north, 1, 1);
            addProduct(QString::fromLatin1(sku), south, 1, 1);
        }
        // The statement matches rows by SKU alone, so one run sets the active flag on both region
        // rows of a SKU.
        command = std::make_unique<db::Command>(*conn);
        command->setSQL(
            QStringLiteral("update jos_vm_product set active = :active where product_sku = :sku"));
        list = fullList();
        // The list is opened under the active-only condition before any test locates a row in it.
        listed(*list, {QStringLiteral("active = true"), {}});
    }
    QString current() { return list->value(QStringLiteral("product_sku")).toString(); }
    // Sums the active flag over every row of the SKU: 2 when both region rows are active, 0 when
    // both are off.
    qint64 activeRows(const QString& sku)
    {
        return fixture()
            .scalar(QStringLiteral("SELECT SUM(active) FROM jos_vm_product WHERE product_sku = ?"), {sku})
            .toLongLong();
    }

    int north = 0;
    int south = 0;
    std::unique_ptr<db::Command> command;
    std::unique_ptr<db::Query> list;
};

TEST_F(ProductActivationTest, DeactivatedProductLeavesTheListAndTheRowAfterItIsCurrent)
{
    const struct
    {
        QString focused;
        QString after;
        QStringList left;
    } cases[] = {
        {QStringLiteral("B"), QStringLiteral("C"), {QStringLiteral("A"), QStringLiteral("C")}},
        {QStringLiteral("C"),
         QStringLiteral("B"),
         {QStringLiteral("A"), QStringLiteral("B")}}, // the last row
    };
    // Each case first sets every row active again and re-lists, so a SKU switched off by the case
    // before is back in the list.
    for (const auto& c : cases) {
        fixture().exec(QStringLiteral("UPDATE jos_vm_product SET active = 1"));
        listed(*list, {QStringLiteral("active = true"), {}});
        ASSERT_TRUE(list->locate(QStringLiteral("product_sku"), c.focused));
        // changeActive returns the SKU that is current afterwards. For B the row after it, C,
        // takes over. For C, the last row, the row before it, B, takes over.
        EXPECT_EQ(changeActive(*list, *command, QStringLiteral("Administrator"), false), c.after);
        EXPECT_EQ(current(), c.after);
        EXPECT_EQ(listed(*list, {QStringLiteral("active = true"), {}}), c.left);
        // Summing over the SKU checks that both region rows went off, not just the one the list
        // showed.
        EXPECT_EQ(activeRows(c.focused), 0) << "every region row";
    }
}

TEST_F(ProductActivationTest, ActivatingStaysOnTheProduct)
{
    fixture().exec(QStringLiteral("UPDATE jos_vm_product SET active = 0 WHERE product_sku = 'B'"));
    // The empty condition keeps inactive B in the list, so it can be located and switched on.
    listed(*list, {});
    ASSERT_TRUE(list->locate(QStringLiteral("product_sku"), QStringLiteral("B")));
    EXPECT_EQ(changeActive(*list, *command, QStringLiteral("Administrator"), true), QStringLiteral("B"));
    EXPECT_EQ(current(), QStringLiteral("B"));
    // Both region rows of B are active again, so the sum is 2.
    EXPECT_EQ(activeRows(QStringLiteral("B")), 2);
}

} // namespace
