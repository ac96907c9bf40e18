#include "shop/TfrmShoppingCart.h"

#include "db/DatasetModel.h"
#include "db/Error.h"
#include "db/Field.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "shell/WorkTabs.h"
#include "shop/TdlgMoveToQuickList.h"
#include "shop/TfrmShoppingCartLines.h"
#include "shop/core/CartError.h"
#include "shop/core/CategoryTree.h"
#include "shop/core/QuantityRules.h"
#include "shop/core/SelectionStore.h"
#include "shop/core/ShoppingCart.h"
#include "shop/core/StockCheck.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "sys/SearchDelay.h"
#include "ui/Accessibility.h"
#include "ui/FocusEntry.h"
#include "ui/WaitCursor.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/NumberEntry.h"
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
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <limits>

namespace zuk {

ZUK_LOGGING_CATEGORY(lcShop, "zuk.shop")

namespace {

const QString kHideWithout = QStringLiteral("Hide items without stock");
const QString kShowWithout = QStringLiteral("Show items without stock");
const QString kNoStockRole = QStringLiteral("Shopper NoStock");
const QString kQuantityTooLarge = QStringLiteral("Quantity is too large.");
constexpr int CategoryIdRole = Qt::UserRole + 1;

// Why a cart quantity was not written, in plain words.
QString quantityNotWritten(const db::Error& e)
{
    constexpr int OutOfRange = 1264; // ER_WARN_DATA_OUT_OF_RANGE: the line value beyond its column
    if (e.number() == OutOfRange)
        return kQuantityTooLarge;
    if (e.isConnectionLost())
        return QStringLiteral("The quantity was not saved: the connection to the database was lost.");
    return QStringLiteral("The quantity was not saved: the database refused it (error %1).").arg(e.number());
}

// Option n (1-based) of the user's option string is set.
bool option(const QString& opties, int n)
{
    return opties.size() >= n && opties.at(n - 1) == QLatin1Char('1');
}

QString userText(const char* field)
{
    return MainData->qryUsers.isOpen() && MainData->qryUsers.hasField(QString::fromLatin1(field))
               ? MainData->qryUsers.value(QString::fromLatin1(field)).toString()
               : QString();
}

QVariant setting(const QString& field)
{
    db::Query& p = MainData->dbParameters;
    return p.isOpen() && p.hasField(field) ? p.value(field) : QVariant();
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
    TimerCategoryFocus = new QTimer(this);
    TimerCategoryFocus->setSingleShot(true);
    TimerCategoryFocus->setInterval(sys::searchDelay(1000));
    connect(TimerCategoryFocus, &QTimer::timeout, this, &TfrmShoppingCart::CategoryViewFocusedNodeChanged);
    connect(CategoryView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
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
    SelectionGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cards = new ShopCardModel(MainData->dbCartSelection, MainData->MyConnection, this);
    m_cardDelegate = new ShopCardDelegate(m_look, this);
    SelectionGrid->setModel(m_cards);
    connect(m_cards, &ShopCardModel::fetchFailed, this, [this](const QString& detail) {
        qCWarning(lcShop).noquote() << "next cards not read:" << detail;
        ShowMessageDialog(this, QStringLiteral("The next products could not be read from the database."));
    });
    SelectionGrid->setItemDelegate(m_cardDelegate);
    connect(m_cardDelegate, &ShopCardDelegate::partClicked, this, [this](int row, CardPart part) {
        switch (part) {
        case CardPart::Increase:
        case CardPart::Decrease:
        case CardPart::IntoCart:
            SelectionViewQuantityPropertiesButtonClick(
                row,
                part == CardPart::Increase   ? 0
                : part == CardPart::Decrease ? 1
                                             : 2,
                QString::number(m_cards->index(row).data(ShopCardModel::QuantityRole).toLongLong()));
            break;
        default:
            SelectionViewCellClick(row, part);
        }
    });
    connect(m_cardDelegate, &ShopCardDelegate::quantityTyped, this,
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
    m_cartDelegate = new CartLineDelegate(
        m_look,
        [](int row) {
            db::Dataset& c = MainData->dbShoppingCart;
            return c.stringAt(row, c.fieldIndex(QStringLiteral("description")));
        },
        this);
    CartView->setItemDelegate(m_cartDelegate);
    CartView->setSelectionBehavior(QAbstractItemView::SelectRows);
    CartView->setSelectionMode(QAbstractItemView::SingleSelection);
    CartView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    CartView->verticalHeader()->hide();
    CartView->verticalHeader()->setDefaultSectionSize(CartLineDelegate::RowHeight);
    CartView->setShowGrid(false);
    CartView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CartView->horizontalHeader()->setStretchLastSection(true);
    connect(m_cartDelegate, &CartLineDelegate::stepClicked, this, [this](int row, int delta) {
        MainData->dbShoppingCart.setRecNo(row + 1);
        CartViewquantityPropertiesButtonClick(delta);
    });
    connect(m_cartDelegate, &CartLineDelegate::quantityTyped, this, [this](int row, const QString& text) {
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
    SelectionGrid->setGeometry(selL, top + 36, selW, h - top - 36 - bottomBar);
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
    lblSelected->setWordWrap(compact);
    lblSelected->setGeometry(selectedL, row1 - 4, quantityL - 4 - selectedL, 38);
    lblSelectedQuantity->setGeometry(quantityL, row1, quantityW, 30);
    btnAddtoCart->setGeometry(selL + selW - addW, row1 - 2, addW, 34);
    CardItems items = m_cardDelegate->items();
    items.textGroupWidth = compact ? 164 : 230;
    items.cardWidth = selW - SelectionGrid->verticalScrollBar()->sizeHint().width() - 4;
    m_cardDelegate->setItems(items);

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

void TfrmShoppingCart::resizeEvent(QResizeEvent* event)
{
    TfrmZUKFrame::resizeEvent(event);
    layoutControls();
}

bool TfrmShoppingCart::eventFilter(QObject* watched, QEvent* event)
{
    // The focused card's buttons from the keyboard: "+", "-", and Enter for "Add to cart".
    if (watched == SelectionGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex card = SelectionGrid->currentIndex();
        const int button = key == Qt::Key_Plus                             ? 0
                           : key == Qt::Key_Minus                          ? 1
                           : key == Qt::Key_Return || key == Qt::Key_Enter ? 2
                                                                           : -1;
        if (button >= 0 && card.isValid()) {
            // The editor commits its Return only later (queued), so the typed text is taken here
            // first, under the typed-quantity rules, and the card's button then works on that.
            QString quantity = QString::number(card.data(ShopCardModel::QuantityRole).toLongLong());
            if (auto* editor = qobject_cast<QLineEdit*>(SelectionGrid->indexWidget(card))) {
                const QString typed = editor->text();
                emit m_cardDelegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
                quantity = QString::number(SelectionViewQuantityPropertiesValidate(card.row(), typed));
            }
            SelectionViewQuantityPropertiesButtonClick(card.row(), button, quantity);
            return true;
        }
    }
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
    if (watched == QuickListSelect && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        m_quickListEntry = GuardAnswer::None; // what is picked from here on is asked for again
    // The guard runs when the person enters the box; a "No" stops the click that entered it (the
    // chooser does not drop down). The focus coming back from the chooser's own list is no entry.
    if (ui::isEntry(event)) {
        const bool go = watched == SearchEdit ? SearchEditEnter() : QuickListSelectEnter();
        m_refusedPress = !go && ui::isMouseEntry(event) ? watched : nullptr;
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
        event->type() == QEvent::MouseButtonDblClick) {
        if (m_refusedPress == watched) {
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
            return ShopCardDelegate::partRect(card, which, m_cardDelegate->items());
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
                             return index.data(ShopCardModel::SkuRole).toString() + QLatin1Char(' ') +
                                    index.data(ShopCardModel::NameRole).toString();
                         });
}

// ---- state ----

shop::ShopContext TfrmShoppingCart::context() const
{
    return shop::ShopContext{userText("id").toInt(), *m_region, userText("Function"), userText("opties")};
}

bool TfrmShoppingCart::stockBound() const
{
    return userText("Function") != kNoStockRole;
}

bool TfrmShoppingCart::inStockView() const
{
    return btnSwitchOutOfStockView->text() == kShowWithout;
}

bool TfrmShoppingCart::IsStale() const
{
    return m_region && !m_region->matchesScope(session().region());
}

void TfrmShoppingCart::ScopeChanged()
{
    if (IsStale())
        closeWithWord(shop::shopClosedByScopeMessage());
}

bool TfrmShoppingCart::regionStillInForce()
{
    if (m_region && m_region->matchesScope(session().region()))
        return true;
    ShowMessageDialog(this, shop::regionChangedMessage());
    return false;
}

// ---- Initialize ----

void TfrmShoppingCart::Initialize()
{
    ui::WaitCursor wait;
    const QString opties = userText("opties");
    const bool noStock = !stockBound();

    m_compact = sys::screenSize().width() < CompactBelow;
    layoutControls();

    CardItems items = m_cardDelegate->items();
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
    m_hidePrices = option(opties, 6) || noStock;
    items.price = !m_hidePrices;
    m_cardDelegate->setItems(items);
    lblTotal->setVisible(!m_hidePrices);
    CartView->setColumnHidden(2, m_hidePrices);

    const int user = userText("id").toInt();
    MainData->dbShoppingCart.setParam(QStringLiteral("user"), user);

    m_region = shop::ShopRegion::capture(session().region());
    if (!m_region) {
        ShowMessageDialog(this, shop::regionChangedMessage());
        return;
    }
    m_mode = {};
    refreshCart();
    openSelection();

    MainData->dbCategories.setParam(QStringLiteral("region"), m_region->id());
    MainData->dbCategories.refresh();
    buildCategoryTree();

    if (option(opties, 3)) {
        btnSwitchOutOfStockView->setText(kShowWithout);
        TimerSlowSearchTimer();
    }

    const QString popup = setting(QStringLiteral("popupvraag")).toString();
    if (!popup.isEmpty()) {
        shop::ShoppingCart cart(MainData->MyConnection, user);
        if (cart.asksToKeepItems(popup) && !ShowYesNoDialog(this, shop::kKeepItemsQuestion, false)) {
            cart.removeAll();
            refreshCart();
            lblTotal->setText(shop::kTotalValueEmpty);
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
    shop::applySelectionForm(sel, m_region->id(), m_mode);
    const QString filter = sel.filterSQL();
    sel.setSQL(selectionWithoutPictures(sel.sql()));
    sel.setFilterSQL(filter);
    shop::readSelectionInPages(sel);
    sel.open();
}

void TfrmShoppingCart::applyFilter(const db::Condition& condition)
{
    // A whole region's products or a big category take a second or two to read.
    ui::WaitCursor wait;
    db::Query& sel = MainData->dbCartSelection;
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

// ---- category tree ----

void TfrmShoppingCart::buildCategoryTree()
{
    // The region's categories are the rows of dbCategories, read by Initialize; only the counts are
    // read here. Another screen may have pointed the shared dataset at its own region meanwhile.
    db::Query& categories = MainData->dbCategories;
    if (!categories.isOpen() || categories.param(QStringLiteral("region")).toInt() != m_region->id()) {
        categories.setParam(QStringLiteral("region"), m_region->id());
        categories.refresh();
    }
    const QList<shop::ShopCategory> rows = shop::buildShopCategories(
        shop::regionCategoriesFrom(categories),
        shop::countProductsPerCategory(MainData->MyConnection, m_region->id(), inStockView()),
        userText("catagory_id").toInt());
    shop::fillShopCategoryTable(MainData->dbShopCat, rows);

    m_restoringCategory = true;
    m_tree->removeRows(0, m_tree->rowCount());
    QList<QStandardItem*> parents;
    for (const shop::ShopCategoryNode& node : shop::shopCategoryDisplayOrder(rows)) {
        auto* name = new QStandardItem(node.category.description);
        name->setData(node.category.categoryId, CategoryIdRole);
        auto* items = new QStandardItem(QString::number(node.category.items));
        items->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        parents.resize(node.depth + 1);
        if (node.depth == 0)
            m_tree->appendRow({name, items});
        else
            parents[node.depth - 1]->appendRow({name, items});
        parents[node.depth] = name;
    }
    CategoryView->expandAll();
    const QModelIndex root = m_tree->index(0, 0);
    CategoryView->setCurrentIndex(root);
    m_lastCategory = root;
    m_restoringCategory = false;
    lblCreating->hide();
    CategoryView->show();
}

int TfrmShoppingCart::focusedCategoryId() const
{
    const QModelIndex i = CategoryView->currentIndex();
    return i.isValid() ? i.siblingAtColumn(0).data(CategoryIdRole).toInt() : 0;
}

void TfrmShoppingCart::focusCategory(int categoryId)
{
    const QModelIndexList found = m_tree->match(m_tree->index(0, 0), CategoryIdRole, categoryId, 1,
                                                Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty())
        CategoryView->setCurrentIndex(found.first());
}

void TfrmShoppingCart::CategoryViewFocusedNodeChanged()
{
    if (m_restoringCategory)
        return;
    if (!guardQuantities()) {
        // Back to the node the user came from, without asking again.
        m_restoringCategory = true;
        CategoryView->setCurrentIndex(m_lastCategory);
        m_restoringCategory = false;
        TimerCategoryFocus->stop();
        return;
    }
    m_lastCategory = CategoryView->currentIndex();
    TimerSlowSearchTimer();
}

// ---- quantities ----

bool TfrmShoppingCart::guardQuantities()
{
    if (lblSelectedQuantity->text().trimmed() == QLatin1String("0"))
        return true;
    if (ShowYesNoDialog(this, shop::kQuantitiesLost, false)) {
        CalculateQuantities(true);
        return true;
    }
    SelectionGrid->setFocus();
    return false;
}

void TfrmShoppingCart::CalculateQuantities(bool bZero)
{
    if (bZero)
        shop::SelectionStore(MainData->MyConnection).zeroAll();
    if (MainData->dbCartSelection.isOpen())
        MainData->dbCartSelection.refresh();
    refreshSelectedTotal();
}

void TfrmShoppingCart::refreshSelectedTotal()
{
    lblSelectedQuantity->setText(QString::number(shop::SelectionStore(MainData->MyConnection).total()));
}

void TfrmShoppingCart::SelectionViewQuantityPropertiesButtonClick(int row, int button,
                                                                  const QString& editorText)
{
    const QModelIndex index = m_cards->index(row);
    if (!index.isValid())
        return;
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
            ShowMessageDialog(this, e.message());
            return;
        }
        m_cards->setQuantity(row, 0);
        refreshCart();
        refreshSelectedTotal();
        return;
    }
    shop::SelectionStore(MainData->MyConnection).setQuantity(sku, q);
    refreshSelectedTotal();
}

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
        .setQuantity(index.data(ShopCardModel::SkuRole).toString(), t.value);
    refreshSelectedTotal();
    return t.value;
}

void TfrmShoppingCart::SelectionViewCellClick(int row, CardPart part)
{
    const QModelIndex index = m_cards->index(row);
    if (!index.isValid())
        return;
    if (part == CardPart::Quantity)
        SelectionGrid->edit(index); // the editor opens empty for a 0
    if ((part == CardPart::Picture || part == CardPart::Name) && MainForm &&
        MainForm->ShowProductDetailDialog)
        MainForm->ShowProductDetailDialog(this, index.data(ShopCardModel::ProductIdRole).toString());
}

// ---- search and filter ----

void TfrmShoppingCart::SearchEditChange()
{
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
    const QSignalBlocker block(SearchEdit);
    SearchEdit->clear();
    TimerSlowSearch->start();
}

void TfrmShoppingCart::TimerSlowSearchTimer()
{
    TimerSlowSearch->stop();
    if (!m_region)
        return;
    applyFilter(shop::selectionFilter({SearchEdit->text(), focusedCategoryId(), inStockView()}, m_mode));
}

void TfrmShoppingCart::btnSwitchOutOfStockViewClick()
{
    btnSwitchOutOfStockView->setText(inStockView() ? kHideWithout : kShowWithout);
    buildCategoryTree();
    TimerSlowSearchTimer();
}

// ---- quick lists in the selection ----

void TfrmShoppingCart::fillQuickListChooser()
{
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
    const bool go = entered == GuardAnswer::None ? QuickListSelectEnter() : entered == GuardAnswer::Yes;
    m_quickListEntry = GuardAnswer::None;
    if (!go) {
        const QSignalBlocker block(QuickListSelect);
        QuickListSelect->setCurrentIndex(m_mode.quickListId ? QuickListSelect->findData(m_mode.quickListId)
                                                            : -1);
        return;
    }
    QuickListSelectPropertiesChange(QuickListSelect->itemData(index).toInt());
}

void TfrmShoppingCart::QuickListSelectPropertiesChange(int listId)
{
    const int user = userText("id").toInt();
    const shop::SelectionStore::QuickListLoad load = [&] {
        // The selection first shows the list's products, then their quantities are set.
        return shop::SelectionStore(MainData->MyConnection).loadQuickList(user, listId);
    }();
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
    if (m_mode.quickList()) {
        leaveQuickListMode();
        openSelection();
    }
    applyFilter(shop::selectionFilter({QString(), 0, inStockView()}, m_mode));
    shop::SelectionStore(MainData->MyConnection).zeroAll();
    MainData->dbCartSelection.refresh();
    lblSelectedQuantity->setText(QStringLiteral("0"));
    SelectionGrid->setFocus();
    TimerSlowSearch->start();
}

void TfrmShoppingCart::btnQuickListsClick()
{
    if (!guardQuantities())
        return;
    if (WorkTabs* tabs = [this]() -> WorkTabs* {
            for (QWidget* w = parentWidget(); w; w = w->parentWidget())
                if (auto* t = qobject_cast<WorkTabs*>(w))
                    return t;
            return MainForm ? MainForm->findChild<WorkTabs*>() : nullptr;
        }())
        tabs->openScreen(QStringLiteral("TfrmQuickLists"));
}

// ---- the cart ----

void TfrmShoppingCart::AddToShoppingCart()
{
    if (!m_region || !regionStillInForce())
        return;
    const shop::StockDialog dialog = [this](const shop::OutOfStockList& list) {
        shop::fillOutOfStockTable(MainData->OutOfStock, list);
        return ShowInsufficientStockDialog(this, MainData->OutOfStock);
    };
    shop::SelectionMove move;
    try {
        move = shop::moveSelectionToCart(MainData->MyConnection, context(), m_mode, dialog);
    } catch (const shop::CartError& e) {
        ShowMessageDialog(this, e.message());
        return;
    }
    if (move.selectionReset()) {
        if (m_mode.quickList()) {
            leaveQuickListMode();
            openSelection();
            if (move.quickListDeleted)
                MainData->dbQuickLists.refresh();
        }
        m_restoringCategory = true;
        CategoryView->setCurrentIndex(m_tree->index(0, 0));
        m_lastCategory = CategoryView->currentIndex();
        m_restoringCategory = false;
        TimerCategoryFocus->stop();
    }
    {
        const QSignalBlocker block(SearchEdit);
        SearchEdit->clear();
    }
    TimerSlowSearch->stop();
    applyFilter(shop::selectionFilter(
        {QString(), move.selectionReset() ? 0 : focusedCategoryId(), inStockView()}, m_mode));
    MainData->dbCartSelection.refresh();
    refreshSelectedTotal();
    refreshCart();
}

QString TfrmShoppingCart::cartSku(int row) const
{
    db::Dataset& c = MainData->dbShoppingCart;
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
            shop::ShoppingCart(MainData->MyConnection, userText("id").toInt()).step(cartSku(row), delta);
        if (!change.message.isEmpty())
            ShowMessageDialog(this, change.message);
    } catch (const shop::CartError& e) {
        ShowMessageDialog(this, e.message());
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
        refreshCart();
        return;
    }
    // "12.5" or "9O" is no quantity: refused, not read as 0 or as its digits.
    const ui::NumberRange any{-1e18, 1e18};
    if (!text.trimmed().isEmpty() && !ui::readNumber(text, ui::NumberKind::Whole, any)) {
        ShowMessageDialog(this, ui::refusedNumber(text, ui::NumberKind::Whole, any));
        refreshCart();
        return;
    }
    try {
        const shop::CartQuantityChange change =
            shop::ShoppingCart(MainData->MyConnection, userText("id").toInt())
                .setQuantity(cartSku(c.currentRow()), ok ? v : 0);
        if (!change.message.isEmpty())
            ShowMessageDialog(this, change.message);
    } catch (const shop::CartError& e) {
        ShowMessageDialog(this, e.message());
    } catch (const db::Error& e) {
        // The server's own words go to the diagnostics; the person hears what went wrong.
        qWarning().noquote() << "cart quantity not written:" << e.number() << e.message();
        ShowMessageDialog(this, quantityNotWritten(e));
    }
    refreshCart();
}

void TfrmShoppingCart::CartViewDataControllerDataChanged()
{
    if (!MainData->qryUsers.isOpen())
        return;
    const auto caption =
        shop::totalCaption(shop::ShoppingCart(MainData->MyConnection, userText("id").toInt()).total(),
                           session().formats().locale);
    if (caption)
        lblTotal->setText(*caption);
}

void TfrmShoppingCart::btnDeleteItemClick()
{
    db::Query& c = MainData->dbShoppingCart;
    if (!c.isOpen() || c.isEmpty())
        return;
    shop::ShoppingCart cart(MainData->MyConnection, userText("id").toInt());
    const bool deleted = cart.clearItem(cartSku(c.currentRow()), userText("opties"),
                                        [this](const QString& q) { return ShowYesNoDialog(this, q, true); });
    if (deleted) {
        refreshCart();
        if (c.isEmpty())
            lblTotal->setText(shop::kTotalValueEmpty);
    }
}

void TfrmShoppingCart::btnClearCartClick()
{
    shop::ShoppingCart cart(MainData->MyConnection, userText("id").toInt());
    if (cart.clearCart([this](const QString& q) { return ShowYesNoDialog(this, q, false); })) {
        refreshCart();
        lblTotal->setText(shop::kTotalValueEmpty);
    }
}

void TfrmShoppingCart::btnMovetoQuicklistClick()
{
    if (shop::ShoppingCart(MainData->MyConnection, userText("id").toInt()).isEmpty()) {
        ShowMessageDialog(this, shop::kNothingToSave);
        return;
    }
    ShowMoveToQuickListDialog(this);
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
    const int settingsId = setting(QStringLiteral("ID")).toInt();
    const QLocale locale = session().formats().locale;
    shop::CartCheck check;
    try {
        check = shop::checkCartForNext(MainData->MyConnection, context(),
                                       shop::readMinimumOrder(MainData->MyConnection, settingsId), dialog,
                                       locale);
    } catch (const shop::CartError& e) {
        ShowMessageDialog(this, e.message());
        refreshCart();
        return;
    }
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
