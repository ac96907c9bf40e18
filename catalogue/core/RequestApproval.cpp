/*
 * Approves a product request in one transaction. approveRequest first checks the role, the SKU
 * text and the price, without touching the database. It then runs a unit of work that takes the
 * SKU's guard and calls approveInTransaction. That helper rereads the request under a lock and
 * checks that the SKU is still free. It writes each chosen region's rows and records the decision
 * through ProductRequestStore. Any outcome other than Approved makes the work return false, so
 * everything rolls back.
 */
#include "catalogue/core/RequestApproval.h"

#include "catalogue/core/ProductEditStore.h"
#include "catalogue/core/ProductRequestRules.h"
#include "catalogue/core/ProductRequestStore.h"
#include "catalogue/core/RegionProductRows.h"
#include "db/Connection.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "shell/Conventions.h"

namespace zuk::catalogue {

namespace {

// True when the query returns at least one row; each map entry is bound as a named parameter.
bool found(db::Connection& connection, const QString& sql, const QVariantMap& params)
{
    db::Query q(connection);
    q.setSQL(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return !q.isEmpty();
}

// The approval's statements inside the unit of work; an outcome other than Approved rolls back.
ApprovalResult approveInTransaction(db::Connection& connection, const ApprovalInput& in)
{
    ApprovalResult result;

    // The request first, locked: a decision taken elsewhere meanwhile stands.
    db::Query request(connection);
    request.setSQL(
        QStringLiteral("SELECT request_status FROM jos_zuk_productrequests WHERE id = :id FOR UPDATE"));
    request.setParam(QStringLiteral("id"), in.requestId);
    request.open();
    // A request deleted since the editor read it ends the approval as Gone before anything is
    // written.
    if (request.isEmpty()) {
        result.outcome = ApprovalResult::Outcome::Gone;
        return result;
    }
    // An exact text compare against the status the editor read; any change since then is
    // StatusMoved.
    if (request.field(QStringLiteral("request_status")).asString() != in.expectedStatus) {
        result.outcome = ApprovalResult::Outcome::StatusMoved;
        return result;
    }
    // The SKU again, in any region: the SKU's guard keeps another workstation from creating or
    // renaming to it until this commits.
    if (found(connection,
              QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_sku = :sku LIMIT 1"),
              {{QStringLiteral("sku"), in.sku}})) {
        result.outcome = ApprovalResult::Outcome::SkuTaken;
        return result;
    }
    db::Query category(connection);
    category.setSQL(
        QStringLiteral("SELECT category_name from jos_vm_category where category_id = :category_id"));
    category.setParam(QStringLiteral("category_id"), in.categoryId);
    category.open();
    // An unknown category id leaves the name empty, which makes the writer link each region's
    // first category by list_order.
    const QString categoryName =
        category.isEmpty() ? QString() : category.field(QStringLiteral("category_name")).asString();

    for (const ApprovalRegion& region : in.regions) {
        // The share lock keeps the region row from being deleted before commit. A missing region
        // rolls back the whole approval, including rows already written for earlier regions.
        if (!found(connection,
                   QStringLiteral(
                       "SELECT country_id FROM jos_country WHERE country_id = :id LOCK IN SHARE MODE"),
                   {{QStringLiteral("id"), region.countryId}})) {
            result.outcome = ApprovalResult::Outcome::RegionGone;
            result.region = region.name;
            return result;
        }
        RegionProductRows rows;
        rows.sku = in.sku;
        rows.region = region.countryId;
        rows.now = in.now;
        rows.columns = in.product.insert;
        rows.afterInsert = in.product.update;
        rows.price = in.product.price;
        rows.categoryName = categoryName; // no picture row: the request's picture stays with it
        const RegionProductWritten written = writeRegionProductRows(connection, rows);
        // The writer's own locked reread can still find the SKU in this region; that counts as
        // taken, like the check above.
        if (written.outcome == RegionProductWritten::Outcome::AlreadyThere) {
            result.outcome = ApprovalResult::Outcome::SkuTaken;
            return result;
        }
        // Not failures: the rows are written, and the region name is only collected to tell the
        // user.
        if (written.categoryId == 0)
            result.withoutCategory << region.name;
        else if (!written.categoryByName)
            result.otherCategory << region.name;
    }

    Attachments attachments;
    attachments.image = in.image;
    const ProductRequestStore::Outcome written =
        ProductRequestStore(connection)
            .decide(in.function, in.requestId, in.expectedStatus, RequestAction::Approve, in.userId,
                    in.comment, attachments, in.sku);
    // Any store outcome other than Written or Gone is reported as StatusMoved.
    if (written != ProductRequestStore::Outcome::Written) {
        result.outcome = written == ProductRequestStore::Outcome::Gone ? ApprovalResult::Outcome::Gone
                                                                       : ApprovalResult::Outcome::StatusMoved;
        return result;
    }
    return result;
}

} // namespace

ApprovalResult approveRequest(db::Connection& connection, const ApprovalInput& in)
{
    ApprovalResult result;
    // Checked against the status the editor read; the locked reread inside the transaction catches
    // a status changed since.
    if (!actionResult(in.function, false, in.expectedStatus, RequestAction::Approve).allowed) {
        result.outcome = ApprovalResult::Outcome::NotAllowed;
        return result;
    }
    if (const QString refusal = skuInputRefusal(in.sku); !refusal.isEmpty()) {
        result.outcome = ApprovalResult::Outcome::BadSku;
        result.message = refusal;
        return result;
    }
    // The price as the product editor takes it: a decimal of 0 or more.
    if (const std::optional<QVariant> price = decimalValue(in.product.price, 64, 4);
        !price || price->isNull() || price->toString().startsWith(QLatin1Char('-'))) {
        result.outcome = ApprovalResult::Outcome::BadPrice;
        // A value that parses but starts with a minus sign gets the below-0 message; no value, or
        // a null one, gets the not-a-number message.
        result.message = price && !price->isNull()
                             ? QStringLiteral("The price may not be below 0; nothing has been written.")
                             : QStringLiteral("The price is not a number; nothing has been written.");
        return result;
    }
    // Set inside the work callback; it tells an approval refused by a rule apart from a unit of
    // work that failed.
    bool written = false;
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            // The same guard as New Product: the SKU is tested and written by one workstation at a time.
            guardSkus(connection, {in.sku});
            result = approveInTransaction(connection, in);
            written = result.outcome == ApprovalResult::Outcome::Approved;
            return written;
        },
        [&] {
            // The decision is the key: the request approved by this user with this SKU.
            db::Query q(connection);
            q.setSQL(
                QStringLiteral("SELECT id FROM jos_zuk_productrequests WHERE id = :id AND request_status = "
                               "'A' AND BINARY product_sku = BINARY :sku AND request_handledby = :user"));
            q.setParam(QStringLiteral("id"), in.requestId);
            q.setParam(QStringLiteral("sku"), in.sku);
            q.setParam(QStringLiteral("user"), in.userId);
            q.open();
            return !q.isEmpty();
        });
    // A rule's refusal, such as SkuTaken or RegionGone, returns as a result without throwing: the
    // work was rolled back, not refused or lost.
    if (!written && work.outcome == db::Outcome::NotDone && !work.refused && !work.lost)
        return result; // a rule of the approval said no
    // Every other case goes through requireRequestWork; the second text is for a lost connection
    // whose result is unknown.
    requireRequestWork(
        work, QStringLiteral("The request could not be approved; nothing has been written."),
        QStringLiteral("The connection to the database was lost while the request was being "
                       "approved, and it could not be found out whether it was. Open the request "
                       "list again and look at the request before you approve it again."));
    return result;
}

} // namespace zuk::catalogue
