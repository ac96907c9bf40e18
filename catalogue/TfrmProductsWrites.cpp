// The products screen's own writes: each leaves the screen on what it wrote.

#include "catalogue/TdlgProductEdit.h"
#include "catalogue/TfrmProducts.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace zuk {

void TfrmProducts::clearSearchQuietly()
{
    const QSignalBlocker block(SearchEdit);
    SearchEdit->clear();
    SearchEditClear->setVisible(false);
    Timer1->stop();
}

void TfrmProducts::showWritten(const QString& sku, qint64 productId, const db::Condition& fullList)
{
    const QString column = QStringLiteral("product_sku");
    clearSearchQuietly();
    applyCondition(MainData->dbMiniProduct, fullList);
    if (categoryChosen()) {
        db::Query& extra = MainData->dbMiniProductExtra;
        applyCondition(extra, listCondition());
        if (!sku.isEmpty() && !extra.locate(column, sku))
            showAllCategories(); // not in the category chosen: the whole list has it
    }
    MainData->dbMiniProduct.locate(column, sku);
    UpdateSaldo();
    if (productId != 0 && MainData->dbFullProduct.locate(QStringLiteral("product_id"), productId))
        showDetails();
}

void TfrmProducts::btnNewClick()
{
    // The search is emptied without running the list, so that the details still stand on the
    // product focused now: a duplicate copies that one.
    db::Query& list = shownList();
    const QString focused =
        list.isOpen() && !list.isEmpty() ? list.field(QStringLiteral("product_sku")).asString() : QString();
    clearSearchQuietly();
    if (!MainForm || !MainForm->ShowNewProductDialog)
        return;
    TMainForm::NewProductWritten written;
    if (!MainForm->ShowNewProductDialog(this, false, &written)) {
        showWritten(focused, 0, listCondition());
        return;
    }
    // The new rows are active ones: the details show active rows, so the editor opens on them.
    if (!MainData->dbFullProduct.param(QStringLiteral("active")).toBool())
        setInactiveShown(false);
    const qint64 first = written.productIds.value(0);
    showWritten(written.sku, first, listCondition());
    ShowProductEditDialog(this, true, written.productIds, written.madePicture);
    // Saved it stays, discarded it is gone: the lists as they now stand.
    showWritten(written.sku, first, listCondition());
}

void TfrmProducts::btnChangeSKUClick()
{
    if (!MainForm || !MainForm->ShowChangeSKUDialog)
        return;
    const QString sku = MainForm->ShowChangeSKUDialog(this);
    if (sku.isEmpty()) {
        // Cancelled, or the product was changed meanwhile: the screen as it now stands.
        rereadShown();
        return;
    }
    showWritten(sku, 0, renameCondition());
}

} // namespace zuk
