// Another workstation at work on the same catalogue: its change between a screen's reading and the
// press makes the write find what the database holds (the right rows, or nothing and a word), and
// of two writes of one SKU at the same moment, held at the first one's check, exactly one wins.

#include "Builders.h"
#include "OtherWorkstation.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "catalogue/core/NewProductCreation.h"
#include "catalogue/core/ProductActivation.h"
#include "catalogue/core/ProductRequestStore.h"
#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/RegionProductCreation.h"
#include "catalogue/core/RegionProductRows.h"
#include "catalogue/core/RequestApproval.h"
#include "catalogue/core/SkuRename.h"
#include "catalogue/core/SkuSideTables.h"
#include "RequestValuesFixture.h"
#include "db/Command.h"
#include "db/Query.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace zuk;
using namespace zuk::catalogue;
using zuk::test::fixture;
using zuk::test::OtherWorkstation;

namespace {

const QString kManager = QStringLiteral("Manager");
// Eight bytes given with an explicit length. SetUp stores them with PEN-1's north row, and the new
// products in the tests below reuse them.
const QByteArray kPicture("\xff\xd8\xff\xe0 pen", 8);

SkuRenameUser admin()
{
    return {QStringLiteral("Shop Administrator"), {0, QStringLiteral("0"), {}}};
}

// The optional step callback is passed on unchanged, so that a caller can act at a named point of
// the rename, as the concurrent cases do at SkuRenameStep::Checked.
SkuRenameResult rename(db::Connection& c, const QString& from, const QString& to,
                       const std::function<void(SkuRenameStep)>& step = {})
{
    return renameSku(c, admin(), {from, to, true, 0}, step);
}

class CatalogueMeanwhile : public ::testing::Test
{
public: // the cases of a table act on the fixture

    // The tests call this again for each case of their table, so every case starts from the same
    // catalogue: PEN-1 with two rows (north, with the picture, and south), CAP-7 in north, and the
    // Pens category in east. Reassigning conn and list drops the previous case's connection and
    // query.
    void SetUp() override
    {
        fixture().truncateAll();
        north = zuk::test::addRegion(QStringLiteral("North"));
        south = zuk::test::addRegion(QStringLiteral("South"));
        east = zuk::test::addRegion(QStringLiteral("East"));
        zuk::test::addCategory(QStringLiteral("Pens"), east);
        zuk::test::ProductOptions withPicture;
        withPicture.picture = kPicture;
        pen = zuk::test::addProduct(QStringLiteral("PEN-1"), north, 10, 2.5, withPicture);
        penSouth = zuk::test::addProduct(QStringLiteral("PEN-1"), south, 5, 2.5);
        zuk::test::addProduct(QStringLiteral("CAP-7"), north, 3, 1.0);
        // This separate connection is the one the code under test writes through; fixture() is
        // only used to build and read back.
        conn = std::make_unique<db::Connection>(zuk::test::dbSettings());
        conn->open();
        // The products screen's list, read when the person looked at it.
        list = std::make_unique<db::Query>(*conn);
        list->setSQL("SELECT distinct product_sku, product_name, active from jos_vm_product order by "
                     "product_sku");
        // Opened before the other workstation acts, so the list holds what the screen showed
        // before the change.
        list->open();
    }

    static int count(const QString& sql, const QVariantList& values = {})
    {
        // A NULL or missing row reads as 0. The helper is also used to read a single number, as
        // with country_id below.
        return fixture().scalar(sql, values).toInt();
    }
    // Every row of the catalogue, as one text.
    static QString snapshot()
    {
        QStringList out;
        // Values are joined with no row or table separators, and the SELECTs have no ORDER BY, so
        // the text is only fit for comparing two snapshots taken the same way.
        for (const char* table : {"jos_vm_product", "jos_vm_product_price", "jos_vm_product_category_xref",
                                  "jos_zuk_pictures", "jos_zuk_bom"})
            for (const QVariantList& row : fixture().rows(QStringLiteral("SELECT * FROM %1").arg(table)))
                for (const QVariant& v : row)
                    out << v.toString();
        return out.join(u'|');
    }

    int north = 0, south = 0, east = 0;
    int pen = 0, penSouth = 0;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Query> list;
};

// Each write as the screen would make it from what it read before the other workstation acted:
// nothing written, and the write says the product changed (or is gone).
TEST_F(CatalogueMeanwhile, AChangeBetweenReadingAndPressWritesNothingAndIsTold)
{
    // The assertion makes sure the rename really happened, so a case cannot pass on an unchanged
    // catalogue merely because the other workstation did nothing.
    const auto renamedAway = [](db::Connection& c) { ASSERT_TRUE(rename(c, "PEN-1", "PEN-9").renamed()); };
    struct Case
    {
        const char* name;
        std::function<void(db::Connection&)> other; // what the other workstation does meanwhile
        std::function<void(CatalogueMeanwhile&)> press; // the write, which checks its own answer
    };
    const QList<Case> cases = {
        {"create in one more region after a rename", renamedAway,
         [](CatalogueMeanwhile& t) {
             // Copies pen's row to east under the SKU PEN-1. That row now carries PEN-9, so the
             // write is refused as Changed.
             EXPECT_EQ(createInRegion(*t.conn, kManager, "PEN-1", t.pen, t.east, 1).outcome,
                       RegionProductResult::Outcome::Changed);
         }},
        {"create in one more region after its source row went",
         [this](db::Connection& c) { removeRegionProductRows(c, {pen}, QString()); },
         [](CatalogueMeanwhile& t) {
             EXPECT_EQ(createInRegion(*t.conn, kManager, "PEN-1", t.pen, t.east, 1).outcome,
                       RegionProductResult::Outcome::SourceGone);
         }},
        {"deactivate after a rename", renamedAway,
         [](CatalogueMeanwhile& t) {
             // The list as it was read before the rename, on the row the person focused.
             ASSERT_TRUE(t.list->locate("product_sku", "PEN-1"));
             db::Command command(*t.conn);
             command.setSQL("update jos_vm_product set active = :active where product_sku = :sku");
             // changeActive works from the stale list row; the throw must leave the table as it
             // was (checked by the snapshot), and the next line shows the list was reopened, since
             // PEN-9 is found.
             EXPECT_THROW(changeActive(*t.list, command, kManager, false), ProductChangedMeanwhile);
             EXPECT_TRUE(t.list->locate("product_sku", "PEN-9")) << "the list is read again";
         }},
        {"hide after a rename", renamedAway,
         [](CatalogueMeanwhile& t) {
             EXPECT_EQ(setProductPublished(*t.conn, kManager, t.pen, "PEN-1", false), PublishOutcome::Changed);
         }},
        {"hide after another workstation hid it",
         [this](db::Connection& c) {
             ASSERT_EQ(setProductPublished(c, kManager, pen, "PEN-1", false), PublishOutcome::Done);
         },
         [](CatalogueMeanwhile& t) {
             // The press asks for the very state that is already there, yet the outcome is
             // Changed, not Done, because the row no longer holds what the screen read.
             EXPECT_EQ(setProductPublished(*t.conn, kManager, t.pen, "PEN-1", false), PublishOutcome::Changed);
         }},
        {"publish a row that went",
         [this](db::Connection& c) { removeRegionProductRows(c, {pen}, QString()); },
         [](CatalogueMeanwhile& t) {
             EXPECT_EQ(setProductPublished(*t.conn, kManager, t.pen, "PEN-1", true), PublishOutcome::Gone);
         }},
        {"rename after another rename", renamedAway,
         [](CatalogueMeanwhile& t) {
             SkuRenameRequest r{"PEN-1", "PEN-2", true, 0};
             // shownProductId is the row the screen displayed. Its SKU no longer matches PEN-1, so
             // the result is Changed, with the shared ChangedMeanwhileMessage text.
             r.shownProductId = t.pen;
             const SkuRenameResult result = renameSku(*t.conn, admin(), r);
             EXPECT_EQ(result.refusal, SkuRenameResult::Refusal::Changed);
             EXPECT_EQ(result.message, QString::fromLatin1(ChangedMeanwhileMessage));
         }},
        {"add a part after the part was renamed",
         [](db::Connection& c) { ASSERT_TRUE(rename(c, "CAP-7", "CAP-8").renamed()); },
         [](CatalogueMeanwhile& t) {
             // addComposite answers with text: empty means it was written, as the concurrent test
             // reads it, and here it is the meanwhile message.
             EXPECT_EQ(addComposite(*t.conn, "PEN-1", "CAP-7", 2), QString::fromLatin1(ChangedMeanwhileMessage));
         }},
    };
    // Each case starts from a fresh SetUp. The other workstation finishes before the first
    // snapshot, so that snapshot already holds its write, and an equal snapshot after the press
    // shows that the press itself wrote nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        OtherWorkstation other;
        other.run(c.other);
        const QString before = snapshot();
        c.press(*this);
        EXPECT_EQ(snapshot(), before);
    }
}

// A new product discarded after another workstation made it exist in one more region: only its own
// rows go; the other region's row keeps the SKU's picture.
TEST_F(CatalogueMeanwhile, DiscardingANewProductRemovesOnlyWhatItMade)
{
    NewProductRequest press;
    press.actingRole = kManager;
    press.sku = "NEW-1";
    press.regions = {north};
    press.thumbImage = "t.jpg";
    press.picture = kPicture;
    // Created in north only, so productIds holds just that one row.
    const NewProductResult made = createNewProduct(*conn, press);
    ASSERT_EQ(made.outcome, NewProductResult::Outcome::Created);
    OtherWorkstation other;
    // The south row is made by another workstation from the new north row's id, so it is not among
    // made.productIds.
    other.run([&](db::Connection& c) {
        ASSERT_EQ(createInRegion(c, kManager, "NEW-1", int(made.productIds[0]), south, 1).outcome,
                  RegionProductResult::Outcome::Created);
    });
    // Only the north id is passed, so the south row must survive, and with it NEW-1's picture row.
    removeRegionProductRows(*conn, made.productIds, "NEW-1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'NEW-1'"), 1);
    EXPECT_EQ(count("SELECT country_id FROM jos_vm_product WHERE product_sku = 'NEW-1'"), south);
    EXPECT_EQ(count("SELECT COUNT(*) FROM jos_zuk_pictures WHERE sku = 'NEW-1'"), 1);
    // Without anyone else's row, the picture it made goes with it.
    const NewProductResult again = [&] {
        NewProductRequest p = press;
        p.sku = "NEW-2";
        p.thumbImage = "t2.jpg";
        return createNewProduct(*conn, p);
    }();
    // Here no other row of NEW-2 exists, so its picture row must be gone.
    removeRegionProductRows(*conn, again.productIds, "NEW-2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM jos_zuk_pictures WHERE sku = 'NEW-2'"), 0);
}

// Two writes of one SKU at the same moment: the first holds at its check while the second is
// started and waits on the SKU's guard; the second then reads what the first wrote and is told.
TEST_F(CatalogueMeanwhile, TwoWritesOfOneSkuHeldAtTheCheckOneWinsTheOtherIsTold)
{
    struct Case
    {
        const char* name;
        // The first write, holding at its check: calls hold() there once.
        std::function<bool(CatalogueMeanwhile&, const std::function<void()>& hold)> first;
        // The second, on the other workstation: true when it was refused as it should be.
        std::function<bool(CatalogueMeanwhile&, db::Connection&)> second;
        const char* after; // the SKU rows afterwards: "sku:count,..."
    };
    // at is passed on to createNewProduct as its callback; the third case uses it to hold the
    // first write there.
    const auto newProduct = [](db::Connection& c, const QString& sku, int region,
                               const std::function<void(int)>& at = {}) {
        NewProductRequest press;
        press.actingRole = kManager;
        press.sku = sku;
        press.regions = {region};
        press.thumbImage = sku + ".jpg";
        return createNewProduct(c, press, at);
    };
    const QList<Case> cases = {
        {"rename, then create in one more region of the old SKU",
         [](CatalogueMeanwhile& t, const std::function<void()>& hold) {
             // At Checked the rename has made its check, and the second write is started and must
             // wait behind it.
             return rename(*t.conn, "PEN-1", "PEN-9", [&](SkuRenameStep s) {
                        if (s == SkuRenameStep::Checked)
                            hold();
                    }).renamed();
         },
         [](CatalogueMeanwhile& t, db::Connection& c) {
             // This waits until the rename commits, then finds PEN-1 renamed to PEN-9 and is
             // refused as Changed, so the rows end as PEN-9:2.
             return createInRegion(c, kManager, "PEN-1", t.pen, t.east, 1).outcome ==
                    RegionProductResult::Outcome::Changed;
         },
         "PEN-9:2"},
        {"rename, then a new product of the new SKU",
         [](CatalogueMeanwhile& t, const std::function<void()>& hold) {
             return rename(*t.conn, "PEN-1", "PEN-9", [&](SkuRenameStep s) {
                        if (s == SkuRenameStep::Checked)
                            hold();
                    }).renamed();
         },
         [newProduct](CatalogueMeanwhile& t, db::Connection& c) {
             // After the rename commits there are two PEN-9 rows, so a new product of that SKU is
             // AlreadyThere and adds no row in east.
             return newProduct(c, "PEN-9", t.east).outcome == NewProductResult::Outcome::AlreadyThere;
         },
         "PEN-9:2"},
        {"a new product, then a rename to its SKU",
         [newProduct](CatalogueMeanwhile& t, const std::function<void()>& hold) {
             return newProduct(*t.conn, "PEN-9", t.east, [&](int) { hold(); }).outcome ==
                    NewProductResult::Outcome::Created;
         },
         [](CatalogueMeanwhile&, db::Connection& c) {
             // The new PEN-9 row exists once the first write commits, so the rename is refused and
             // both PEN-1 rows stay.
             return rename(c, "PEN-1", "PEN-9").refusal == SkuRenameResult::Refusal::ExistsSomewhere;
         },
         "PEN-1:2,PEN-9:1"},
        {"an approval, then a rename to its SKU",
         [](CatalogueMeanwhile& t, const std::function<void()>& hold) {
             const int request =
                 ProductRequestStore(*t.conn).insert(requestValues(), QStringLiteral("10"), {});
             ApprovalInput in;
             in.function = kManager;
             in.userId = 8;
             in.requestId = request;
             in.expectedStatus = "R";
             in.sku = "PEN-9";
             in.regions = {{t.east, "East"}};
             in.product.price = "0.8500";
             OtherWorkstation watch;
             // Calls hold just before the statement that inserts the product row, so the approval
             // pauses after its check and before it writes.
             watch.before(*t.conn, "INSERT INTO jos_vm_product ", [&](db::Connection&) { hold(); });
             return approveRequest(*t.conn, in).outcome == ApprovalResult::Outcome::Approved;
         },
         [](CatalogueMeanwhile&, db::Connection& c) {
             return rename(c, "PEN-1", "PEN-9").refusal == SkuRenameResult::Refusal::ExistsSomewhere;
         },
         "PEN-1:2,PEN-9:1"},
        {"a composite, then the same composite",
         [](CatalogueMeanwhile& t, const std::function<void()>& hold) {
             OtherWorkstation watch;
             // The same kind of hold, just before the composite row is inserted.
             watch.before(*t.conn, "INSERT INTO jos_zuk_bom", [&](db::Connection&) { hold(); });
             return addComposite(*t.conn, "PEN-1", "CAP-7", 2).isEmpty();
         },
         [](CatalogueMeanwhile&, db::Connection& c) {
             // The same pair with another quantity is still refused as kCompositeExists, so at
             // most one composite row is left.
             return addComposite(c, "PEN-1", "CAP-7", 3) == kCompositeExists;
         },
         "PEN-1:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        OtherWorkstation other;
        bool refused = false;
        bool held = false;
        // Acts only on the first call, even if the callback fires again. It starts the second
        // write on the other workstation and returns only once that write is seen waiting, so the
        // first write resumes with the second one blocked behind it.
        const auto hold = [&] {
            if (held)
                return;
            held = true;
            other.start([&](db::Connection& own) { refused = c.second(*this, own); });
            EXPECT_TRUE(other.waitUntilWaiting()) << "the second write did not wait for the first";
        };
        EXPECT_TRUE(c.first(*this, hold));
        // Waits for the second write to end, which it can only do after the first write has
        // finished.
        other.finish();
        // held false means the first write never reached its check; refused false means the second
        // write got through, or was turned away for another reason.
        EXPECT_TRUE(held);
        EXPECT_TRUE(refused);
        QStringList skus;
        // PEN rows per SKU after both writes, in the form of the case's after text. For example, a
        // rename of both PEN-1 rows with nothing added gives PEN-9:2.
        for (const QVariantList& r : fixture().rows(
                 "SELECT product_sku, COUNT(*) FROM jos_vm_product WHERE product_sku LIKE 'PEN%' GROUP BY "
                 "product_sku ORDER BY product_sku"))
            skus << r[0].toString() + ":" + r[1].toString();
        EXPECT_EQ(skus.join(','), QString::fromLatin1(c.after));
        // No case may leave more than one composite row; in the composite case this shows the
        // second insert was refused.
        EXPECT_LE(count("SELECT COUNT(*) FROM jos_zuk_bom"), 1);
    }
}

} // namespace
