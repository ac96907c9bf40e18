/*
 * Turns one reservation into a shipped order: it shows that order's delivery address, header texts
 * and lines, lets the user edit them, and on ship hands only the changed fields to
 * orders::ReservationShipping. loadOrder fixes the order id and fills the address, texts and lines
 * from the database by that id alone. The values shown are kept in m_loadedAddress, m_loadedHeader
 * and m_loadedDelivery so that edits() can compare the screen against them. TabActivated reads the
 * lines again and checks the stored status, closing the tab once the order is no longer a
 * reservation; m_closing keeps that close from running twice. Initialize sets up the lines query
 * and grid model, then loads the order the list focuses.
 */
#include "orders/TfrmShipReservation.h"

#include "db/DatasetModel.h"
#include "db/Field.h"
#include "orders/core/ReservationShipping.h"
#include "shell/Codes.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/MemoEdit.h"
#include "ui/ThemedButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Every read or ship failure on this screen is logged under this category and otherwise swallowed,
// so the screen keeps what it showed before.
ZUK_LOGGING_CATEGORY(lcShipReservation, "zuk.shipreservation")

namespace zuk {

namespace {

// Pixel size of the body font in applyLook; the two headings use 15 and bold instead.
constexpr int TextPixelSize = 13;
// Used as the maximum length of RefEdit and of the three memos.
constexpr int HeaderTextWidth = 250; // the header's text columns
// Maximum length of each of the three delivery instruction lines.
constexpr int DeliveryLineWidth = 30;

// A null value gives a null QString, so a missing or NULL column reads as empty text everywhere
// below.
QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QLabel* caption(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The hint serves as both placeholder and accessible name; with an empty hint neither is set. The
// width becomes the edit's maximum length.
QLineEdit* lineEdit(const QString& name, const QString& hint, int width, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(width);
    if (!hint.isEmpty()) {
        e->setPlaceholderText(hint);
        e->setAccessibleName(hint);
    }
    return e;
}

// The server refuses a text longer than its column, so the memo stops there.
QPlainTextEdit* memo(const QString& name, int width, QWidget* parent)
{
    auto* m = new ui::MemoEdit(width, parent);
    m->setObjectName(name);
    return m;
}

// An edit shown with a stored text longer than its usual width keeps the whole text.
void showText(QLineEdit* edit, const QString& text)
{
    // QLineEdit cuts text longer than its maximum length, so the limit is raised first: a
    // 42-character stored text in a 30-wide edit raises the limit to 42 and is shown whole.
    if (text.size() > edit->maxLength())
        edit->setMaxLength(int(text.size()));
    edit->setText(text);
}

// The three arrays are parallel: entry i gives the column, hint and width of cxDBTextEdit(i+1),
// and addressEdits returns the edits in that same order, so showAddress and edits() pair edits and
// columns by index alone.
const char* const AddressColumns[] = {"company",   "first_name", "middle_name", "last_name",
                                      "address_1", "address_2",  "zip",         "city"};
const char* const AddressHints[] = {"Company", "First name", "Middle name", "Last name",
                                    "Address", "Address 2",  "Zip",         "City"};
const int AddressWidths[] = {64, 32, 32, 32, 64, 64, 32, 32}; // the address columns

} // namespace

// The order lines use the main connection but are this screen's own query, so refreshing them
// moves no shared dataset.
TfrmShipReservation::TfrmShipReservation(QWidget* parent)
    : TfrmZUKFrame(parent), m_lines(MainData->MyConnection)
{
    setObjectName(QStringLiteral("frmShipReservation"));

    cxLabel2 = caption(QStringLiteral("cxLabel2"), QStringLiteral("Addressee :"), Panel);
    // Pointers to the eight address members, filled by index so that each one gets the name, hint
    // and width of the matching array entry.
    QLineEdit** edits[] = {&cxDBTextEdit1, &cxDBTextEdit2, &cxDBTextEdit3, &cxDBTextEdit4,
                           &cxDBTextEdit5, &cxDBTextEdit6, &cxDBTextEdit7, &cxDBTextEdit8};
    // The count 8 matches the length of the three address arrays.
    for (int i = 0; i < 8; ++i)
        *edits[i] = lineEdit(QStringLiteral("cxDBTextEdit%1").arg(i + 1), QLatin1String(AddressHints[i]),
                             AddressWidths[i], Panel);
    lblCountry = caption(QStringLiteral("lblCountry"), QStringLiteral("Country"), Panel);
    cxDBLookupComboBox1 = new QComboBox(Panel);
    cxDBLookupComboBox1->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    lblCountry->setBuddy(cxDBLookupComboBox1);
    cxLabel2->setBuddy(cxDBTextEdit1);

    cxLabel3 = caption(
        QStringLiteral("cxLabel3"),
        QStringLiteral("Ref / Documentnr Client (code MUST be unique, leave empty for automatic number)"),
        Panel);
    RefEdit = lineEdit(QStringLiteral("RefEdit"), QString(), HeaderTextWidth, Panel);
    cxLabel4 = caption(
        QStringLiteral("cxLabel4"),
        QStringLiteral("Comment to Warehouse QOR (specific picking instruction / transport) :"), Panel);
    CustomerNote = memo(QStringLiteral("CustomerNote"), HeaderTextWidth, Panel);
    cxLabel5 = caption(QStringLiteral("cxLabel5"),
                       QStringLiteral("Delivery Instruction (to add on pallet label) :"), Panel);
    DeliveryEdit1 = lineEdit(QStringLiteral("DeliveryEdit1"), QString(), DeliveryLineWidth, Panel);
    DeliveryEdit2 = lineEdit(QStringLiteral("DeliveryEdit2"), QString(), DeliveryLineWidth, Panel);
    DeliveryEdit3 = lineEdit(QStringLiteral("DeliveryEdit3"), QString(), DeliveryLineWidth, Panel);
    cxLabel8 =
        caption(QStringLiteral("cxLabel8"),
                QStringLiteral("Comment from sender to end customer (printed on delivery note ) :"), Panel);
    SenderComment = memo(QStringLiteral("SenderComment"), HeaderTextWidth, Panel);
    cxLabel7 = caption(QStringLiteral("cxLabel7"),
                       QStringLiteral("Content Compliments card (printed on special card) :"), Panel);
    PersonalMSG = memo(QStringLiteral("PersonalMSG"), HeaderTextWidth, Panel);
    cxLabel3->setBuddy(RefEdit);
    cxLabel4->setBuddy(CustomerNote);
    cxLabel5->setBuddy(DeliveryEdit1);
    // The caption stands beside the first line only; the others are named after it.
    DeliveryEdit2->setAccessibleName(QStringLiteral("Delivery Instruction (to add on pallet label), line 2"));
    DeliveryEdit3->setAccessibleName(QStringLiteral("Delivery Instruction (to add on pallet label), line 3"));
    cxLabel8->setBuddy(SenderComment);
    cxLabel7->setBuddy(PersonalMSG);

    cxLabel1 = caption(QStringLiteral("cxLabel1"), QStringLiteral("Products to be shipped :"), Panel);
    CartView = new ui::Grid(Panel);
    CartView->setObjectName(QStringLiteral("CartView"));
    cxLabel1->setBuddy(CartView);

    // The base frame's btnSluiten remains the keep-as-reservation action; this button is the only
    // path to btnShipClick.
    btnShip = new ui::ThemedButton(QStringLiteral("Save changes and ship Order"), Panel);
    btnShip->setObjectName(QStringLiteral("btnShip"));
    connect(btnShip, &QPushButton::clicked, this, &TfrmShipReservation::btnShipClick);
    btnSluiten->setText(QStringLiteral("Keep as Reservation"));

    buildLayout();
    applyLook();
}

TfrmShipReservation::~TfrmShipReservation() = default;

QList<QLineEdit*> TfrmShipReservation::addressEdits() const
{
    return {cxDBTextEdit1, cxDBTextEdit2, cxDBTextEdit3, cxDBTextEdit4,
            cxDBTextEdit5, cxDBTextEdit6, cxDBTextEdit7, cxDBTextEdit8};
}

// Builds the address block on the left, the reference, note and delivery texts on the right, the
// two comment memos below them, then the lines grid and the ship button row.
void TfrmShipReservation::buildLayout()
{
    // "Keep as Reservation" stays in the base frame's corner; the ship button lines up beside it.
    btnSluiten->resize(170, 30);

    auto* address = new QGridLayout;
    address->setHorizontalSpacing(6);
    address->setVerticalSpacing(4);
    // Address rows: caption, company, first/middle/last name side by side, two address lines, zip
    // beside city, then country; row 7 takes spare height.
    address->addWidget(cxLabel2, 0, 0, 1, 3);
    address->addWidget(cxDBTextEdit1, 1, 0, 1, 3);
    address->addWidget(cxDBTextEdit2, 2, 0);
    address->addWidget(cxDBTextEdit3, 2, 1);
    address->addWidget(cxDBTextEdit4, 2, 2);
    address->addWidget(cxDBTextEdit5, 3, 0, 1, 3);
    address->addWidget(cxDBTextEdit6, 4, 0, 1, 3);
    address->addWidget(cxDBTextEdit7, 5, 0);
    address->addWidget(cxDBTextEdit8, 5, 1, 1, 2);
    address->addWidget(lblCountry, 6, 0);
    address->addWidget(cxDBLookupComboBox1, 6, 1, 1, 2);
    address->setRowStretch(7, 1);
    auto* addressBox = new QWidget(Panel);
    addressBox->setLayout(address);
    // The address block has a fixed width, while the text column beside it gets stretch 1 and
    // takes the rest.
    addressBox->setFixedWidth(380);
    address->setContentsMargins(0, 0, 0, 0);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(cxLabel3);
    texts->addWidget(RefEdit);
    texts->addSpacing(6);
    texts->addWidget(cxLabel4);
    CustomerNote->setFixedHeight(54);
    texts->addWidget(CustomerNote);
    texts->addSpacing(6);
    texts->addWidget(cxLabel5);
    auto* lines = new QHBoxLayout;
    for (QLineEdit* e : {DeliveryEdit1, DeliveryEdit2, DeliveryEdit3})
        lines->addWidget(e);
    texts->addLayout(lines);
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->setSpacing(24);
    top->addWidget(addressBox, 0);
    top->addLayout(texts, 1);

    auto* comments = new QGridLayout;
    comments->setHorizontalSpacing(16);
    comments->setVerticalSpacing(4);
    comments->addWidget(cxLabel8, 0, 0);
    comments->addWidget(cxLabel7, 0, 1);
    SenderComment->setFixedHeight(54);
    PersonalMSG->setFixedHeight(54);
    comments->addWidget(SenderComment, 1, 0);
    comments->addWidget(PersonalMSG, 1, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    btnShip->setMinimumSize(220, 30);
    btnShip->setMaximumHeight(30);
    actions->addWidget(btnShip);
    // The spacing equals the base frame button's width plus a gap, 170 + 8 = 178 after the resize
    // at the top, so the ship button ends just left of that button; a different resize width must
    // be matched here.
    actions->addSpacing(btnSluiten->width() + 8);

    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(16, 12, 16, 0);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(comments);
    layout->addSpacing(4);
    layout->addWidget(cxLabel1);
    layout->addWidget(CartView, 1);
    layout->addLayout(actions); // on the bottom edge, beside the base frame's button
}

void TfrmShipReservation::applyLook()
{
    // Fonts and button and grid styling come from the current Look, applied once after the layout
    // is built.
    const Look& look = currentLook();
    for (ui::ThemedButton* b : {btnShip, btnSluiten})
        applyButtonLook(*b, look);
    const QFont font = shopFont(look, TextPixelSize);
    QList<QWidget*> widgets = {lblCountry,    cxDBLookupComboBox1, cxLabel3, RefEdit,
                               cxLabel4,      CustomerNote,        cxLabel5, DeliveryEdit1,
                               DeliveryEdit2, DeliveryEdit3,       cxLabel8, SenderComment,
                               cxLabel7,      PersonalMSG,         CartView};
    // The address edits are added through addressEdits so that all eight get the body font as
    // well.
    for (QLineEdit* e : addressEdits())
        widgets.append(e);
    for (QWidget* w : widgets)
        w->setFont(font);
    QFont heading = shopFont(look, 15);
    heading.setBold(true);
    for (QLabel* l : {cxLabel2, cxLabel1})
        l->setFont(heading);
    applyGridLook(*CartView, look);
}

void TfrmShipReservation::Initialize()
{
    TMainData& data = *MainData;

    // 2. The reference, shown unless the settings say 'N'.
    const bool refShown =
        textOf(data.setting(QStringLiteral("ToonCustomerRef"))) != QLatin1String("N");
    // Only an exact "N" hides the reference; a missing setting reads as empty text and shows it.
    // When hidden, edits() also leaves the reference out of the changes.
    RefEdit->setVisible(refShown);
    cxLabel3->setVisible(refShown);

    // The lines are this screen's own, read by the order's id (5. the price goes when the user hides
    // prices).
    m_lines.setSQL(QStringLiteral("SELECT * FROM jos_vm_order_item WHERE order_id = :order_id"));
    // Text columns are left aligned, the quantity centred and the price right aligned.
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // Without the main form the price column falls back to this fixed currency pattern.
    const QString money =
        MainForm ? MainForm->cxEditRepository1CurrencyItem1 : QStringLiteral("€ ,0.00;€ -,0.00");
    // Each column entry names the field, caption, width, alignment and display format; only the
    // price has a format.
    CartViewModel = new db::DatasetModel(
        &m_lines,
        {{QStringLiteral("order_item_sku"), QStringLiteral("SKU"), 160, left, QString(), true},
         {QStringLiteral("order_item_name"), QStringLiteral("Description"), 460, left, QString(), true},
         {QStringLiteral("product_quantity"), QStringLiteral("Quantity"), 90, Qt::AlignCenter, QString(),
          true},
         {QStringLiteral("product_final_price"), QStringLiteral("Price"), 110,
          Qt::AlignRight | Qt::AlignVCenter, money, true}},
        this);
    // The session locale is applied only when the main form exists, the same condition as the
    // currency format above.
    if (MainForm)
        CartViewModel->setLocale(session().formats().locale);
    const bool hidePrices =
        userOptionIsOne(session().user().opties, UserOption::HidePricing);
    // The price column is hidden rather than dropped, so the model keeps the same columns for
    // every user.
    CartViewModel->setColumnVisible(QStringLiteral("product_final_price"), !hidePrices);
    CartView->setModel(CartViewModel);
    // The description takes the room left; the figures keep their widths.
    QHeaderView* header = CartView->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(CartViewModel->columnOf(QStringLiteral("order_item_name")),
                                 QHeaderView::Stretch);

    // 1. The address, 4. the texts and the lines of the order the list focuses.
    loadOrder(listedOrderId());
    (refShown ? static_cast<QWidget*>(RefEdit) : CustomerNote)->setFocus();
}

// Gives 0 when the order list is closed or empty; everywhere on this screen an id of 0 means no
// order.
qint64 TfrmShipReservation::listedOrderId() const
{
    db::Query& orders = MainData->qryOrders;
    return orders.isOpen() && !orders.isEmpty() ? orders.value(QStringLiteral("order_id")).toLongLong() : 0;
}

void TfrmShipReservation::loadOrder(qint64 orderId)
{
    // Everything shown comes from the database by this one id, never from the list's current row,
    // which another screen may move meanwhile.
    m_orderId = orderId;
    showAddress();
    showTexts();
    readLines();
    // With no order there is nothing to ship, and btnShipClick also returns early for 0.
    btnShip->setEnabled(m_orderId != 0);
}

void TfrmShipReservation::readLines()
{
    // The parameter is set before refresh or open so the lines always match m_orderId; a failed
    // read is only logged.
    m_lines.setParam(QStringLiteral("order_id"), m_orderId);
    try {
        if (m_lines.isOpen())
            m_lines.refresh();
        else
            m_lines.open();
    } catch (const db::Error& e) {
        qCWarning(lcShipReservation).noquote() << "order lines not read:" << e.message();
    }
}

void TfrmShipReservation::showReservation(qint64 orderId)
{
    // Opened again for another reservation: that one, whole. For the one shown, what was typed stays.
    if (orderId != m_orderId)
        loadOrder(orderId);
    else
        TabActivated();
}

void TfrmShipReservation::TabActivated()
{
    // The tab keeps the reservation it shows, whatever the order list focuses now; the lines are read
    // again, and a reservation that someone shipped or cancelled meanwhile closes the tab with a word.
    if (m_orderId == 0)
        return;
    readLines();
    // A close is already under way, by a ship or an earlier status check, so no second message is
    // shown.
    if (m_closing)
        return;
    const QString status = storedStatus();
    // storedStatus gives a null string when the read failed and an empty, non-null one when the
    // order row is gone, so a deleted order closes the tab here as well.
    if (status.isNull() || status == QString(QChar(OrderStatus::Reservation)))
        return; // unknown (not read) or still a reservation: the screen stays as it is
    // Set before the message is shown so that any later call returns at the m_closing check
    // instead of repeating it.
    m_closing = true;
    ShowMessageDialog(this, QStringLiteral("Order %1 is no longer a reservation: it has been shipped or "
                                           "cancelled in the meantime. Nothing was changed here; the tab "
                                           "is closed.")
                                .arg(m_orderId));
    btnSluitenClick();
}

// Reads the status afresh with its own query, never from the list. Three results: null on a read
// error, empty when no row has this id, otherwise the stored status.
QString TfrmShipReservation::storedStatus() const
{
    db::Query header(MainData->MyConnection);
    header.setSQL(QStringLiteral("SELECT order_status FROM jos_vm_orders WHERE order_id = :order_id"));
    header.setParam(QStringLiteral("order_id"), m_orderId);
    try {
        header.open();
    } catch (const db::Error& e) {
        qCWarning(lcShipReservation).noquote() << "order status not read:" << e.message();
        return {};
    }
    return header.isEmpty() ? QStringLiteral("") : header.value(QStringLiteral("order_status")).toString();
}

void TfrmShipReservation::showAddress()
{
    // The shared address query is given this screen's id, which moves it away from whatever
    // another screen left it on.
    db::Query& address = MainData->dbOrderAddress;
    address.setParam(QStringLiteral("order_id"), m_orderId);
    try {
        if (address.isOpen())
            address.refresh();
        else
            address.open();
    } catch (const db::Error& e) {
        qCWarning(lcShipReservation).noquote() << "delivery address not read:" << e.message();
    }
    // False after a failed read or when the order has no address row; then every edit is blank and
    // disabled, and edits() reports no address changes.
    m_hasAddress = address.isOpen() && !address.isEmpty();
    m_loadedAddress.clear();
    const QList<QLineEdit*> edits = addressEdits();
    for (int i = 0; i < edits.size(); ++i) {
        const QString text =
            m_hasAddress ? textOf(address.value(QLatin1String(AddressColumns[i]))) : QString();
        showText(edits.at(i), text);
        // The loaded value is exactly the text shown, so an untouched edit compares equal in
        // edits().
        m_loadedAddress.insert(QLatin1String(AddressColumns[i]), text);
        edits.at(i)->setEnabled(m_hasAddress);
    }
    const QString code = m_hasAddress ? textOf(address.value(QStringLiteral("country"))) : QString();
    m_loadedAddress.insert(QStringLiteral("country"), code);
    // The country list is filled after the code is known so that the stored code can be selected
    // or added.
    fillCountries(code);
    cxDBLookupComboBox1->setEnabled(m_hasAddress);
}

void TfrmShipReservation::fillCountries(const QString& code)
{
    db::Query& countries = MainData->dbShipCountry;
    try {
        // The country list is opened once and kept open for later orders.
        if (!countries.isOpen())
            countries.open();
    } catch (const db::Error& e) {
        qCWarning(lcShipReservation).noquote() << "countries not read:" << e.message();
    }
    cxDBLookupComboBox1->clear();
    if (countries.isOpen()) {
        const int name = countries.fieldIndex(QStringLiteral("country_name"));
        const int key = countries.fieldIndex(QStringLiteral("country_3_code"));
        // Each item shows the country name and carries the three-letter code as its data; edits()
        // reads the code back through currentData.
        for (int r = 0; r < countries.recordCount(); ++r)
            cxDBLookupComboBox1->addItem(textOf(countries.valueAt(r, name)),
                                         textOf(countries.valueAt(r, key)));
    }
    // With no address the code is empty; unless the list holds an empty code, an empty item is
    // appended and selected.
    int at = cxDBLookupComboBox1->findData(code);
    if (at < 0) {
        // A code the list does not know is kept as it is.
        cxDBLookupComboBox1->addItem(code, code);
        at = cxDBLookupComboBox1->count() - 1;
    }
    cxDBLookupComboBox1->setCurrentIndex(at);
}

void TfrmShipReservation::showTexts()
{
    db::Query header(MainData->MyConnection);
    header.setSQL(
        QStringLiteral("SELECT customerref, customer_note, sendercomment, personalmsg, deliveryinstr "
                       "FROM jos_vm_orders WHERE order_id = :order_id"));
    header.setParam(QStringLiteral("order_id"), m_orderId);
    try {
        // With id 0 no query runs, so read below is false and every text is blank.
        if (m_orderId != 0)
            header.open();
    } catch (const db::Error& e) {
        qCWarning(lcShipReservation).noquote() << "order header not read:" << e.message();
    }
    const bool read = header.isOpen() && !header.isEmpty();
    auto stored = [&](const char* column) {
        return read ? textOf(header.value(QLatin1String(column))) : QString();
    };
    // The delivery instruction is not kept here; it is stored split into lines in m_loadedDelivery
    // and compared as a list.
    m_loadedHeader = {{QStringLiteral("customerref"), stored("customerref")},
                      {QStringLiteral("customer_note"), stored("customer_note")},
                      {QStringLiteral("sendercomment"), stored("sendercomment")},
                      {QStringLiteral("personalmsg"), stored("personalmsg")}};
    showText(RefEdit, stored("customerref"));
    CustomerNote->setPlainText(stored("customer_note"));
    SenderComment->setPlainText(stored("sendercomment"));
    PersonalMSG->setPlainText(stored("personalmsg"));
    // The one stored instruction is split into the three lines shown in the delivery edits.
    m_loadedDelivery = orders::splitDeliveryInstruction(stored("deliveryinstr"));
    showText(DeliveryEdit1, m_loadedDelivery.at(0));
    showText(DeliveryEdit2, m_loadedDelivery.at(1));
    showText(DeliveryEdit3, m_loadedDelivery.at(2));
}

// Collects only what differs from the loaded values: header columns in result.header and address
// columns in result.address, keyed by column name. An untouched screen gives both maps empty.
orders::ReservationEdits TfrmShipReservation::edits() const
{
    orders::ReservationEdits result;
    auto header = [&](const QString& column, const QString& now) {
        if (now != m_loadedHeader.value(column).toString())
            result.header.insert(column, now);
    };
    // isVisibleTo judges the edit against this screen only, so a hidden reference is never
    // reported whether or not the tab is shown.
    if (RefEdit->isVisibleTo(this))
        header(QStringLiteral("customerref"), RefEdit->text());
    header(QStringLiteral("customer_note"), CustomerNote->toPlainText());
    header(QStringLiteral("sendercomment"), SenderComment->toPlainText());
    header(QStringLiteral("personalmsg"), PersonalMSG->toPlainText());
    const QStringList delivery = {DeliveryEdit1->text(), DeliveryEdit2->text(), DeliveryEdit3->text()};
    if (delivery != m_loadedDelivery)
        result.header.insert(QStringLiteral("deliveryinstr"), orders::joinDeliveryInstruction(delivery));

    // Without a loaded address row the disabled edits are ignored, so no address values are sent.
    if (m_hasAddress) {
        const QList<QLineEdit*> edits = addressEdits();
        for (int i = 0; i < edits.size(); ++i) {
            const QString column = QLatin1String(AddressColumns[i]);
            if (edits.at(i)->text() != m_loadedAddress.value(column).toString())
                result.address.insert(column, edits.at(i)->text());
        }
        // The country is compared and sent as its code, not as the name shown.
        const QString country = cxDBLookupComboBox1->currentData().toString();
        if (country != m_loadedAddress.value(QStringLiteral("country")).toString())
            result.address.insert(QStringLiteral("country"), country);
    }
    return result;
}

void TfrmShipReservation::btnShipClick()
{
    if (m_orderId == 0)
        return;
    // The button stays disabled while ship() runs and is enabled again before the result is
    // handled.
    btnShip->setEnabled(false);
    const orders::ReservationShipResult result =
        orders::ReservationShipping(MainData->MyConnection)
            .ship(m_orderId, edits(), orders::actingUserOf(session().user()), sys::now().date());
    btnShip->setEnabled(true);
    switch (result.outcome) {
    case orders::ReservationShipOutcome::Failed:
        qCWarning(lcShipReservation).noquote() << "reservation not shipped:" << result.errorDetail;
        ShowMessageDialog(this, result.message);
        return; // nothing changed; the screen stays as it is
    case orders::ReservationShipOutcome::NoLongerReservation:
    case orders::ReservationShipOutcome::Shipped:
        // Both outcomes end the reservation on this screen: m_closing stops TabActivated from
        // showing its own message, and the lists are read again before the tab closes.
        m_closing = true;
        ShowMessageDialog(this, result.message);
        rereadOrders();
        btnSluitenClick();
        return;
    }
}

// Refreshes the shared order list and address queries, each only when it is already open; a
// failure is logged and the close goes on.
void TfrmShipReservation::rereadOrders()
{
    TMainData& data = *MainData;
    try {
        if (data.qryOrders.isOpen())
            data.qryOrders.refresh(); // its lines follow the current row
        if (data.dbOrderAddress.isOpen())
            data.dbOrderAddress.refresh();
    } catch (const db::Error& e) {
        qCWarning(lcShipReservation).noquote() << "order list not re-read:" << e.message();
    }
}

} // namespace zuk
