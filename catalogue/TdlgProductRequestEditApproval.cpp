// The editor's two actions that reach beyond the request itself: the approval, which numbers a new
// SKU and creates the product in the ticked regions, and the export of the request to a spreadsheet.
// Both belong with the new-product code and are not built yet; these are their call points.

#include "catalogue/TdlgProductRequestEdit.h"
#include "shell/SharedDialogs.h"

namespace zuk {

void TdlgProductRequestEdit::btnAproveClick()
{
    // To come: at least one region ticked, the proposed SKU confirmed in the new-SKU dialog, the
    // product rows of every ticked region and the request written as approved (RequestAction::Approve
    // through ProductRequestStore::decide with the SKU), all in one transaction; then done(mrOk).
    ShowMessageDialog(this, QStringLiteral("Approve Request: not built yet"));
}

void TdlgProductRequestEdit::btnExportClick()
{
    // To come: the rows and the picture written to a one-sheet spreadsheet file chosen by the user.
    ShowMessageDialog(this, QStringLiteral("Export Product: not built yet"));
}

} // namespace zuk
