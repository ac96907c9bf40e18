// Renaming a SKU against the test server: the refusals, the rows written for all regions and for one,
// the picture, the order lines of each region, and the rollback of a rename cut off half-way.

#include "catalogue/core/SkuRename.h"

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "shell/Conventions.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace zuk::test {
namespace {

using namespace zuk::catalogue;
using Refusal = SkuRenameResult::Refusal;

// Checks renameSku against a real database. SetUp gives three of four regions an SKU-1 row (West
// has none), adds the neighbour SKUs TAKEN-1, OTHER-9 and KEEP-1, a picture for SKU-1 and two
// orders whose lines name it, and then opens the connection that rename() passes to every rename.
// The helpers read back through db(), not through that connection. Each test compares state()
// before and after to show that a refusal or a failed rename wrote nothing, and reads a region's
// SKU, an order's lines and the picture rows to show what a successful rename changed.
const QByteArray kPicture("\xff\xd8\xff\xe0 picture of SKU-1", 24);
// Bytes that differ from kPicture, so pictures() labels a row holding them "other"; one test uses
// them as a picture that the new SKU already has.
const QByteArray kOtherPicture("\xff\xd8\xff\xe0 a picture of its own", 25);

class SkuRenameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Truncating first gives each test the same starting rows, and so does each round of the
        // threaded test that calls SetUp() again; region ids are taken from addRegion, not
        // assumed.
        db().truncateAll();
        north = addRegion(QStringLiteral("North"));
        south = addRegion(QStringLiteral("South"));
        east = addRegion(QStringLiteral("East"));
        west = addRegion(QStringLiteral("West")); // has no SKU-1
        ProductOptions withPicture;
        withPicture.picture = kPicture;
        // Stock levels of 10, 7 and 4 differ per region, so skuIn(region, stock) can still find
        // each region's SKU-1 row after its SKU has changed; only North's row gets the picture.
        addProduct(QStringLiteral("SKU-1"), north, 10, 2.5, withPicture);
        ProductOptions held;
        held.reservation = 3;
        // South's SKU-1 row carries a reservation of 3, and the status-R order below names it.
        addProduct(QStringLiteral("SKU-1"), south, 7, 2.5, held);
        addProduct(QStringLiteral("SKU-1"), east, 4, 2.5);
        // TAKEN-1 exists only in South and OTHER-9 only in East, for new SKUs taken somewhere
        // versus taken in the target region; KEEP-1 is a second North line that no rename may
        // touch.
        addProduct(QStringLiteral("TAKEN-1"), south, 1, 1);
        addProduct(QStringLiteral("OTHER-9"), east, 1, 1);
        addProduct(QStringLiteral("KEEP-1"), north, 1, 1);
        // North's order holds SKU-1 and KEEP-1, and South's holds only SKU-1, so a rename over all
        // regions changes 2 lines.
        northOrder =
            addOrder(north, QStringLiteral("P"), {QStringLiteral("SKU-1"), QStringLiteral("KEEP-1")});
        southReservation = addOrder(south, QStringLiteral("R"), {QStringLiteral("SKU-1")});
        // Opened after the data is in place; every rename() goes through this connection, and the
        // cut-session test kills it by its server thread id.
        connection = std::make_unique<db::Connection>(dbSettings());
        connection->open();
    }

    // Inserts the order header with fixed timestamps, then one line per SKU with quantity 3 and
    // the order's own status, in list order so that order_item_id follows it.
    static int addOrder(int region, const QString& status, const QStringList& skus)
    {
        db().exec(
            QStringLiteral("INSERT INTO jos_vm_orders (user_id, country_id, order_status, cdate, mdate) "
                           "VALUES (1, ?, ?, 1764590400, 1764590400)"),
            {region, status});
        // The id is read right after the header insert, before any line exists; read after the
        // line inserts, it would be the id of the last line.
        const int id = int(db().lastInsertId());
        for (const QString& sku : skus)
            db().exec(
                QStringLiteral("INSERT INTO jos_vm_order_item (order_id, order_item_sku, order_item_name, "
                               "product_quantity, order_status) VALUES (?, ?, ?, 3, ?)"),
                {id, sku, QStringLiteral("Item ") + sku, status});
        return id;
    }

    // Always renames SKU-1; region 0 is what the all-regions cases and the case without a region
    // pass, and an empty step callback makes an ordinary call.
    SkuRenameResult rename(const QString& newSku, bool allRegions, int region = 0,
                           const SkuRenameUser& user = admin(),
                           const std::function<void(SkuRenameStep)>& step = {})
    {
        return renameSku(*connection, user, {QStringLiteral("SKU-1"), newSku, allRegions, region}, step);
    }

    // The user for the successful renames; the refusal cases build users with these same region
    // fields by hand and change only the role.
    static SkuRenameUser admin()
    {
        return {QStringLiteral("Shop Administrator"), {0, QStringLiteral("0"), {}}};
    }

    // Every SKU the rename may write, as it stands.
    QList<QVariantList> state()
    {
        // Appends three result sets into one list: products by id, pictures by SKU (only the MD5
        // of the bytes), and order lines by id. Two lists are equal only if no SKU, region,
        // picture or line changed.
        QList<QVariantList> rows =
            db().rows(QStringLiteral("SELECT product_id, product_sku, country_id FROM jos_vm_product "
                                     "ORDER BY product_id"));
        rows += db().rows(QStringLiteral("SELECT sku, MD5(picture) FROM jos_zuk_pictures ORDER BY sku"));
        rows += db().rows(QStringLiteral("SELECT order_item_id, order_item_sku FROM jos_vm_order_item "
                                         "ORDER BY order_item_id"));
        return rows;
    }
    QString skuIn(int region, int stock)
    {
        // Region and stock together pick out one row made in SetUp: for example (north, 10) is
        // North's SKU-1 row, while North's KEEP-1 row has stock 1.
        return db()
            .scalar(QStringLiteral("SELECT product_sku FROM jos_vm_product WHERE country_id = ? AND "
                                   "product_in_stock = ?"),
                    {region, stock})
            .toString();
    }
    // The SKU of each order's lines, in order.
    QStringList lines(int orderId)
    {
        QStringList skus;
        // Ordering by order_item_id gives insertion order, so northOrder reads SKU-1 first and
        // KEEP-1 second.
        for (const QVariantList& r :
             db().rows(QStringLiteral("SELECT order_item_sku FROM jos_vm_order_item WHERE order_id = ? "
                                      "ORDER BY order_item_id"),
                       {orderId}))
            skus << r.value(0).toString();
        return skus;
    }
    // Picture rows: SKU and whose picture it holds.
    QStringList pictures()
    {
        QStringList result;
        // ORDER BY BINARY sorts the SKUs by their bytes, so the list order does not depend on
        // collation, e.g. "NEW-1" before "SKU-1"; a row reads mine when its bytes equal kPicture,
        // other otherwise.
        for (const QVariantList& r :
             db().rows(QStringLiteral("SELECT sku, picture FROM jos_zuk_pictures ORDER BY BINARY sku")))
            result << r.value(0).toString() + QLatin1Char('=') +
                          (r.value(1).toByteArray() == kPicture ? QStringLiteral("mine")
                                                                : QStringLiteral("other"));
        return result;
    }
    // Order lines whose SKU has no product row in the order's region: a reservation there could not
    // book when it ships.
    int linesWithoutProductRow()
    {
        // The LEFT JOIN looks for a product of the same SKU in the order's own region and leaves
        // product_id NULL when there is none. For example, the count would be 1 if South's
        // reservation line had been renamed while South's row kept SKU-1.
        return db()
            .scalar(QStringLiteral(
                "SELECT COUNT(*) FROM jos_vm_order_item i JOIN jos_vm_orders o ON o.order_id = "
                "i.order_id LEFT JOIN jos_vm_product p ON p.product_sku = i.order_item_sku AND "
                "p.country_id = o.country_id WHERE p.product_id IS NULL"))
            .toInt();
    }

    int north = 0, south = 0, east = 0, west = 0;
    int northOrder = 0, southReservation = 0;
    std::unique_ptr<db::Connection> connection;
};

TEST_F(SkuRenameTest, RefusalsInTheirOrderWriteNothing)
{
    // Taken once: every case must leave these same rows, so a refusal that wrote anything fails
    // under its own trace.
    const QList<QVariantList> before = state();
    // The cases are, in turn: a role that may not rename; whitespace only; the old SKU padded,
    // which trims to SKU-1; a limited role with no region; sku-1, differing only in letter case;
    // TAKEN-1 over all regions, where South holds it; taken-1 in South; NEW-1 for West, which has
    // no SKU-1; and 51 characters.
    const struct
    {
        const char* role;
        const char* newSku;
        bool allRegions;
        int region; // -1 north, -2 west
        Refusal refusal;
        const char* message;
    } cases[] = {
        {"QOR Employee", "NEW-1", true, 0, Refusal::NotAllowed, SkuRenameNotAllowedMessage},
        {"Shop Administrator", " \t ", false, 0, Refusal::Empty, SkuEmptyMessage},
        {"Shop Administrator", " SKU-1\t", false, 0, Refusal::Unchanged, SkuSameMessage},
        {"QOR Management", "NEW-1", false, 0, Refusal::NoRegion, SkuNoRegionMessage},
        // Letter case passes the exact test and then meets the server's comparison.
        {"Shop Administrator", "sku-1", true, 0, Refusal::ExistsSomewhere, SkuExistsSomewhereMessage},
        {"Shop Administrator", "sku-1", false, -1, Refusal::ExistsInRegion, SkuExistsInRegionMessage},
        {"Shop Administrator", "TAKEN-1", true, -1, Refusal::ExistsSomewhere, SkuExistsSomewhereMessage},
        {"Shop Administrator", "taken-1", false, -3, Refusal::ExistsInRegion, SkuExistsInRegionMessage},
        {"Shop Administrator", "NEW-1", false, -2, Refusal::NotInRegion, SkuNotInRegionMessage},
        {"Shop Administrator", "123456789-123456789-123456789-123456789-123456789-1", true, 0,
         Refusal::TooLong, SkuTooLongMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newSku);
        // Maps the case's code to a region: -1 North, -2 West (no SKU-1), -3 South (holds
        // TAKEN-1), and anything else to 0.
        const int region = c.region == -1 ? north : c.region == -2 ? west : c.region == -3 ? south : 0;
        // The role comes from the case and the region fields match admin(), so only the role
        // decides NotAllowed and NoRegion.
        const SkuRenameResult r = rename(QString::fromUtf8(c.newSku), c.allRegions, region,
                                         {QString::fromLatin1(c.role), {0, "0", {}}});
        EXPECT_EQ(r.outcome, SkuRenameResult::Outcome::Refused);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // Even a refusal reports the trimmed new SKU, e.g. " SKU-1\t" comes back as "SKU-1".
        EXPECT_EQ(r.newSku, zuk::trimmed(QString::fromUtf8(c.newSku)));
        EXPECT_EQ(state(), before);
    }
}

TEST_F(SkuRenameTest, AllRegionsRenameEveryRowThePictureAndEveryLine)
{
    // Padding on both sides shows that the SKU is trimmed before it is checked and written.
    const SkuRenameResult r = rename(QStringLiteral("  NEW-1 \t"), true);
    ASSERT_TRUE(r.renamed()) << r.message.toStdString();
    EXPECT_EQ(r.newSku, "NEW-1");
    // Three rows (North, South, East; West has none) and two lines (SKU-1 on northOrder and on
    // southReservation), while KEEP-1 stays as it was.
    EXPECT_EQ(r.productRows, 3);
    EXPECT_EQ(r.orderLines, 2);
    // No picture existed under NEW-1 here; the test that gives NEW-1 one of its own expects true.
    EXPECT_FALSE(r.pictureKept);
    for (auto [region, stock] : {std::pair{north, 10}, {south, 7}, {east, 4}})
        EXPECT_EQ(skuIn(region, stock), "NEW-1"); // written trimmed
    // A single row: SKU-1's picture now sits under NEW-1, and no SKU-1 row is left because no
    // region keeps the old SKU.
    EXPECT_EQ(pictures(), QStringList{"NEW-1=mine"});
    EXPECT_EQ(lines(northOrder), QStringList({"NEW-1", "KEEP-1"}));
    EXPECT_EQ(lines(southReservation), QStringList{"NEW-1"});
    EXPECT_EQ(linesWithoutProductRow(), 0);
}

TEST_F(SkuRenameTest, AllRegionsOfALimitedAdministratorAreHisOwn)
{
    // North and East are his; South keeps the old SKU, its reservation line and the picture.
    const SkuRenameUser limited{QStringLiteral("QOR Management"),
                                {-1, QStringLiteral("%1,%2").arg(north).arg(east), {}}};
    // With this user, allRegions reaches only North and East, the two ids in his region list.
    const SkuRenameResult r = rename(QStringLiteral("NEW-1"), true, 0, limited);
    ASSERT_TRUE(r.renamed()) << r.message.toStdString();
    EXPECT_EQ(skuIn(north, 10), "NEW-1");
    EXPECT_EQ(skuIn(east, 4), "NEW-1");
    EXPECT_EQ(skuIn(south, 7), "SKU-1");
    // The picture is copied, not moved, because South still uses SKU-1; both rows hold the same
    // bytes.
    EXPECT_EQ(pictures(), QStringList({"NEW-1=mine", "SKU-1=mine"}));
    EXPECT_EQ(lines(northOrder), QStringList({"NEW-1", "KEEP-1"}));
    EXPECT_EQ(lines(southReservation), QStringList{"SKU-1"});
    EXPECT_EQ(linesWithoutProductRow(), 0);

    // A region that is not his is refused, even when named.
    const QList<QVariantList> before = state();
    // A user limited to North. His all-regions rename below finds NotInUserRegions because North's
    // SKU-1 was renamed to NEW-1 above.
    const SkuRenameUser other{QStringLiteral("QOR Management"), {-1, QString::number(north), {}}};
    // South still has SKU-1, but it is not in his list, so naming it is refused with
    // RegionNotAllowed.
    EXPECT_EQ(renameSku(*connection, other, {"SKU-1", "NEW-2", false, south}).refusal,
              Refusal::RegionNotAllowed);
    // Nothing of the SKU in his regions.
    EXPECT_EQ(renameSku(*connection, other, {"SKU-1", "NEW-2", true, 0}).refusal, Refusal::NotInUserRegions);
    // Neither refusal changed a row.
    EXPECT_EQ(state(), before);
}

TEST_F(SkuRenameTest, OneRegionAtATimeThenTheLastMovesThePicture)
{
    // North alone: 1 row changes and the picture is copied, so South and East keep theirs under
    // SKU-1.
    SkuRenameResult r = rename(QStringLiteral("NEW-1"), false, north);
    ASSERT_TRUE(r.renamed()) << r.message.toStdString();
    EXPECT_EQ(r.productRows, 1);
    EXPECT_EQ(skuIn(north, 10), "NEW-1");
    EXPECT_EQ(skuIn(south, 7), "SKU-1");
    EXPECT_EQ(skuIn(east, 4), "SKU-1");
    EXPECT_EQ(pictures(), QStringList({"NEW-1=mine", "SKU-1=mine"})); // the others keep theirs
    EXPECT_EQ(lines(northOrder), QStringList({"NEW-1", "KEEP-1"}));
    EXPECT_EQ(lines(southReservation), QStringList{"SKU-1"}); // still names South's row
    EXPECT_EQ(linesWithoutProductRow(), 0);

    // The copy made for the first region is no conflict for the next ones.
    r = rename(QStringLiteral("NEW-1"), false, south);
    ASSERT_TRUE(r.renamed()) << r.message.toStdString();
    // South's rename leaves the pictures as they are: East still needs SKU-1's, and NEW-1 already
    // holds the copy.
    EXPECT_FALSE(r.pictureKept);
    EXPECT_EQ(lines(southReservation), QStringList{"NEW-1"});
    EXPECT_EQ(pictures(), QStringList({"NEW-1=mine", "SKU-1=mine"}));
    r = rename(QStringLiteral("NEW-1"), false, east);
    ASSERT_TRUE(r.renamed()) << r.message.toStdString();
    EXPECT_FALSE(r.pictureKept);
    // East was the last region with SKU-1, so its picture row goes and only NEW-1's remains.
    EXPECT_EQ(pictures(), QStringList{"NEW-1=mine"});
    // No product of the old SKU is left in any region.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'SKU-1'").toInt(), 0);
    EXPECT_EQ(linesWithoutProductRow(), 0);
}

TEST_F(SkuRenameTest, TheNewSkuOfAnotherRegionMayBeTakenForOne)
{
    // OTHER-9 exists only in East, and that does not block a rename limited to North.
    const SkuRenameResult r = rename(QStringLiteral("OTHER-9"), false, north);
    ASSERT_TRUE(r.renamed()) << r.message.toStdString();
    // One OTHER-9 row for North (renamed) and one for East (its own), ordered by region id; North
    // was created first.
    EXPECT_EQ(
        db().rows("SELECT country_id FROM jos_vm_product WHERE product_sku = 'OTHER-9' ORDER BY country_id"),
        QList<QVariantList>({{north}, {east}}));
    // SKU-1's picture is copied to OTHER-9, which had none, and stays under SKU-1 for South and
    // East.
    EXPECT_EQ(pictures(), QStringList({"OTHER-9=mine", "SKU-1=mine"}));
    EXPECT_EQ(linesWithoutProductRow(), 0);
}

TEST_F(SkuRenameTest, APictureTheNewSkuHasStaysAndTheRestIsRenamed)
{
    // A picture of NEW-1's own, with bytes other than kPicture.
    db().exec(QStringLiteral("INSERT INTO jos_zuk_pictures (sku, picture) VALUES ('NEW-1', ?)"),
              {kOtherPicture});
    const SkuRenameResult r = rename(QStringLiteral("NEW-1"), true);
    ASSERT_TRUE(r.renamed()) << r.message.toStdString();
    // pictureKept reports that NEW-1's own picture stayed; rows and lines are still renamed in
    // full.
    EXPECT_TRUE(r.pictureKept);
    EXPECT_EQ(r.productRows, 3);
    EXPECT_EQ(r.orderLines, 2);
    // NEW-1 keeps its other picture and SKU-1's picture is left in place, not written over it.
    EXPECT_EQ(pictures(), QStringList({"NEW-1=other", "SKU-1=mine"}));
}

TEST_F(SkuRenameTest, ASessionCutBetweenTheWritesRenamesNothing)
{
    // Each step is a point between the rename's writes; each pass of the loop cuts the session at
    // a different one.
    for (SkuRenameStep cutAt : {SkuRenameStep::Checked, SkuRenameStep::ProductsRenamed,
                                SkuRenameStep::PictureDone, SkuRenameStep::OrderLinesRenamed}) {
        SCOPED_TRACE(int(cutAt));
        const QList<QVariantList> before = state();
        const SkuRenameResult r =
            rename(QStringLiteral("NEW-1"), false, north, admin(), [&](SkuRenameStep step) {
                // Killing the server session by its thread id makes the rename's next statement on
                // this connection fail.
                if (step == cutAt)
                    killSession(connection->serverThreadId());
            });
        EXPECT_EQ(r.outcome, SkuRenameResult::Outcome::Failed);
        EXPECT_EQ(r.message,
                  "The SKU could not be renamed: the connection to the database was lost. Nothing has "
                  "been renamed.");
        // Rows equal to before show that nothing written before the cut persisted.
        EXPECT_EQ(state(), before);
    }
    // The connection comes back for the next try.
    EXPECT_TRUE(rename(QStringLiteral("NEW-1"), false, north).renamed());
}

} // namespace
} // namespace zuk::test

namespace zuk::test {
namespace {

// Two clients rename the same SKU at once, each on its own connection: one wins, the other is told
// what is then true in the rename's own words, never the server's.
TEST_F(SkuRenameTest, TwoClientsRenamingOneSkuAtOnceOneWinsTheOtherIsToldPlainly)
{
    // The only texts the loser may show; the server's own error text, or any other text, fails the
    // contains check.
    const QStringList plain{QString::fromUtf8(SkuExistsSomewhereMessage),
                            QString::fromUtf8(SkuNotInUserRegionsMessage)};
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        // Calling SetUp() again each round restores SKU-1 in three regions and replaces the
        // fixture's connection.
        SetUp();
        SkuRenameResult results[2];
        std::thread clients[2];
        for (int c = 0; c < 2; ++c)
            clients[c] = std::thread([&, c] {
                db::Connection own(dbSettings());
                results[c] =
                    renameSku(own, admin(), {QStringLiteral("SKU-1"), QStringLiteral("NEW-1"), true, 0});
            });
        for (std::thread& t : clients)
            t.join();
        // Counts the Renamed outcomes: exactly one of the two must win in every round.
        const int won = int(results[0].outcome == SkuRenameResult::Outcome::Renamed) +
                        int(results[1].outcome == SkuRenameResult::Outcome::Renamed);
        ASSERT_EQ(won, 1) << qPrintable(results[0].message) << " / " << qPrintable(results[1].message);
        const SkuRenameResult& lost =
            results[0].outcome == SkuRenameResult::Outcome::Renamed ? results[1] : results[0];
        EXPECT_EQ(lost.outcome, SkuRenameResult::Outcome::Refused) << qPrintable(lost.message);
        EXPECT_TRUE(plain.contains(lost.message)) << qPrintable(lost.message);
        // The winning all-regions rename leaves 3 NEW-1 rows and no SKU-1 row.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'NEW-1'").toInt(), 3);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'SKU-1'").toInt(), 0);
    }
}

TEST_F(SkuRenameTest, ANewSkuWithControlCharactersIsRefused)
{
    const auto before = state();
    // Each control character sits inside the SKU, where trimming cannot remove it. The DEL literal
    // is split so the hex escape ends at 7f; written as one, the 1 would be read as a further hex
    // digit.
    for (const QString& sku : {QStringLiteral("NEW\t1"), QStringLiteral("NEW\n1"),
                               QStringLiteral("N\x7f"
                                              "1")}) {
        const SkuRenameResult r = rename(sku, true);
        EXPECT_EQ(r.outcome, SkuRenameResult::Outcome::Refused);
        EXPECT_EQ(r.refusal, Refusal::ControlCharacters);
        EXPECT_FALSE(r.message.isEmpty());
    }
    // None of the three attempts wrote anything.
    EXPECT_EQ(state(), before);
}

} // namespace
} // namespace zuk::test
