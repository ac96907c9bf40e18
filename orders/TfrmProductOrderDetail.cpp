/*
 * Shows, for one SKU, its order lines or its reservations within a date window and a region, with
 * a total quantity under the grid, or the SKU's inbound stock changes, and prints or exports what
 * the grid shows. The screen owns four queries on the main connection: the order lines, the
 * inbound changes, a SKU list and a region list. Initialize must run once after construction: it
 * sets the look, this month's dates, the region conditions from the user's scope, the SKU and
 * region boxes, and opens the order lines; until then UpdateFilter does nothing. Every change of
 * SKU, date, quick range or region ends in UpdateFilter, which builds the condition for whichever
 * view is shown. Which view and which mode are in force is kept only in the captions of btnInbound
 * and cxLabel1.
 */
#include "orders/TfrmProductOrderDetail.h"

#include "db/DisplayFormat.h"
#include "orders/GridFooter.h"
#include "orders/OrderDateEdit.h"
#include "report/GridExport.h"
#include "report/ReportFiles.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Scope.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "ui/ButtonRow.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"
#include "ui/WaitCursor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableView>

ZUK_LOGGING_CATEGORY(lcProductOrderDetail, "zuk.productorderdetail")

namespace zuk {

using namespace orders::orderdetail;

namespace {

constexpr const char* QuantityFormat = " ,0; -,0";
constexpr const char* TotalFormat = ",0";
constexpr const char* SaldoFormat = ",0";
constexpr const char* ReportCaption = "Product Order Detail Report";

// A grid column of db::gridColumn with a display format and alignment; by default no format and
// left aligned.
db::GridColumn column(const QString& field, const QString& caption, int width,
                      const QString& format = QString(),
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    db::GridColumn c = db::gridColumn(field, caption, width);
    c.format = format;
    c.alignment = alignment;
    return c;
}

constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// OrderLinesView and updateFooter look up saldo and product_quantity by field name, so those names
// must stay as they are here.
QList<db::GridColumn> orderLineColumns()
{
    return {column("order_id", "QRO Order nr.", 100),
            column("date", "Order date", 100, "dd-MM-yyyy", Right),
            column("product_quantity", "Quantity", 200, QuantityFormat, Right),
            column("name", "Shopped by", 180),
            column("company", "Destination", 280),
            column("city", "Destination City", 170),
            column("country", "Country", 80),
            column("saldo", "Saldo", 90, SaldoFormat, Right)};
}

QList<db::GridColumn> inboundColumns()
{
    return {column("sku", QString(), 140), column("description", QString(), 360),
            column("stockchange", QString(), 100, QString(), Right), column("date", QString(), 170),
            column("region", QString(), 160)};
}

// The editors are used with dates only: the window's time of day is the rule's.
std::optional<QDate> dateOf(const std::optional<QDateTime>& value)
{
    // Drops the time of day; an empty editor value stays empty, so the condition gets no bound for
    // it.
    return value ? std::optional<QDate>(value->date()) : std::nullopt;
}

// The order lines with "N/A" for a line without a recorded balance.
class OrderLinesView : public QIdentityProxyModel
{
public:
    OrderLinesView(db::DatasetModel* source, QObject* parent)
        : QIdentityProxyModel(parent), m_saldo(source->columnOf(QStringLiteral("saldo")))
    {
        setSourceModel(source);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the shown text is replaced: the edit role still gives the null value, so whatever
        // reads that role sees no balance rather than the text.
        if (role == Qt::DisplayRole && index.column() == m_saldo &&
            QIdentityProxyModel::data(index, Qt::EditRole).isNull())
            return QStringLiteral("N/A");
        return QIdentityProxyModel::data(index, role);
    }

private:
    int m_saldo;
};

} // namespace

// ---- the SKU box ----

OrderDetailSkuEdit::OrderDetailSkuEdit(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed text is never added to the list as a new entry.
    setInsertPolicy(QComboBox::NoInsert);
}

void OrderDetailSkuEdit::showPopup()
{
    QComboBox::showPopup();
    // The list is wider than the box and opens on the SKU the box holds.
    if (QWidget* frame = view()->window()) {
        // At least 600 pixels wide, and never narrower than the width Qt gave the list.
        frame->resize(std::max(frame->width(), 600), frame->height());
    }
}

void OrderDetailSkuEdit::hidePopup()
{
    // Read before hidePopup, which hides the view; a hidePopup on a list that was not open sends
    // no closedUp, so it runs no filter.
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    // The box takes the row chosen only after its list has closed: tell it after that.
    if (wasOpen)
        QMetaObject::invokeMethod(this, &OrderDetailSkuEdit::closedUp, Qt::QueuedConnection);
}

void OrderDetailSkuEdit::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // Focus back from the box's own list, or with the window, is no entering.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit entered();
}

// ---- the screen ----

TfrmProductOrderDetail::TfrmProductOrderDetail(QWidget* parent)
    : TfrmZUKFrame(parent), dbOrderDetail(MainData->MyConnection), dbInbound(MainData->MyConnection),
      dbSKUList(MainData->MyConnection), dbRegionList(MainData->MyConnection)
{
    setObjectName(QStringLiteral("TfrmProductOrderDetail"));
    dbOrderDetail.setSQL(orderDetailSql());
    dbInbound.setSQL(inboundSql());
    // The shared product list's statement, in a query of this screen's own: the products screen and
    // the stock redistribution rely on the shared one's filter and current row.
    dbSKUList.setSQL(MainData->dbMiniProduct.sql());
    dbRegionList.setSQL(
        QStringLiteral("SELECT country_id, country_name from jos_country order by country_name"));

    cxLabel1 = new QLabel(QString::fromLatin1(OrdersTitle), Panel);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));

    lblSKUCaption = new QLabel(QStringLiteral("SKU"), Panel);
    SKUEdit = new OrderDetailSkuEdit(Panel);
    SKUEdit->setObjectName(QStringLiteral("SKUEdit"));
    lblSKUCaption->setBuddy(SKUEdit);
    // The drop-down is a table of SKU and description; model column 0 makes the SKU the box's
    // text.
    auto* skuModel = new db::DatasetModel(
        &dbSKUList, {column("product_sku", "SKU", 100), column("product_name", "Description", 300)}, this);
    auto* skuView = new QTableView(SKUEdit);
    skuView->setSelectionBehavior(QAbstractItemView::SelectRows);
    skuView->verticalHeader()->hide();
    skuView->setShowGrid(false);
    skuView->setMinimumWidth(600);
    SKUEdit->setModel(skuModel);
    SKUEdit->setView(skuView);
    SKUEdit->setModelColumn(0);
    skuView->horizontalHeader()->setStretchLastSection(true);
    // Set again after every reset of the model, as Initialize closes and reopens the SKU list.
    const auto skuWidths = [skuView] {
        skuView->setColumnWidth(0, 100);
        skuView->setColumnWidth(1, 300);
    };
    connect(skuModel, &QAbstractItemModel::modelReset, this, skuWidths);
    skuWidths();
    lblSKU = new QLabel(Panel);
    lblSKU->setObjectName(QStringLiteral("lblSKU"));

    lblStartDate = new QLabel(QStringLiteral("Start Date :"), Panel);
    StartDate = new OrderDateEdit(Panel);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    lblStartDate->setBuddy(StartDate);
    lblEndDate = new QLabel(QStringLiteral("End Date :"), Panel);
    EndDate = new OrderDateEdit(Panel);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    lblEndDate->setBuddy(EndDate);

    const auto button = [this](const char* caption, const char* name) {
        auto* b = new ui::ThemedButton(QString::fromUtf8(caption), Panel);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnThisMonth = button("This Month", "btnThisMonth");
    btnLastMonth = button("Last Month", "btnLastMonth");
    btnThisYear = button("This Year", "btnThisYear");
    btnLastYear = button("Last Year", "btnLastYear");
    btnSinceStart = button("Since start", "btnSinceStart");

    lblRegion = new QLabel(QStringLiteral("Region"), Panel);
    RegionBox = new QComboBox(Panel);
    RegionBox->setObjectName(QStringLiteral("RegionBox"));
    lblRegion->setBuddy(RegionBox);

    btnReservations = button(SwitchToReservations, "btnReservations");
    // Hidden until Initialize finds reservations offered in the settings.
    btnReservations->hide();
    btnInbound = button(SwitchToInbound, "btnInbound");

    Grid = new ui::Grid(Panel);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Named by the title above it, which changes with the view.
    Grid->setAccessibleName(cxLabel1->text());
    Grid->horizontalHeader()->setStretchLastSection(false);
    GridFooterBar = new GridFooter(Grid, Panel);
    GridFooterBar->setObjectName(QStringLiteral("GridFooter"));
    OrderDetailModel = new db::DatasetModel(&dbOrderDetail, orderLineColumns(), this);
    InboundModel = new db::DatasetModel(&dbInbound, inboundColumns(), this);
    if (MainForm) {
        OrderDetailModel->setLocale(session().formats().locale);
        InboundModel->setLocale(session().formats().locale);
    }
    // Two models are swapped on the one grid: the order lines through the "N/A" wrapper, the
    // inbound model as it is; showView, updateFooter and layOut tell the views apart by comparing
    // Grid->model() with ProductView.
    ProductView = new OrderLinesView(OrderDetailModel, this);
    InboundView = InboundModel;

    btnPrint = button("Print", "btnPrint");
    btnSaveExcel = button("Save to Excel", "btnSaveExcel");
    btnSavePDF = button("Save to PDF", "btnSavePDF");
    btnEmailExcel = button("Email Excel File", "btnEmailExcel");
    btnEmailPDF = button("Email PDF File", "btnEmailPDF");

    connect(SKUEdit, &OrderDetailSkuEdit::entered, this, &TfrmProductOrderDetail::SKUEditEnter);
    connect(SKUEdit, &OrderDetailSkuEdit::closedUp, this, &TfrmProductOrderDetail::SKUEditPropertiesCloseUp);
    connect(StartDate, &OrderDateEdit::valueChanged, this,
            &TfrmProductOrderDetail::StartDatePropertiesEditValueChanged);
    connect(EndDate, &OrderDateEdit::valueChanged, this,
            &TfrmProductOrderDetail::EndDatePropertiesEditValueChanged);
    connect(btnThisMonth, &QPushButton::clicked, this, &TfrmProductOrderDetail::btnThisMonthClick);
    connect(btnLastMonth, &QPushButton::clicked, this, &TfrmProductOrderDetail::btnLastMonthClick);
    connect(btnThisYear, &QPushButton::clicked, this, &TfrmProductOrderDetail::btnThisYearClick);
    connect(btnLastYear, &QPushButton::clicked, this, &TfrmProductOrderDetail::btnLastYearClick);
    connect(btnSinceStart, &QPushButton::clicked, this, &TfrmProductOrderDetail::btnSinceStartClick);
    connect(RegionBox, &QComboBox::currentIndexChanged, this, &TfrmProductOrderDetail::RegionBoxChange);
    connect(btnReservations, &QPushButton::clicked, this, &TfrmProductOrderDetail::btnReservationsClick);
    connect(btnInbound, &QPushButton::clicked, this, &TfrmProductOrderDetail::btnInboundClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmProductOrderDetail::btnPrintClick);
    connect(btnSaveExcel, &QPushButton::clicked, this, &TfrmProductOrderDetail::btnSaveExcelClick);
    connect(btnSavePDF, &QPushButton::clicked, this, &TfrmProductOrderDetail::btnSavePDFClick);
    // Each reset of the order lines recomputes the total in the footer.
    connect(&dbOrderDetail, &db::Dataset::reset, this, &TfrmProductOrderDetail::updateFooter);

    // The order history's page set-up: the platform's fonts.
    report::PageSetup setup;
    setup.paper = QPageSize(QPageSize::A4);
    setup.orientation = QPageLayout::Landscape;
    setup.margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
    setup.headerHeight = 6.35;
    setup.footerHeight = 6.35;
    setup.greyShading = true;
    ReportLink.setPageSetup(setup);
    ReportLink.setGrid(Grid);
    ReportLink.setDocumentCaption(QString::fromLatin1(ReportCaption));
    // The printed footer carries the grid footer's texts for the order view only; under the
    // inbound view every footer cell is empty.
    ReportLink.setFooterText([this](int c) { return inboundShown() ? QString() : GridFooterBar->text(c); });

    showView(ProductView);
}

TfrmProductOrderDetail::~TfrmProductOrderDetail() = default;

bool TfrmProductOrderDetail::inboundShown() const
{
    // The view is known only from this caption: while inbound is shown the button offers
    // SwitchToOrders, so changing that caption without switching views breaks this test.
    return btnInbound->text() == QLatin1String(SwitchToOrders);
}

bool TfrmProductOrderDetail::reservationsMode() const
{
    // Any title other than the orders title means reservations mode, so the title must be set
    // before UpdateFilter reads the mode.
    return cxLabel1->text() != QLatin1String(OrdersTitle);
}

QString TfrmProductOrderDetail::shownSku() const
{
    // The SKU of what the grid shows, not the box text, which is emptied on entering: the SKU kept
    // when the inbound filter was last set, or the order lines' sku parameter.
    return inboundShown() ? m_inboundSku : dbOrderDetail.param(QStringLiteral("sku")).toString();
}

QList<QWidget*> TfrmProductOrderDetail::dateControls() const
{
    return {btnThisMonth, btnLastMonth, btnThisYear, btnLastYear, btnSinceStart,
            lblStartDate, lblEndDate,   StartDate,   EndDate};
}

void TfrmProductOrderDetail::Initialize()
{
    const ui::WaitCursor wait;
    TMainData& data = *MainData;

    // The look.
    const Look& look = currentLook();
    for (ui::ThemedButton* b :
         {btnThisMonth, btnLastMonth, btnThisYear, btnLastYear, btnSinceStart, btnReservations, btnInbound,
          btnPrint, btnSaveExcel, btnSavePDF, btnEmailExcel, btnEmailPDF, btnSluiten})
        applyButtonLook(*b, look);
    for (QLabel* l : {lblSKUCaption, lblSKU, lblStartDate, lblEndDate, lblRegion, cxLabel1})
        applyLabelLook(*l, look);
    cxLabel1->setFont(shopFont(look, 20));
    for (QWidget* w : QList<QWidget*>{SKUEdit, StartDate, EndDate, RegionBox})
        w->setFont(shopFont(look, 13));
    applyGridLook(*Grid, look);

    // Reservations only where the settings row offers them; no mail from this screen.
    const bool reservations =
        data.setting(QStringLiteral("Reservations")).toString() == QLatin1String("J");
    btnReservations->setVisible(reservations);
    btnEmailExcel->hide();
    btnEmailPDF->hide();

    // This month.
    {
        // The editors send no change signals while their window is set.
        const QSignalBlocker startBlock(StartDate), endBlock(EndDate);
        setDates(thisMonthWindow(sys::now().date()));
    }

    // The user's regions, as bound ids.
    const ScopeUser user = session().user().scope;
    // Three conditions from the same scope, differing in the column they test and the name of the
    // bound value: the order lines, the inbound products, and the unqualified column of the SKU
    // and region lists.
    RegionFilter =
        regionFilter(user, QStringLiteral("jos_vm_orders.country_id"), QStringLiteral("userregion"));
    InboundRegionFilter =
        regionFilter(user, QStringLiteral("jos_vm_product.country_id"), QStringLiteral("inboundregions"));
    const db::Condition regionsOfUser =
        regionFilter(user, QStringLiteral("country_id"), QStringLiteral("region"));

    // The SKUs of the user's regions; the first one is shown.
    dbSKUList.close();
    dbSKUList.setFilterSQL(regionsOfUser.sql, regionsOfUser.values);
    dbSKUList.open();
    dbSKUList.first();
    const QString firstSku = dbSKUList.value(QStringLiteral("product_sku")).toString();
    {
        const QSignalBlocker block(SKUEdit);
        // On an empty SKU list the box gets no current entry.
        SKUEdit->setCurrentIndex(dbSKUList.isEmpty() ? -1 : 0);
        SKUEdit->setEditText(firstSku);
    }
    lblSKU->setText(dbSKUList.value(QStringLiteral("product_name")).toString());

    // The region box: a pseudo entry first where there is a choice.
    Region = user.countryId;
    qCDebug(lcProductOrderDetail) << "Regionr" << Region;
    if (!data.dbCountry.isOpen())
        data.dbCountry.open();
    // With fewer than two countries in the scope the box gets no pseudo entry at all.
    const bool fewer = data.dbCountry.recordCount() < 2;
    qCDebug(lcProductOrderDetail) << "Aantal landen" << data.dbCountry.recordCount();
    dbRegionList.close();
    dbRegionList.setFilterSQL(regionsOfUser.sql, regionsOfUser.values);
    dbRegionList.open();
    m_pseudoEntry.clear();
    // For example, a user with country 0 and five countries in scope gets "All" first and Region
    // stays 0; a user with country 3 and two regions in the list gets the multiple entry and
    // Region -1; with one region in the list there is no pseudo entry and Region stays 3.
    if (!fewer) {
        if (Region == 0) {
            m_pseudoEntry = QString::fromLatin1(AllRegions);
        } else if (dbRegionList.recordCount() > 1) {
            m_pseudoEntry = QString::fromLatin1(MultipleRegions);
            Region = -1;
        }
    }
    qCDebug(lcProductOrderDetail) << "Regionr bis" << Region;
    // Under a scope of one region the box opens on that region, not on the first of the user's.
    const QString scopeRegion = data.dbCountry.recordCount() == 1
                                    ? data.dbCountry.value(QStringLiteral("country_name")).toString()
                                    : QString();
    fillRegionBox(regionNames(), scopeRegion);
    m_regionText = RegionBox->currentText();
    m_regionChoice = regionChoice(m_regionText);

    // The first SKU's lines of this month for the region the box shows: the user's regions under a
    // pseudo entry, else the one region named (a scope of one region leaves no pseudo entry).
    if (m_regionChoice && m_regionChoice->kind == RegionChoice::Kind::One)
        Region = m_regionChoice->id;
    // Used when the box text is no known region, such as an empty box: all regions when the user
    // has no region condition, else the user's several regions.
    const RegionChoice start = m_regionChoice.value_or(RegionChoice{
        RegionFilter.sql.isEmpty() ? RegionChoice::Kind::All : RegionChoice::Kind::Multiple, -1});
    const db::Condition condition = orderLinesCondition(reservationsMode(), dateOf(StartDate->value()),
                                                        dateOf(EndDate->value()), start, RegionFilter);
    // The SKU is bound before the query opens, together with the condition.
    dbOrderDetail.setParam(QStringLiteral("sku"), firstSku);
    dbOrderDetail.close();
    dbOrderDetail.setFilterSQL(condition.sql, condition.values);
    dbOrderDetail.open();
    // Set only once the order lines are open, so any UpdateFilter fired during the set-up above
    // returns at once.
    m_initialized = true;

    // Entering the box empties it; the list and the label keep the first SKU.
    SKUEdit->setFocus(Qt::OtherFocusReason);
    // Called directly because focusInEvent sends entered only for some focus reasons, and the
    // window may not be active yet.
    SKUEditEnter(); // also when the window is not active yet and the focus comes later
}

QStringList TfrmProductOrderDetail::regionNames()
{
    QStringList names;
    // Walks the whole list and leaves it on its first row again.
    for (dbRegionList.first(); !dbRegionList.eof(); dbRegionList.next())
        names << dbRegionList.value(QStringLiteral("country_name")).toString();
    dbRegionList.first();
    return names;
}

void TfrmProductOrderDetail::fillRegionBox(const QStringList& names, const QString& current)
{
    const QSignalBlocker block(RegionBox);
    RegionBox->clear();
    if (!m_pseudoEntry.isEmpty())
        RegionBox->addItem(m_pseudoEntry);
    RegionBox->addItems(names);
    // A current text that is not in the box gives index 0: the pseudo entry when there is one,
    // else the first region.
    const int at = current.isEmpty() ? 0 : RegionBox->findText(current, Qt::MatchExactly);
    RegionBox->setCurrentIndex(std::max(at, 0));
}

std::optional<RegionChoice> TfrmProductOrderDetail::regionChoice(const QString& text)
{
    if (text == QLatin1String(AllRegions))
        return RegionChoice{RegionChoice::Kind::All, 0};
    if (text == QLatin1String(MultipleRegions))
        return RegionChoice{RegionChoice::Kind::Multiple, -1};
    // locate moves the list's current row; the id is read from that row.
    if (!dbRegionList.locate(QStringLiteral("country_name"), text))
        return std::nullopt;
    return RegionChoice{RegionChoice::Kind::One, dbRegionList.value(QStringLiteral("country_id")).toInt()};
}

void TfrmProductOrderDetail::RegionBoxChange()
{
    const QString text = RegionBox->currentText();
    // An empty text is no choice and changes nothing.
    if (text.isEmpty())
        return;
    // Read the regions again: a name renamed or removed since the box was filled is no region now.
    dbRegionList.refresh();
    std::optional<RegionChoice> choice = regionChoice(text);
    if (!choice) {
        ShowMessageDialog(this, QString::fromLatin1(RegionNotFound));
        // The choice in force stays; the box offers the regions as they now are.
        fillRegionBox(regionNames(), m_regionText);
        return;
    }
    m_regionText = text;
    m_regionChoice = choice;
    UpdateFilter();
}

void TfrmProductOrderDetail::apply(db::Query& query, const db::Condition& condition)
{
    if (!query.isOpen()) {
        query.setFilterSQL(condition.sql, condition.values);
        query.open();
        return;
    }
    // A changed condition runs the query; the same one again does not, so it is refreshed.
    const quint64 generation = query.contentsGeneration();
    query.setFilterSQL(condition.sql, condition.values);
    if (query.contentsGeneration() == generation)
        query.refresh();
}

void TfrmProductOrderDetail::UpdateFilter()
{
    // Does nothing before Initialize has finished or while the region box is empty.
    if (!m_initialized || RegionBox->currentText().isEmpty())
        return;
    const ui::WaitCursor wait;
    qCDebug(lcProductOrderDetail) << "Regio" << RegionBox->currentText();

    // Differs only when the box text was set without RegionBoxChange having accepted it.
    if (!m_regionChoice || RegionBox->currentText() != m_regionText) {
        // Not chosen through the box (a caller's own text): looked up like a choice.
        m_regionChoice = regionChoice(RegionBox->currentText());
        m_regionText = RegionBox->currentText();
        if (!m_regionChoice) {
            ShowMessageDialog(this, QString::fromLatin1(RegionNotFound));
            return;
        }
    }
    // Region follows the choice: 0 for all, -1 for several, else the region's id.
    Region = m_regionChoice->kind == RegionChoice::Kind::All        ? 0
             : m_regionChoice->kind == RegionChoice::Kind::Multiple ? -1
                                                                    : m_regionChoice->id;
    const QString boxSku = SKUEdit->currentText();

    if (!inboundShown()) {
        // An empty box, as after entering it, keeps the previous sku parameter, so a date or
        // region change then still filters the last SKU shown.
        if (!boxSku.isEmpty())
            dbOrderDetail.setParam(QStringLiteral("sku"), boxSku);
        const db::Condition condition =
            orderLinesCondition(reservationsMode(), dateOf(StartDate->value()), dateOf(EndDate->value()),
                                *m_regionChoice, RegionFilter);
        qCDebug(lcProductOrderDetail) << "Filter" << condition.sql;
        apply(dbOrderDetail, condition);
    } else {
        // The inbound view takes the box text as it is, empty or not, and keeps it for shownSku
        // and for btnInboundClick.
        const db::Condition condition = inboundCondition(boxSku, *m_regionChoice, InboundRegionFilter);
        qCDebug(lcProductOrderDetail) << "Filter" << condition.sql;
        m_inboundSku = boxSku;
        m_inboundFiltered = true;
        apply(dbInbound, condition);
    }
}

void TfrmProductOrderDetail::SKUEditEnter()
{
    // The box sends no signal while it is emptied.
    const QSignalBlocker block(SKUEdit);
    SKUEdit->setCurrentIndex(-1);
    SKUEdit->setEditText(QString());
    // Drops down once the click or key that entered it is done.
    QMetaObject::invokeMethod(
        SKUEdit,
        [box = SKUEdit] {
            if (box->isVisible() && box->hasFocus() && !box->view()->isVisible())
                box->showPopup();
        },
        Qt::QueuedConnection);
}

void TfrmProductOrderDetail::SKUEditPropertiesCloseUp()
{
    if (dbSKUList.isOpen()) {
        // The label takes the product name from the list's current row after looking up the box
        // text.
        dbSKUList.locate(QStringLiteral("product_sku"), SKUEdit->currentText());
        lblSKU->setText(dbSKUList.value(QStringLiteral("product_name")).toString());
    }
    UpdateFilter();
}

void TfrmProductOrderDetail::StartDatePropertiesEditValueChanged()
{
    // m_settingDates is set while setDates or clearDates changes both editors, so the window is
    // applied once, by the caller, and not once per editor.
    if (!m_settingDates)
        UpdateFilter();
}

void TfrmProductOrderDetail::EndDatePropertiesEditValueChanged()
{
    if (!m_settingDates)
        UpdateFilter();
}

void TfrmProductOrderDetail::setDates(const orders::DateRange& range)
{
    m_settingDates = true;
    // The flag is cleared on every way out of the function.
    const auto done = qScopeGuard([this] { m_settingDates = false; });
    StartDate->setValue(range.from);
    EndDate->setValue(range.until);
}

void TfrmProductOrderDetail::clearDates()
{
    m_settingDates = true;
    const auto done = qScopeGuard([this] { m_settingDates = false; });
    StartDate->clear();
    EndDate->clear();
}

void TfrmProductOrderDetail::btnThisMonthClick()
{
    // Each quick range computes its window from today's date and then filters once.
    setDates(thisMonthWindow(sys::now().date()));
    UpdateFilter();
}

void TfrmProductOrderDetail::btnLastMonthClick()
{
    setDates(lastMonthWindow(sys::now().date()));
    UpdateFilter();
}

void TfrmProductOrderDetail::btnThisYearClick()
{
    setDates(thisYearWindow(sys::now().date()));
    UpdateFilter();
}

void TfrmProductOrderDetail::btnLastYearClick()
{
    setDates(lastYearWindow(sys::now().date()));
    UpdateFilter();
}

void TfrmProductOrderDetail::btnSinceStartClick()
{
    // Both editors are emptied, so dateOf gives the condition no bounds.
    clearDates();
    UpdateFilter();
}

void TfrmProductOrderDetail::btnReservationsClick()
{
    // Switching to reservations hides and empties the date controls before filtering; switching
    // back shows them and restores this month.
    if (btnReservations->text() == QLatin1String(SwitchToReservations)) {
        cxLabel1->setText(QString::fromLatin1(ReservationsTitle));
        Grid->setAccessibleName(cxLabel1->text());
        for (QWidget* w : dateControls())
            w->hide();
        clearDates();
        UpdateFilter();
        btnReservations->setText(QString::fromLatin1(SwitchToOrders));
    } else {
        cxLabel1->setText(QString::fromLatin1(OrdersTitle));
        Grid->setAccessibleName(cxLabel1->text());
        for (QWidget* w : dateControls())
            w->show();
        setDates(thisMonthWindow(sys::now().date()));
        UpdateFilter();
        btnReservations->setText(QString::fromLatin1(SwitchToReservations));
    }
}

void TfrmProductOrderDetail::btnInboundClick()
{
    if (btnInbound->text() == QLatin1String(SwitchToInbound)) {
        const QString boxSku = SKUEdit->currentText();
        // Always within the user's regions; the SKU when the box holds one, else the last one kept.
        if (!boxSku.isEmpty() || !m_inboundFiltered) {
            const db::Condition c = inboundCondition(boxSku, RegionChoice{}, InboundRegionFilter);
            dbInbound.setFilterSQL(c.sql, c.values);
            m_inboundSku = boxSku;
            m_inboundFiltered = true;
        }
        // Opened the first time, read again afterwards, so the view always shows current data.
        if (!dbInbound.isOpen())
            dbInbound.open();
        else
            dbInbound.refresh();
        showView(InboundView);
        btnInbound->setText(QString::fromLatin1(SwitchToOrders));
    } else {
        showView(ProductView);
        btnInbound->setText(QString::fromLatin1(SwitchToInbound));
    }
}

void TfrmProductOrderDetail::showView(QAbstractItemModel* view)
{
    // The footer and the layout follow the model, as both depend on which view is shown.
    Grid->setModel(view);
    updateFooter();
    layOut();
}

void TfrmProductOrderDetail::updateFooter()
{
    GridFooterBar->clear();
    // The total is computed only for the order view with its query open.
    if (Grid->model() != ProductView || !dbOrderDetail.isOpen())
        return;
    const QLocale locale = session().formats().locale;
    const int field = dbOrderDetail.fieldIndex(QStringLiteral("product_quantity"));
    double total = 0;
    // Without a product_quantity field the loop never runs and the total is 0.
    for (int r = 0; field >= 0 && r < dbOrderDetail.recordCount(); ++r)
        total += dbOrderDetail.valueAt(r, field).toDouble();
    // The total stands in the footer under the quantity column.
    GridFooterBar->setText(OrderDetailModel->columnOf(QStringLiteral("product_quantity")),
                           QStringLiteral("Total Quantity : ") +
                               db::formatNumber(total, QString::fromLatin1(TotalFormat), locale));
}

// ---- outputs ----

void TfrmProductOrderDetail::btnPrintClick()
{
    report::printWithDialog(ReportLink, this);
}

void TfrmProductOrderDetail::btnSaveExcelClick()
{
    // A SKU or region name may hold path characters: the name stays one file in the folder chosen.
    report::exportGrid(this, *Grid,
                       {.objectName = QStringLiteral("SaveExcelDialog"),
                        .proposedName = report::cleanFileName(
                            excelFileName(reservationsMode(), shownSku(), RegionBox->currentText())),
                        .title = QStringLiteral("Save to Excel")},
                       ShowMessageDialog);
}

void TfrmProductOrderDetail::btnSavePDFClick()
{
    // The title is set on each export, as the SKU and region may have changed since the last one.
    ReportLink.setTitle(pdfTitle(reservationsMode(), shownSku(), RegionBox->currentText()));
    report::exportGrid(this, ReportLink, ShowMessageDialog);
}

// ---- layout ----

void TfrmProductOrderDetail::resizeEvent(QResizeEvent* event)
{
    TfrmZUKFrame::resizeEvent(event);
    layOut();
}

void TfrmProductOrderDetail::layOut()
{
    const int w = width(), h = height();
    const int left = 12;
    const int bottomRow = h - 40; // level with "Back (F5)"
    cxLabel1->setGeometry(left, 8, 520, 32);

    // Three rows: captions at y 48, boxes at 68, and the SKU name and quick ranges at 100.
    const int captions = 48, boxes = 68, third = 100;
    lblSKUCaption->setGeometry(left, captions, 270, 20);
    SKUEdit->setGeometry(left, boxes, 270, 26);
    lblSKU->setGeometry(left, third, 270, 26);
    const int dates = left + 290;
    lblStartDate->setGeometry(dates, captions, 140, 20);
    StartDate->setGeometry(dates, boxes, 140, 26);
    lblEndDate->setGeometry(dates + 150, captions, 140, 20);
    EndDate->setGeometry(dates + 150, boxes, 140, 26);
    int x = dates;
    for (ui::ThemedButton* b : {btnThisMonth, btnLastMonth, btnThisYear, btnLastYear, btnSinceStart}) {
        b->setGeometry(x, third, 92, 26);
        x += 98;
    }
    const int region = dates + 300;
    lblRegion->setGeometry(region, captions, 190, 20);
    RegionBox->setGeometry(region, boxes, 190, 26);
    // Against the right edge, but never closer than 20 pixels to the region box: with width 1000
    // the region box starts at 602, so the switches start at max(812, 808), that is 812.
    const int switches = std::max(region + 210, w - 12 - 180);
    btnReservations->setGeometry(switches, captions, 180, 28);
    btnInbound->setGeometry(switches, captions + 36, 180, 28);

    const int top = 138;
    const bool footer = Grid->model() == ProductView;
    GridFooterBar->setVisible(footer);
    // Without the footer, as under the inbound view, the grid takes its height.
    const int footerHeight = footer ? GridFooterBar->sizeHint().height() : 0;
    // The buttons keep clear of "Back (F5)" and wrap when the window is narrow; the grid ends above them.
    const int buttonsTop =
        ui::layOutButtonRows({btnPrint, btnSaveExcel, btnSavePDF, btnEmailExcel, btnEmailPDF}, left,
                             btnSluiten->x() - 12, bottomRow, 120, 28);
    // The grid ends 12 pixels above the button rows, less the footer's height; the footer sits
    // right under the grid's bottom edge.
    Grid->setGeometry(left, top, w - 2 * left, buttonsTop - 12 - top - footerHeight);
    GridFooterBar->setGeometry(left, Grid->geometry().bottom() + 1, Grid->width(), footerHeight);
}

} // namespace zuk
