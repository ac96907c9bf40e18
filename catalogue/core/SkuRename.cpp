/*
 * Renames a SKU in product rows, the shared picture row and order lines within one unit of work,
 * and refuses with a reason when the request or the stored data does not allow it. renameSku first
 * runs the checks that need no database (role, empty, length, control characters, unchanged,
 * region choice and region rights). It then builds a RenameRun, whose two conditions narrow
 * product rows and order lines to the chosen region or to the user's regions. Inside the unit of
 * work it takes the guard on both SKUs, runs the locking checks and then the three writes in a
 * fixed order, reporting each step. A refusal found there is thrown as Refused and caught outside,
 * while database trouble comes back as a Failed result.
 */
#include "catalogue/core/SkuRename.h"

#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/RegionProductRows.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "db/UnitOfWork.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"

#include <algorithm>

namespace zuk::catalogue {

namespace {

using Outcome = SkuRenameResult::Outcome;
using Refusal = SkuRenameResult::Refusal;

// Thrown inside the transaction for a refusal found there; rolls everything back.
struct Refused
{
    Refusal refusal;
};

// Gives each refusal its message; None gives an empty string.
QString refusalMessage(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::NotAllowed:
        return QString::fromUtf8(SkuRenameNotAllowedMessage);
    case Refusal::Empty:
        return QString::fromUtf8(SkuEmptyMessage);
    case Refusal::TooLong:
        return QString::fromUtf8(SkuTooLongMessage);
    case Refusal::ControlCharacters:
        return QStringLiteral(
            "The new SKU may not contain control characters (such as tabs or line breaks).");
    case Refusal::Unchanged:
        return QString::fromUtf8(SkuSameMessage);
    case Refusal::NoRegion:
        return QString::fromUtf8(SkuNoRegionMessage);
    case Refusal::RegionNotAllowed:
        return QString::fromUtf8(SkuRegionNotAllowedMessage);
    case Refusal::ExistsSomewhere:
        return QString::fromUtf8(SkuExistsSomewhereMessage);
    case Refusal::ExistsInRegion:
        return QString::fromUtf8(SkuExistsInRegionMessage);
    case Refusal::NotInRegion:
        return QString::fromUtf8(SkuNotInRegionMessage);
    case Refusal::NotInUserRegions:
        return QString::fromUtf8(SkuNotInUserRegionsMessage);
    case Refusal::Changed:
        return QString::fromUtf8(ChangedMeanwhileMessage);
    }
    // Reached only for a value outside the enumerators.
    return {};
}

class RenameRun
{
public:
    // The request is held by reference, so it must outlive the run; in renameSku both live for the
    // same call.
    RenameRun(db::Connection& connection, const SkuRenameUser& user, const SkuRenameRequest& request,
              const QString& newSku)
        : m_connection(connection), m_request(request), m_new(newSku)
    {
        // The product rows the rename touches: the chosen region's, or all of the user's regions'.
        if (request.allRegions) {
            // The condition's sql may come back empty; every statement below then adds no filter
            // and reaches rows in all regions.
            m_products = regionFilter(user.scope, QStringLiteral("country_id"), QStringLiteral("region"));
            // The column is qualified with jos_vm_orders because this condition goes into the
            // UPDATE that joins order lines to their orders.
            m_orders = regionFilter(user.scope, QStringLiteral("jos_vm_orders.country_id"),
                                    QStringLiteral("region"));
        } else {
            // A single region is bound as :region, the same name the filtered statements carry
            // into their own parameters.
            m_products = {QStringLiteral("country_id = :region"),
                          {{QStringLiteral("region"), request.region}}};
            m_orders = {QStringLiteral("jos_vm_orders.country_id = :region"),
                        {{QStringLiteral("region"), request.region}}};
        }
    }

    // The existence test: any row of the new SKU where the rename writes. A locking read, so that it
    // sees what other workstations committed and keeps them from adding it until this one ends.
    bool newSkuExists() const
    {
        db::Query changeQuery(m_connection);
        changeQuery.setSQL(
            QStringLiteral("SELECT product_id from jos_vm_product where product_sku = :SKU FOR UPDATE"));
        changeQuery.setParam(QStringLiteral("SKU"), m_new);
        // The filter is applied only when there is one, so an unfiltered test looks at every
        // product row of the new SKU.
        if (!m_products.sql.isEmpty())
            changeQuery.setFilterSQL(m_products.sql, m_products.values);
        changeQuery.open();
        return !changeQuery.isEmpty();
    }

    // The row the dialog showed still carries the old SKU, as stored.
    bool shownRowStands() const
    {
        // A shownProductId of 0 means the dialog named no row, so there is nothing to compare.
        if (m_request.shownProductId == 0)
            return true;
        db::Query row(m_connection);
        row.setSQL(QStringLiteral("SELECT product_sku FROM jos_vm_product WHERE product_id = :id FOR UPDATE"));
        row.setParam(QStringLiteral("id"), m_request.shownProductId);
        row.open();
        // A missing row and a row whose SKU differs from oldSku both count as changed; the
        // comparison is exact and case-sensitive.
        return !row.isEmpty() && row.value(QStringLiteral("product_sku")).toString() == m_request.oldSku;
    }

    // Rows of the old SKU where the rename writes, locked.
    bool oldSkuRowsInScope() const
    {
        db::Query rows(m_connection);
        rows.setSQL(
            QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_sku = :old FOR UPDATE"));
        rows.setParam(QStringLiteral("old"), m_request.oldSku);
        if (!m_products.sql.isEmpty())
            rows.setFilterSQL(m_products.sql, m_products.values);
        rows.open();
        return !rows.isEmpty();
    }

    qint64 renameProducts() const
    {
        // The filter's values are copied before :new and :old are added, so the filter must not
        // use those two parameter names itself.
        QVariantMap values = m_products.values;
        values.insert(QStringLiteral("new"), m_new);
        values.insert(QStringLiteral("old"), m_request.oldSku);
        db::Command command(m_connection);
        // The filter is wrapped in parentheses so that an OR inside it cannot widen the WHERE
        // beyond rows of the old SKU.
        command.setSQL(
            QStringLiteral("UPDATE jos_vm_product SET product_sku = :new WHERE product_sku = :old") +
            (m_products.sql.isEmpty() ? QString()
                                      : QStringLiteral(" AND (") + m_products.sql + QStringLiteral(")")));
        // The count of rows changed becomes result.productRows.
        return command.execute(values);
    }

    // The picture: tested before writing, so that a picture the new SKU already has stays as it is.
    // Returns true when such a picture (another one) kept the old one from being renamed.
    bool renamePicture() const
    {
        const QString pictureOf =
            QStringLiteral("SELECT sku FROM jos_zuk_pictures WHERE sku = :sku FOR UPDATE");
        // An old SKU without a picture needs no picture work, and nothing is reported as kept.
        if (!exists(pictureOf, m_request.oldSku))
            return false;
        // Regions outside the rename that keep the old SKU keep their picture too.
        const bool oldSkuLeft =
            exists(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_sku = :sku LIMIT 1"),
                   m_request.oldSku);
        // This runs after renameProducts, so oldSkuLeft sees only rows outside the rename. For
        // example, if region 3 is renamed and region 5 still holds the old SKU, oldSkuLeft is true
        // and the picture is copied rather than moved.
        db::Command command(m_connection);
        const QVariantMap skus{{QStringLiteral("new"), m_new}, {QStringLiteral("old"), m_request.oldSku}};
        // The new SKU already has a picture row, so inserting or moving one would give it a
        // second.
        if (exists(pictureOf, m_new)) {
            // The copy an earlier rename of other regions made is no conflict: the last region renamed
            // takes the old row away.
            if (!samePicture())
                return true;
            // Same picture and no old rows left: this is the last region of a rename done region
            // by region, and the old picture row is removed. For example, region 3 was renamed
            // first and copied the picture, and now region 5 is renamed.
            if (!oldSkuLeft) {
                command.setSQL(QStringLiteral("DELETE FROM jos_zuk_pictures WHERE sku = :old"));
                command.execute({{QStringLiteral("old"), m_request.oldSku}});
            }
            return false;
        }
        // Another region still needs the old picture row, so the new SKU gets a copy; otherwise
        // the row itself takes the new SKU.
        if (oldSkuLeft)
            command.setSQL(QStringLiteral("INSERT INTO jos_zuk_pictures (sku, picture) SELECT :new, picture "
                                          "FROM jos_zuk_pictures WHERE sku = :old"));
        else
            command.setSQL(QStringLiteral("UPDATE jos_zuk_pictures SET sku = :new WHERE sku = :old"));
        command.execute(skus);
        return false;
    }

    qint64 renameOrderLines() const
    {
        QVariantMap values = m_orders.values;
        values.insert(QStringLiteral("new"), m_new);
        values.insert(QStringLiteral("old"), m_request.oldSku);
        db::Command command(m_connection);
        // With no region filter every order line of the old SKU is renamed. Otherwise the join
        // reaches the order's country, because the filter tests jos_vm_orders.country_id.
        if (m_orders.sql.isEmpty())
            command.setSQL(QStringLiteral(
                "UPDATE jos_vm_order_item SET order_item_sku = :new WHERE order_item_sku = :old"));
        else
            command.setSQL(QStringLiteral("UPDATE jos_vm_order_item JOIN jos_vm_orders ON "
                                          "(jos_vm_orders.order_id = jos_vm_order_item.order_id) "
                                          "SET jos_vm_order_item.order_item_sku = :new "
                                          "WHERE jos_vm_order_item.order_item_sku = :old AND (") +
                           m_orders.sql + QStringLiteral(")"));
        // The count of lines changed becomes result.orderLines.
        return command.execute(values);
    }

    // After a COMMIT whose answer was lost: the new SKU stands where the rename wrote only when the
    // commit went through, since the existence test found none there before.
    bool committed() const
    {
        // This uses the same product filter as newSkuExists, so it asks about exactly the rows
        // that test found free.
        db::Query rows(m_connection);
        rows.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_sku = :new"));
        rows.setParam(QStringLiteral("new"), m_new);
        if (!m_products.sql.isEmpty())
            rows.setFilterSQL(m_products.sql, m_products.values);
        rows.open();
        return !rows.isEmpty();
    }

private:
    bool samePicture() const
    {
        db::Query query(m_connection);
        // <=> is MySQL's null-safe equality, so two rows that both have a NULL picture count as
        // the same picture.
        query.setSQL(QStringLiteral("SELECT n.sku FROM jos_zuk_pictures n JOIN jos_zuk_pictures o "
                                    "ON (o.picture <=> n.picture) WHERE n.sku = :new AND o.sku = :old"));
        query.setParam(QStringLiteral("new"), m_new);
        query.setParam(QStringLiteral("old"), m_request.oldSku);
        query.open();
        return !query.isEmpty();
    }

    // Every SQL passed here must name its parameter :sku.
    bool exists(const QString& sql, const QString& sku) const
    {
        db::Query query(m_connection);
        query.setSQL(sql);
        query.setParam(QStringLiteral("sku"), sku);
        query.open();
        return !query.isEmpty();
    }

    db::Connection& m_connection;
    const SkuRenameRequest& m_request;
    // Holds the already trimmed new SKU from result.newSku, not request.newSku as typed.
    const QString m_new;
    db::Condition m_products;
    db::Condition m_orders;
};

} // namespace

SkuRenameResult renameSku(db::Connection& connection, const SkuRenameUser& user,
                          const SkuRenameRequest& request,
                          const std::function<void(SkuRenameStep)>& stepReached)
{
    SkuRenameResult result;
    // Trimmed before any check, so " ABC " is compared and written as "ABC".
    result.newSku = zuk::trimmed(request.newSku);
    // Each refusal returns a copy of result, which keeps the trimmed newSku alongside the reason
    // and message.
    auto refuse = [&result](Refusal refusal) {
        result.outcome = Outcome::Refused;
        result.refusal = refusal;
        result.message = refusalMessage(refusal);
        return result;
    };
    // stepReached defaults to an empty function, which is tested before each call.
    auto reached = [&stepReached](SkuRenameStep step) {
        if (stepReached)
            stepReached(step);
    };

    if (!roleIsAdministrator(user.function))
        return refuse(Refusal::NotAllowed);
    if (result.newSku.isEmpty())
        return refuse(Refusal::Empty);
    // size() counts UTF-16 units, so a character outside the Basic Multilingual Plane uses two of
    // the 50.
    if (result.newSku.size() > kSkuRenameMaxLength)
        return refuse(Refusal::TooLong);
    // Refuses every code below 0x20 (tab 0x09 and line feed 0x0A among them) and DEL, 0x7F.
    if (std::any_of(result.newSku.cbegin(), result.newSku.cend(),
                    [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return refuse(Refusal::ControlCharacters);
    // The comparison is case-sensitive: a rename from "abc" to "ABC" goes ahead.
    if (result.newSku == request.oldSku)
        return refuse(Refusal::Unchanged);
    if (!request.allRegions && request.region <= 0)
        return refuse(Refusal::NoRegion);
    // A user whose scope countryId is 0 skips this test; any other user may rename only in one of
    // regionFilterIds' regions.
    if (!request.allRegions && user.scope.countryId != 0 &&
        !regionFilterIds(user.scope).contains(request.region))
        return refuse(Refusal::RegionNotAllowed);

    // Built only after every check that needs no database has passed.
    RenameRun run(connection, user, request, result.newSku);
    db::WorkResult work;
    try {
        // The guard of both SKUs first: a loser of a race with another write of either SKU waits for
        // the winner (or, on a cluster, runs again), and the checks below tell it what is now true.
        work = db::runUnitOfWork(
            connection,
            [&] {
                guardSkus(connection, {request.oldSku, result.newSku});
                // Changed is tested first, so a stale dialog is reported as such rather than as a
                // missing or existing SKU.
                if (!run.shownRowStands())
                    throw Refused{Refusal::Changed};
                if (run.newSkuExists())
                    throw Refused{request.allRegions ? Refusal::ExistsSomewhere : Refusal::ExistsInRegion};
                if (!run.oldSkuRowsInScope())
                    throw Refused{request.allRegions ? Refusal::NotInUserRegions : Refusal::NotInRegion};
                reached(SkuRenameStep::Checked);
                // Products are renamed before the picture because renamePicture's oldSkuLeft test
                // counts only the product rows this rename left untouched.
                result.productRows = run.renameProducts();
                reached(SkuRenameStep::ProductsRenamed);
                result.pictureKept = run.renamePicture();
                reached(SkuRenameStep::PictureDone);
                result.orderLines = run.renameOrderLines();
                reached(SkuRenameStep::OrderLinesRenamed);
                // Returning true lets the unit of work commit.
                return true;
            },
            [&] { return run.committed(); });
    } catch (const Refused& r) {
        return refuse(r.refusal);
    }
    // The database's detail is kept for every outcome that reaches this point, successful or not.
    result.errorDetail = work.detail;
    if (work.done()) {
        result.outcome = Outcome::Renamed;
        return result;
    }
    // The counts and pictureKept may have been set inside the work; they are cleared so a Failed
    // result reports nothing renamed.
    result.outcome = Outcome::Failed;
    result.productRows = 0;
    result.orderLines = 0;
    result.pictureKept = false;
    // Unknown: the commit's answer was lost and the lookup could not settle it, so the message
    // asks the user to check before retrying.
    if (work.outcome == db::Outcome::Unknown)
        result.message =
            QStringLiteral("The connection to the database was lost while the SKU was being renamed, "
                           "and it could not be found out whether it was. Look for the new SKU in "
                           "the product list before you try again.");
    else if (work.lost || work.lookedUp)
        result.message =
            QStringLiteral("The SKU could not be renamed: the connection to the database was lost. "
                           "Nothing has been renamed.");
    else
        result.message = QStringLiteral("The SKU could not be renamed: the database refused it (") +
                         work.plain + QStringLiteral("). Nothing has been renamed.");
    return result;
}

} // namespace zuk::catalogue
