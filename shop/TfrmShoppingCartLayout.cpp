// Where the shop frame places its controls, in the wide and the compact layout.

#include "shop/TfrmShoppingCart.h"
#include "shop/TfrmShoppingCartCommon.h"
#include "ui/ThemedButton.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

namespace zuk {

using namespace shopframe;

// ---- layout ----

void TfrmShoppingCart::layoutControls()
{
    const int h = height();
    const int top = 10;
    const int bottomBar = 72; // the row of buttons under the selection and the Back button
    // Column lefts and widths: the compact ones fit a 1024 pixel screen. The cart column keeps to
    // the frame's right edge and the selection gives way, so that nothing runs past the window.
    const bool compact = m_compact || width() < CompactBelow;
    const int treeW = compact ? 200 : 285;
    const int selL = compact ? 236 : 303;
    const int cartW = compact ? 300 : 380;
    const int cartL = std::min(compact ? 700 : 877, std::max(selL + 300, width() - cartW - 8));
    const int selW = std::min(compact ? 450 : 560, cartL - selL - 14);
    const int searchL = selL + 129;
    const int searchW = std::min(compact ? 310 : 425, selL + selW - searchL);

    btnSwitchOutOfStockView->setGeometry(8, top, treeW, 28);
    CategoryView->setGeometry(8, top + 36, treeW, h - top - 36 - bottomBar);
    lblCreating->setGeometry(16, top + 44, treeW - 16, 20);
    CategoryView->setColumnWidth(0, compact ? 130 : 220);
    CategoryView->setColumnWidth(1, 53);

    lblSearch->setGeometry(selL, top, 125, 28);
    SearchEdit->setGeometry(searchL, top + 1, searchW, 26);
    const int row1 = h - bottomBar + 10;
    // Compact: the figure at 520 and the cart button at 605 (at the selection's right edge); the label
    // would start at 310, but the button's caption needs more room than that at the shop font, so
    // the label starts after it and wraps.
    const int addW = compact ? 81 : 46;
    const int quantityW = compact ? 81 : 50;
    const int quantityL = selL + selW - addW - (compact ? 4 : 6) - quantityW;
    const int clearW = compact ? std::max(70, btnClearQuantity->sizeHint().width()) : 120;
    btnClearQuantity->setGeometry(selL, row1, clearW, 30);
    const int selectedL = compact ? std::max(selL + 74, selL + clearW + 6) : selL + 130;
    // The label wraps onto two lines between the buttons; where even that is too narrow for it
    // (a small window), it takes a row of its own above them.
    const int labelRoom = quantityL - 4 - selectedL;
    const int labelNeeds = QFontMetrics(lblSelected->font()).horizontalAdvance(lblSelected->text()) + 8;
    const bool ownRow = compact && 2 * labelRoom < labelNeeds + 24;
    const int selectionBottom = h - bottomBar - (ownRow ? 40 : 0);
    SelectionGrid->setGeometry(selL, top + 36, selW, selectionBottom - top - 36);
    lblSelected->setWordWrap(compact);
    if (ownRow) {
        const int figureL = selL + selW - quantityW;
        lblSelected->setGeometry(selL, row1 - 42, figureL - 4 - selL, 38);
        lblSelectedQuantity->setGeometry(figureL, row1 - 38, quantityW, 30);
    } else {
        lblSelected->setGeometry(selectedL, row1 - 4, labelRoom, 38);
        lblSelectedQuantity->setGeometry(quantityL, row1, quantityW, 30);
    }
    btnAddtoCart->setGeometry(selL + selW - addW, row1 - 2, addW, 34);
    CardItems items = m_cardPainter->items();
    items.textGroupWidth = compact ? 164 : 230;
    items.cardWidth = selW - SelectionGrid->verticalScrollBar()->sizeHint().width() - 4;
    const bool cardsChanged = items.cardWidth != m_cardPainter->items().cardWidth ||
                              items.textGroupWidth != m_cardPainter->items().textGroupWidth;
    m_cardPainter->setItems(items);
    if (cardsChanged)
        SelectionGrid->doItemsLayout(); // a narrower card may stack its figures and grow taller

    lblQuickList->setGeometry(cartL, top, 115, 28);
    QuickListSelect->setGeometry(cartL + 120, top + 1, cartW - (compact ? 121 : 120), 26);
    m_cartHeader->setGeometry(cartL, top + 36, cartW, 0);
    const int cartTop = top + 36;
    const int buttonsH = 3 * 34 + 44;
    CartView->setGeometry(cartL, cartTop, cartW, h - cartTop - bottomBar - buttonsH);
    applyCartWidths();
    int y = cartTop + CartView->height() + 8;
    // Right-aligned to the cart's edge: it grows to the left for a long total.
    lblTotal->setGeometry(cartL, y, cartW, 26);
    y += 32;
    if (compact) {
        // One column of buttons at the cart's left; "View Quicklists" at 870 and "Next" at 920.
        const int leftW = 162;
        btnDeleteItem->setGeometry(cartL, y, leftW, 30);
        btnQuickLists->setGeometry(cartL + 170, y, cartW - 170, 30);
        y += 34;
        btnClearCart->setGeometry(cartL, y, leftW, 30);
        y += 34;
        btnMovetoQuicklist->setGeometry(cartL, y, leftW, 30);
        btnQuickListClear->setGeometry(cartL, y, leftW, 30);
        btnCheckOut->setGeometry(cartL + 220, y - 10, cartW - 220, 40);
        return;
    }
    const int bw = (cartW - 8) / 2;
    btnDeleteItem->setGeometry(cartL, y, bw, 30);
    btnClearCart->setGeometry(cartL + bw + 8, y, bw, 30);
    y += 34;
    btnMovetoQuicklist->setGeometry(cartL, y, bw, 30);
    btnQuickListClear->setGeometry(cartL, y, bw, 30);
    btnQuickLists->setGeometry(cartL + bw + 8, y, bw, 30);
    y += 34;
    btnCheckOut->setGeometry(cartL + bw + 8, y, bw, 40);
}

void TfrmShoppingCart::applyCartWidths()
{
    const bool compact = m_compact || width() < CompactBelow;
    // Compact: the SKU column keeps 120 rather than 145, which would cut the line value off at the
    // cart's 300 pixels.
    CartView->setColumnWidth(0, compact ? 76 : 85);
    CartView->setColumnWidth(1, compact ? 120 : 165);
}

} // namespace zuk
