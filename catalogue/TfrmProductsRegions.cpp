// The products screen's status per region: publishing in a region, or creating the product there.

#include "catalogue/TfrmProducts.h"

#include "ui/EditableGridModel.h"
#include "catalogue/TfrmProductsParts.h"
#include "catalogue/core/NewProductCreation.h"
#include "catalogue/core/ProductActivation.h"
#include "catalogue/core/RegionProductCreation.h"
#include "catalogue/core/RegionProductRows.h"
#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/RegionStatusTable.h"
#include "db/DatasetModel.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/UnitOfWork.h"
#include "db/Query.h"
#include "shell/Conventions.h"
#include "shell/MainData.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "sys/Seams.h"
#include "ui/ThemedButton.h"

#include <QSortFilterProxyModel>

namespace zuk {

using namespace products;

// Answers the status model's column for a status field. The cell-click handler compares against it
// to pick out the "Check" column.
int TfrmProducts::statusColumn(const QString& field) const
{
    return m_statusModel->columnOf(field);
}

// Finds the shown (sorted) row whose PublishedTable record has the given CountryID by a linear
// scan. It answers that sorted position, or -1 when no shown row holds the region.
int TfrmProducts::statusRow(int countryId) const
{
    const int idColumn = MainData->PublishedTable.fieldIndex(QStringLiteral("CountryID"));
    for (int r = 0; r < m_statusSort->rowCount(); ++r) {
        // The sort proxy may order rows differently from PublishedTable, so each sorted position
        // is mapped back to its table row before the CountryID is read.
        const int source = m_statusSort->mapToSource(m_statusSort->index(r, 0)).row();
        if (MainData->PublishedTable.valueAt(source, idColumn).toInt() == countryId)
            return r;
    }
    return -1;
}

// Any click in range moves PublishedTable's current record to the clicked row. Only a click on the
// "Check" column while btnEdit is shown goes on to ask a question. A "yes" then either creates the
// product in that region or flips whether it is published there.
void TfrmProducts::GridViewCellClick(int column, int row)
{
    // A click outside the shown rows, such as one that reports row -1, changes nothing.
    if (row < 0 || row >= m_statusSort->rowCount())
        return;
    db::VirtualTable& table = MainData->PublishedTable;
    // Record numbers count from 1, so sorted row 0 mapped to table row 3 becomes record 4.
    table.setRecNo(m_statusSort->mapToSource(m_statusSort->index(row, 0)).row() + 1);
    if (column != statusColumn(QStringLiteral("Check")) || btnEdit->isHidden())
        return;

    const bool published = table.field(QStringLiteral("Check")).asBool();
    // A region counts as created once its Created field holds a value.
    const bool created = !table.field(QStringLiteral("Created")).isNull();
    const int region = table.field(QStringLiteral("CountryID")).asInt();
    const QString name = table.field(QStringLiteral("CountryName")).asString();
    // The question's wording depends on both the published and the created state. A "no" leaves
    // everything as it was.
    if (!ShowYesNoDialog(this, catalogue::statusQuestion(published, created, name), true))
        return;

    // A region without the product has nothing to publish, so it goes to creation instead.
    if (!created) {
        createInRegion(region, name);
        return;
    }
    db::Query& details = MainData->dbFullProduct;
    // The details query must hold a row for this region. Locating it also supplies the product id
    // and SKU for the write.
    if (details.isOpen() && details.locate(QStringLiteral("country_id"), region)) {
        const qint64 row = details.field(QStringLiteral("product_id")).asInt();
        const QString sku = details.field(QStringLiteral("product_sku")).asString();
        try {
            // Asks for the opposite of the shown state. Any outcome but Done means the row changed
            // meanwhile: the screen is reread and the refresh below is skipped.
            const catalogue::PublishOutcome outcome = catalogue::setProductPublished(
                MainData->MyConnection, session().user().role, row, sku, !published);
            if (outcome != catalogue::PublishOutcome::Done) {
                ShowMessageDialog(this, QString::fromLatin1(catalogue::ChangedMeanwhileMessage));
                rereadShown();
                return;
            }
        } catch (const catalogue::ProductEditRefused& e) {
            ShowMessageDialog(this, QString::fromUtf8(e.what()));
        } catch (const db::WorkFailed& e) {
            ShowMessageDialog(this, e.message());
        } catch (const db::Error&) {
            ShowMessageDialog(this, QStringLiteral("The product could not be published or hidden in ") +
                                        name + QStringLiteral("; nothing was changed."));
        }
        // Reached after a write or after a caught error. The status table is read again and the
        // details are put back on the same product row.
        PublishedRefresh();
        details.locate(QStringLiteral("product_id"), row);
        showDetails();
        return;
    }
    // The table showed a row the details no longer hold.
    ShowMessageDialog(this, QString::fromLatin1(catalogue::ChangedMeanwhileMessage));
    rereadShown();
}

// Copies the product row the details currently stand on into a region. The write gets the user's
// role, the SKU, the source product id, the region and the current time, and each outcome is
// handled in the switch below.
void TfrmProducts::createInRegion(int region, const QString& regionName)
{
    db::Query& details = MainData->dbFullProduct;
    if (!details.isOpen() || details.isEmpty() || details.field(QStringLiteral("product_id")).isNull()) {
        // Only the rows of one active state are loaded; without one there is nothing to copy.
        ShowMessageDialog(this, QStringLiteral("This product has no row shown to copy from, so it cannot be "
                                               "created in ") +
                                    regionName + QStringLiteral("."));
        return;
    }
    const QString sku = details.field(QStringLiteral("product_sku")).asString();
    const int source = details.field(QStringLiteral("product_id")).asInt();
    catalogue::RegionProductResult result;
    try {
        result = catalogue::createInRegion(MainData->MyConnection, session().user().role, sku, source, region,
                                           toUnixLocalAsUtc(sys::now()));
    } catch (const db::WorkFailed& e) {
        ShowMessageDialog(this, e.message());
        PublishedRefresh();
        return;
    } catch (const db::Error& e) {
        ShowMessageDialog(this, QStringLiteral("The product could not be created in ") + regionName +
                                    QStringLiteral("; nothing was written.\n") + db::plainRefusalLogged(e));
        PublishedRefresh();
        return;
    }
    switch (result.outcome) {
    case catalogue::RegionProductResult::Outcome::AlreadyThere:
        // The details hold the rows of one active state only; a row of the other state was not
        // made meanwhile.
        if (result.existingActive != MainData->dbFullProduct.param(QStringLiteral("active")).toBool())
            ShowMessageDialog(this,
                              QString::fromLatin1(catalogue::OtherStateRowMessage)
                                  .arg(regionName, result.existingActive ? QStringLiteral("an active")
                                                                         : QStringLiteral("an inactive")));
        else
            ShowMessageDialog(this, QString::fromLatin1(catalogue::CreatedMeanwhileMessage));
        return;
    case catalogue::RegionProductResult::Outcome::RegionGone:
        ShowMessageDialog(this, QString::fromLatin1(catalogue::CountryNotFoundMessage));
        PublishedRefresh();
        return;
    // A vanished source row and a changed row both mean the shown data is stale, so both reread
    // the screen.
    case catalogue::RegionProductResult::Outcome::SourceGone:
    case catalogue::RegionProductResult::Outcome::Changed:
        ShowMessageDialog(this, QString::fromLatin1(catalogue::ChangedMeanwhileMessage));
        rereadShown();
        return;
    case catalogue::RegionProductResult::Outcome::NotAllowed:
        // A refusal reported as an outcome shows the same text a thrown ProductEditRefused
        // carries.
        ShowMessageDialog(this, QString::fromUtf8(catalogue::ProductEditRefused().what()));
        return;
    case catalogue::RegionProductResult::Outcome::Created:
        break;
    }
    // The product was created but not linked to a category. The user is warned, and the status
    // update still goes ahead.
    if (!result.linked)
        ShowMessageDialog(this, QString::fromLatin1(catalogue::NoCategoryMessage).arg(regionName));
    db::VirtualTable& table = MainData->PublishedTable;
    // Ticks the region's Check in the status table at once, before the refresh that follows.
    if (table.locate(QStringLiteral("CountryID"), region)) {
        table.edit();
        table.setValue(QStringLiteral("Check"), true);
        table.post();
    }
    PublishedRefresh();
    // The details on the row just made.
    if (MainData->dbFullProduct.locate(QStringLiteral("product_id"), result.productId))
        showDetails();
}

} // namespace zuk
