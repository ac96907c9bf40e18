// Every write of the catalogue screens (and the address copy) with its connection cut at the COMMIT:
// once the reply dropped (the server stored it), once the request dropped (it never arrived). The
// person is told what is true, and a second attempt makes no duplicate.

#include "Builders.h"
#include "LostReplyTable.h"
#include "RequestValuesFixture.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "catalogue/core/CategoryAdmin.h"
#include "catalogue/core/ProductActivation.h"
#include "catalogue/core/ProductEditStore.h"
#include "catalogue/core/ProductPicture.h"
#include "catalogue/core/ProductRequestStore.h"
#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/RegionProductCreation.h"
#include "catalogue/core/RegionProductRows.h"
#include "catalogue/core/RequestApproval.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "catalogue/core/SkuSideTables.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "shop/core/AddressCopy.h"
#include "shop/core/ShopError.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace zuk;
using namespace zuk::catalogue;
using zuk::test::fixture;
using zuk::test::Told;
using zuk::test::WritePath;

namespace {

// Lists one WritePath for each catalogue write and for the address copy, and hands the list to
// runLostReplyTable together with the relay and a way to rerun SetUp. Each path has a setup that
// builds what the write needs and returns an id, a write that runs on the connection it is given
// and reports through told(), and a check. The check reads through fixture() and yields 1 when the
// write took effect and 0 when not. SetUp restarts the relay and opens direct, a plain connection
// for setups that need one.
const QString kManager = QStringLiteral("Manager");

// What a screen tells: done, or the sentence of the refusal.
Told told(const std::function<void()>& write)
{
    try {
        write();
        return {true, {}};
    } catch (const db::WorkFailed& e) {
        return {false, e.message()};
    } catch (const ProductRequestError& e) {
        return {false, e.message()};
    } catch (const ProductChangedMeanwhile& e) {
        // ProductChangedMeanwhile's text is read through what(); the other three through
        // message().
        return {false, QString::fromUtf8(e.what())};
    } catch (const shop::ShopError& e) {
        return {false, e.message()};
    }
}

// fixture()'s scalar as an int, for the checks.
int scalar(const QString& sql, const QVariantList& values = {})
{
    return fixture().scalar(sql, values).toInt();
}

class CatalogueLostReply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table calls SetUp again between runs, so each run starts from empty tables, a
        // restarted relay and a new direct connection.
        fixture().truncateAll();
        north = zuk::test::addRegion(QStringLiteral("North"));
        south = zuk::test::addRegion(QStringLiteral("South"));
        relay.restart();
        direct = std::make_unique<db::Connection>(zuk::test::dbSettings());
        direct->open();
    }

    QList<WritePath> writePaths()
    {
        return {
            {"assign categories",
             [this] {
                 // Old is a category the product is not assigned to; the check looks only for
                 // Cups.
                 zuk::test::addCategory(QStringLiteral("Old"), north);
                 return qint64(zuk::test::addProduct(QStringLiteral("P-1"), north, 1, 1.0));
             },
             [this](db::Connection& c, qint64 product) {
                 // Cups is made through fixture() inside the write, so the connection under test
                 // carries only the assignment.
                 const int cups = zuk::test::addCategory(QStringLiteral("Cups"), north);
                 return told([&] { assignCategories(c, {int(product)}, {cups}); });
             },
             [](qint64 product) {
                 // 1 when the product has an xref row to the Cups category.
                 return scalar("SELECT COUNT(*) FROM jos_vm_product_category_xref x JOIN jos_vm_category c "
                               "USING (category_id) WHERE c.category_name = 'Cups' AND x.product_id = ?",
                               {product});
             },
             false},
            {"rename category",
             [this] { return qint64(zuk::test::addCategory(QStringLiteral("Mugs"), north)); },
             [this](db::Connection& c, qint64) {
                 return told([&] {
                     // Renames North's Mugs to Cups; the check finds the setup's id under the new
                     // name.
                     renameCategory(c, north, QStringLiteral("Mugs"), QStringLiteral("Cups"), false);
                 });
             },
             [](qint64 id) {
                 return scalar("SELECT COUNT(*) FROM jos_vm_category WHERE category_name = 'Cups' AND "
                               "category_id = ?",
                               {id});
             },
             false},
            {"add category", [] { return qint64(0); },
             [this](db::Connection& c, qint64) {
                 Told t;
                 t = told([&] {
                     // addCategory reports a refusal in its result, so a non-empty message is
                     // thrown as WorkFailed for told() to report.
                     const AddResult r = addCategory(c, north, QStringLiteral("Hats"), 0, 0, false);
                     if (!r.message.isEmpty())
                         throw db::WorkFailed({}, r.message);
                 });
                 return t;
             },
             [this](qint64) {
                 // Counts North's Hats rows; a repeat that added a second one would count 2.
                 return scalar("SELECT COUNT(*) FROM jos_vm_category WHERE category_name = 'Hats' AND "
                               "country_id = ?",
                               {north});
             },
             true},
            {"delete category",
             [this] {
                 zuk::test::addCategory(QStringLiteral("Target"), north);
                 return qint64(zuk::test::addCategory(QStringLiteral("Gone"), north));
             },
             [](db::Connection& c, qint64 id) {
                 // Target's id is read through fixture() and passed together with Gone's id.
                 const int target =
                     scalar("SELECT category_id FROM jos_vm_category WHERE category_name = 'Target'");
                 return told([&] { deleteCategory(c, int(id), target); });
             },
             [](qint64 id) {
                 // 1 - count: 1 once the Gone row is deleted, 0 while it is still there.
                 return 1 - scalar("SELECT COUNT(*) FROM jos_vm_category WHERE category_id = ?", {id});
             },
             false},
            {"submit request", [] { return qint64(0); },
             [](db::Connection& c, qint64) {
                 // Inserts a new request on the connection under test; the check counts the
                 // requests named Bamboo Pen.
                 return told(
                     [&] { ProductRequestStore(c).insert(requestValues(), QStringLiteral("10"), {}); });
             },
             [](qint64) {
                 return scalar(
                     "SELECT COUNT(*) FROM jos_zuk_productrequests WHERE product_name = 'Bamboo Pen'");
             },
             true},
            {"save request",
             [this] {
                 // The request to edit is inserted through direct, so only the save uses the
                 // connection under test.
                 return qint64(
                     ProductRequestStore(*direct).insert(requestValues(), QStringLiteral("10"), {}));
             },
             [](db::Connection& c, qint64 id) {
                 RequestValues v = requestValues();
                 v[RequestRow::ProductName] = QStringLiteral("Steel Pen");
                 return told([&] {
                     // Any outcome other than Written is thrown, so told() reports it as not done.
                     if (ProductRequestStore(c).save(QStringLiteral("Shop Administrator"), int(id),
                                                     QStringLiteral("R"), v, QStringLiteral("10"),
                                                     {}) != ProductRequestStore::Outcome::Written)
                         throw ProductRequestError(QStringLiteral("not written"));
                 });
             },
             [](qint64 id) {
                 return scalar("SELECT COUNT(*) FROM jos_zuk_productrequests WHERE product_name = 'Steel "
                               "Pen' AND id = ?",
                               {id});
             },
             false},
            {"deny request",
             [this] {
                 return qint64(
                     ProductRequestStore(*direct).insert(requestValues(), QStringLiteral("10"), {}));
             },
             [](db::Connection& c, qint64 id) {
                 return told([&] {
                     // Denies as user 8 with a comment the check looks for, along with a status
                     // that is no longer R.
                     if (ProductRequestStore(c).decide(kManager, int(id), QStringLiteral("R"),
                                                       RequestAction::Deny, 8, QStringLiteral("too dear"),
                                                       {}) != ProductRequestStore::Outcome::Written)
                         throw ProductRequestError(QStringLiteral("not written"));
                 });
             },
             [](qint64 id) {
                 return scalar(
                     "SELECT COUNT(*) FROM jos_zuk_productrequests WHERE request_comment = 'too dear' "
                     "AND request_status <> 'R' AND id = ?",
                     {id});
             },
             false},
            {"approve request",
             [this] {
                 return qint64(
                     ProductRequestStore(*direct).insert(requestValues(), QStringLiteral("10"), {}));
             },
             [this](db::Connection& c, qint64 id) {
                 // Approves PEN-1 for North and South at 0.8500. The check divides the PEN-1 row
                 // count by 2 and multiplies by the approved count, so only 2 rows and status A
                 // give 1; a single row gives 1/2 = 0.
                 ApprovalInput in;
                 in.function = kManager;
                 in.userId = 8;
                 in.requestId = int(id);
                 in.expectedStatus = QStringLiteral("R");
                 in.comment = QStringLiteral("fine");
                 in.sku = QStringLiteral("PEN-1");
                 in.regions = {{north, QStringLiteral("North")}, {south, QStringLiteral("South")}};
                 in.product.price = QStringLiteral("0.8500");
                 return told([&] {
                     if (approveRequest(c, in).outcome != ApprovalResult::Outcome::Approved)
                         throw ProductRequestError(QStringLiteral("not approved"));
                 });
             },
             [](qint64 id) {
                 // Both regions' rows once, and the request approved.
                 return scalar("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'PEN-1'") / 2 *
                        scalar("SELECT COUNT(*) FROM jos_zuk_productrequests WHERE request_status = 'A' AND "
                               "id = ?",
                               {id});
             },
             false},
            {"save product",
             [this] { return qint64(zuk::test::addProduct(QStringLiteral("MUG-1"), north, 1, 4.25)); },
             [](db::Connection& c, qint64 id) {
                 // New name and price 5.5000, with both field lists sized to their counts.
                 ProductEditValues v;
                 v.name = QStringLiteral("Changed");
                 v.price = QStringLiteral("5.5000");
                 v.vrijveld = QStringList(FreeFieldCount, QString());
                 v.adminveld = QStringList(AdminFieldCount, QString());
                 // The rows to save are read before told(), so a failure while reading them is not
                 // reported as a refusal.
                 const ProductEditRows rows = *productEditRows(c, id, QStringLiteral("MUG-1"), true);
                 return told([&] { saveProductEdit(c, kManager, rows, v); });
             },
             [](qint64 id) {
                 // 1 when the product carries both the new name and a price of 5.5.
                 return scalar("SELECT COUNT(*) FROM jos_vm_product p JOIN jos_vm_product_price pp USING "
                               "(product_id) WHERE p.product_name = 'Changed' AND pp.product_price = 5.5 AND "
                               "p.product_id = ?",
                               {id});
             },
             false},
            {"store picture",
             [this] { return qint64(zuk::test::addProduct(QStringLiteral("MUG-2"), north, 1, 1.0)); },
             [](db::Connection& c, qint64) {
                 // Stores four bytes for MUG-2; the check matches those same bytes.
                 return told(
                     [&] { storePicture(c, kManager, QStringLiteral("MUG-2"), QByteArray("jpeg", 4)); });
             },
             [](qint64) {
                 return scalar(
                     "SELECT COUNT(*) FROM jos_zuk_pictures WHERE sku = 'MUG-2' AND picture = 'jpeg'");
             },
             false},
            {"hide product",
             [this] { return qint64(zuk::test::addProduct(QStringLiteral("MUG-3"), north, 1, 1.0)); },
             [](db::Connection& c, qint64 id) {
                 // Unpublishes MUG-3; the check looks for product_publish N on its id.
                 return told([&] { setProductPublished(c, kManager, id, QStringLiteral("MUG-3"), false); });
             },
             [](qint64 id) {
                 return scalar(
                     "SELECT COUNT(*) FROM jos_vm_product WHERE product_publish = 'N' AND product_id = ?",
                     {id});
             },
             false},
            {"deactivate product",
             [this] {
                 // MUG-4 exists in both regions and the check divides its inactive rows by 2, so
                 // only both rows switched give 1; one row gives 1/2 = 0.
                 zuk::test::addProduct(QStringLiteral("MUG-4"), south, 1, 1.0);
                 return qint64(zuk::test::addProduct(QStringLiteral("MUG-4"), north, 1, 1.0));
             },
             [](db::Connection& c, qint64) {
                 // changeActive works on an open list of active SKUs and an update with :active
                 // and :sku, both on the connection under test.
                 db::Query list(c);
                 list.setSQL(
                     QStringLiteral("SELECT product_sku FROM jos_vm_product WHERE active = 1 GROUP BY "
                                    "product_sku ORDER BY product_sku"));
                 list.open();
                 db::Command command(c);
                 command.setSQL(
                     QStringLiteral("update jos_vm_product set active = :active where product_sku = :sku"));
                 return told([&] { changeActive(list, command, kManager, false); });
             },
             [](qint64) {
                 return scalar("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'MUG-4' AND active = "
                               "0") /
                        2;
             },
             false},
            {"create in one more region",
             [this] { return qint64(zuk::test::addProduct(QStringLiteral("MUG-5"), north, 1, 1.0)); },
             [this](db::Connection& c, qint64 source) {
                 // Copies North's MUG-5 row into South; any outcome but Created is thrown as not
                 // created.
                 return told([&] {
                     const RegionProductResult r =
                         createInRegion(c, kManager, QStringLiteral("MUG-5"), int(source), south, 0);
                     if (r.outcome != RegionProductResult::Outcome::Created)
                         throw db::WorkFailed({}, QStringLiteral("not created"));
                 });
             },
             [this](qint64) {
                 return scalar(
                     "SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'MUG-5' AND country_id = ?",
                     {south});
             },
             true},
            {"discard a new product",
             [this] { return qint64(zuk::test::addProduct(QStringLiteral("NEW-1"), north, 0, 0.0)); },
             [](db::Connection& c, qint64 id) {
                 // Removes the new product's rows by id and SKU; the check gives 1 once that row
                 // is gone.
                 return told([&] { removeRegionProductRows(c, {id}, QStringLiteral("NEW-1")); });
             },
             [](qint64 id) {
                 return 1 - scalar("SELECT COUNT(*) FROM jos_vm_product WHERE product_id = ?", {id});
             },
             false},
            {"add a composite product",
             [this] {
                 zuk::test::addProduct(QStringLiteral("SET-9"), north, 1, 1.0);
                 return qint64(zuk::test::addProduct(QStringLiteral("PART-9"), north, 1, 1.0));
             },
             [](db::Connection& c, qint64) {
                 return told([&] {
                     // addComposite returns refusal text instead of throwing; an empty string
                     // means the part was added.
                     const QString refused = addComposite(c, QStringLiteral("SET-9"), QStringLiteral("PART-9"), 2);
                     if (!refused.isEmpty())
                         throw db::WorkFailed({}, refused);
                 });
             },
             [](qint64) { return scalar("SELECT COUNT(*) FROM jos_zuk_bom WHERE BOMSKU = 'SET-9'"); },
             false},
            {"copy addresses",
             [this] {
                 // The source user has one address with company Dock A; the target user has none
                 // yet.
                 const int from = zuk::test::addUser(QStringLiteral("from"), QStringLiteral("pw"),
                                                     QStringLiteral("Shopper"), north);
                 zuk::test::addAddress(from, north, QStringLiteral("ST"),
                                       {.company = QStringLiteral("Dock A")});
                 return qint64(zuk::test::addUser(QStringLiteral("to"), QStringLiteral("pw"),
                                                  QStringLiteral("Shopper"), north));
             },
             [](db::Connection& c, qint64 to) {
                 // Lists the first Dock A address by user id, which is the source's, read through
                 // fixture() before the write.
                 const QStringList listed{
                     fixture()
                         .scalar(QStringLiteral("SELECT user_info_id FROM jos_vm_user_info "
                                                "WHERE company = 'Dock A' ORDER BY user_id LIMIT 1"))
                         .toString()};
                 return told([&] {
                     shop::AddressCopy::copy(c, QStringLiteral("Shop Administrator"), int(to), listed);
                 });
             },
             [](qint64 to) {
                 // Counts the target user's Dock A addresses; a repeated copy would give 2.
                 return scalar(
                     "SELECT COUNT(*) FROM jos_vm_user_info WHERE company = 'Dock A' AND user_id = ?", {to});
             },
             true},
        };
    }

    int north = 0;
    int south = 0;
    // Restarted by every SetUp.
    zuk::test::RelayedServer relay;
    std::unique_ptr<db::Connection> direct; // for what a path starts from
};

} // namespace

TEST_F(CatalogueLostReply, EveryWritePathTellsTheTruthAfterALostCommitAndARepeatMakesNoDuplicate)
{
    // SetUp is passed in so the table can reset the database between its runs.
    zuk::test::runLostReplyTable(writePaths(), relay, [this] { SetUp(); });
}
