/*
 * Runs the shopping screen: a category tree, a searchable list of product cards with quantity
 * editing, a quick-list chooser, and the cart grid with its total and the step to checkout. Cards
 * come from MainData->dbCartSelection through ShopCardModel and ShopCardPainter. The cart comes
 * from dbShoppingCart through DatasetModel, CartLinesModel and CartLinePainter. Edits on cards and
 * cart lines go through ui::editWithKit delegates and end in the SelectionView… and CartView…
 * handlers. Initialize captures the shop region that context(), openSelection and the category
 * query rely on. Single-shot timers delay the search and category filtering, and the event filter
 * guards entry into the search box and the chooser.
 */
#include "shop/TfrmShoppingCart.h"

#include "db/Error.h"

#include "db/DatasetModel.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "shop/TfrmShoppingCartCommon.h"
#include "shop/TfrmShoppingCartLines.h"
#include "shop/core/CategoryTree.h"
#include "shop/core/CartError.h"
#include "shop/core/ShoppingCart.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "sys/SearchDelay.h"
#include "ui/Accessibility.h"
#include "ui/FocusEntry.h"
#include "ui/WaitCursor.h"
#include "ui/GradientPanel.h"
#include "ui/GridEditDelegate.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

namespace zuk {

ZUK_LOGGING_CATEGORY(lcShop, "zuk.shop")

using namespace shopframe;

namespace {

// Every role except exactly this one is stock-bound. A user with this role gets neither the stock
// view toggle nor prices.
const QString kNoStockRole = QStringLiteral("Shopper NoStock");

// Option n (1-based) of the user's option string is set.
bool option(const QString& opties, int n)
{
    // Positions are 1-based, and a position past the end counts as unset. For "0010001", options 3
    // and 7 are set while 6 is not.
    return opties.size() >= n && opties.at(n - 1) == QLatin1Char('1');
}

ui::ThemedButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new ui::ThemedButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLabel* label(const QString& name, const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QIcon cartIcon()
{
    // Drawn in code on a transparent 22×22 pixmap, the same size btnAddtoCart uses for its icon.
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.8));
    p.drawPolyline(QPolygonF({{1, 4}, {5, 4}, {8, 15}, {18, 15}, {20, 7}, {6, 7}}));
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(9, 18.5), 1.7, 1.7);
    p.drawEllipse(QPointF(17, 18.5), 1.7, 1.7);
    return QIcon(pm);
}

} // namespace

TfrmShoppingCart::TfrmShoppingCart(QWidget* parent) : TfrmZUKFrame(parent), m_look(currentLook())
{
    setObjectName(QStringLiteral("TfrmShoppingCart"));
    QWidget* p = Panel;

    btnSwitchOutOfStockView = button(QStringLiteral("btnSwitchOutOfStockView"), kHideWithout, p);
    CategoryView = new QTreeView(p);
    CategoryView->setObjectName(QStringLiteral("CategoryView"));
    CategoryView->hide();
    lblCreating = label(QStringLiteral("lblCreating"), QStringLiteral("Creating Categories...."), p);
    m_tree = new QStandardItemModel(this);
    m_tree->setHorizontalHeaderLabels({QStringLiteral("Category"), QStringLiteral("Items")});
    CategoryView->setModel(m_tree);
    CategoryView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CategoryView->setUniformRowHeights(true);
    CategoryView->header()->setStretchLastSection(false);
    showCategoryFocus();
    TimerCategoryFocus = new QTimer(this);
    TimerCategoryFocus->setSingleShot(true);
    // A move through the tree filters the cards only after the current node has stayed put for the
    // whole delay. Arrowing past many categories therefore reads the selection once instead of at
    // every step.
    TimerCategoryFocus->setInterval(sys::searchDelay(1000));
    connect(TimerCategoryFocus, &QTimer::timeout, this, &TfrmShoppingCart::CategoryViewFocusedNodeChanged);
    connect(CategoryView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // Current-node changes made while a category is being restored do not start the timer, so
        // they cause no filtering.
        if (!m_restoringCategory)
            TimerCategoryFocus->start();
    });

    lblSearch = label(QStringLiteral("lblSearch"), QStringLiteral("Search Products :"), p);
    SearchEdit = new QLineEdit(p);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->installEventFilter(this);
    lblSearch->setBuddy(SearchEdit);
    TimerSlowSearch = new QTimer(this);
    TimerSlowSearch->setSingleShot(true);
    TimerSlowSearch->setInterval(sys::searchDelay(500));
    connect(TimerSlowSearch, &QTimer::timeout, this, &TfrmShoppingCart::TimerSlowSearchTimer);
    connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Typing happens with the focus in the box. An empty text while the box has no focus and
        // no search is pending therefore comes from the clear button, and the whole search is
        // redone at once without the timer.
        if (text.isEmpty() && !SearchEdit->hasFocus() && !TimerSlowSearch->isActive()) {
            // The clear button: empty the box and search again.
            SearchEditPropertiesButtonClick();
            return;
        }
        SearchEditChange();
    });

    SelectionGrid = new QListView(p);
    SelectionGrid->setObjectName(QStringLiteral("SelectionGrid"));
    SelectionGrid->setUniformItemSizes(true);
    SelectionGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A card's quantity: a click on its box, a double click, F2 or simply typing on the focused card.
    SelectionGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    SelectionGrid->setAccessibleName(QStringLiteral("Products"));
    SelectionGrid->installEventFilter(this);
    SelectionGrid->viewport()->installEventFilter(this);
    SelectionGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cards = new ShopCardModel(MainData->dbCartSelection, MainData->MyConnection, this);
    m_cardPainter = new ShopCardPainter(m_look, this);
    SelectionGrid->setModel(m_cards);
    m_cards->setQuantityFont(shopFont(m_look, 12));
    connect(m_cards, &ShopCardModel::fetchFailed, this, [this](const QString& detail) {
        qCWarning(lcShop).noquote() << "next cards not read:" << detail;
        ShowMessageDialog(this, QStringLiteral("The next products could not be read from the database."));
    });
    SelectionGrid->setItemDelegate(m_cardPainter);
    // A re-read keeps the card the person stood on, or else makes the first card current, so that
    // "+", "-", Enter and a typed figure reach a card as soon as the cards have the focus.
    // Noted as it changes: when the cards are reset the selection already holds the new rows.
    connect(SelectionGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& card) {
                // An invalid index leaves the remembered card as it was, so a re-read that briefly
                // empties the view can still return to that card.
                if (card.isValid())
                    m_currentCard = {card.data(ShopCardModel::ProductIdRole).toLongLong(),
                                     card.data(ShopCardModel::SkuRole).toString(), card.row()};
            });
    connect(m_cards, &QAbstractItemModel::modelReset, this, &TfrmShoppingCart::keepCurrentCard);
    connect(m_cards, &QAbstractItemModel::rowsInserted, this, [this] {
        // Rows that keepCurrentCard itself fetches are ignored through m_keepingCard. Otherwise
        // only a view without a current card is given one.
        if (!m_keepingCard && !SelectionGrid->currentIndex().isValid())
            keepCurrentCard();
    });
    m_cardEditing = ui::editWithKit(SelectionGrid);
    m_cardEditing->setStepperLook(m_cardPainter->stepperLook());
    // A refused figure is told like every other shop message; the card keeps its quantity.
    m_cardEditing->setTellRefusal([this](QWidget*, const QString& words) { ShowMessageDialog(this, words); });
    connect(m_cardEditing, &ui::GridEditDelegate::stepClicked, this, [this](const QModelIndex& card, int delta) {
        // The handler numbers the card buttons 0 for "+", 1 for "-" and 2 for "Add to cart", the
        // same numbers eventFilter maps the keys to.
        SelectionViewQuantityPropertiesButtonClick(
            card.row(), delta > 0 ? 0 : 1, QString::number(card.data(ShopCardModel::QuantityRole).toLongLong()));
    });
    connect(m_cardPainter, &ShopCardPainter::partClicked, this, [this](int row, CardPart part) {
        // Only the "Add to cart" part goes to the quantity handler; every other clicked part is
        // passed to SelectionViewCellClick with its row.
        if (part == CardPart::IntoCart)
            SelectionViewQuantityPropertiesButtonClick(
                row, 2, QString::number(m_cards->index(row).data(ShopCardModel::QuantityRole).toLongLong()));
        else
            SelectionViewCellClick(row, part);
    });
    connect(m_cards, &ShopCardModel::quantityTyped, this,
            [this](int row, const QString& text) { SelectionViewQuantityPropertiesValidate(row, text); });
    declareCardParts();

    btnClearQuantity = button(QStringLiteral("btnClearQuantity"), QStringLiteral("Clear Quantity's"), p);
    connect(btnClearQuantity, &QPushButton::clicked, this, [this] { CalculateQuantities(true); });
    lblSelected =
        label(QStringLiteral("lblSelected"), QStringLiteral("Selected Quantity not in shopping cart : "), p);
    lblSelectedQuantity = label(QStringLiteral("lblSelectedQuantity"), QStringLiteral("0"), p);
    lblSelectedQuantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnAddtoCart = button(QStringLiteral("btnAddtoCart"), QString(), p);
    btnAddtoCart->setIcon(cartIcon());
    btnAddtoCart->setIconSize(QSize(22, 22));
    btnAddtoCart->setToolTip(QStringLiteral("Add to Cart"));
    btnAddtoCart->setAccessibleName(QStringLiteral("Add to Cart"));
    connect(btnAddtoCart, &QPushButton::clicked, this, &TfrmShoppingCart::AddToShoppingCart);

    lblQuickList = label(QStringLiteral("lblQuickList"), QStringLiteral("Select Quicklist :"), p);
    QuickListSelect = new QComboBox(p);
    QuickListSelect->setObjectName(QStringLiteral("QuickListSelect"));
    QuickListSelect->installEventFilter(this);
    lblQuickList->setBuddy(QuickListSelect);
    // Every change of the chooser (mouse, keys, wheel or a call) passes the guard.
    connect(QuickListSelect, &QComboBox::currentIndexChanged, this,
            &TfrmShoppingCart::QuickListSelectChanged);
    // The chooser is filled again every time the quick-list dataset is reset, so its entries
    // follow the dataset.
    connect(&MainData->dbQuickLists, &db::Dataset::reset, this, &TfrmShoppingCart::fillQuickListChooser);
    btnQuickListClear = button(QStringLiteral("btnQuickListClear"), QStringLiteral("Clear selection"), p);
    btnQuickListClear->hide();
    connect(btnQuickListClear, &QPushButton::clicked, this, &TfrmShoppingCart::btnQuickListClearClick);
    btnQuickLists = button(QStringLiteral("btnQuickLists"), QStringLiteral("View Quicklists"), p);
    connect(btnQuickLists, &QPushButton::clicked, this, &TfrmShoppingCart::btnQuickListsClick);

    // Cart column.
    m_cartHeader = new QWidget(p);
    CartView = new ui::Grid(p);
    CartView->setObjectName(QStringLiteral("CartView"));
    m_cartModel = new db::DatasetModel(
        &MainData->dbShoppingCart,
        {{QStringLiteral("quantity"), QStringLiteral("Quantity"), 85, Qt::AlignCenter, QString(), true},
         {QStringLiteral("sku"), QStringLiteral("SKU"), 165, Qt::AlignLeft | Qt::AlignVCenter, QString(),
          true},
         {QStringLiteral("line_price"), QStringLiteral("Line Value"), 90, Qt::AlignRight | Qt::AlignVCenter,
          QStringLiteral("€ ,0.00;€ -,0.00"), true}},
        this);
    m_cartLines = new CartLinesModel(this);
    m_cartLines->setSourceModel(m_cartModel);
    CartView->setModel(m_cartLines);
    // The grid puts back the declared widths when the lines are read again; the layout's stay.
    connect(m_cartLines, &QAbstractItemModel::modelReset, this, &TfrmShoppingCart::applyCartWidths);
    m_cartPainter = new CartLinePainter(
        m_look,
        [](int row) {
            // The description is read from the dataset row by row number, because the cart grid
            // has no description column.
            db::Dataset& c = MainData->dbShoppingCart;
            return c.stringAt(row, c.fieldIndex(QStringLiteral("description")));
        },
        this);
    CartView->setItemDelegate(m_cartPainter);
    m_cartDelegate = ui::editWithKit(CartView);
    m_cartDelegate->setStepperLook({&CartLinePainter::stepRect, &CartLinePainter::editorRect, true});
    // A refused figure is told like every other cart message, and the line shows its quantity again.
    m_cartDelegate->setTellRefusal([this](QWidget*, const QString& words) {
        ShowMessageDialog(this, words);
        // The cart is re-read after the message, so the line shows its stored quantity again
        // instead of the refused figure.
        refreshCart();
    });
    CartView->setSelectionBehavior(QAbstractItemView::SelectRows);
    CartView->setSelectionMode(QAbstractItemView::SingleSelection);
    CartView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    CartView->verticalHeader()->hide();
    CartView->verticalHeader()->setDefaultSectionSize(CartLinePainter::RowHeight);
    CartView->setShowGrid(false);
    CartView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CartView->horizontalHeader()->setStretchLastSection(true);
    connect(m_cartDelegate, &ui::GridEditDelegate::stepClicked, this, [this](const QModelIndex& index, int delta) {
        // The dataset's record numbers start at 1 and model rows start at 0. The cursor is moved
        // to the clicked line first because the handler works on the current record.
        MainData->dbShoppingCart.setRecNo(index.row() + 1);
        CartViewquantityPropertiesButtonClick(delta);
    });
    connect(m_cartLines, &CartLinesModel::quantityTyped, this, [this](int row, const QString& text) {
        MainData->dbShoppingCart.setRecNo(row + 1);
        CartViewquantityPropertiesValidate(text);
    });
    connect(&MainData->dbShoppingCart, &db::Dataset::reset, this,
            &TfrmShoppingCart::CartViewDataControllerDataChanged);

    lblTotal = label(QStringLiteral("lblTotal"), QStringLiteral("Total value :"), p);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnClearCart = button(QStringLiteral("btnClearCart"), QStringLiteral("Clear Cart"), p);
    connect(btnClearCart, &QPushButton::clicked, this, &TfrmShoppingCart::btnClearCartClick);
    btnDeleteItem = button(QStringLiteral("btnDeleteItem"), QStringLiteral("Clear Item"), p);
    connect(btnDeleteItem, &QPushButton::clicked, this, &TfrmShoppingCart::btnDeleteItemClick);
    btnMovetoQuicklist = button(QStringLiteral("btnMovetoQuicklist"), QStringLiteral("Save to Quicklist"), p);
    connect(btnMovetoQuicklist, &QPushButton::clicked, this, &TfrmShoppingCart::btnMovetoQuicklistClick);
    btnCheckOut = button(QStringLiteral("btnCheckOut"), QStringLiteral("Next"), p);
    connect(btnCheckOut, &QPushButton::clicked, this, &TfrmShoppingCart::CheckShoppingCart);
    connect(btnSwitchOutOfStockView, &QPushButton::clicked, this,
            &TfrmShoppingCart::btnSwitchOutOfStockViewClick);

    fillQuickListChooser();
    layoutControls();
}

TfrmShoppingCart::~TfrmShoppingCart() = default;

void TfrmShoppingCart::resizeEvent(QResizeEvent* event)
{
    TfrmZUKFrame::resizeEvent(event);
    layoutControls();
}

bool TfrmShoppingCart::eventFilter(QObject* watched, QEvent* event)
{
    // A paint of the card viewport is what triggers the category tree build. The zero-delay single
    // shot runs only after this paint has finished.
    if (watched == SelectionGrid->viewport()) {
        // Checked once this paint is done: the pictures it asked for are read first.
        if (event->type() == QEvent::Paint && m_treePending)
            QTimer::singleShot(0, this, &TfrmShoppingCart::buildTreeOnceCardsShown);
        return TfrmZUKFrame::eventFilter(watched, event);
    }
    // The focused card's buttons from the keyboard: "+", "-", and Enter for "Add to cart".
    if (watched == SelectionGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex card = SelectionGrid->currentIndex();
        // Any other key gives -1 and falls through to normal handling, which includes typing a
        // figure that opens the card's editor.
        const int button = key == Qt::Key_Plus                             ? 0
                           : key == Qt::Key_Minus                          ? 1
                           : key == Qt::Key_Return || key == Qt::Key_Enter ? 2
                                                                           : -1;
        if (button >= 0 && card.isValid()) {
            // The editor commits its Return only later (queued), so the typed figure is taken here
            // first, under the kit's checks and the typed-quantity rules; a refused one goes no further.
            if (QWidget* editor = SelectionGrid->indexWidget(card)) {
                // When the kit refuses the typed figure, the key is swallowed, so "+", "-" or
                // Enter never act on a quantity that was refused.
                if (!m_cardEditing->takeNow(editor, card))
                    return true;
            }
            const QString quantity = QString::number(card.data(ShopCardModel::QuantityRole).toLongLong());
            SelectionViewQuantityPropertiesButtonClick(card.row(), button, quantity);
            return true;
        }
    }
    // Past this point only the search box and the quick-list chooser are handled.
    if (watched != SearchEdit && watched != QuickListSelect)
        return TfrmZUKFrame::eventFilter(watched, event);
    // Delete empties the search box, as its glyph button does.
    if (watched == SearchEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier &&
            !SearchEdit->text().isEmpty()) {
            SearchEdit->clear();
            return true;
        }
    }
    // Focus that moves to the chooser's own popup keeps the earlier guard answer; any other loss
    // of focus clears it.
    if (watched == QuickListSelect && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        m_quickListEntry = GuardAnswer::None; // what is picked from here on is asked for again
    // The guard runs when the person enters the box; a "No" stops the click that entered it (the
    // chooser does not drop down). The focus coming back from the chooser's own list is no entry.
    if (ui::isEntry(event)) {
        const bool go = watched == SearchEdit ? SearchEditEnter() : QuickListSelectEnter();
        // Only an entry made by the mouse and then refused is remembered. The press, and the
        // release or double click that follows it, are swallowed below.
        m_refusedPress = !go && ui::isMouseEntry(event) ? watched : nullptr;
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
        event->type() == QEvent::MouseButtonDblClick) {
        if (m_refusedPress == watched) {
            // The press is swallowed but keeps the mark; the first release or double click clears
            // it, so the next click works normally.
            if (event->type() != QEvent::MouseButtonPress)
                m_refusedPress = nullptr;
            return true;
        }
    }
    return TfrmZUKFrame::eventFilter(watched, event);
}

// The cards are painted, so their quantity and buttons are told to assistive tools as parts.
void TfrmShoppingCart::declareCardParts()
{
    const auto part = [this](const QString& name, QAccessible::Role role, CardPart which) {
        ui::ItemPart p;
        p.name = name;
        p.role = role;
        p.rect = [this, which](const QRect& card) {
            // Part rectangles depend on which card items are switched on (stock, price,
            // reservation). They are therefore computed from the painter's current items at each
            // call.
            return ShopCardPainter::partRect(card, which, m_cardPainter->items());
        };
        return p;
    };
    ui::ItemPart quantity = part(QStringLiteral("Quantity"), QAccessible::EditableText, CardPart::Quantity);
    quantity.value = [](const QModelIndex& index) {
        return QString::number(index.data(ShopCardModel::QuantityRole).toLongLong());
    };
    ui::declareItemParts(SelectionGrid,
                         {quantity, part(QStringLiteral("+"), QAccessible::Button, CardPart::Increase),
                          part(QStringLiteral("-"), QAccessible::Button, CardPart::Decrease),
                          part(QStringLiteral("Add to cart"), QAccessible::Button, CardPart::IntoCart)},
                         [](const QModelIndex& index) {
                             // An assistive tool names each card by its SKU, a space, and the
                             // product name.
                             return index.data(ShopCardModel::SkuRole).toString() + QLatin1Char(' ') +
                                    index.data(ShopCardModel::NameRole).toString();
                         });
}

// ---- state ----

shop::ShopContext TfrmShoppingCart::context() const
{
    // Dereferences m_region, so it works only once Initialize has captured a region.
    return shop::ShopContext{session().user().id, *m_region, session().user().role, session().user().opties};
}

bool TfrmShoppingCart::stockBound() const
{
    return session().user().role != kNoStockRole;
}

bool TfrmShoppingCart::inStockView() const
{
    // The mode is read from the toggle button's caption instead of a separate flag, so any code
    // that sets the caption also switches the mode.
    return btnSwitchOutOfStockView->text() == kShowWithout;
}

bool TfrmShoppingCart::IsStale() const
{
    // With no captured region the screen does not count as stale.
    return m_region && !m_region->matchesScope(session().region());
}

void TfrmShoppingCart::ScopeChanged()
{
    if (IsStale())
        closeWithWord(shop::shopClosedByScopeMessage());
}

bool TfrmShoppingCart::regionStillInForce()
{
    // The same comparison as IsStale, except that a missing region counts as not in force and the
    // user is told.
    if (m_region && m_region->matchesScope(session().region()))
        return true;
    ShowMessageDialog(this, shop::regionChangedMessage());
    return false;
}

// ---- Initialize ----

void TfrmShoppingCart::Initialize()
{
    ui::WaitCursor wait;
    const QString opties = session().user().opties;
    const bool noStock = !stockBound();

    // The compact choice depends on the screen width and must be known before layoutControls
    // places the controls.
    m_compact = sys::screenSize().width() < CompactBelow;
    layoutControls();

    // Works on a copy of the painter's items; the changes take effect only at setItems below.
    CardItems items = m_cardPainter->items();
    items.stock = !noStock;
    btnSwitchOutOfStockView->setVisible(!noStock);

    for (ui::ThemedButton* b :
         {btnSwitchOutOfStockView, btnClearQuantity, btnAddtoCart, btnQuickListClear, btnQuickLists,
          btnClearCart, btnDeleteItem, btnMovetoQuicklist, btnCheckOut, btnSluiten})
        applyButtonLook(*b, m_look);
    btnCheckOut->setFont(shopFont(m_look, 18));
    for (QLabel* l : {lblSearch, lblSelected, lblSelectedQuantity, lblQuickList, lblTotal, lblCreating})
        applyLabelLook(*l, m_look);
    lblTotal->setFont(shopFont(m_look, 15));
    for (QWidget* w : {static_cast<QWidget*>(QuickListSelect), static_cast<QWidget*>(SearchEdit),
                       static_cast<QWidget*>(CategoryView), static_cast<QWidget*>(CartView)})
        w->setFont(shopFont(m_look, 12));
    const ui::CellStyle back = cellStyle(m_look.BackGround);
    if (back.background.isValid())
        SelectionGrid->setStyleSheet(
            QStringLiteral("QListView { background: %1; }").arg(back.background.name()));

    items.reservation = setting(QStringLiteral("Reservations")).toString() == QLatin1String("J");
    if (option(opties, 3))
        btnSwitchOutOfStockView->setText(kShowWithout);
    // Prices are hidden by option 6 or by the no-stock role. The cart's column 2 (line_price) and
    // the total label follow this flag.
    m_hidePrices = option(opties, 6) || noStock;
    items.price = !m_hidePrices;
    m_cardPainter->setItems(items);
    lblTotal->setVisible(!m_hidePrices);
    CartView->setColumnHidden(2, m_hidePrices);

    const int user = session().user().id;
    MainData->dbShoppingCart.setParam(QStringLiteral("user"), user);

    // Capture can fail. In that case the screen stops after the message, and neither the cart nor
    // the selection is read.
    m_region = shop::ShopRegion::capture(session().region());
    if (!m_region) {
        ShowMessageDialog(this, shop::regionChangedMessage());
        return;
    }
    // Clearing m_mode makes every Initialize start from the default selection form.
    m_mode = {};
    refreshCart();
    openSelection();
    // The figure of what these cards hold: quantities kept from an earlier visit show on them.
    refreshSelectedTotal();
    // The work starts on the cards; with none to show, on the search.
    if (m_cards->rowCount() > 0 || lblSelectedQuantity->text() != QLatin1String("0"))
        SelectionGrid->setFocus(Qt::OtherFocusReason);
    else
        SearchEdit->setFocus(Qt::OtherFocusReason);

    // The category query is bound to the captured region's id before it is read.
    MainData->dbCategories.setParam(QStringLiteral("region"), m_region->id());
    MainData->dbCategories.refresh();
    // The counts cover the whole catalogue: they are read once the first cards are on the screen,
    // under "Creating Categories....".
    m_treePending = true;

    // With option 3 the caption is set once more and the delayed search runs at once, so the first
    // cards already follow the stock view.
    if (option(opties, 3)) {
        btnSwitchOutOfStockView->setText(kShowWithout);
        TimerSlowSearchTimer();
    }

    const QString popup = setting(QStringLiteral("popupvraag")).toString();
    if (!popup.isEmpty()) {
        shop::ShoppingCart cart(MainData->MyConnection, user);
        // The cart is emptied only when the popup setting asks about keeping items and the user
        // answers No.
        if (cart.asksToKeepItems(popup) && !ShowYesNoDialog(this, shop::kKeepItemsQuestion, false)) {
            try {
                cart.removeAll();
                refreshCart();
                lblTotal->setText(shop::kTotalValueEmpty);
            } catch (const shop::CartError& e) {
                // The failure message is shown, then the cart and the selection are read again.
                tellCartTrouble(e.message());
            }
        }
        PreparePopUpDialog(this, {popup, setting(QStringLiteral("optie1")).toString(),
                                  setting(QStringLiteral("optie2")).toString(),
                                  setting(QStringLiteral("optie3")).toString(),
                                  setting(QStringLiteral("optie4")).toString()});
    }
}

void TfrmShoppingCart::openSelection()
{
    db::Query& sel = MainData->dbCartSelection;
    sel.close();
    // The form is applied while the query is closed. The filter saved here is set again after the
    // SQL is rewritten without pictures, so the current condition stays with the new SQL.
    shop::applySelectionForm(sel, m_region->id(), m_mode);
    const QString filter = sel.filterSQL();
    sel.setSQL(selectionWithoutPictures(sel.sql()));
    sel.setFilterSQL(filter);
    shop::readSelectionInPages(sel);
    sel.open();
}

void TfrmShoppingCart::keepCurrentCard()
{
    if (m_cards->rowCount() == 0)
        return;
    // Works on a copy of the remembered card, taken before any fetch below can change the current
    // index.
    const auto [productId, sku, stoodAt] = m_currentCard;
    // Stays true until the method returns, so the rowsInserted handler does not call this method
    // again while it fetches pages.
    const QScopedValueRollback keeping(m_keepingCard, true);
    int row = -1;
    // A product id of 0 means no card is remembered, and the first card is made current.
    if (productId != 0) {
        // The cards come by SKU a page at a time: read on while the product may still come, at least
        // to where it stood (the server's collation orders some signs otherwise than a plain compare).
        for (int r = 0; row < 0; ++r) {
            if (r == m_cards->rowCount()) {
                const QString last = m_cards->index(r - 1).data(ShopCardModel::SkuRole).toString();
                // The search stops once the last loaded SKU sorts after the wanted one and the
                // loaded rows reach past its old row. For "B100" last seen at row 30, with 50 rows
                // loaded and the last SKU "C200", it stops; with the last SKU "A900" it fetches
                // another page.
                const bool passed = last.compare(sku, Qt::CaseInsensitive) > 0 && r > stoodAt;
                if (passed || !m_cards->canFetchMore({}))
                    break;
                m_cards->fetchMore({});
                // A fetch that adds no rows ends the search, so the loop cannot spin on a source
                // that has run out.
                if (r == m_cards->rowCount())
                    break;
            }
            if (m_cards->index(r).data(ShopCardModel::ProductIdRole).toLongLong() == productId)
                row = r;
        }
    }
    // A card that is not found leaves row at -1, and the first card is made current instead.
    SelectionGrid->setCurrentIndex(m_cards->index(std::max(row, 0)));
}

void TfrmShoppingCart::applyFilter(const db::Condition& condition)
{
    // A whole region's products or a big category take a second or two to read.
    ui::WaitCursor wait;
    db::Query& sel = MainData->dbCartSelection;
    // The generation count shows whether setting the filter read the rows again. When it has not
    // changed, as with an identical condition, the query is refreshed explicitly.
    const quint64 before = sel.contentsGeneration();
    sel.setFilterSQL(condition.sql, condition.values);
    if (!sel.isOpen())
        sel.open();
    else if (sel.contentsGeneration() == before)
        sel.refresh(); // the same condition: read again all the same
}

void TfrmShoppingCart::refreshCart()
{
    // Reading the cart again resets it, and the reset shows the new total.
    MainData->dbShoppingCart.refresh();
}

void TfrmShoppingCart::tellCartTrouble(const QString& message)
{
    ShowMessageDialog(this, message);
    try {
        refreshCart();
        // An empty cart shows the empty-total text explicitly.
        if (MainData->dbShoppingCart.isEmpty())
            lblTotal->setText(shop::kTotalValueEmpty);
        if (MainData->dbCartSelection.isOpen())
            MainData->dbCartSelection.refresh();
        refreshSelectedTotal();
    } catch (const db::Error& e) {
        // A failed re-read is only logged, so the message already shown stays the only one the
        // user sees.
        qWarning().noquote() << "cart and selection not read again:" << e.message();
    }
}

} // namespace zuk
