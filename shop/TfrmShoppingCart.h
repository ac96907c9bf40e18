#pragma once

// The shop: category tree, product cards with their quantities, and the user's shopping cart.

#include "shell/TfrmZUKFrame.h"
#include "shop/TfrmShoppingCartCards.h"
#include "shop/core/SelectionStatement.h"
#include "shop/core/ShopContext.h"

#include <QModelIndex>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;
class QTableView;
class QTimer;
class QTreeView;

namespace db {
class DatasetModel;
}
namespace ui {
class GridEditDelegate;
class ThemedButton;
} // namespace ui

namespace zuk {

class CartLinePainter;
class CartLinesModel;

class TfrmShoppingCart : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmShoppingCart(QWidget* parent = nullptr);
    ~TfrmShoppingCart() override;

    // Screens narrower than this get the compact layout.
    static constexpr int CompactBelow = 1200;

    void Initialize();
    // Opened for another scope than the one in force now.
    bool IsStale() const override;
    // Its selection and categories are those of the region it opened for: it closes with a word.
    void ScopeChanged() override;
    void CalculateQuantities(bool bZero);
    void AddToShoppingCart();
    void CheckShoppingCart();

    // Left and middle columns.
    void SearchEditChange();
    bool SearchEditEnter(); // false: the user kept the quantities and the box was left
    void SearchEditPropertiesButtonClick();
    void TimerSlowSearchTimer(); // the filter step
    void btnSwitchOutOfStockViewClick();
    void CategoryViewFocusedNodeChanged();
    void SelectionViewQuantityPropertiesButtonClick(int row, int button, const QString& editorText);
    qint64 SelectionViewQuantityPropertiesValidate(int row, const QString& text);
    void SelectionViewCellClick(int row, CardPart part);
    bool QuickListSelectEnter();
    void QuickListSelectPropertiesChange(int listId);
    // The chooser's value changed, by whatever path: the guard, then the list.
    void QuickListSelectChanged(int index);
    void btnQuickListClearClick();
    void btnQuickListsClick();

    // Cart column (on the focused cart line).
    void CartViewquantityPropertiesButtonClick(int delta);
    void CartViewquantityPropertiesValidate(const QString& text);
    void CartViewDataControllerDataChanged();
    void btnDeleteItemClick();
    void btnClearCartClick();
    void btnMovetoQuicklistClick();

    // The focused tree node's Category_ID (the root when none is focused).
    int focusedCategoryId() const;
    void focusCategory(int categoryId); // as a user would: the delayed focus report follows
    bool compactLayout() const { return m_compact; }
    std::optional<shop::ShopRegion> region() const { return m_region; }
    const shop::SelectionMode& selectionMode() const { return m_mode; }
    ShopCardModel* cardModel() const { return m_cards; }
    const CardItems& cardItems() const { return m_cardPainter->items(); }

    QLabel* lblSearch;
    QLineEdit* SearchEdit;
    QTimer* TimerSlowSearch;
    QTimer* TimerCategoryFocus;
    ui::ThemedButton* btnSwitchOutOfStockView;
    QTreeView* CategoryView;
    QLabel* lblCreating;
    QListView* SelectionGrid;
    ui::ThemedButton* btnClearQuantity;
    ui::ThemedButton* btnAddtoCart;
    QLabel* lblSelected;
    QLabel* lblSelectedQuantity;
    QLabel* lblQuickList;
    QComboBox* QuickListSelect;
    ui::ThemedButton* btnQuickListClear;
    ui::ThemedButton* btnQuickLists;
    QTableView* CartView;
    QLabel* lblTotal;
    ui::ThemedButton* btnClearCart;
    ui::ThemedButton* btnDeleteItem;
    ui::ThemedButton* btnMovetoQuicklist;
    ui::ThemedButton* btnCheckOut;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void declareCardParts();
    shop::ShopContext context() const;
    bool stockBound() const;
    bool inStockView() const;
    bool regionStillInForce();
    bool guardQuantities(); // the quantity-loss guard: true when the action may go on
    void buildCategoryTree();
    void showCategoryFocus();
    void buildTreeOnceCardsShown();
    void openSelection();
    void keepCurrentCard();
    void applyFilter(const db::Condition& condition);
    void refreshSelectedTotal();
    void refreshCart();
    // A cart write not done or not known to be done: the person is told, and the cart and the cards
    // are read again, so that what shows is what is stored.
    void tellCartTrouble(const QString& message);
    void leaveQuickListMode();
    void fillQuickListChooser();
    void openAddresses();
    void layoutControls();
    void applyCartWidths();
    QString cartSku(int row) const;

    const Look& m_look;
    std::optional<shop::ShopRegion> m_region;
    shop::SelectionMode m_mode;
    bool m_compact = false;
    bool m_hidePrices = false;
    bool m_restoringCategory = false;
    bool m_treePending = false; // the tree is built after the first cards are painted
    QModelIndex m_lastCategory;
    struct CardKey
    {
        qint64 productId = 0;
        QString sku;
        int row = 0;
    };
    CardKey m_currentCard; // the current card while the cards are read again
    bool m_keepingCard = false;
    QStandardItemModel* m_tree = nullptr;
    ShopCardModel* m_cards = nullptr;
    ShopCardPainter* m_cardPainter = nullptr;
    ui::GridEditDelegate* m_cardEditing = nullptr;
    db::DatasetModel* m_cartModel = nullptr;
    CartLinesModel* m_cartLines = nullptr;
    CartLinePainter* m_cartPainter = nullptr;
    ui::GridEditDelegate* m_cartDelegate = nullptr;
    QWidget* m_cartHeader = nullptr;
    QObject* m_refusedPress = nullptr; // the box whose entering click was refused
    // The guard's answer on entering the chooser, which its next change takes instead of asking.
    enum class GuardAnswer
    {
        None,
        Yes,
        No
    };
    GuardAnswer m_quickListEntry = GuardAnswer::None;
};

} // namespace zuk
