/*
 * The orders screen: a filtered list of orders from MainData's shared qryOrders, its lines in a
 * second grid, and a column of actions on the right. The constructor builds the filters, grids and
 * actions. Initialize, called afterwards, reads the user's rights and settings, opens the lookups
 * and sets the base list condition. Typed and date filters restart a shared timer whose timeout
 * composes one condition from all the edits. Quick buttons set date ranges or toggle a status
 * filter, and the external-pending button swaps the list's whole statement. Each change of focused
 * order reruns the rule that shows or hides actions, and an event filter lays the screen out again
 * when one of them shows or hides.
 */
#include "orders/TfrmOrders.h"

#include "db/DatasetModel.h"
#include "db/Field.h"
#include "orders/OrderDateEdit.h"
#include "orders/core/OrderCaptionModel.h"
#include "orders/core/OrderDateRanges.h"
#include "orders/core/OrderFocusRule.h"
#include "orders/core/OrderListFilter.h"
#include "orders/core/OrderListSql.h"
#include "orders/core/OrdersStartRights.h"
#include "report/ReportFiles.h"
#include "report/GridExport.h"
#include "shell/Codes.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "sys/SearchDelay.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

namespace zuk {

namespace {

// These captions double as state: a toggle button whose text is kShowAll has its filter on, and
// clicking it again turns the filter off.
const QString kShowAll = QStringLiteral("Show All");
const QString kPending = QStringLiteral("Pending");
const QString kReservations = QStringLiteral("Reservations");
const QString kExternalPending = QStringLiteral("External Pending");

// Returns an empty text when there is no label.
QString mainFormText(QLabel* label)
{
    return label ? label->text() : QString();
}

int currentRegion()
{
    return session().region();
}

QString editionKey()
{
    // Gives an empty key while MainForm does not exist, so the edition test in
    // OrderviewFocusedRecordChanged then fails.
    return MainForm ? MainForm->editionKey() : QString();
}

QLocale userLocale()
{
    return session().formats().locale;
}

orders::OrderListUser currentUser()
{
    return orders::orderListUserFrom(session().user());
}

QString currencyFormat()
{
    // Without MainForm a fixed euro format is used.
    return MainForm ? MainForm->cxEditRepository1CurrencyItem1 : QStringLiteral("€ ,0.00;€ -,0.00");
}

db::GridColumn column(const char* field, const QString& caption, int width,
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, const QString& format = {},
                      bool visible = true)
{
    return {QString::fromLatin1(field), caption, width, alignment, format, visible};
}

void openOrRefresh(db::Query& q)
{
    if (q.isOpen())
        q.refresh();
    else
        q.open();
}

// Only the object name is set here; look, geometry and visibility come later.
ui::ThemedButton* makeButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new ui::ThemedButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TfrmOrders::TfrmOrders(QWidget* parent) : TfrmZUKFrame(parent)
{
    setObjectName(QStringLiteral("TfrmOrders"));
    // buildFilters must come first: buildActions installs the event filter on btnReservations and
    // btnExternalPending, which buildFilters creates.
    buildFilters();
    buildGrids();
    buildActions();
}

void TfrmOrders::buildFilters()
{
    OrderDetailFilter = new QLineEdit(Panel);
    OrderDetailFilter->setObjectName(QStringLiteral("OrderDetailFilter"));
    lblOrderDetailFilter = new QLabel(QStringLiteral("Filter by Order details :"), Panel);
    lblOrderDetailFilter->setBuddy(OrderDetailFilter);
    AddressFilter = new QLineEdit(Panel);
    AddressFilter->setObjectName(QStringLiteral("AddressFilter"));
    lblAddressFilter = new QLabel(QStringLiteral("Filter by Address :"), Panel);
    lblAddressFilter->setBuddy(AddressFilter);
    lblOrderDate = new QLabel(QStringLiteral("Filter by Orderdate :"), Panel);
    FromFilter = new OrderDateEdit(Panel);
    FromFilter->setObjectName(QStringLiteral("FromFilter"));
    lblFrom = new QLabel(QStringLiteral("From :"), Panel);
    lblFrom->setBuddy(FromFilter);
    UntilFilter = new OrderDateEdit(Panel);
    UntilFilter->setObjectName(QStringLiteral("UntilFilter"));
    // "Until (incl.)": a date chosen into the empty edit covers its whole day.
    UntilFilter->setTimeForEmpty(QTime(23, 59, 59, 999));
    lblUntil = new QLabel(QStringLiteral("Until (incl.) :"), Panel);
    lblUntil->setBuddy(UntilFilter);

    btnThisWeek = makeButton("btnThisWeek", QStringLiteral("This week"), Panel);
    btnLastWeek = makeButton("btnLastWeek", QStringLiteral("Last Week"), Panel);
    btnThisMonth = makeButton("btnThisMonth", QStringLiteral("This Month"), Panel);
    btnLastMonth = makeButton("btnLastMonth", QStringLiteral("Last Month"), Panel);
    btnPending = makeButton("btnPending", kPending, Panel);
    btnReservations = makeButton("btnReservations", kReservations, Panel);
    // Both stay hidden until Initialize finds the rights to show them.
    btnReservations->hide();
    btnExternalPending = makeButton("btnExternalPending", kExternalPending, Panel);
    btnExternalPending->hide();
    btnClearFilters = makeButton("btnClearFilters", QStringLiteral("Clear Filters"), Panel);
    cxButton1 = makeButton("cxButton1", QStringLiteral("Prior"), Panel);
    cxButton2 = makeButton("cxButton2", QStringLiteral("Next"), Panel);
    btnExcel = makeButton("btnExcel", QStringLiteral("Export to Excel"), Panel);

    // This hidden label holds the status condition of an active toggle. filterInput reads it, so a
    // later typed filter keeps that status part.
    PendingFilter = new QLabel(Panel);
    PendingFilter->setObjectName(QStringLiteral("PendingFilter"));
    PendingFilter->hide();
    TimerSlowSearch = new QTimer(this);
    TimerSlowSearch->setObjectName(QStringLiteral("TimerSlowSearch"));
    TimerSlowSearch->setInterval(sys::searchDelay(500));

    // The timer's timeout is the only way typed and date filters reach the list; ScopeChanged goes
    // through the same handler directly.
    connect(TimerSlowSearch, &QTimer::timeout, this, &TfrmOrders::OrderDetailFilterChange);
    // Both text edits use the same handler, which only restarts the timer.
    connect(OrderDetailFilter, &QLineEdit::textChanged, this, &TfrmOrders::AddressFilterChange);
    connect(AddressFilter, &QLineEdit::textChanged, this, &TfrmOrders::AddressFilterChange);
    // Date edits start the timer only when it is idle, so they never postpone a run that is
    // already pending.
    connect(FromFilter, &OrderDateEdit::valueChanged, this,
            &TfrmOrders::FromFilterPropertiesEditValueChanged);
    connect(UntilFilter, &OrderDateEdit::valueChanged, this,
            &TfrmOrders::UntilFilterPropertiesEditValueChanged);
    connect(btnThisWeek, &QPushButton::clicked, this, &TfrmOrders::btnThisWeekClick);
    connect(btnLastWeek, &QPushButton::clicked, this, &TfrmOrders::btnLastWeekClick);
    connect(btnThisMonth, &QPushButton::clicked, this, &TfrmOrders::btnThisMonthClick);
    connect(btnLastMonth, &QPushButton::clicked, this, &TfrmOrders::btnLastMonthClick);
    connect(btnPending, &QPushButton::clicked, this, &TfrmOrders::btnPendingClick);
    connect(btnReservations, &QPushButton::clicked, this, &TfrmOrders::btnReservationsClick);
    connect(btnExternalPending, &QPushButton::clicked, this, &TfrmOrders::btnExternalPendingClick);
    connect(btnClearFilters, &QPushButton::clicked, this, &TfrmOrders::btnClearFiltersClick);
    connect(cxButton1, &QPushButton::clicked, this, &TfrmOrders::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TfrmOrders::cxButton2Click);
    connect(btnExcel, &QPushButton::clicked, this, &TfrmOrders::btnExcelClick);
}

void TfrmOrders::buildGrids()
{
    // The currency format is read once, when the grids are built.
    const QString money = currencyFormat();
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const QString dateTime = QStringLiteral("dd-MM-yyyy HH:mm");
    Orderview = new ui::Grid(Panel);
    Orderview->setObjectName(QStringLiteral("Orderview"));
    Orderview->setAccessibleName(QStringLiteral("Orders"));
    // The grid shows MainData's shared qryOrders. ordertype, xmlverstuurd and xmldate start
    // hidden; Initialize may show ordertype.
    OrderviewModel = new db::DatasetModel(
        &MainData->qryOrders,
        {column("order_id", QStringLiteral("QOR Order"), 72),
         column("customerref", QStringLiteral("Ref"), 80),
         column("order_status", QStringLiteral("Status"), 140),
         column("order_total", QStringLiteral("order_total"), 88, right, money),
         column("ordertype", QStringLiteral("Titel"), 90, Qt::AlignLeft | Qt::AlignVCenter, {}, false),
         column("user_id", QStringLiteral("Shopper"), 100),
         column("orderdate", QStringLiteral("OrderDate"), 115, Qt::AlignLeft | Qt::AlignVCenter, dateTime),
         column("company", QStringLiteral("company"), 120), column("contact", QStringLiteral("Contact"), 115),
         column("zip", QStringLiteral("ZIP"), 65), column("city", QStringLiteral("City"), 85),
         column("country", QStringLiteral("Country"), 70),
         column("xmlverstuurd", QStringLiteral("XML Verstuurd"), 90, Qt::AlignLeft | Qt::AlignVCenter, {},
                false),
         column("xmldate", QStringLiteral("XML Datum"), 115, Qt::AlignLeft | Qt::AlignVCenter, dateTime,
                false)},
        this);
    OrderviewModel->setLocale(userLocale());
    // The caption proxy sits between the data model and the grid and shows captions in place of
    // the stored status and yes/no codes.
    OrderviewCaptions = new orders::OrderCaptionModel(this);
    OrderviewCaptions->setSourceModel(OrderviewModel);
    OrderviewCaptions->setCaptions(QStringLiteral("order_status"), orders::orderStatusCaptions());
    OrderviewCaptions->setCaptions(QStringLiteral("xmlverstuurd"), orders::yesNoCaptions());
    Orderview->setModel(OrderviewCaptions);

    OrderLinesView = new ui::Grid(Panel);
    OrderLinesView->setObjectName(QStringLiteral("OrderLinesView"));
    OrderLinesView->setAccessibleName(QStringLiteral("Order lines"));
    OrderLinesModel =
        new db::DatasetModel(&MainData->QryOrderLines,
                             {column("product_quantity", QStringLiteral("Quantity"), 70, Qt::AlignCenter),
                              column("order_item_sku", QStringLiteral("SKU"), 150),
                              column("order_item_name", QStringLiteral("Description"), 330),
                              column("product_item_price", QStringLiteral("Unitprice"), 100, right, money),
                              column("product_final_price", QStringLiteral("Total price"), 100, right, money),
                              column("order_status", QStringLiteral("Status"), 170)},
                             this);
    OrderLinesModel->setLocale(userLocale());
    OrderLinesCaptions = new orders::OrderCaptionModel(this);
    OrderLinesCaptions->setSourceModel(OrderLinesModel);
    OrderLinesCaptions->setCaptions(QStringLiteral("order_status"), orders::orderLineStatusCaptions());
    OrderLinesView->setModel(OrderLinesCaptions);

    for (ui::Grid* g : {Orderview, OrderLinesView}) {
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
    }

    // Both a row move and a reset of the dataset rerun the focus rule, so the actions match
    // whichever row is current after a reload.
    connect(&MainData->qryOrders, &db::Dataset::currentRowChanged, this,
            &TfrmOrders::OrderviewFocusedRecordChanged);
    connect(&MainData->qryOrders, &db::Dataset::reset, this, &TfrmOrders::OrderviewFocusedRecordChanged);
}

void TfrmOrders::buildActions()
{
    btnShip = makeButton("btnShip", QStringLiteral("Change status to Shipped"), Panel);
    btnCancel = makeButton("btnCancel", QStringLiteral("Cancel this order"), Panel);
    btnResendExtern = makeButton("btnResendExtern", QStringLiteral("Hersturen Extern"), Panel);
    btnShipReservation = makeButton("btnShipReservation", QStringLiteral("Ship Reservation"), Panel);
    btnCancelReservation = makeButton("btnCancelReservation", QStringLiteral("Cancel Reservation"), Panel);
    lblReservation = new QLabel(Panel);
    lblReservation->setObjectName(QStringLiteral("lblReservation"));
    lblReservation->setWordWrap(true);
    btnOnHold = makeButton("btnOnHold", QStringLiteral("Orders on hold"), Panel);
    btnXML = makeButton("btnXML", QStringLiteral("QOR XML info"), Panel);
    btnXMLresend = makeButton("btnXMLresend", QStringLiteral("XML hersturen"), Panel);
    btnOrderDetails = makeButton("btnOrderDetails", QStringLiteral("Order Details"), Panel);
    btnOrderConfirmation =
        makeButton("btnOrderConfirmation", QStringLiteral("Print Order-confirmation"), Panel);
    btnDeliveryNote = makeButton("btnDeliveryNote", QStringLiteral("Print Delivery Note"), Panel);
    btnPalletNote = makeButton("btnPalletNote", QStringLiteral("Print Pallet Note"), Panel);
    // These actions start hidden; the focus rule or the rights show them.
    for (QWidget* w : std::initializer_list<QWidget*>{btnShip, btnCancel, btnResendExtern, btnShipReservation,
                                                      btnCancelReservation, lblReservation, btnOnHold, btnXML,
                                                      btnXMLresend})
        w->hide();
    // The column of actions closes up when the rules show or hide one of them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             btnShip, btnCancel, btnResendExtern, btnShipReservation, btnCancelReservation, lblReservation,
             btnOnHold, btnXML, btnXMLresend, btnOrderDetails, btnOrderConfirmation, btnDeliveryNote,
             btnPalletNote, btnReservations, btnExternalPending})
        w->installEventFilter(this);

    connect(btnShip, &QPushButton::clicked, this, &TfrmOrders::btnShipClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmOrders::btnCancelClick);
    connect(btnResendExtern, &QPushButton::clicked, this, &TfrmOrders::btnResendExternClick);
    connect(btnShipReservation, &QPushButton::clicked, this, &TfrmOrders::btnShipReservationClick);
    connect(btnCancelReservation, &QPushButton::clicked, this, &TfrmOrders::btnCancelReservationClick);
    connect(btnOnHold, &QPushButton::clicked, this, &TfrmOrders::btnOnHoldClick);
    connect(btnXML, &QPushButton::clicked, this, &TfrmOrders::btnXMLClick);
    connect(btnXMLresend, &QPushButton::clicked, this, &TfrmOrders::btnXMLresendClick);
    connect(btnOrderDetails, &QPushButton::clicked, this, &TfrmOrders::btnOrderDetailsClick);
    connect(btnOrderConfirmation, &QPushButton::clicked, this, &TfrmOrders::btnOrderConfirmationClick);
    connect(btnDeliveryNote, &QPushButton::clicked, this, &TfrmOrders::btnDeliveryNoteClick);
    connect(btnPalletNote, &QPushButton::clicked, this, &TfrmOrders::btnPalletNoteClick);
}

QList<QWidget*> TfrmOrders::documentButtons() const
{
    // The three document buttons share one visibility: the documents right and the focus rule must
    // both allow them.
    return {btnOrderConfirmation, btnDeliveryNote, btnPalletNote};
}

QList<ui::ThemedButton*> TfrmOrders::quickButtons() const
{
    // These buttons are disabled while the external-pending statement is in use.
    return {btnPending, btnThisWeek, btnLastWeek, btnThisMonth, btnLastMonth, btnReservations};
}

void TfrmOrders::Initialize()
{
    const orders::OrderListUser user = currentUser();
    const TMainData& settings = *MainData; // the settings row in force
    // Settings are read only from an open, non-empty parameters dataset; otherwise the two setting
    // fields of the input keep their defaults.
    const bool haveSettings = settings.dbParameters.isOpen() && !settings.dbParameters.isEmpty();
    orders::OrdersStartInput in;
    in.function = user.function;
    in.usertype = user.usertype;
    in.programTitle = mainFormText(MainForm ? MainForm->lblProgram : nullptr);
    if (haveSettings && settings.hasSetting(QStringLiteral("ToonCustomerRef")))
        in.toonCustomerRef = settings.setting(QStringLiteral("ToonCustomerRef")).toString();
    if (haveSettings && settings.hasSetting(QStringLiteral("Reservations")))
        in.reservations = settings.setting(QStringLiteral("Reservations")).toString();
    // ordersStartRights turns the user's function and type, the program title and the two settings
    // into every column and button decision below.
    const orders::OrdersStartRights rights = orders::ordersStartRights(in);

    OrderviewModel->setColumnVisible(QStringLiteral("customerref"), rights.refColumn);
    OrderviewModel->setColumnVisible(QStringLiteral("ordertype"), rights.orderTypeColumn);
    OrderLinesModel->setColumnVisible(QStringLiteral("product_item_price"), rights.priceColumns);
    OrderLinesModel->setColumnVisible(QStringLiteral("product_final_price"), rights.priceColumns);
    btnOnHold->setVisible(rights.onHold);
    // The button is only ever shown here, never hidden.
    if (rights.externalPending)
        btnExternalPending->show();
    // Kept so that OrderviewFocusedRecordChanged can combine the right with the focus rule.
    m_documentsAllowed = rights.documents;
    for (QWidget* w : documentButtons())
        w->setVisible(m_documentsAllowed);

    // The lookups first: setting them resets the grid, which would drop the focused row.
    for (db::Query* lookup : {&MainData->dbUsers, &MainData->dbShipCountry})
        if (!lookup->isOpen())
            lookup->open();
    OrderviewCaptions->setLookup(QStringLiteral("user_id"), MainData->dbUsers, QStringLiteral("id"),
                                 QStringLiteral("name"));
    OrderviewCaptions->setLookup(QStringLiteral("country"), MainData->dbShipCountry,
                                 QStringLiteral("country_3_code"), QStringLiteral("country_name"));
    // The list and its lines.
    setListFilter(orders::baseCondition(currentRegion(), user));
    // The lines query is opened or refreshed after the list has its filter.
    openOrRefresh(MainData->QryOrderLines);

    OrderDetailFilter->setFocus();
    PendingFilter->clear();
    btnExcel->setEnabled(rights.excelEnabled);
    btnOrderConfirmation->setEnabled(rights.orderConfirmationEnabled);
    btnXML->setVisible(rights.xml);

    // applyLook styles every ThemedButton under the frame, hidden ones included.
    applyLook();
    btnReservations->setVisible(rights.reservations);

    // A tab closed while the list showed the orders waiting for the external warehouse left that
    // statement in the data module.
    if (orders::isExternalPendingSql(MainData->qryOrders.sql())) {
        // Quick filters do not apply to that statement, and the toggle shows kShowAll so the next
        // click brings back the plain list.
        for (ui::ThemedButton* b : quickButtons())
            b->setEnabled(false);
        btnExternalPending->setText(kShowAll);
    }
    // Applies the focus rule once for whatever row is current after setup.
    OrderviewFocusedRecordChanged();
}

void TfrmOrders::applyLook()
{
    const Look& look = currentLook();
    for (ui::ThemedButton* b : findChildren<ui::ThemedButton*>())
        applyButtonLook(*b, look);
    for (QLabel* l :
         {lblOrderDetailFilter, lblAddressFilter, lblOrderDate, lblFrom, lblUntil, lblReservation})
        applyLabelLook(*l, look);
    // The filter edits use the shop font at 13 and the grids at 12.
    const QFont editFont = shopFont(look, 13);
    for (QWidget* w :
         std::initializer_list<QWidget*>{OrderDetailFilter, AddressFilter, FromFilter, UntilFilter})
        w->setFont(editFont);
    for (ui::Grid* g : {Orderview, OrderLinesView}) {
        applyGridLook(*g, look);
        g->setFont(shopFont(look, 12));
    }
}

void TfrmOrders::setListFilter(const db::Condition& condition)
{
    // The wait cursor lasts until the function returns.
    const ui::WaitCursor wait;
    db::Query& list = MainData->qryOrders;
    // A closed list gets its filter first and is then opened, so the first run is already
    // filtered.
    if (!list.isOpen()) {
        list.setFilterSQL(condition.sql, condition.values);
        list.open();
        return;
    }
    // The stored filter text is compared with the trimmed new text. Only when they match, as when
    // the same condition comes back with other values, is refresh called; a changed filter is left
    // to setFilterSQL.
    const bool same = list.filterSQL() == condition.sql.trimmed();
    list.setFilterSQL(condition.sql, condition.values);
    if (same)
        list.refresh();
}

void TfrmOrders::applyCondition(const db::Condition& condition)
{
    const ui::WaitCursor wait;
    // Only the filter is set here; unlike setListFilter, this never opens or refreshes the list
    // itself.
    MainData->qryOrders.setFilterSQL(condition.sql, condition.values);
}

orders::OrderFilterInput TfrmOrders::filterInput() const
{
    // Gathers every filter input, including the status condition held in PendingFilter, so each
    // run applies them all together.
    orders::OrderFilterInput in;
    in.orderDetails = OrderDetailFilter->text();
    in.address = AddressFilter->text();
    in.from = FromFilter->value();
    in.until = UntilFilter->value();
    in.pendingFilter = PendingFilter->text();
    return in;
}

void TfrmOrders::OrderDetailFilterChange()
{
    // Stopping the timer keeps a timeout that is still pending from applying the same condition a
    // second time.
    TimerSlowSearch->stop();
    applyCondition(orders::composeOrderFilter(filterInput(), currentRegion(), currentUser()));
}

void TfrmOrders::ScopeChanged()
{
    // Applies the filters at once, without waiting for the timer.
    OrderDetailFilterChange();
}

void TfrmOrders::AddressFilterChange()
{
    // Every keystroke starts the count again, so the list is filtered once the typing pauses.
    TimerSlowSearch->stop();
    TimerSlowSearch->start();
}

void TfrmOrders::FromFilterPropertiesEditValueChanged()
{
    // setDateRange changes both dates. The first change starts the timer and the second leaves it
    // running, so the filter runs once.
    if (!TimerSlowSearch->isActive())
        TimerSlowSearch->start();
}

void TfrmOrders::UntilFilterPropertiesEditValueChanged()
{
    if (!TimerSlowSearch->isActive())
        TimerSlowSearch->start();
}

void TfrmOrders::setDateRange(const orders::DateRange& range)
{
    FromFilter->setValue(range.from);
    UntilFilter->setValue(range.until);
}

void TfrmOrders::btnThisWeekClick()
{
    // Each range is computed from the date of sys::now, not from the dates already in the edits.
    setDateRange(orders::thisWeek(sys::now().date()));
}

void TfrmOrders::btnLastWeekClick()
{
    setDateRange(orders::lastWeek(sys::now().date()));
}

void TfrmOrders::btnThisMonthClick()
{
    setDateRange(orders::thisMonth(sys::now().date()));
}

void TfrmOrders::btnLastMonthClick()
{
    setDateRange(orders::lastMonth(sys::now().date()));
}

void TfrmOrders::clearFilterEdits()
{
    // Clearing a non-empty text edit emits textChanged and restarts the timer. Its later run
    // composes from filterInput, which is why the toggles keep their status in PendingFilter.
    FromFilter->clear();
    UntilFilter->clear();
    AddressFilter->clear();
    OrderDetailFilter->clear();
}

void TfrmOrders::toggleStatusFilter(ui::ThemedButton* button, const QString& caption, ui::ThemedButton* other,
                                    const QString& otherCaption, QLatin1String status)
{
    // With text "Pending", a click sets it to kShowAll, resets the Reservations caption, stores
    // PendingStatusCondition in PendingFilter and filters by base AND status. A second click
    // restores "Pending", clears PendingFilter and filters by base only. Resetting the other
    // button keeps at most one toggle on.
    clearFilterEdits();
    const orders::OrderListUser user = currentUser();
    db::Condition condition = orders::baseCondition(currentRegion(), user);
    if (button->text() == kShowAll) {
        button->setText(caption);
        PendingFilter->clear();
    } else {
        button->setText(kShowAll);
        other->setText(otherCaption);
        PendingFilter->setText(QString(status));
        // The status text becomes a condition with no bound values.
        condition = orders::joinConditions({condition, {QString(status), {}}});
    }
    applyCondition(condition);
    OrderDetailFilter->setFocus();
}

void TfrmOrders::btnPendingClick()
{
    toggleStatusFilter(btnPending, kPending, btnReservations, kReservations, orders::PendingStatusCondition);
}

void TfrmOrders::btnReservationsClick()
{
    toggleStatusFilter(btnReservations, kReservations, btnPending, kPending,
                       orders::ReservationStatusCondition);
}

void TfrmOrders::btnExternalPendingClick()
{
    const ui::WaitCursor wait;
    clearFilterEdits();
    // Both branches begin from the base condition, so no typed, date or status filter carries over
    // into the swapped statement.
    const db::Condition condition = orders::baseCondition(currentRegion(), currentUser());
    db::Query& list = MainData->qryOrders;
    if (btnExternalPending->text() == kShowAll) {
        btnExternalPending->setText(kExternalPending);
        for (ui::ThemedButton* b : quickButtons())
            b->setEnabled(true);
        // Setting the statement does not run it; list.open() below does, once the filter is in
        // place.
        list.setSQL(orders::plainOrderListSql());
    } else {
        for (ui::ThemedButton* b : quickButtons())
            b->setEnabled(false);
        btnExternalPending->setText(kShowAll);
        // Both toggles get their captions back, since their status filters are dropped along with
        // PendingFilter.
        btnPending->setText(kPending);
        btnReservations->setText(kReservations);
        list.setSQL(orders::externalPendingOrderListSql());
        PendingFilter->clear();
    }
    // The new condition goes in before the new statement runs: the status part of a quick filter
    // that was on names a column the joined lines also have, and would fail there.
    list.setFilterSQL(condition.sql, condition.values);
    list.open();
    OrderDetailFilter->setFocus();
}

void TfrmOrders::btnClearFiltersClick()
{
    // The external-pending button and the statement it chose are left unchanged.
    btnPending->setText(kPending);
    btnReservations->setText(kReservations);
    clearFilterEdits();
    PendingFilter->clear();
    // The list falls back to the region and user base condition only.
    applyCondition(orders::baseCondition(currentRegion(), currentUser()));
    OrderDetailFilter->setFocus();
}

void TfrmOrders::cxButton1Click()
{
    // Paging is skipped while the list is closed.
    if (MainData->qryOrders.isOpen())
        MainData->qryOrders.prior();
}

void TfrmOrders::cxButton2Click()
{
    if (MainData->qryOrders.isOpen())
        MainData->qryOrders.next();
}

void TfrmOrders::OrderviewFocusedRecordChanged()
{
    db::Query& list = MainData->qryOrders;
    // With no open, non-empty list, the order carries only the user's function and edition key,
    // and the rule decides from those.
    const bool haveRow = list.isOpen() && !list.isEmpty();
    orders::FocusedOrder order;
    order.function = currentUser().function;
    order.editionKey = editionKey();
    if (haveRow) {
        order.status = list.value(QStringLiteral("order_status")).toString();
        const QVariant shipdate = list.value(QStringLiteral("shipdate"));
        // A null ship date leaves order.shipdate unset, and the validity text is built from that
        // unset date.
        if (!shipdate.isNull())
            order.shipdate = shipdate.toDate();
        // Only a pending order in the default client's edition asks for the region's warehouse.
        if (order.status == QLatin1String("P") && order.editionKey.left(10) == EditionKey::Varuzeroze &&
            MainForm)
            order.externalStock =
                MainForm->CheckExternalStock(list.value(QStringLiteral("country_id")).toInt());
    }
    // The current visibility of each action goes to focusRule as its before state, and the result
    // it returns is applied.
    orders::OrderButtons before;
    before.ship = !btnShip->isHidden();
    before.cancel = !btnCancel->isHidden();
    before.resendExtern = !btnResendExtern->isHidden();
    before.documents = !btnOrderConfirmation->isHidden();
    before.shipReservation = !btnShipReservation->isHidden();
    before.cancelReservation = !btnCancelReservation->isHidden();
    before.reservationLabel = !lblReservation->isHidden();
    const orders::OrderButtons after = orders::focusRule(order, before);
    btnShip->setVisible(after.ship);
    btnCancel->setVisible(after.cancel);
    btnResendExtern->setVisible(after.resendExtern);
    for (QWidget* w : documentButtons())
        w->setVisible(after.documents && m_documentsAllowed);
    btnShipReservation->setVisible(after.shipReservation);
    btnCancelReservation->setVisible(after.cancelReservation);
    lblReservation->setVisible(after.reservationLabel);
    const QString validity = orders::reservationValidityText(order.shipdate, userLocale());
    // An empty validity text leaves the label with its earlier text.
    if (after.reservationLabel && !validity.isEmpty())
        lblReservation->setText(validity);
}

void TfrmOrders::btnExcelClick()
{
    // The proposed file name carries a report timestamp, so repeated exports do not suggest the
    // same name.
    report::exportGrid(this, *Orderview,
                       {.objectName = QStringLiteral("SaveDialog2"),
                        .proposedName = QStringLiteral("Orderselection ") + report::reportTimestamp() +
                                        QStringLiteral(".xlsx")},
                       ShowMessageDialog);
}

bool TfrmOrders::eventFilter(QObject* watched, QEvent* event)
{
    // ShowToParent and HideToParent arrive when a watched child is shown or hidden, so the layout
    // closes or opens the gap. The event still goes on to the base class.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        layoutControls();
    return TfrmZUKFrame::eventFilter(watched, event);
}

void TfrmOrders::resizeEvent(QResizeEvent* event)
{
    TfrmZUKFrame::resizeEvent(event);
    layoutControls();
}

void TfrmOrders::layoutControls()
{
    const int w = width();
    const int h = height();
    // With w=1000 the list is 1000-196-24 = 780 wide and the actions start at x=800.
    const int side = 196; // the column of action buttons on the right
    const int gap = 8;

    // Filters: two rows above the list.
    int x = 12;
    lblOrderDetailFilter->setGeometry(x, 8, 170, 24);
    OrderDetailFilter->setGeometry(x + 172, 8, 220, 24);
    lblAddressFilter->setGeometry(x, 38, 170, 24);
    AddressFilter->setGeometry(x + 172, 38, 220, 24);
    x = 420;
    lblOrderDate->setGeometry(x, 8, 160, 24);
    lblFrom->setGeometry(x, 38, 50, 24);
    FromFilter->setGeometry(x + 50, 38, 120, 24);
    lblUntil->setGeometry(x + 180, 38, 100, 24);
    UntilFilter->setGeometry(x + 280, 38, 120, 24);

    // The list and its lines share the height left; the actions take a column on the right.
    const int by = 70;
    const int top = by + 36;
    const int bottom = h - 12;
    const int listW = w - side - 24;
    // With h=600, bottom is 588 and top is 106, so the list gets 482*65/100 = 313 and the lines
    // get 482-313-8 = 161.
    const int listH = (bottom - top) * 65 / 100;

    x = 12;
    for (ui::ThemedButton* b : {btnThisWeek, btnLastWeek, btnThisMonth, btnLastMonth}) {
        b->setGeometry(x, by, 96, 28);
        x += 96 + 4;
    }
    x += gap;
    // A hidden toggle is still placed but takes no width, so the next button closes up.
    for (ui::ThemedButton* b : {btnPending, btnReservations, btnExternalPending, btnClearFilters}) {
        b->setGeometry(x, by, 120, 28);
        if (!b->isHidden())
            x += 120 + 4;
    }
    x += gap;
    // Paging and export follow on the same row; where the row is too short for them (a narrow
    // window, all four toggles shown) they move up, right of the date filters.
    const int pagingW = 70 + 4 + 70 + gap + 130;
    if (x + pagingW <= w - 12) {
        for (ui::ThemedButton* b : {cxButton1, cxButton2}) {
            b->setGeometry(x, by, 70, 28);
            x += 70 + 4;
        }
        // Export lines up with the list's right edge unless the paging buttons already reach past
        // that point.
        btnExcel->setGeometry(std::max(x + gap, 12 + listW - 130), by, 130, 28);
    } else {
        // right is never less than 974, so the paging buttons (from x=830) and export stay right
        // of the date filters, which end at 820.
        const int right = std::max(w - 12, 830 + 144);
        cxButton1->setGeometry(right - 144, 38, 70, 26);
        cxButton2->setGeometry(right - 70, 38, 70, 26);
        btnExcel->setGeometry(right - 144, 6, 144, 26);
    }

    Orderview->setGeometry(12, top, listW, listH);
    OrderLinesView->setGeometry(12, top + listH + gap, listW, bottom - top - listH - gap);

    // The actions, top down; hidden ones leave no hole.
    const int ax = w - side - 4;
    int y = top;
    // Hidden actions keep their geometry but advance y by nothing, so shown ones stack 34 px apart
    // without holes.
    for (QWidget* b : std::initializer_list<QWidget*>{btnOrderDetails, btnShip, btnCancel, btnResendExtern,
                                                      btnShipReservation, btnCancelReservation}) {
        b->setGeometry(ax, y, side - 8, 30);
        if (!b->isHidden())
            y += 34;
    }
    lblReservation->setGeometry(ax, y, side - 8, 64);
    // The reservation label is 64 px tall and takes 68 only when shown.
    if (!lblReservation->isHidden())
        y += 68;
    y += gap;
    for (QWidget* b : std::initializer_list<QWidget*>{btnOrderConfirmation, btnDeliveryNote, btnPalletNote,
                                                      btnOnHold, btnXML, btnXMLresend}) {
        b->setGeometry(ax, y, side - 8, 30);
        if (!b->isHidden())
            y += 34;
    }
}

} // namespace zuk
