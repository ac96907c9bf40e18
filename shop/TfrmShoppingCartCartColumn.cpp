// The shop's cart column: moving the selection into the cart, the cart lines and the way to checkout.

#include "db/DatasetModel.h"
#include "db/Error.h"
#include "db/Field.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/WorkTabs.h"
#include "shop/TdlgMoveToQuickList.h"
#include "shop/TfrmShoppingCart.h"
#include "shop/TfrmShoppingCartCommon.h"
#include "shop/TfrmShoppingCartLines.h"
#include "shop/core/CartError.h"
#include "shop/core/SelectionStore.h"
#include "shop/core/ShoppingCart.h"
#include "shop/core/StockCheck.h"
#include "ui/NumberEntry.h"
#include "ui/ThemedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <limits>

namespace zuk {

using namespace shopframe;

namespace {

// Built once, when the program starts, from the same words the cart's stepper cell shows for a
// figure that is too large. A refusal here therefore reads the same as the kit's own refusal.
const QString kQuantityTooLarge = CartLinesModel::tooLargeWords();

} // namespace

// ---- the cart ----

void TfrmShoppingCart::AddToShoppingCart()
{
    // Nothing is moved without a region, or when the region is no longer in force.
    if (!m_region || !regionStillInForce())
        return;
    // Lists the lines that lack stock in MainData->OutOfStock before showing them. The dialog's
    // answer goes back to moveSelectionToCart.
    const shop::StockDialog dialog = [this](const shop::OutOfStockList& list) {
        shop::fillOutOfStockTable(MainData->OutOfStock, list);
        return ShowInsufficientStockDialog(this, MainData->OutOfStock);
    };
    shop::SelectionMove move;
    // A CartError stops here, before the search, the filter or the category is touched, so the
    // screen stays as it was.
    try {
        move = shop::moveSelectionToCart(MainData->MyConnection, context(), m_mode, dialog);
    } catch (const shop::CartError& e) {
        tellCartTrouble(e.message());
        return;
    }
    // After a move that reset the selection, quick-list mode is left and the selection reopened.
    // If the move deleted the quick list, the quick lists are read again. Then the first category
    // is selected.
    if (move.selectionReset()) {
        if (m_mode.quickList()) {
            leaveQuickListMode();
            openSelection();
            if (move.quickListDeleted)
                MainData->dbQuickLists.refresh();
        }
        // The flag is true only while the first category is selected here. The focus timer is
        // stopped, so a pending category focus does not fire after the reset.
        m_restoringCategory = true;
        CategoryView->setCurrentIndex(m_tree->index(0, 0));
        m_lastCategory = CategoryView->currentIndex();
        m_restoringCategory = false;
        TimerCategoryFocus->stop();
    }
    {
        // The blocker stops the clear from emitting the search box's change signals. With the
        // slow-search timer also stopped, the only filter applied is the one below.
        const QSignalBlocker block(SearchEdit);
        SearchEdit->clear();
    }
    TimerSlowSearch->stop();
    // An empty search, category 0 after a reset (otherwise the focused category) and the current
    // in-stock view.
    applyFilter(shop::selectionFilter(
        {QString(), move.selectionReset() ? 0 : focusedCategoryId(), inStockView()}, m_mode));
    MainData->dbCartSelection.refresh();
    refreshSelectedTotal();
    refreshCart();
}

QString TfrmShoppingCart::cartSku(int row) const
{
    db::Dataset& c = MainData->dbShoppingCart;
    // A negative row, such as -1 when there is no current row, gives an empty SKU without reading
    // the dataset.
    return row < 0 ? QString() : c.stringAt(row, c.fieldIndex(QStringLiteral("sku")));
}

void TfrmShoppingCart::CartViewquantityPropertiesButtonClick(int delta)
{
    db::Query& c = MainData->dbShoppingCart;
    if (!c.isOpen() || c.isEmpty())
        return;
    const int row = c.currentRow();
    try {
        const shop::CartQuantityChange change =
            shop::ShoppingCart(MainData->MyConnection, session().user().id).step(cartSku(row), delta);
        // Any message from the step is shown. The cart is reread only when no CartError was
        // thrown.
        if (!change.message.isEmpty())
            ShowMessageDialog(this, change.message);
    } catch (const shop::CartError& e) {
        tellCartTrouble(e.message());
        return;
    }
    refreshCart();
}

void TfrmShoppingCart::CartViewquantityPropertiesValidate(const QString& text)
{
    db::Query& c = MainData->dbShoppingCart;
    if (!c.isOpen() || c.isEmpty())
        return;
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    // More than the line can hold is refused; the line keeps its quantity.
    const bool digits = QRegularExpression(QStringLiteral("^\\d+$")).match(text.trimmed()).hasMatch();
    const bool tooLarge = digits && (!ok || v > std::numeric_limits<qint32>::max());
    if (tooLarge) {
        ShowMessageDialog(this, kQuantityTooLarge);
        // Rereading the cart puts the line's stored quantity back in the cell.
        refreshCart();
        return;
    }
    // "12.5" or "9O" is no quantity: refused, not read as 0 or as its digits.
    const ui::NumberRange any{-1e18, 1e18};
    // The range spans ±1e18, so only the kind of number is judged here. A blank text skips this
    // check.
    if (!text.trimmed().isEmpty() && !ui::readNumber(text, ui::NumberKind::Whole, any)) {
        ShowMessageDialog(this, ui::refusedNumber(text, ui::NumberKind::Whole, any));
        refreshCart();
        return;
    }
    try {
        const shop::CartQuantityChange change =
            shop::ShoppingCart(MainData->MyConnection, session().user().id)
                .setQuantity(cartSku(c.currentRow()), ok ? v : 0);
        if (!change.message.isEmpty())
            ShowMessageDialog(this, change.message);
    } catch (const shop::CartError& e) {
        qWarning().noquote() << "cart quantity not written:" << e.detail();
        tellCartTrouble(e.message());
        return;
    }
    refreshCart();
}

void TfrmShoppingCart::CartViewDataControllerDataChanged()
{
    // Without a logged-in user (id 0), no total is read.
    if (session().user().id == 0)
        return;
    const auto caption =
        shop::totalCaption(shop::ShoppingCart(MainData->MyConnection, session().user().id).total(),
                           session().formats().locale);
    // With no caption returned, the label keeps the text it had.
    if (caption)
        lblTotal->setText(*caption);
}

void TfrmShoppingCart::btnDeleteItemClick()
{
    db::Query& c = MainData->dbShoppingCart;
    if (!c.isOpen() || c.isEmpty())
        return;
    shop::ShoppingCart cart(MainData->MyConnection, session().user().id);
    bool deleted = false;
    try {
        // Deleting is given the user's options and a yes/no question. When it reports no deletion,
        // the cart is not reread.
        deleted = cart.clearItem(cartSku(c.currentRow()), session().user().opties,
                                 [this](const QString& q) { return ShowYesNoDialog(this, q, true); });
    } catch (const shop::CartError& e) {
        tellCartTrouble(e.message());
        return;
    }
    if (deleted) {
        refreshCart();
        // When the last line has gone, the total shows the empty-cart text.
        if (c.isEmpty())
            lblTotal->setText(shop::kTotalValueEmpty);
    }
}

void TfrmShoppingCart::btnClearCartClick()
{
    shop::ShoppingCart cart(MainData->MyConnection, session().user().id);
    bool cleared = false;
    try {
        cleared = cart.clearCart([this](const QString& q) { return ShowYesNoDialog(this, q, false); });
    } catch (const shop::CartError& e) {
        tellCartTrouble(e.message());
        return;
    }
    // Only a clear the user agreed to rereads the cart and blanks the total.
    if (cleared) {
        refreshCart();
        lblTotal->setText(shop::kTotalValueEmpty);
    }
}

void TfrmShoppingCart::btnMovetoQuicklistClick()
{
    // With an empty cart, a message is shown and the quick-list dialog never opens.
    if (shop::ShoppingCart(MainData->MyConnection, session().user().id).isEmpty()) {
        ShowMessageDialog(this, shop::kNothingToSave);
        return;
    }
    ShowMoveToQuickListDialog(this);
    // The cart is reread whatever the dialog did. The total is blanked only if no lines remain.
    refreshCart();
    if (MainData->dbShoppingCart.isEmpty())
        lblTotal->setText(shop::kTotalValueEmpty);
}

void TfrmShoppingCart::CheckShoppingCart()
{
    if (!m_region || !regionStillInForce())
        return;
    const shop::StockDialog dialog = [this](const shop::OutOfStockList& list) {
        shop::fillOutOfStockTable(MainData->OutOfStock, list);
        return ShowInsufficientStockDialog(this, MainData->OutOfStock);
    };
    // The minimum order is read for the settings row in force.
    const int settingsId = session().settingsRow();
    const QLocale locale = session().formats().locale;
    shop::CartCheck check;
    try {
        check = shop::checkCartForNext(MainData->MyConnection, context(),
                                       shop::readMinimumOrder(MainData->MyConnection, settingsId), dialog,
                                       locale);
    } catch (const shop::CartError& e) {
        tellCartTrouble(e.message());
        return;
    }
    // Once the check returns, the cart is reread for every outcome, Cancelled included.
    refreshCart();
    switch (check.outcome) {
    case shop::CartCheck::Outcome::Cancelled:
        return;
    case shop::CartCheck::Outcome::EmptyCart:
        // The address step opens all the same; checkout then tells there is nothing to ship.
        lblTotal->setText(shop::kTotalValueEmpty);
        openAddresses();
        return;
    case shop::CartCheck::Outcome::BelowMinimum:
        // When the dialog returns true, the user stays in the shop. Any other answer goes on to
        // the addresses.
        if (ShowYesNoDialog(this, check.question, false, shop::kContinueShopping, shop::kProceed))
            return;
        openAddresses();
        return;
    case shop::CartCheck::Outcome::Proceed:
        openAddresses();
        return;
    }
}

void TfrmShoppingCart::openAddresses()
{
    // The nearest WorkTabs among the frame's parents opens the address screen. Failing that, the
    // first WorkTabs under MainForm does. If neither exists, nothing opens.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* t = qobject_cast<WorkTabs*>(w)) {
            t->openScreen(QStringLiteral("TfrmAddresses"));
            return;
        }
    if (MainForm)
        if (auto* t = MainForm->findChild<WorkTabs*>())
            t->openScreen(QStringLiteral("TfrmAddresses"));
}

} // namespace zuk
