/*
 * Builds and runs the checkout screen, the last step of an order: it shows the current row of the
 * shared address list as the delivery address, the cart as a grid of cards with its total, and the
 * text fields that travel with the order. `Initialize` must run first, because it connects to the
 * address list, opens the cart if it is closed and creates the cart model. `btnShipClick` and
 * `btnCreateReservationClick` both end in `DoShip`. `DoShip` copies the screen into a
 * `ShipRequest`, tests the reference, and runs `OrderCreation::ship` under a processing notice.
 * `afterShip` then turns the outcome into re-reads, messages and, on success, the closing of the
 * order tabs named by `orderRoadTabs`.
 */
#include "shop/TfrmCheckOut.h"

#include "db/DatasetModel.h"
#include "db/Field.h"
#include "shell/Codes.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/TdlgProcessing.h"
#include "shell/UiContext.h"
#include "shell/WorkTabs.h"
#include "shop/TdlgReservation.h"
#include "shop/TfrmCheckOutCards.h"
#include "shop/core/CheckoutTexts.h"
#include "shop/core/CustomerReference.h"
#include "shop/core/OrderCreation.h"
#include "shop/core/ReservationDates.h"
#include "shop/core/ShopContext.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "ui/DatasetBinding.h"
#include "ui/GradientPanel.h"
#include "ui/MemoEdit.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

ZUK_LOGGING_CATEGORY(lcCheckout, "zuk.checkout")

namespace zuk {

namespace {

// Pixel size of the body font; headings and the total use 15 instead.
constexpr int TextPixelSize = 13;
// Number format for the line price column, with a positive and a negative section separated by the
// semicolon.
const QString CurrencyFormat = QStringLiteral("€ ,0.00;€ -,0.00");

// A NULL column value becomes an empty string, so a missing field shows as blank.
QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The label is parented to the given widget, so Qt deletes it with the panel; the object name
// makes it findable by name.
QLabel* caption(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The server refuses a text longer than its column, so the memo stops there.
QPlainTextEdit* memo(const QString& name, int width, QWidget* parent)
{
    auto* m = new ui::MemoEdit(width, parent);
    m->setObjectName(name);
    return m;
}

// The maximum length stops typing at the given width, in characters.
QLineEdit* lineEdit(const QString& name, int width, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(width);
    return e;
}

// Starts at the parent, not at w itself, and returns the nearest enclosing WorkTabs; it returns
// null when w is null or no ancestor is a WorkTabs.
WorkTabs* tabHostOf(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<WorkTabs*>(p))
            return tabs;
    return nullptr;
}

} // namespace

// Names of the tabs that make up the order road; `closeOrderRoadTabs` closes exactly these. The
// list is built once, on first use.
const QStringList& TfrmCheckOut::orderRoadTabs()
{
    static const QStringList names = {QStringLiteral("Overview"), QStringLiteral("Addresses"),
                                      QStringLiteral("ShoppingCart")};
    return names;
}

// Every widget is parented to `Panel`, the base frame's content area. `Initialize` later decides
// which optional widgets stay visible.
TfrmCheckOut::TfrmCheckOut(QWidget* parent) : TfrmZUKFrame(parent)
{
    setObjectName(QStringLiteral("frmCheckOut"));
    using namespace shop::CheckoutTexts;

    cxLabel2 = caption(QStringLiteral("cxLabel2"), QStringLiteral("Addressee"), Panel);
    address_type_name = caption(QStringLiteral("address_type_name"), QString(), Panel);
    company = caption(QStringLiteral("company"), QString(), Panel);
    lblContact = caption(QStringLiteral("lblContact"), QString(), Panel);
    address_1 = caption(QStringLiteral("address_1"), QString(), Panel);
    address_2 = caption(QStringLiteral("address_2"), QString(), Panel);
    zip = caption(QStringLiteral("zip"), QString(), Panel);
    city = caption(QStringLiteral("city"), QString(), Panel);
    country = caption(QStringLiteral("country"), QString(), Panel);

    cxLabel3 = caption(
        QStringLiteral("cxLabel3"),
        QStringLiteral("Ref / Documentnr Client (code MUST be unique, leave empty for automatic number)"),
        Panel);
    RefEdit = lineEdit(QStringLiteral("RefEdit"), CustomerRefWidth, Panel);
    cxLabel4 = caption(
        QStringLiteral("cxLabel4"),
        QStringLiteral("Comment to Warehouse QOR (specific picking instruction / transport) :"), Panel);
    customernote = memo(QStringLiteral("customernote"), CustomerNoteWidth, Panel);
    cxLabel5 = caption(QStringLiteral("cxLabel5"),
                       QStringLiteral("Delivery Instruction (to add on pallet label) :"), Panel);
    DeliveryEdit1 = lineEdit(QStringLiteral("DeliveryEdit1"), DeliveryLineWidth, Panel);
    DeliveryEdit2 = lineEdit(QStringLiteral("DeliveryEdit2"), DeliveryLineWidth, Panel);
    DeliveryEdit3 = lineEdit(QStringLiteral("DeliveryEdit3"), DeliveryLineWidth, Panel);
    // Only the first two delivery lines are filtered: Enter there moves on to the next line, while
    // Enter in the third line goes through as usual.
    DeliveryEdit1->installEventFilter(this);
    DeliveryEdit2->installEventFilter(this);
    cxLabel8 =
        caption(QStringLiteral("cxLabel8"),
                QStringLiteral("Comment from sender to end customer (printed on delivery note ) :"), Panel);
    SenderComment = memo(QStringLiteral("SenderComment"), SenderCommentWidth, Panel);
    cxLabel7 = caption(QStringLiteral("cxLabel7"),
                       QStringLiteral("Content Compliments card (printed on special card) :"), Panel);
    PersonalMSG = memo(QStringLiteral("PersonalMSG"), PersonalMsgWidth, Panel);
    cxLabel3->setBuddy(RefEdit);
    cxLabel4->setBuddy(customernote);
    cxLabel5->setBuddy(DeliveryEdit1);
    cxLabel8->setBuddy(SenderComment);
    cxLabel7->setBuddy(PersonalMSG);

    cxLabel1 = caption(QStringLiteral("cxLabel1"), QStringLiteral("Products to be shipped :"), Panel);
    // An icon-mode list with static, uniform cells. The grid size equals the card size of
    // `TfrmCheckOutCards`, so each cell holds exactly one card, and wrapping with Adjust re-flows
    // the cards when the panel is resized.
    CartView = new QListView(Panel);
    CartView->setObjectName(QStringLiteral("CartView"));
    CartView->setViewMode(QListView::IconMode);
    CartView->setFlow(QListView::LeftToRight);
    CartView->setWrapping(true);
    CartView->setResizeMode(QListView::Adjust);
    CartView->setMovement(QListView::Static);
    CartView->setUniformItemSizes(true);
    CartView->setGridSize(QSize(TfrmCheckOutCards::CardWidth, TfrmCheckOutCards::CardHeight));
    CartView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CartView->setFrameShape(QFrame::NoFrame);
    CartView->setStyleSheet(
        QStringLiteral("QListView { background: rgba(255, 255, 255, 28); border-radius: 6px; }"));
    cxLabel1->setBuddy(CartView);

    lblValue = caption(QStringLiteral("lblValue"), QStringLiteral("Total Value"), Panel);
    chkExpress = new QCheckBox(QStringLiteral("Express shipment"), Panel);
    chkExpress->setObjectName(QStringLiteral("chkExpress"));
    // Hidden until `Initialize` checks the user's role.
    chkExpress->setVisible(false);

    btnShip = new ui::ThemedButton(QStringLiteral("Ship order"), Panel);
    btnShip->setObjectName(QStringLiteral("btnShip"));
    btnShipExtra = new ui::ThemedButton(QStringLiteral("Ship Order"), Panel);
    btnShipExtra->setObjectName(QStringLiteral("btnShipExtra"));
    // Shown by `Initialize` only on low screens; its click runs the same path as `btnShip`.
    btnShipExtra->setVisible(false);
    btnCreateReservation = new ui::ThemedButton(QStringLiteral("Make Reservation"), Panel);
    btnCreateReservation->setObjectName(QStringLiteral("btnCreateReservation"));
    // Shown by `Initialize` only when the Reservations setting allows it.
    btnCreateReservation->setVisible(false);
    connect(btnShip, &QPushButton::clicked, this, &TfrmCheckOut::btnShipClick);
    connect(btnShipExtra, &QPushButton::clicked, this, &TfrmCheckOut::btnShipExtraClick);
    connect(btnCreateReservation, &QPushButton::clicked, this, &TfrmCheckOut::btnCreateReservationClick);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Fires only when focus enters this frame from outside it, or from nowhere (old is null);
        // focus moving between this frame's own fields does not refresh the contact line again.
        if (now && isAncestorOf(now) && !(old && isAncestorOf(old)))
            FrameEnter();
    });

    buildLayout();
    applyLook();
}

TfrmCheckOut::~TfrmCheckOut() = default;

void TfrmCheckOut::buildLayout()
{
    // Back (F5) in the corner takes the ship buttons' height, so that the bottom row lines up.
    btnSluiten->resize(100, 30);
    // Left column: the address heading and its lines, then the low-screen ship button, with a
    // stretch so that everything sits at the top.
    auto* address = new QVBoxLayout;
    address->setSpacing(3);
    auto* heading = new QHBoxLayout;
    heading->addWidget(cxLabel2);
    heading->addSpacing(8);
    heading->addWidget(address_type_name, 1);
    address->addLayout(heading);
    address->addSpacing(6);
    for (QLabel* l : {company, lblContact, address_1, address_2})
        address->addWidget(l);
    auto* place = new QHBoxLayout;
    place->addWidget(zip);
    place->addSpacing(8);
    place->addWidget(city, 1);
    address->addLayout(place);
    address->addWidget(country);
    address->addSpacing(10);
    auto* extra = new QHBoxLayout;
    extra->addWidget(btnShipExtra);
    extra->addStretch();
    address->addLayout(extra);
    address->addStretch();

    // Right column: the reference, the warehouse comment and the three delivery lines side by
    // side.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(cxLabel3);
    texts->addWidget(RefEdit);
    texts->addSpacing(6);
    texts->addWidget(cxLabel4);
    customernote->setFixedHeight(54);
    texts->addWidget(customernote);
    texts->addSpacing(6);
    texts->addWidget(cxLabel5);
    auto* lines = new QHBoxLayout;
    for (QLineEdit* e : {DeliveryEdit1, DeliveryEdit2, DeliveryEdit3})
        lines->addWidget(e);
    texts->addLayout(lines);

    // Sender comment and compliments card in a two-column grid, each caption above its memo.
    auto* comments = new QGridLayout;
    comments->setHorizontalSpacing(16);
    comments->setVerticalSpacing(4);
    comments->addWidget(cxLabel8, 0, 0);
    comments->addWidget(cxLabel7, 0, 1);
    SenderComment->setFixedHeight(54);
    PersonalMSG->setFixedHeight(54);
    comments->addWidget(SenderComment, 1, 0);
    comments->addWidget(PersonalMSG, 1, 1);

    // The address column takes stretch 0 and the text column stretch 1, so extra width goes to the
    // text fields.
    auto* top = new QHBoxLayout;
    top->setSpacing(24);
    top->addLayout(address, 0);
    top->addLayout(texts, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addWidget(lblValue);
    actions->addSpacing(16);
    actions->addWidget(chkExpress);
    actions->addStretch();
    actions->addWidget(btnCreateReservation);
    actions->addWidget(btnShip);
    // Room for "Back (F5)", which the base frame keeps in the corner.
    actions->addSpacing(btnSluiten->width() + 8);

    // Installs the layout on `Panel`. The cart view gets the only stretch, so it takes all extra
    // height between the comments and the bottom row of actions.
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(16, 12, 16, 0);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(comments);
    layout->addSpacing(4);
    layout->addWidget(cxLabel1);
    layout->addWidget(CartView, 1);
    layout->addLayout(actions);

    // A height of 30 matches the 100×30 size given to `btnSluiten`, so the bottom row lines up.
    for (ui::ThemedButton* b : {btnShip, btnShipExtra, btnCreateReservation}) {
        b->setMinimumSize(130, 30);
        b->setMaximumHeight(30);
    }
    // A fixed width keeps a long company or street name from widening the address column or
    // pushing the text column aside.
    const int addressWidth = 300;
    for (QLabel* l : {company, lblContact, address_1, address_2, country})
        l->setFixedWidth(addressWidth);
}

void TfrmCheckOut::applyLook()
{
    const Look& look = currentLook();
    // `btnSluiten` belongs to the base frame but is themed here together with the ship buttons.
    for (ui::ThemedButton* b : {btnShip, btnShipExtra, btnCreateReservation, btnSluiten})
        applyButtonLook(*b, look);
    const QFont font = shopFont(look, TextPixelSize);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cxLabel2,      address_type_name, company,       lblContact,
                                         address_1,     address_2,         zip,           city,
                                         country,       cxLabel3,          RefEdit,       cxLabel4,
                                         customernote,  cxLabel5,          DeliveryEdit1, DeliveryEdit2,
                                         DeliveryEdit3, cxLabel8,          SenderComment, cxLabel7,
                                         PersonalMSG,   cxLabel1,          lblValue,      chkExpress})
        w->setFont(font);
    // Must come after the body-font loop, which includes these three labels and would otherwise
    // overwrite the bold heading font.
    QFont heading = shopFont(look, 15);
    heading.setBold(true);
    for (QLabel* l : {cxLabel2, cxLabel1, company})
        l->setFont(heading);
    QFont value = shopFont(look, 15);
    value.setBold(true);
    lblValue->setFont(value);
}

void TfrmCheckOut::Initialize()
{
    TMainData& data = *MainData;
    const Look& look = currentLook();
    // Used as the cart dataset's user parameter; `showCartValue` and `DoShip` read the user from
    // the session again each time.
    const int userId = session().user().id;

    // The order is for the scope in force; the shop, open or not, is never for another one (it closes
    // when the scope changes).
    m_region = session().region();
    // The address shown is the shared list's current row, whoever moves it.
    const auto followAddress = [this] {
        showAddress();
        FrameEnter();
    };
    // Both signals are followed, so that a refresh or reopen of the list (`reset`) updates the
    // screen as well as a row move. Each call of `Initialize` adds another pair of connections.
    connect(&data.dbAddress, &db::Dataset::currentRowChanged, this, followAddress);
    connect(&data.dbAddress, &db::Dataset::reset, this, followAddress);

    // The cart is opened only when closed; an already open cart keeps whatever user parameter it
    // was opened with.
    if (!data.dbShoppingCart.isOpen()) {
        data.dbShoppingCart.setParam(QStringLiteral("user"), userId);
        data.dbShoppingCart.open();
    }
    auto column = [](const char* field, const char* title, Qt::Alignment alignment, const QString& format) {
        db::GridColumn c;
        c.field = QLatin1String(field);
        c.caption = QLatin1String(title);
        c.alignment = alignment;
        c.format = format;
        return c;
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const QList<db::GridColumn> columns = {
        column("sku", "SKU", left, QString()), column("description", "Description", left, QString()),
        column("quantity", "Quantity", Qt::AlignCenter, QString()),
        column("line_price", "Line Price", Qt::AlignRight | Qt::AlignVCenter, CurrencyFormat)};
    // The model reads the cart dataset through these four columns and is owned by this frame. It
    // is created here, so `Initialize` must run before the cart is shown.
    m_cartModel = new db::DatasetModel(&data.dbShoppingCart, columns, this);
    // The locale is applied only when `MainForm` exists; otherwise the model keeps its own
    // default.
    if (MainForm)
        m_cartModel->setLocale(session().formats().locale);
    CartView->setModel(m_cartModel);
    ui::bindToDataset(CartView);
    // The delegate draws each cart row as a card, with the same body font as the screen.
    CartView->setItemDelegate(new TfrmCheckOutCards(*m_cartModel, shopFont(look, TextPixelSize), CartView));

    // 1. The low screen's own ship button.
    btnShipExtra->setVisible(sys::screenSize().height() < 720);

    // 2. The reference field.
    const bool refShown =
        shop::CustomerReference::isShown(textOf(data.setting(QStringLiteral("ToonCustomerRef"))));
    // This visibility also decides what `prepareOrder` prepares and whether `DoShip` treats the
    // reference as shown.
    RefEdit->setVisible(refShown);
    cxLabel3->setVisible(refShown);

    // 3. Reservations (an older settings table has no such column).
    const bool reservations =
        textOf(data.setting(QStringLiteral("Reservations"))) == QLatin1String("J");
    // Only the exact value "J" enables reservations; a NULL or missing value reads as empty and
    // keeps the button hidden.
    btnCreateReservation->setVisible(reservations);

    // 5. The sender's comment proposed by the address.
    showAddress();

    // 6. Express shipment.
    chkExpress->setVisible(roleIs(session().user().role, Role::ShopperExpress));

    // 7. Prices.
    const bool hidePrices =
        userOptionIsOne(session().user().opties, UserOption::HidePricing);
    // Hiding prices removes both the line price column and the total; `TabActivated` then skips
    // the total, because the label is hidden.
    m_cartModel->setColumnVisible(QStringLiteral("line_price"), !hidePrices);
    lblValue->setVisible(!hidePrices);
    if (!hidePrices)
        showCartValue();

    (refShown ? static_cast<QWidget*>(RefEdit) : customernote)->setFocus();
    FrameEnter();
    // Runs last, because it reads the visibility of the reservation button and the reference field
    // set above.
    prepareOrder();
}

void TfrmCheckOut::ScopeChanged()
{
    // A region of zero or less closes the screen with a message. Otherwise the new region is kept
    // for the next `DoShip` request.
    if (session().region() <= 0) {
        closeWithWord(shop::checkoutClosedByScopeMessage());
        return;
    }
    m_region = session().region();
    showAddress();
    FrameEnter();
}

void TfrmCheckOut::TabActivated()
{
    showAddress();
    FrameEnter();
    // `isVisibleTo(this)` reflects the price-hiding choice made in `Initialize`, even while the
    // frame itself is not on screen.
    if (lblValue->isVisibleTo(this))
        showCartValue();
    prepareOrder(); // the cart may have another size now, or the session be a new one
}

void TfrmCheckOut::prepareOrder()
{
    // Prepared on idle time while the person fills in the screen, so that neither the opening nor the
    // order itself, also the first of the session, waits for a prepare. What the session holds
    // already costs nothing.
    TMainData& data = *MainData;
    shop::OrderCreation::Preparation next;
    // A closed cart counts as zero lines.
    next.cartLines = data.dbShoppingCart.isOpen() ? data.dbShoppingCart.recordCount() : 0;
    // Stock binding is off only for the `ShopperNoStock` role.
    next.stockBound =
        !roleIs(session().user().role, Role::ShopperNoStock);
    // `isVisibleTo` gives the visibility chosen in `Initialize`, even while this tab is hidden.
    next.reservations = btnCreateReservation->isVisibleTo(this);
    next.reference = RefEdit->isVisibleTo(this);
    shop::OrderCreation(data.MyConnection).prepareWhenIdle(next);
}

void TfrmCheckOut::showAddress()
{
    db::Query& a = MainData->dbAddress;
    // With no open or non-empty list, every field reads as empty and the labels go blank.
    const bool has = a.isOpen() && !a.isEmpty();
    auto v = [&](const char* field) { return has ? textOf(a.value(QLatin1String(field))) : QString(); };
    // The sender comment is the address's proposal; what was typed for this address stays.
    const QString id = v("user_info_id");
    // The sender comment is replaced only when the current address id differs from the last one
    // shown, or when it is empty. Example: a refresh that keeps address 12 current keeps the typed
    // text, but moving to 15 and back to 12 brings back 12's proposal, since only one id is
    // remembered.
    if (id != m_addressShown || id.isEmpty()) {
        m_addressShown = id;
        SenderComment->setPlainText(v("sendercomment"));
    }
    // The contact line is not set here; every caller follows this with `FrameEnter`, which fills
    // it.
    address_type_name->setText(v("address_type_name"));
    company->setText(v("company"));
    address_1->setText(v("address_1"));
    address_2->setText(v("address_2"));
    zip->setText(v("zip"));
    city->setText(v("city"));
    country->setText(v("country"));
}

void TfrmCheckOut::FrameEnter()
{
    // With no address, the contact line is cleared and nothing else is touched.
    db::Query& a = MainData->dbAddress;
    if (!a.isOpen() || a.isEmpty()) {
        lblContact->clear();
        return;
    }
    lblContact->setText(shop::CheckoutTexts::contactLine(
        a.value(QStringLiteral("title")), a.value(QStringLiteral("first_name")),
        a.value(QStringLiteral("middle_name")), a.value(QStringLiteral("last_name"))));
}

void TfrmCheckOut::showCartValue()
{
    // The total is read straight from the table with a separate query, summed over the session
    // user's rows, not from the cart dataset.
    db::Query value(MainData->MyConnection);
    value.setSQL(
        QStringLiteral("SELECT SUM(line_price) AS TOTAAL FROM jos_zuk_shoppingcart WHERE user_id = :user"));
    value.setParam(QStringLiteral("user"), session().user().id);
    try {
        value.open();
    } catch (const db::Error& e) {
        qCWarning(lcCheckout).noquote() << "cart value not read:" << e.message();
        return;
    }
    const QVariant total = value.value(QStringLiteral("TOTAAL"));
    // SUM over no rows gives NULL, so an emptied cart shows only the plain caption.
    if (total.isNull()) {
        lblValue->setText(QStringLiteral("Total Value")); // an emptied cart
        return;
    }
    const QLocale locale = session().formats().locale;
    const QString currency = session().formats().currencyString;
    // Formatted with the session locale and currency symbol, always with 2 decimals.
    lblValue->setText(QStringLiteral("Total value : ") +
                      locale.toCurrencyString(total.toDouble(), currency, 2));
}

bool TfrmCheckOut::DeliveryEdit1KeyDown(int key)
{
    // Only Return and Enter are taken; any other key returns false and reaches the edit as usual.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Returning true consumes the Enter, so the edit itself never receives it.
    DeliveryEdit2->setFocus();
    return true;
}

bool TfrmCheckOut::DeliveryEdit2KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    DeliveryEdit3->setFocus();
    return true;
}

bool TfrmCheckOut::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the two filtered delivery lines are handled here; all other events go to
    // the base frame's filter.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == DeliveryEdit1)
            return DeliveryEdit1KeyDown(key);
        if (watched == DeliveryEdit2)
            return DeliveryEdit2KeyDown(key);
    }
    return TfrmZUKFrame::eventFilter(watched, event);
}

void TfrmCheckOut::btnShipClick()
{
    // A plain order: no reservation, with today at midnight as its date.
    DoShip(false, QDateTime(sys::now().date(), QTime(0, 0)));
}

void TfrmCheckOut::btnShipExtraClick()
{
    btnShipClick();
}

void TfrmCheckOut::btnCreateReservationClick()
{
    // Ships only when `makesReservation` accepts the chosen end compared with now; otherwise, for
    // example after a cancelled dialog, nothing happens.
    const QDateTime end = ShowReservationDialog(this);
    if (shop::ReservationDates::makesReservation(end, sys::now()))
        DoShip(true, end);
}

void TfrmCheckOut::setShipButtonsEnabled(bool enabled)
{
    // All three buttons change together, so no other path can start a second order while one is
    // running.
    btnShip->setEnabled(enabled);
    btnShipExtra->setEnabled(enabled);
    btnCreateReservation->setEnabled(enabled);
}

void TfrmCheckOut::DoShip(bool reservation, const QDateTime& shipDate)
{
    using namespace shop;
    TMainData& data = *MainData;

    // Without a delivery address, the message is shown and nothing is tested or written.
    if (!data.dbAddress.isOpen() || data.dbAddress.isEmpty()) {
        ShowMessageDialog(this,
                          CheckoutTexts::noOrderPlaced(QStringLiteral("no delivery address is chosen.")));
        return;
    }

    ShipRequest request;
    const SessionUser& user = session().user();
    request.userId = user.id;
    request.role = user.role;
    request.userEmail = user.email;
    request.region = m_region;
    // The address shipped to is the list's current row at the moment of the click.
    request.deliveryAddressId = textOf(data.dbAddress.value(QStringLiteral("user_info_id")));
    request.reservation = reservation;
    request.reservationEnd = shipDate;
    request.now = sys::now();
    request.referenceShown = RefEdit->isVisibleTo(this);
    request.customerRef = RefEdit->text();
    request.customerNote = customernote->toPlainText();
    request.deliveryInstr =
        CheckoutTexts::joinDeliveryLines(DeliveryEdit1->text(), DeliveryEdit2->text(), DeliveryEdit3->text());
    request.personalMsg = PersonalMSG->toPlainText();
    request.senderComment = SenderComment->toPlainText();

    // 1. The reference is tested before anything else happens; the rules test it again under the
    // transaction, for a reference another client took meanwhile.
    try {
        // The reference is checked against the region only when `needsTest` says so for this text
        // and visibility. A database error here also stops the order, with a message asking to try
        // again.
        if (CustomerReference::needsTest(request.customerRef, request.referenceShown) &&
            CustomerReference::isTaken(data.MyConnection, request.region, request.customerRef)) {
            ShowMessageDialog(this, CheckoutTexts::referenceNotUnique());
            return;
        }
    } catch (const db::Error& e) {
        qCWarning(lcCheckout).noquote() << "reference test failed:" << e.message();
        ShowMessageDialog(this, CheckoutTexts::noOrderPlaced(
                                    QStringLiteral("the reference could not be tested. Please try again.")));
        return;
    }

    // Disabled before the notice calls `processEvents`, so a click delivered meanwhile cannot
    // start a second ship.
    setShipButtonsEnabled(false);
    ShipCallbacks callbacks;
    // Called by `ship` when stock is short: it fills the shared out-of-stock table and returns the
    // dialog's answer, which `ship` then acts on.
    callbacks.insufficientStock = [this, &data](const OutOfStockList& rows) {
        fillOutOfStockTable(data.OutOfStock, rows);
        return ShowInsufficientStockDialog(this, data.OutOfStock);
    };
    // The notice stays up while the lambda runs, and `ship`'s result is passed back through it.
    const ShipResult result = withProcessingNotice(this, currentLook(), [&] {
        QCoreApplication::processEvents(); // let the notice paint once
        return OrderCreation(data.MyConnection).ship(request, callbacks);
    });
    // Re-enabled before the outcome is handled, so the buttons work again after every outcome,
    // including a cancel.
    setShipButtonsEnabled(true);
    afterShip(result);
}

void TfrmCheckOut::afterShip(const shop::ShipResult& result)
{
    using shop::ShipOutcome;
    switch (result.outcome) {
    case ShipOutcome::Cancelled:
        return; // nothing written; the screen stays as it was
    case ShipOutcome::ReferenceTaken:
        ShowMessageDialog(this, result.message);
        return;
    case ShipOutcome::Failed:
        qCWarning(lcCheckout).noquote() << "checkout failed:" << result.errorDetail;
        rereadCart();
        ShowMessageDialog(this, result.message);
        return;
    case ShipOutcome::HeaderNotReadBack:
        ShowMessageDialog(this, result.message);
        // A header that was not read back ends the program, with the exit code the result defines.
        sys::endProgram(shop::ShipResult::HeaderNotReadBackExitCode);
        return;
    case ShipOutcome::NoLinesLeft:
        // No lines were left to order: the cart is re-read and the order tabs close, as after a
        // successful order.
        rereadCart();
        ShowMessageDialog(this, result.message);
        closeOrderRoadTabs();
        return;
    case ShipOutcome::Created:
        rereadCart();
        // A failed refresh of the address list is only logged; the order messages and the closing
        // of the tabs still follow.
        if (MainData->dbAddress.isOpen()) {
            try {
                MainData->dbAddress.refresh(); // a one-time address is gone
            } catch (const db::Error& e) {
                qCWarning(lcCheckout).noquote() << "address list not re-read:" << e.message();
            }
        }
        // The stock message, when there is one, comes before the order confirmation.
        if (!result.stockMessage.isEmpty())
            ShowMessageDialog(this, result.stockMessage);
        ShowMessageDialog(this, result.message);
        closeOrderRoadTabs();
        return;
    }
}

void TfrmCheckOut::rereadCart()
{
    TMainData& data = *MainData;
    // Both refreshes share one try, so an error on the cart also skips the selection; the error is
    // only logged.
    try {
        if (data.dbShoppingCart.isOpen())
            data.dbShoppingCart.refresh();
        if (data.dbCartSelection.isOpen())
            data.dbCartSelection.refresh();
    } catch (const db::Error& e) {
        qCWarning(lcCheckout).noquote() << "cart not re-read:" << e.message();
    }
    // `isVisible` here is actual visibility, so a hidden tab skips the total; `TabActivated` shows
    // it again when the tab comes back.
    if (lblValue->isVisible())
        showCartValue();
}

void TfrmCheckOut::closeOrderRoadTabs()
{
    // Posted, so that this handler ends before its own tab goes; by name, so that a tab opened in
    // between (the orders, say) stays open.
    QPointer<WorkTabs> tabs = tabHostOf(this);
    // Without an enclosing WorkTabs, nothing is closed.
    if (!tabs)
        return;
    // With tabs as the context object, the posted call is dropped if the tab host is deleted
    // first; the QPointer is checked again on every iteration.
    QTimer::singleShot(0, tabs, [tabs] {
        for (const QString& name : orderRoadTabs()) {
            if (tabs && tabs->ExistTab(name))
                tabs->Fk5Execute(tabs);
        }
    });
}

} // namespace zuk
