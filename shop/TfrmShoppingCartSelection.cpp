// The shop's selection column: card quantities and their guard, search, the stock switch and quick lists.

#include "db/Field.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/WorkTabs.h"
#include "shop/TfrmShoppingCart.h"
#include "shop/TfrmShoppingCartCommon.h"
#include "shop/core/CartError.h"
#include "shop/core/QuantityRules.h"
#include "shop/core/SelectionStore.h"
#include "shop/core/ShoppingCart.h"
#include "shop/core/StockCheck.h"
#include "ui/ThemedButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QTreeView>

namespace zuk {

using namespace shopframe;

// ---- quantities ----

bool TfrmShoppingCart::guardQuantities()
{
    // A label reading "0" means nothing is selected, so the action goes ahead without asking; this
    // depends on refreshSelectedTotal having kept the label up to date.
    if (lblSelectedQuantity->text().trimmed() == QLatin1String("0"))
        return true;
    // A Yes zeroes the stored quantities before the action goes on; a No puts focus back on the
    // grid and returns false, and the caller abandons its action.
    if (ShowYesNoDialog(this, shop::kQuantitiesLost, false)) {
        CalculateQuantities(true);
        return true;
    }
    SelectionGrid->setFocus();
    return false;
}

// The zeroing covers only the current region and mode, and it needs a region; the shared selection
// dataset is reread only when it is open.
void TfrmShoppingCart::CalculateQuantities(bool bZero)
{
    if (bZero && m_region)
        shop::SelectionStore(MainData->MyConnection).zero(m_region->id(), m_mode);
    if (MainData->dbCartSelection.isOpen())
        MainData->dbCartSelection.refresh();
    refreshSelectedTotal();
}

void TfrmShoppingCart::refreshSelectedTotal()
{
    // What this shop lists and can put into the cart, not what another region's shop left selected.
    const qint64 total =
        m_region ? shop::SelectionStore(MainData->MyConnection).total(m_region->id(), m_mode) : 0;
    // Without a region the total stays 0, which the guard then treats as nothing selected.
    lblSelectedQuantity->setText(QString::number(total));
}

void TfrmShoppingCart::SelectionViewQuantityPropertiesButtonClick(int row, int button,
                                                                  const QString& editorText)
{
    const QModelIndex index = m_cards->index(row);
    if (!index.isValid())
        return;
    // Button 0 adds, button 1 takes away, and button 2 moves the card to the cart; every press
    // first rounds the editor's value by the packaging unit and the stock.
    const qint64 pu = shop::quantity::packagingUnit(index.data(ShopCardModel::PackagingRole).toLongLong());
    const qint64 av = index.data(ShopCardModel::StockRole).toLongLong();
    const QString sku = index.data(ShopCardModel::SkuRole).toString();
    qint64 q = shop::quantity::parse(editorText);
    if (button == 0)
        q = shop::quantity::increase(q, pu, av, stockBound());
    else if (button == 1)
        q = shop::quantity::decrease(q, pu, av);
    q = shop::quantity::roundUp(q, pu, av);
    m_cards->setQuantity(row, q);
    // A move is skipped for a zero or negative quantity, and it is also skipped when the region no
    // longer holds; a refused move shows its message and leaves the card's quantity as it is.
    if (button == 2) {
        if (q <= 0)
            return;
        if (!regionStillInForce())
            return;
        try {
            const shop::CardMove move = shop::moveCardToCart(MainData->MyConnection, context(), sku, q);
            if (!move.moved) {
                ShowMessageDialog(this, move.message);
                return;
            }
        } catch (const shop::CartError& e) {
            // The card shows what is stored again: a second press must not move a quantity twice.
            tellCartTrouble(e.message());
            return;
        }
        // Only a completed move clears the card; the cart lines and the selected total are then
        // read again.
        m_cards->setQuantity(row, 0);
        refreshCart();
        refreshSelectedTotal();
        return;
    }
    // Buttons 0 and 1, and any button other than 2, store the rounded quantity for the SKU under
    // the region, or under region 0 when none is set, and then recount the label.
    shop::SelectionStore(MainData->MyConnection).setQuantity(sku, q, m_region ? m_region->id() : 0);
    refreshSelectedTotal();
}

// An invalid row returns 0 and changes nothing; otherwise the typed text yields a value plus any
// messages, and each message is shown in its own dialog before the value is stored and returned.
qint64 TfrmShoppingCart::SelectionViewQuantityPropertiesValidate(int row, const QString& text)
{
    const QModelIndex index = m_cards->index(row);
    if (!index.isValid())
        return 0;
    const shop::quantity::Typed t =
        shop::quantity::typed(text, index.data(ShopCardModel::PackagingRole).toLongLong(),
                              index.data(ShopCardModel::StockRole).toLongLong(), stockBound());
    m_cards->setQuantity(row, t.value);
    for (const QString& m : t.messages)
        ShowMessageDialog(this, m);
    shop::SelectionStore(MainData->MyConnection)
        .setQuantity(index.data(ShopCardModel::SkuRole).toString(), t.value, m_region ? m_region->id() : 0);
    refreshSelectedTotal();
    return t.value;
}

void TfrmShoppingCart::SelectionViewCellClick(int row, CardPart part)
{
    const QModelIndex index = m_cards->index(row);
    if (!index.isValid())
        return;
    // The quantity cell opens the grid's editor, while the picture or name opens the product
    // detail dialog, but only when the main form provides one.
    if (part == CardPart::Quantity)
        SelectionGrid->edit(index);
    if ((part == CardPart::Picture || part == CardPart::Name) && MainForm &&
        MainForm->ShowProductDetailDialog)
        MainForm->ShowProductDetailDialog(this, index.data(ShopCardModel::ProductIdRole).toString());
}

// ---- search and filter ----

void TfrmShoppingCart::SearchEditChange()
{
    // The live search runs only while nothing is selected; with quantities selected the text waits
    // for Enter, where the guard asks first.
    if (lblSelectedQuantity->text().trimmed() == QLatin1String("0"))
        TimerSlowSearch->start();
}

bool TfrmShoppingCart::SearchEditEnter()
{
    if (guardQuantities())
        return true;
    return false;
}

void TfrmShoppingCart::SearchEditPropertiesButtonClick()
{
    // The signal blocker keeps the clearing from reaching SearchEditChange, so the timer starts
    // here even while quantities are selected.
    const QSignalBlocker block(SearchEdit);
    SearchEdit->clear();
    TimerSlowSearch->start();
}

void TfrmShoppingCart::TimerSlowSearchTimer()
{
    // Stopping the timer means that a direct call, from the stock switch or a category change,
    // cancels any queued run instead of filtering twice.
    TimerSlowSearch->stop();
    if (!m_region)
        return;
    // The filter combines the search text, the focused category and the stock view, and is built
    // for the current mode (a quick list or not).
    applyFilter(shop::selectionFilter({SearchEdit->text(), focusedCategoryId(), inStockView()}, m_mode));
}

void TfrmShoppingCart::btnSwitchOutOfStockViewClick()
{
    // The tree is rebuilt because its counts depend on the stock view, and the filter is then
    // applied at once without waiting for the timer.
    btnSwitchOutOfStockView->setText(inStockView() ? kHideWithout : kShowWithout);
    buildCategoryTree();
    TimerSlowSearchTimer();
}

// ---- quick lists in the selection ----

void TfrmShoppingCart::fillQuickListChooser()
{
    // Blocking the signals stops the refill from firing QuickListSelectChanged; the active list is
    // taken back by its id, or the box is left blank when the id is 0.
    const QSignalBlocker block(QuickListSelect);
    const int current = m_mode.quickListId;
    QuickListSelect->clear();
    db::Query& lists = MainData->dbQuickLists;
    if (!lists.isOpen())
        return;
    const int id = lists.fieldIndex(QStringLiteral("id"));
    const int desc = lists.fieldIndex(QStringLiteral("description"));
    for (int r = 0; r < lists.recordCount(); ++r)
        QuickListSelect->addItem(lists.stringAt(r, desc), lists.valueAt(r, id).toInt());
    QuickListSelect->setCurrentIndex(current ? QuickListSelect->findData(current) : -1);
}

bool TfrmShoppingCart::QuickListSelectEnter()
{
    const bool go = guardQuantities();
    const QSignalBlocker block(SearchEdit);
    SearchEdit->clear();
    // The answer is recorded so that the change which follows entering the box does not ask a
    // second time.
    m_quickListEntry = go ? GuardAnswer::Yes : GuardAnswer::No;
    return go;
}

void TfrmShoppingCart::QuickListSelectChanged(int index)
{
    if (index < 0)
        return;
    // Entering the box asked already (a "No" there holds for the change that follows, a wheel's);
    // any other path asks here.
    const GuardAnswer entered = m_quickListEntry;
    // For example, None asks now, Yes goes ahead and No refuses; the answer is reset right after,
    // so a later change asks again.
    const bool go = entered == GuardAnswer::None ? QuickListSelectEnter() : entered == GuardAnswer::Yes;
    m_quickListEntry = GuardAnswer::None;
    if (!go) {
        const QSignalBlocker block(QuickListSelect);
        // A refused change shows the active list again, or a blank box when there is none, without
        // firing the change once more.
        QuickListSelect->setCurrentIndex(m_mode.quickListId ? QuickListSelect->findData(m_mode.quickListId)
                                                            : -1);
        return;
    }
    QuickListSelectPropertiesChange(QuickListSelect->itemData(index).toInt());
}

void TfrmShoppingCart::QuickListSelectPropertiesChange(int listId)
{
    if (!m_region)
        return;
    const int user = session().user().id;
    const shop::SelectionStore::QuickListLoad load = [&] {
        // The selection first shows the list's products, then their quantities are set.
        return shop::SelectionStore(MainData->MyConnection).loadQuickList(user, listId, m_region->id());
    }();
    // An empty list only gets a message. On Loaded, the mode records the list, the selection
    // reopens and the total is recounted; any other outcome updates only the chooser and the
    // buttons below.
    if (load == shop::SelectionStore::QuickListLoad::Empty) {
        ShowMessageDialog(this, shop::kQuickListEmpty);
        return;
    }
    if (load == shop::SelectionStore::QuickListLoad::Loaded) {
        m_mode.quickListId = listId;
        openSelection();
        CalculateQuantities(false);
    }
    const QSignalBlocker block(QuickListSelect);
    QuickListSelect->setCurrentIndex(QuickListSelect->findData(listId));
    btnQuickListClear->show();
    btnMovetoQuicklist->hide();
}

void TfrmShoppingCart::leaveQuickListMode()
{
    {
        const QSignalBlocker block(QuickListSelect);
        QuickListSelect->setCurrentIndex(-1);
    }
    // Resetting the whole mode also drops quickListId, so the chooser's later lookups find no
    // list.
    m_mode = {};
    btnQuickListClear->hide();
    btnMovetoQuicklist->show();
}

void TfrmShoppingCart::btnQuickListClearClick()
{
    {
        const QSignalBlocker block(SearchEdit);
        SearchEdit->clear();
    }
    TimerSlowSearch->stop();
    if (!m_region)
        return;
    // The mode is copied before leaveQuickListMode resets it, because the quantities of the mode
    // being left must still be zeroed.
    const shop::SelectionMode left = m_mode;
    if (m_mode.quickList()) {
        leaveQuickListMode();
        openSelection();
    }
    applyFilter(shop::selectionFilter({QString(), 0, inStockView()}, m_mode));
    shop::SelectionStore store(MainData->MyConnection);
    // Leaving a quick list zeroes both its quantities and those of the plain mode it returns to.
    store.zero(m_region->id(), left);
    if (left.quickList())
        store.zero(m_region->id(), m_mode);
    MainData->dbCartSelection.refresh();
    // The label is set to "0" directly instead of being recounted, since both modes have just been
    // zeroed.
    lblSelectedQuantity->setText(QStringLiteral("0"));
    SelectionGrid->setFocus();
    TimerSlowSearch->start();
}

void TfrmShoppingCart::btnQuickListsClick()
{
    if (!guardQuantities())
        return;
    // The nearest WorkTabs among the ancestors is used, or else any WorkTabs under the main form;
    // when neither exists, nothing opens.
    if (WorkTabs* tabs = [this]() -> WorkTabs* {
            for (QWidget* w = parentWidget(); w; w = w->parentWidget())
                if (auto* t = qobject_cast<WorkTabs*>(w))
                    return t;
            return MainForm ? MainForm->findChild<WorkTabs*>() : nullptr;
        }())
        tabs->openScreen(QStringLiteral("TfrmQuickLists"));
}

} // namespace zuk
