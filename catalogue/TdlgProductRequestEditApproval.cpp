// The editor's two actions that reach beyond the request itself: the approval, which numbers a new
// SKU and creates the product in the ticked regions, and the export of the request to a spreadsheet.

#include "catalogue/ProductRequestGrid.h"
#include "catalogue/TdlgNewSKU.h"
#include "catalogue/TdlgProductRequestEdit.h"
#include "catalogue/core/NewProductCreation.h"
#include "catalogue/core/RegionProductRows.h"
#include "catalogue/core/RequestApproval.h"
#include "catalogue/core/RequestSpreadsheet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "report/GridExport.h"
#include "report/ReportError.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"
#include "ui/ThemedButton.h"

#include <QLoggingCategory>

// Warnings from the approval's reads and SKU numbering go to this category, while the user sees
// only a short message.
ZUK_LOGGING_CATEGORY(lcApproval, "zuk.catalogue.approval")

namespace zuk {

using catalogue::ApprovalResult;
using catalogue::RequestRow;

namespace {

inline constexpr const char* NoApprovalRegionMessage =
    "Please select at least one region for this new product.";
inline constexpr const char* CreatedMessage = "Product(s) have been created.";
inline constexpr const char* NotCreatedMessage =
    "The product could not be created. Nothing has been written and the request is still open.";

// Only these two status codes count as open; a request in any other status is taken as already
// decided and is not approved.
bool isOpenStatus(const QString& status)
{
    return status == QLatin1String("R") || status == QLatin1String("H");
}

} // namespace

// Hides the three decision buttons while the approval writes, so they cannot be pressed again
// mid-way; they are shown again only when nothing was created.
void TdlgProductRequestEdit::showDecisionButtons(bool shown)
{
    // "Put on Hold" stays throughout.
    for (ui::ThemedButton* b : {btnAprove, btnDeny, btnCancelRequest})
        b->setVisible(shown);
}

// The checks run cheapest first: regions ticked, the stored status read fresh, the rows converted,
// a SKU proposed and then confirmed by the user. Each failing step shows a message and returns
// before anything is written, and a cancelled SKU dialog returns silently.
void TdlgProductRequestEdit::btnAproveClick()
{
    if (tickedRegions().isEmpty()) {
        ShowMessageDialog(this, QString::fromLatin1(NoApprovalRegionMessage));
        return;
    }
    catalogue::ProductRequestStore store(MainData->MyConnection);
    std::optional<QString> status;
    try {
        // The status is read from the database rather than taken from m_status, so an approval
        // made by someone else since the editor opened is seen. An empty result means the row no
        // longer exists.
        status = store.status(m_id);
    } catch (const db::Error& e) {
        qCWarning(lcApproval) << "request not read:" << e.number() << e.message();
        ShowMessageDialog(this, QStringLiteral("The request could not be read."));
        return;
    }
    // A decision taken elsewhere since the editor opened stands; this one is not made.
    if (!status || !isOpenStatus(*status)) {
        // writtenOrTold shows the matching message and closes the editor with mrCancel; its false
        // return needs no handling here.
        writtenOrTold(status ? catalogue::ProductRequestStore::Outcome::StatusMoved
                             : catalogue::ProductRequestStore::Outcome::Gone);
        return;
    }
    // Converted and checked before the counter moves, so that a refusal leaves no trace.
    const catalogue::ApprovedProductCheck checked = catalogue::approvedProduct(values());
    if (!checked.product) {
        ShowMessageDialog(this, checked.refusal);
        return;
    }
    QString proposal;
    try {
        proposal = catalogue::NextFreeSKU(MainData->MyConnection, MainData->dbParameters);
    } catch (const db::Error& e) {
        qCWarning(lcApproval) << "no SKU numbered:" << e.number() << e.message();
        ShowMessageDialog(this, QStringLiteral("No new SKU could be numbered."));
        return;
    }
    // An empty proposal means no free SKU was found, which is told apart from a database failure
    // above.
    if (proposal.isEmpty()) {
        ShowMessageDialog(this, QString::fromLatin1(catalogue::NoFreeSkuMessage));
        return;
    }
    // The user may change the proposed SKU; an empty answer is a cancel and leaves the request
    // untouched.
    const QString sku = ShowNewSKUDialog(this, proposal);
    if (sku.isEmpty())
        return;
    showDecisionButtons(false);
    // A missing result means the user has already been told why; the buttons come back so the
    // approval can be tried again.
    const std::optional<QStringList> notes = createApprovedProduct(sku, *status, *checked.product);
    if (!notes) {
        showDecisionButtons(true);
        return;
    }
    EditGrid->focusRow(RequestRow::Comment);
    ShowMessageDialog(this, QString::fromLatin1(CreatedMessage));
    // The notes about category fallbacks come as a second message, after the success message.
    if (!notes->isEmpty())
        ShowMessageDialog(this, notes->join(QLatin1Char('\n')));
    done(mrOk);
}

// Gathers the request into one ApprovalInput and hands it to approveRequest in a single call.
// Every exception and every refused outcome shows its own message and gives nullopt. Only Approved
// goes on, giving the notes about regions whose category had to be chosen differently, or an empty
// list.
std::optional<QStringList>
TdlgProductRequestEdit::createApprovedProduct(const QString& sku, const QString& status,
                                              const catalogue::ApprovedProduct& product)
{
    catalogue::ApprovalInput input;
    input.function = function();
    input.userId = userId();
    input.requestId = m_id;
    input.expectedStatus = status;
    input.comment = rowValue(RequestRow::Comment).toString();
    // Only a picture chosen in this opening is passed on; a picture already stored with the
    // request is not sent again.
    if (m_pictureLoaded)
        input.image = m_picture;
    input.sku = sku;
    // The regions go in list order, each with its country_id and the name the list shows.
    for (const auto& [id, name] : tickedRegions())
        input.regions.append({id, name});
    input.categoryId = rowValue(RequestRow::Category).toInt();
    input.product = product;
    input.now = toUnixLocalAsUtc(sys::now());

    ApprovalResult result;
    try {
        result = catalogue::approveRequest(MainData->MyConnection, input);
    } catch (const catalogue::ProductRequestError& e) {
        // Not written, or not known whether (the message says which and what to look at).
        ShowMessageDialog(this, e.message());
        return std::nullopt;
    } catch (const db::Error& e) {
        ShowMessageDialog(this, QString::fromLatin1(NotCreatedMessage) + QLatin1Char(' ') +
                                    db::plainRefusalLogged(e));
        return std::nullopt;
    }
    switch (result.outcome) {
    case ApprovalResult::Outcome::Approved:
        break;
    // A moved status and a vanished request go through writtenOrTold, so they close the editor
    // just as a guarded save does.
    case ApprovalResult::Outcome::StatusMoved:
        writtenOrTold(catalogue::ProductRequestStore::Outcome::StatusMoved);
        return std::nullopt;
    case ApprovalResult::Outcome::Gone:
        writtenOrTold(catalogue::ProductRequestStore::Outcome::Gone);
        return std::nullopt;
    case ApprovalResult::Outcome::NotAllowed:
        ShowMessageDialog(this, QStringLiteral("You may not decide on this request."));
        return std::nullopt;
    // The SKU was used by someone else after it was proposed. The request stays open, and the next
    // approval gets a fresh proposal.
    case ApprovalResult::Outcome::SkuTaken:
        ShowMessageDialog(this, QStringLiteral("The SKU %1 was created by another user in the meantime. "
                                               "Nothing has been written; please approve again.")
                                    .arg(sku));
        return std::nullopt;
    case ApprovalResult::Outcome::BadSku:
    case ApprovalResult::Outcome::BadPrice:
        ShowMessageDialog(this, result.message);
        return std::nullopt;
    case ApprovalResult::Outcome::RegionGone:
        ShowMessageDialog(this, QString::fromLatin1(catalogue::CountryNotFoundMessage));
        return std::nullopt;
    }
    // Each non-empty list adds one line. For example, otherCategory holding "A" and "B" gives
    // "...put in their first category: A, B."
    QStringList notes;
    if (!result.otherCategory.isEmpty())
        notes << QStringLiteral("These regions have no category of the request's name; the product was "
                                "put in their first category: %1.")
                     .arg(result.otherCategory.join(QStringLiteral(", ")));
    if (!result.withoutCategory.isEmpty())
        notes << QStringLiteral("These regions have no category; the product was put in none: %1.")
                     .arg(result.withoutCategory.join(QStringLiteral(", ")));
    return notes;
}

// Exports the rows as they stand now, unsaved edits included, with the picture shown. The writer
// is given the chosen path and returns the name it actually wrote, as sheetFileName shapes it. The
// error callback puts its own prefix before the failure text. An empty result, as after a cancel,
// shows no success message.
void TdlgProductRequestEdit::btnExportClick()
{
    const catalogue::RequestValues rows = values();
    const QString fileName = report::exportToChosenFile(
        this,
        {.objectName = QStringLiteral("FileSaveDialog1"),
         .proposedName = catalogue::proposedSheetName(catalogue::rowText(rows, RequestRow::ProductName)),
         .acceptLabel = QStringLiteral("Export")},
        [](QWidget* owner, const QString& message) {
            ShowMessageDialog(owner, QStringLiteral("The spreadsheet was not written. ") + message);
        },
        [&](const QString& chosen) {
            const QString name = catalogue::sheetFileName(chosen);
            // m_picture is the picture shown, whether it is stored or was chosen in this opening.
            catalogue::writeRequestSheet(name, rows, m_picture);
            return name;
        });
    if (!fileName.isEmpty())
        ShowMessageDialog(this, fileName + QStringLiteral(" has been created"));
}

} // namespace zuk
