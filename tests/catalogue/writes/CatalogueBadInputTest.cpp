// Bad input handed to the catalogue's core writes: each refuses in plain words that name the field
// and writes nothing. And the writes that two managers may race: the approval of a request against
// New Product on the same SKU, and two adds of one category name.

#include "Builders.h"
#include "RequestValuesFixture.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "catalogue/core/CategoryAdmin.h"
#include "catalogue/core/NewProductCreation.h"
#include "catalogue/core/ProductEditStore.h"
#include "catalogue/core/ProductRequestStore.h"
#include "catalogue/core/RegionProductCreation.h"
#include "catalogue/core/RequestApproval.h"
#include "catalogue/core/RequestApprovalValues.h"
#include "db/Connection.h"
#include "db/UnitOfWork.h"

#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <optional>
#include <thread>

using namespace zuk;
using namespace zuk::catalogue;
using zuk::test::fixture;

namespace {

// Feeds invalid SKUs, regions, prices and category names to the catalogue's writes. It shows
// through snapshot() that each refusal left every catalogue table unchanged and gave the exact
// words the person sees. It then races two connections on one SKU and on one category name, and
// checks that exactly one write lands and the other gets the ordinary refusal. SetUp leaves only
// North and one open connection. approval() fills in what an approval needs, so each test varies
// only the field under test.
const QString kManager = QStringLiteral("Manager");
// A region id that SetUp does not make, for writes that must report the region as gone.
constexpr int kNoRegion = 9999;

class CatalogueBadInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().truncateAll();
        north = zuk::test::addRegion(QStringLiteral("North"));
        conn = std::make_unique<db::Connection>(zuk::test::dbSettings());
        conn->open();
    }
    // Every row a catalogue write may leave, as one text.
    QString snapshot()
    {
        // Every column of every row of six tables, as text joined by '|'; two snapshots differ
        // when any value changes or a row is added or removed.
        QStringList out;
        for (const char* table :
             {"jos_vm_product", "jos_vm_product_price", "jos_vm_category", "jos_vm_product_category_xref",
              "jos_zuk_pictures", "jos_zuk_productrequests"})
            for (const QVariantList& row :
                 fixture().rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))))
                for (const QVariant& v : row)
                    out << v.toString();
        return out.join(u'|');
    }

    int north = 0;
    std::unique_ptr<db::Connection> conn;
};

ApprovalInput approval(int requestId, const QString& sku, int region)
{
    // A request expected in status R, approved by user 8 for one region at 0.8500, a price the
    // race test shows being approved.
    ApprovalInput in;
    in.function = kManager;
    in.userId = 8;
    in.requestId = requestId;
    in.expectedStatus = QStringLiteral("R");
    in.comment = QStringLiteral("fine");
    in.sku = sku;
    in.regions = {{region, QStringLiteral("Region")}};
    in.product.price = QStringLiteral("0.8500");
    return in;
}

} // namespace

TEST_F(CatalogueBadInput, NewSkusThatAreBlankOrCarryControlCharactersOrMissingRegionsAreRefused)
{
    // The request exists before the snapshot, so an approval that changed its status would also
    // show in the comparison.
    const int request = ProductRequestStore(*conn).insert(requestValues(), QStringLiteral("10"), {});
    const QString before = snapshot();
    const struct
    {
        QString sku;
        int region;
        const char* told; // empty: the region's refusal
    } cases[] = {
        {QString(), north, SkuBlankMessage},
        {QStringLiteral("   "), north, SkuBlankMessage},
        {QStringLiteral("AB\tC"), north, SkuControlMessage},
        {QStringLiteral("AB\nC"), north, SkuControlMessage},
        {QStringLiteral("AB") + QChar(0x7F), north, SkuControlMessage},
        {QStringLiteral("GOOD-1"), kNoRegion, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sku.toStdString() + " in " + std::to_string(c.region));
        // The same SKU and region go to both New Product and the approval, and both must refuse
        // with the same outcome and text.
        NewProductRequest press;
        press.actingRole = kManager;
        press.sku = c.sku;
        press.regions = {c.region};
        press.thumbImage = QStringLiteral("t.jpg");
        const NewProductResult made = createNewProduct(*conn, press);
        const ApprovalResult approved = approveRequest(*conn, approval(request, c.sku, c.region));
        // An empty told string selects the missing-region case, since its first character is 0.
        if (*c.told) {
            EXPECT_EQ(made.outcome, NewProductResult::Outcome::BadSku);
            EXPECT_EQ(made.message, QString::fromUtf8(c.told));
            EXPECT_EQ(approved.outcome, ApprovalResult::Outcome::BadSku);
            EXPECT_EQ(approved.message, QString::fromUtf8(c.told));
        } else {
            EXPECT_EQ(made.outcome, NewProductResult::Outcome::RegionGone);
            EXPECT_EQ(approved.outcome, ApprovalResult::Outcome::RegionGone);
            // Copying a North product into the missing region must be refused as well; the OLD-1
            // row made for it is then deleted along with its price, so the snapshot still matches.
            const RegionProductResult more =
                createInRegion(*conn, kManager, QStringLiteral("OLD-1"),
                               zuk::test::addProduct("OLD-1", north, 1, 1.0), kNoRegion, 0);
            EXPECT_EQ(more.outcome, RegionProductResult::Outcome::RegionGone);
            fixture().exec(QStringLiteral("DELETE FROM jos_vm_product_price"));
            fixture().exec(QStringLiteral("DELETE FROM jos_vm_product"));
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// A requested price the product editor would refuse is refused at approval too: by the conversion
// of the editor's rows, and by the approval itself whatever its caller hands it.
TEST_F(CatalogueBadInput, ApprovalRefusesANegativeOrNonNumericPrice)
{
    const int request = ProductRequestStore(*conn).insert(requestValues(), QStringLiteral("10"), {});
    const QString before = snapshot();
    for (const QVariant& price : {QVariant(-1.0), QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("-0.5"))}) {
        SCOPED_TRACE(price.toString().toStdString());
        RequestValues rows = requestValues();
        // A valid weight leaves the price as the value to refuse, and the refusal must name the
        // Price Estimation field.
        rows[RequestRow::Weight] = QStringLiteral("250");
        rows[RequestRow::Price] = price;
        const ApprovedProductCheck checked = approvedProduct(rows);
        // approvedProduct returns no product for -1.0, for text, or for -0.5 given as a string.
        EXPECT_FALSE(checked.product);
        EXPECT_TRUE(checked.refusal.contains(QStringLiteral("Price Estimation"))) << checked.refusal.toStdString();
    }
    // approveRequest gets the price string directly, without approvedProduct: a negative number,
    // text, an empty string and the exponent form 1e3 each give BadPrice.
    for (const char* price : {"-1.0000", "abc", "", "1e3"}) {
        SCOPED_TRACE(price);
        ApprovalInput in = approval(request, QStringLiteral("PEN-1"), north);
        in.product.price = QString::fromLatin1(price);
        const ApprovalResult r = approveRequest(*conn, in);
        EXPECT_EQ(r.outcome, ApprovalResult::Outcome::BadPrice);
        EXPECT_FALSE(r.message.isEmpty());
    }
    // Neither loop wrote a row.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CatalogueBadInput, EditorValuesAndCategoriesOutOfRangeAreRefusedInPlainWords)
{
    // MUG-1 is made before the snapshot, so a save that changed its name or price would show as a
    // difference.
    const int mug = zuk::test::addProduct(QStringLiteral("MUG-1"), north, 1, 4.25);
    const QString before = snapshot();
    ProductEditValues v;
    v.name = QStringLiteral("Changed");
    // Both field lists are sized to their counts, so only the price can be the refused value.
    v.vrijveld = QStringList(FreeFieldCount, QString());
    v.adminveld = QStringList(AdminFieldCount, QString());
    // Every price below zero, including one cent below and one with a leading space, must throw
    // ProductValueRefused with this exact sentence; if the call returns, the value was saved.
    for (const char* price : {"-1", "-0.01", " -5.0000"}) {
        v.price = QString::fromLatin1(price);
        try {
            saveProductEdit(*conn, kManager, {{mug}, {mug}, QString(), true}, v);
            ADD_FAILURE() << price << " was saved";
        } catch (const ProductValueRefused& e) {
            EXPECT_STREQ(e.what(), "The price may not be below 0; nothing was saved.");
        }
    }
    const struct
    {
        int region;
        QString name;
        QString told;
    } categories[] = {
        {kNoRegion, QStringLiteral("Hats"), kRegionNotFound},
        {north, QStringLiteral(" \t "), kCategoryNeedsText},
    };
    // A missing region and a name of only blanks are reported in AddResult's message instead of
    // being thrown.
    for (const auto& c : categories)
        EXPECT_EQ(addCategory(*conn, c.region, c.name, 0, 0, false).message, c.told);
    // A name longer than the column: the server's refusal, told by the column's name.
    try {
        // One character over kCategoryNameMaxLength gets past the checks to the server, and its
        // refusal comes back as db::WorkFailed naming the column.
        addCategory(*conn, north, QString(kCategoryNameMaxLength + 1, QLatin1Char('x')), 0, 0, false);
        ADD_FAILURE() << "a name too long was added";
    } catch (const db::WorkFailed& e) {
        EXPECT_EQ(e.message(), "The category could not be added; nothing was saved. The value for "
                               "'category_name' is too long.");
    }
    // Nothing from the price saves or the category adds remained.
    EXPECT_EQ(snapshot(), before);
}

// Approving a request and New Product of the request's SKU at once, each on its own connection:
// exactly one makes the SKU, the other is told that it exists, and nobody sees a deadlock.
TEST_F(CatalogueBadInput, ApprovalRacingNewProductOfTheSameSkuMakesItOnce)
{
    // South is added once, so every approval and every creation covers two regions.
    const int south = zuk::test::addRegion(QStringLiteral("South"));
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        // A fresh SKU and request each round keep the rounds from meeting each other's rows.
        const QString sku = QStringLiteral("RACE-%1").arg(round);
        const int request = ProductRequestStore(*conn).insert(requestValues(), QStringLiteral("10"), {});
        ApprovalInput in = approval(request, sku, north);
        // The approval covers North and South, the same regions as the creation.
        in.regions.append({south, QStringLiteral("South")});
        std::optional<ApprovalResult> approved;
        std::optional<NewProductResult> made;
        QString thrown;
        // Each thread opens its own connection so the two run as separate sessions; exceptions are
        // collected in thrown rather than escaping the thread.
        std::thread approver([&] {
            db::Connection own(zuk::test::dbSettings());
            try {
                own.open();
                approved = approveRequest(own, in);
            } catch (const std::exception& e) {
                thrown += QString::fromUtf8(e.what());
            }
        });
        std::thread creator([&] {
            db::Connection own(zuk::test::dbSettings());
            NewProductRequest press;
            press.actingRole = kManager;
            press.sku = sku.toLower(); // the column ignores letter case
            press.regions = {north, south};
            press.thumbImage = QStringLiteral("t-%1.jpg").arg(round);
            try {
                own.open();
                made = createNewProduct(own, press);
            } catch (const std::exception& e) {
                thrown += QString::fromUtf8(e.what());
            }
        });
        approver.join();
        creator.join();
        ASSERT_TRUE(thrown.isEmpty()) << thrown.toStdString();
        ASSERT_TRUE(approved && made);
        const bool approvalWon = approved->outcome == ApprovalResult::Outcome::Approved;
        const bool creationWon = made->outcome == NewProductResult::Outcome::Created;
        // One and only one of the two made the SKU.
        EXPECT_NE(approvalWon, creationWon);
        if (approvalWon)
            EXPECT_EQ(made->outcome, NewProductResult::Outcome::AlreadyThere);
        else
            EXPECT_TRUE(approved->outcome == ApprovalResult::Outcome::SkuTaken);
        // Two rows, one per region, whichever side won; the creation wrote the lower-case form,
        // which the column treats as the same SKU.
        EXPECT_EQ(
            fixture().scalar("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = ?", {sku}).toInt(), 2);
        // The request is approved only when the approval won; a losing approval leaves its status
        // unchanged.
        EXPECT_EQ(
            fixture()
                .scalar("SELECT COUNT(*) FROM jos_zuk_productrequests WHERE request_status = 'A' AND id = ?",
                        {request})
                .toInt(),
            approvalWon ? 1 : 0);
    }
}

// Two managers add a category of one name to one region at the same moment, each on its own
// connection, into an empty region and into one with categories: exactly one is added, the other is
// told it exists, and the region's list orders stay distinct.
TEST_F(CatalogueBadInput, TwoAddsOfOneCategoryNameAtOnceAddItOnce)
{
    // Filled gets one category in advance, so odd rounds add to a region that already has a list
    // order.
    const int filled = zuk::test::addRegion(QStringLiteral("Filled"));
    zuk::test::addCategory(QStringLiteral("Existing"), filled);
    for (int round = 0; round < 40; ++round) {
        // Even rounds use a new empty region, odd rounds the filled one.
        const int region =
            round % 2 == 0 ? zuk::test::addRegion(QStringLiteral("Empty %1").arg(round)) : filled;
        SCOPED_TRACE(testing::Message() << "round " << round << (region == filled ? ", filled" : ", empty"));
        const QString name = QStringLiteral("Hats %1").arg(round);
        // The latch holds both threads until each has opened its connection, so the two adds start
        // together.
        std::latch start(2);
        std::optional<AddResult> results[2];
        QString thrown[2];
        const auto add = [&](int i) {
            db::Connection own(zuk::test::dbSettings());
            try {
                own.open();
                start.arrive_and_wait();
                results[i] = addCategory(own, region, name, 0, 0, false);
            } catch (const std::exception& e) {
                thrown[i] = QString::fromUtf8(e.what());
            }
        };
        std::thread first(add, 0);
        std::thread second(add, 1);
        first.join();
        second.join();
        ASSERT_TRUE(thrown[0].isEmpty() && thrown[1].isEmpty()) << qPrintable(thrown[0] + thrown[1]);
        ASSERT_TRUE(results[0] && results[1]);
        // Sorting puts the empty message of the successful add first, so the joined text equals
        // "|" plus kCategoryExists only when one add succeeded and the other was told the name
        // exists.
        QStringList told{results[0]->message, results[1]->message};
        told.sort();
        EXPECT_EQ(told.join(u'|').toStdString(), ("|" + kCategoryExists).toStdString());
        EXPECT_EQ(
            fixture()
                .scalar("SELECT COUNT(*) FROM jos_vm_category WHERE country_id = ? AND category_name = ?",
                        {region, name})
                .toInt(),
            1);
        // COUNT minus COUNT DISTINCT is 0 only if no two of the region's categories share a
        // list_order; for example, orders 1, 2, 2 give 3 - 2 = 1.
        EXPECT_EQ(fixture()
                      .scalar("SELECT COUNT(*) - COUNT(DISTINCT list_order) FROM jos_vm_category "
                              "WHERE country_id = ?",
                              {region})
                      .toInt(),
                  0);
    }
}
