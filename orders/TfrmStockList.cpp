/*
 * Shows a stock list tab in one of three grid views (Stock, Extended, Brum). Each view stacks a
 * db::Query under a DatasetModel, a StockPictureModel and a ColumnFilterProxy. Initialize must run
 * first: it applies the look and viewer rights, fills the region tick list and the local dbRegions
 * table from the country rows, picks one view through orders::chooseView and opens only that
 * view's query. After that, search keystrokes, the published and out-of-stock toggles and the
 * region ticks each rebuild a condition from state() through orders helpers and apply it to the
 * shown query; two timers wait for the input to settle first. The footer sums the rows the proxy
 * shows, a change of current row reloads the product picture, the output buttons print, export or
 * mail the grid through ReportLink, and layOut places every widget by hand on each resize.
 */
#include "orders/TfrmStockList.h"

#include "db/DisplayFormat.h"
#include "db/Field.h"
#include "mail/ReportMail.h"
#include "orders/GridFooter.h"
#include "orders/PictureDelegate.h"
#include "orders/StockPictureModel.h"
#include "report/GridExport.h"
#include "report/ReportFiles.h"
#include "shell/Codes.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Scope.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/TdlgPatience.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "sys/SearchDelay.h"
#include "ui/Accessibility.h"
#include "ui/ButtonRow.h"
#include "ui/ColumnFilter.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTimer>

namespace zuk {

namespace {

using orders::StockListView;

// Formats handed unchanged to the grid columns and, for the footer total, to db::formatNumber.
constexpr const char* CurrencyFormat = "€ ,0.00;€ -,0.00";
constexpr const char* FooterMoneyFormat = "€ ,0.00";
constexpr const char* StockFormat = ",0";

// Builds a db::gridColumn and sets its format and alignment; text columns are left-aligned unless
// told otherwise.
db::GridColumn column(const QString& field, const QString& caption, int width,
                      const QString& format = QString(),
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    db::GridColumn c = db::gridColumn(field, caption, width);
    c.format = format;
    c.alignment = alignment;
    return c;
}

// Numeric columns are right-aligned and always carry a format.
db::GridColumn number(const QString& field, const QString& caption, int width, const QString& format)
{
    return column(field, caption, width, format, Qt::AlignRight | Qt::AlignVCenter);
}

// The Stock view's columns; avstock and resstock start hidden and are shown only when the
// reservations setting is "J".
QList<db::GridColumn> stockColumns()
{
    return {column("product_sku", "SKU", 120),
            column("picture", "Picture", 60),
            column("name", "Product Name", 400),
            number("avstock", "AV Stock", 80, StockFormat),
            number("resstock", "RES Stock", 80, StockFormat),
            number("stock", "Stock", 80, StockFormat),
            number("total", "Value", 110, CurrencyFormat)};
}

// The Extended view's columns: fixed ones first, then one column per region column of that view,
// then minimum_stock and active (active is hidden).
QList<db::GridColumn> extendedColumns()
{
    QList<db::GridColumn> c{column("product_sku", "SKU", 110),
                            column("picture", "Picture", 60),
                            column("product_name", "Description", 260),
                            number("total", "Value", 100, CurrencyFormat),
                            number("actual_stock", "Total stock", 70, StockFormat),
                            number("avstock", "AV Stock", 70, StockFormat),
                            number("resstock", "RES Stock", 70, StockFormat)};
    // The region columns come from orders::regionColumns, so the column count follows that list
    // rather than the regions ticked here.
    for (const orders::RegionColumn& r : orders::regionColumns(StockListView::Extended))
        c << number(r.field, r.caption, 80, StockFormat);
    c << number("minimum_stock", "Minimum Stock", 80, StockFormat) << column("active", "active", 40);
    return c;
}

// The Brum view's columns: its region columns, whose visibility follows the region ticks, then
// actual_stock, minimum_stock and price.
QList<db::GridColumn> brumColumns()
{
    QList<db::GridColumn> c{column("product_sku", "SKU", 110), column("picture", "Picture", 60),
                            column("product_name", "Name", 260)};
    for (const orders::RegionColumn& r : orders::regionColumns(StockListView::Brum))
        c << number(r.field, r.caption, 80, StockFormat);
    c << number("actual_stock", "Actual Stock", 80, StockFormat)
      << number("minimum_stock", "Minimum Stock", 80, StockFormat)
      << number("price", "UnitPrice", 90, CurrencyFormat);
    return c;
}

// Collects the field names of a view's region columns, so that the constructor can hide them all
// at the start.
QStringList regionFields(StockListView kind)
{
    QStringList fields;
    for (const orders::RegionColumn& r : orders::regionColumns(kind))
        fields << r.field;
    return fields;
}

// The help text on sorting beside the grid.
const char* const HelpText[] = {"Sorting:",
                                "Click on a column header",
                                "to sort the list by that column.",
                                "Click the same header again",
                                "to reverse the order.",
                                "Filtering:",
                                "Point at a column header and",
                                "click the funnel that shows",
                                "to filter the list by a value."};

} // namespace

// The three stock queries share MainData->MyConnection. Only widgets, models, timers, connections
// and the report set-up are built here; no query is opened before Initialize.
TfrmStockList::TfrmStockList(QWidget* parent)
    : TfrmZUKFrame(parent), dbStockList(MainData->MyConnection), dbExtendedStockList(MainData->MyConnection),
      dbBrumStockList(MainData->MyConnection)
{
    setObjectName(QStringLiteral("TfrmStockList"));
    Region = new QSpinBox(Panel);
    Region->setObjectName(QStringLiteral("Region"));
    // Region is never shown and only holds the region value read by state(); the range goes down
    // to -1 because Initialize stores -1 when the user's region filter leaves more than one
    // country.
    Region->setRange(-1, std::numeric_limits<int>::max()); // every region id, not only up to 100
    Region->hide();

    // dbRegions is a local table with one row per country listed in RegionCheck. RegionTimerTimer
    // looks up a tick's text in it to get the region id and the grid column that belongs to that
    // region.
    dbRegions.addField(QStringLiteral("RegionNumber"), db::FieldType::Int);
    dbRegions.addField(QStringLiteral("RegionName"), db::FieldType::Text, 20);
    dbRegions.addField(QStringLiteral("ColumnName"), db::FieldType::Text, 20);
    dbStockList.setSQL(orders::stockListSql());
    dbExtendedStockList.setSQL(orders::extendedStockListSql());
    dbBrumStockList.setSQL(orders::brumStockListSql());

    lblTitle = new QLabel(QStringLiteral("Stock List"), Panel);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    Grid = new ui::Grid(Panel);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The ColumnFilterHeader provides the funnels; the sorting itself is done by each view's
    // proxy, which is what setSortingEnabled drives.
    Grid->setHorizontalHeader(new ui::ColumnFilterHeader(Grid));
    Grid->horizontalHeader()->setHighlightSections(false);
    Grid->setSortingEnabled(true);
    Grid->horizontalHeader()->setSortIndicatorShown(true);
    Grid->horizontalHeader()->setStretchLastSection(false);
    GridFooterBar = new GridFooter(Grid, Panel);
    GridFooterBar->setObjectName(QStringLiteral("GridFooter"));

    // Every hidden list is set after buildView and takes effect only when show() applies it to the
    // grid.
    buildView(StockView, StockListView::Stock, dbStockList, stockColumns());
    StockView.hidden = {QStringLiteral("avstock"), QStringLiteral("resstock")};
    buildView(ExtendedStockView, StockListView::Extended, dbExtendedStockList, extendedColumns());
    ExtendedStockView.hidden = {QStringLiteral("active")};
    buildView(BrumView, StockListView::Brum, dbBrumStockList, brumColumns());
    // The Brum view opens with all its region columns hidden, together with actual_stock and
    // minimum_stock; the region step and a session region of 0 show them.
    BrumView.hidden = regionFields(StockListView::Brum) + QStringList{"actual_stock", "minimum_stock"};

    lblRegion = new QLabel(QStringLiteral("Region :"), Panel);
    RegionCheck = new QListWidget(Panel);
    RegionCheck->setObjectName(QStringLiteral("RegionCheck"));
    ui::toggleChecksInWholeCell(RegionCheck);
    lblRegion->setBuddy(RegionCheck);
    btnAll = new ui::ThemedButton(QStringLiteral("All"), Panel);
    btnAll->setObjectName(QStringLiteral("btnAll"));
    btnNone = new ui::ThemedButton(QStringLiteral("None"), Panel);
    btnNone->setObjectName(QStringLiteral("btnNone"));
    btnPublished = new ui::ThemedButton(QString::fromLatin1(orders::IncludeUnpublished), Panel);
    btnPublished->setObjectName(QStringLiteral("btnPublished"));
    btnOutofStock = new ui::ThemedButton(QString::fromLatin1(orders::HideOutOfStock), Panel);
    btnOutofStock->setObjectName(QStringLiteral("btnOutofStock"));
    lblSearch = new QLabel(QStringLiteral("Search :"), Panel);
    SearchEdit = new QLineEdit(Panel);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    lblSearch->setBuddy(SearchEdit);
    lblRowHeight = new QLabel(QStringLiteral("RowHeight :"), Panel);
    RowHeightEdit = new QSpinBox(Panel);
    RowHeightEdit->setObjectName(QStringLiteral("RowHeightEdit"));
    RowHeightEdit->setRange(16, 400);
    RowHeightEdit->setValue(32);
    lblRowHeight->setBuddy(RowHeightEdit);
    cxDBImage1 = new QLabel(Panel);
    cxDBImage1->setObjectName(QStringLiteral("cxDBImage1"));
    cxDBImage1->setAlignment(Qt::AlignCenter);
    cxDBImage1->setCursor(Qt::PointingHandCursor);
    cxDBImage1->setAccessibleName(QStringLiteral("Product picture"));
    cxDBImage1->installEventFilter(this);
    // One label per help line; layOut stacks them 17 px apart beneath the picture.
    for (const char* line : HelpText)
        HelpLabels << new QLabel(QString::fromUtf8(line), Panel);

    btnPrint = new ui::ThemedButton(QStringLiteral("Print"), Panel);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnSaveExcel = new ui::ThemedButton(QStringLiteral("Save to Excel"), Panel);
    btnSaveExcel->setObjectName(QStringLiteral("btnSaveExcel"));
    btnSavePDF = new ui::ThemedButton(QStringLiteral("Save to PDF"), Panel);
    btnSavePDF->setObjectName(QStringLiteral("btnSavePDF"));
    btnEmailExcel = new ui::ThemedButton(QStringLiteral("Email Excel file"), Panel);
    btnEmailExcel->setObjectName(QStringLiteral("btnEmailExcel"));
    btnEmailPDF = new ui::ThemedButton(QStringLiteral("Email PDF file"), Panel);
    btnEmailPDF->setObjectName(QStringLiteral("btnEmailPDF"));

    // Timer1 holds back the search until typing pauses. RegionTimer holds back the region step for
    // a longer, 1500-based interval, so several quick ticks lead to one requery.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(sys::searchDelay(500));
    RegionTimer = new QTimer(this);
    RegionTimer->setObjectName(QStringLiteral("RegionTimer"));
    RegionTimer->setInterval(sys::searchDelay(1500));

    connect(btnPublished, &QPushButton::clicked, this, &TfrmStockList::btnPublishedClick);
    connect(btnOutofStock, &QPushButton::clicked, this, &TfrmStockList::btnOutofStockClick);
    connect(SearchEdit, &QLineEdit::textChanged, this, &TfrmStockList::SearchEditPropertiesChange);
    connect(Timer1, &QTimer::timeout, this, &TfrmStockList::Timer1Timer);
    connect(RegionCheck, &QListWidget::itemChanged, this, &TfrmStockList::RegionCheckEditValueChanged);
    connect(RegionTimer, &QTimer::timeout, this, &TfrmStockList::RegionTimerTimer);
    connect(btnAll, &QPushButton::clicked, this, &TfrmStockList::btnAllClick);
    connect(btnNone, &QPushButton::clicked, this, &TfrmStockList::btnNoneClick);
    // Applied on a click (or Enter), not while the value is being typed or spun.
    RowHeightEdit->installEventFilter(this);
    // The spin box's inner line edit gets the filter as well, so that a click or Enter in its text
    // part also applies the row height; eventFilter recognises it through its parent.
    if (auto* text = RowHeightEdit->findChild<QLineEdit*>())
        text->installEventFilter(this);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmStockList::btnPrintClick);
    connect(btnSaveExcel, &QPushButton::clicked, this, &TfrmStockList::btnSaveExcelClick);
    connect(btnSavePDF, &QPushButton::clicked, this, &TfrmStockList::btnSavePDFClick);
    connect(btnEmailExcel, &QPushButton::clicked, this, &TfrmStockList::btnEmailExcelClick);
    connect(btnEmailPDF, &QPushButton::clicked, this, &TfrmStockList::btnEmailPDFClick);

    // The page set-up of the stock report.
    report::PageSetup setup;
    setup.paper = QPageSize(QPageSize::A4);
    setup.orientation = QPageLayout::Landscape;
    setup.margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
    setup.headerHeight = 6.35;
    setup.footerHeight = 6.35;
    setup.greyShading = true;
    setup.headerFooterFont = report::fontAt(QStringLiteral("Tahoma"), 13, 120);
    setup.reportFont = report::fontAt(QStringLiteral("Times New Roman"), 16, 120);
    ReportLink.setPageSetup(setup);
    ReportLink.setGrid(Grid);
    ReportLink.setDocumentCaption(QString::fromUtf8(orders::StockReportCaption));
    ReportLink.setCreator(QString::fromUtf8(orders::StockReportCreator));
    // The footer texts are read from GridFooterBar each time the report asks for them, so a
    // printout carries the totals as they are at that moment.
    ReportLink.setFooterText([this](int column) { return GridFooterBar->text(column); });

    // Timer1 runs from the start, as designed: the first search step follows the opening.
    Timer1->start();
}

TfrmStockList::~TfrmStockList() = default;

// Chains query → DatasetModel → StockPictureModel (told the SKU and picture columns) →
// ColumnFilterProxy. The proxy sorts on EditRole, which sorts by the raw values rather than the
// formatted text. The lambdas capture the view by reference, so the view must live as long as this
// frame, as the member views do.
void TfrmStockList::buildView(StockGridView& view, orders::StockListView kind, db::Query& query,
                              const QList<db::GridColumn>& columns)
{
    view.kind = kind;
    view.query = &query;
    view.model = new db::DatasetModel(&query, columns, this);
    view.pictures = new StockPictureModel(MainData->MyConnection, this);
    view.pictures->setSourceModel(view.model);
    view.pictures->setColumns(view.model->columnOf(QStringLiteral("product_sku")),
                              view.model->columnOf(QStringLiteral("picture")));
    view.sorted = new ui::ColumnFilterProxy(this);
    view.sorted->setSortRole(Qt::EditRole);
    view.sorted->setSourceModel(view.pictures);
    // A requery of any view's query updates the footer only while that view is the one shown.
    connect(&query, &db::Dataset::reset, this, [this, &view] {
        if (m_shown == &view)
            updateFooter();
    });
    // The footer sums what the view shows: a funnel narrows it as much as a new query does.
    const auto follow = [this, &view] {
        if (m_shown == &view)
            updateFooter();
    };
    connect(view.sorted, &QAbstractItemModel::rowsInserted, this, follow);
    connect(view.sorted, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(view.sorted, &QAbstractItemModel::layoutChanged, this, follow);
    connect(view.sorted, &QAbstractItemModel::modelReset, this, follow);
}

// Makes the view the grid's model and applies its picture delegate, row height and hidden columns.
// The current-row connection is made on the selection model the grid holds after setModel, and it
// sends Brum rows and other rows to separate handlers.
void TfrmStockList::show(StockGridView& view)
{
    m_shown = &view;
    Grid->setModel(view.sorted);
    Grid->setItemDelegateForColumn(view.model->columnOf(QStringLiteral("picture")),
                                   new PictureDelegate(Grid));
    Grid->verticalHeader()->setDefaultSectionSize(view.rowHeight);
    for (int c = 0; c < view.model->columnCount(); ++c)
        Grid->setColumnHidden(c, view.hidden.contains(view.model->gridColumn(c).field, Qt::CaseInsensitive));
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, &view] {
        if (view.kind == StockListView::Brum)
            BrumViewFocusedRecordChanged();
        else
            StockViewFocusedRecordChanged();
    });
    updateFooter();
}

// Until a view has been shown, StockView stands in; state() and the condition methods therefore
// see the Stock kind before Initialize.
const StockGridView& TfrmStockList::shownView() const
{
    return m_shown ? *m_shown : StockView;
}

// Keeps the view's hidden list and, when the view is on screen, the grid column in step. A field
// the model lacks changes only the list.
void TfrmStockList::setColumnShown(StockGridView& view, const QString& field, bool shown)
{
    if (shown)
        view.hidden.removeAll(field);
    else if (!view.hidden.contains(field))
        view.hidden << field;
    if (m_shown == &view) {
        const int c = view.model->columnOf(field);
        if (c >= 0)
            Grid->setColumnHidden(c, !shown);
    }
}

// The order matters: the region table must be filled and the start condition set before a view's
// query is opened, and m_initialized is set only at the end so that earlier Timer1 ticks do
// nothing.
void TfrmStockList::Initialize()
{
    const ui::WaitCursor wait;
    TMainData& data = *MainData;
    // Cleared in case an earlier region step was still flagged.
    RegionBusy = false;
    if (!data.dbPictures.isOpen())
        data.dbPictures.open();

    // Look, and the rights of a viewer.
    const Look& look = currentLook();
    const QList<ui::ThemedButton*> outputs{btnPrint, btnSaveExcel, btnSavePDF, btnEmailExcel, btnEmailPDF};
    // Rights read the role, not the user type the web shop keeps.
    const bool viewer = roleIs(session().user().role, Role::Viewer);
    for (ui::ThemedButton* b : outputs) {
        if (viewer)
            b->setEnabled(false);
        else
            applyButtonLook(*b, look);
    }
    // These buttons are styled whatever the role; viewers lose only the output buttons.
    for (ui::ThemedButton* b : {btnAll, btnNone, btnPublished, btnOutofStock, btnSluiten})
        applyButtonLook(*b, look);
    for (QLabel* l : QList<QLabel*>{lblRegion, lblSearch, lblRowHeight} + HelpLabels)
        applyLabelLook(*l, look);
    applyLabelLook(*lblTitle, look);
    lblTitle->setFont(shopFont(look, 20));
    for (QWidget* w : QList<QWidget*>{RegionCheck, RowHeightEdit, SearchEdit})
        w->setFont(shopFont(look, 13));
    applyGridLook(*Grid, look);

    // The region filter comes from the user's scope and is used both to narrow the country list
    // and to build the start condition.
    const ScopeUser user = session().user().scope;
    RegionFilter = regionFilter(user);

    if (!data.dbCountry.isOpen())
        data.dbCountry.open();
    // Reopened before the loop below adds one row per listed country.
    dbRegions.close();
    dbRegions.open();

    // With session region 0 the Brum view also shows actual_stock and minimum_stock.
    if (session().region() == 0) {
        setColumnShown(BrumView, QStringLiteral("actual_stock"), true);
        setColumnShown(BrumView, QStringLiteral("minimum_stock"), true);
    }

    // Region starts at the user's country id.
    Region->setValue(user.countryId);
    // Counted before the region filter is applied, so the test below compares the full and the
    // filtered country lists.
    const bool fewer = data.dbCountry.recordCount() < 2;
    data.dbCountry.setFilterSQL(RegionFilter.sql, RegionFilter.values);
    // A user of all regions keeps 0: without a region filter there is nothing to narrow by.
    if (!fewer && data.dbCountry.recordCount() > 1 && !RegionFilter.sql.isEmpty())
        Region->setValue(-1);

    RegionCheck->clear();
    // The loop walks the country rows left after the region filter; each becomes both a tick and a
    // dbRegions row.
    for (data.dbCountry.first(); !data.dbCountry.eof(); data.dbCountry.next()) {
        const QString name = data.dbCountry.value(QStringLiteral("country_name")).toString();
        auto* item = new QListWidgetItem(name, RegionCheck);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked); // a change of the ticks: the region step follows
        // The tick's text is the key RegionTimerTimer later looks up, so two countries with the
        // same name both resolve to the first row.
        dbRegions.append();
        dbRegions.setValue(QStringLiteral("RegionNumber"),
                           data.dbCountry.value(QStringLiteral("country_id")));
        dbRegions.setValue(QStringLiteral("RegionName"), name);
        dbRegions.setValue(QStringLiteral("ColumnName"),
                           data.dbCountry.value(QStringLiteral("tamberlix_region")));
        dbRegions.post();
    }

    // The start condition goes to dbStockList whatever view is chosen, and to the Brum query when
    // that view is chosen; the Extended query is opened without it.
    const db::Condition start = orders::startCondition(RegionFilter);
    dbStockList.setFilterSQL(start.sql, start.values);

    const QString edition = MainForm ? MainForm->editionKey() : QString();
    // The view depends on how many regions are listed and on the edition key; only the chosen
    // view's query is opened.
    switch (orders::chooseView(RegionCheck->count(), edition)) {
    case StockListView::Extended:
        dbExtendedStockList.open();
        show(ExtendedStockView);
        break;
    case StockListView::Brum:
        dbBrumStockList.setFilterSQL(start.sql, start.values);
        dbBrumStockList.open();
        show(BrumView);
        break;
    case StockListView::Stock:
        dbStockList.open();
        show(StockView);
        break;
    }

    // The reservations setting "J" shows the available and reserved stock in the Stock view and
    // narrows the name column to make room when that view is shown.
    if (data.setting(QStringLiteral("reservations")).toString() == QLatin1String("J")) {
        setColumnShown(StockView, QStringLiteral("avstock"), true);
        setColumnShown(StockView, QStringLiteral("resstock"), true);
        if (m_shown == &StockView)
            Grid->setColumnWidth(StockView.model->columnOf(QStringLiteral("name")), 280);
    }
    m_initialized = true;
    layOut(); // the region list is as long as its regions
}

// The button captions hold the toggle state. btnPublished showing IncludeUnpublished means only
// published rows are listed, and btnOutofStock showing ShowOutOfStock means rows that are out of
// stock are hidden.
orders::StockListState TfrmStockList::state() const
{
    orders::StockListState s;
    s.onlyPublished = btnPublished->text() == QLatin1String(orders::IncludeUnpublished);
    s.onlyInStock = btnOutofStock->text() == QLatin1String(orders::ShowOutOfStock);
    s.region = Region->value();
    s.regionFilter = RegionFilter;
    s.view = shownView().kind;
    s.search = SearchEdit->text();
    return s;
}

// The wait cursor stays up while setFilterSQL runs the new condition.
void TfrmStockList::applyCondition(db::Query& query, const db::Condition& condition)
{
    const ui::WaitCursor wait;
    query.setFilterSQL(condition.sql, condition.values);
}

void TfrmStockList::SearchEditPropertiesChange()
{
    Timer1->start(); // restarts: one search after the last keystroke
}

void TfrmStockList::Timer1Timer()
{
    // Stopped first, so each pause in typing gives exactly one search.
    Timer1->stop();
    if (!m_initialized)
        return;
    // The search applies to whichever view is shown, built from the full current state.
    applyCondition(*shownView().query, orders::composedCondition(state(), orders::ConditionBy::SearchStep));
}

// Swaps the caption and so the state. The Brum view rebuilds its condition through the region
// step, which also reads the ticks; the other two views apply the StockSwitch condition directly.
void TfrmStockList::btnOutofStockClick()
{
    const bool hiding = btnOutofStock->text() == QLatin1String(orders::HideOutOfStock);
    btnOutofStock->setText(QString::fromLatin1(hiding ? orders::ShowOutOfStock : orders::HideOutOfStock));
    if (shownView().kind == StockListView::Brum) {
        RegionTimerTimer();
        return;
    }
    const db::Condition c = orders::composedCondition(state(), orders::ConditionBy::StockSwitch);
    applyCondition(shownView().kind == StockListView::Stock ? dbStockList : dbExtendedStockList, c);
}

// Works like btnOutofStockClick, with the PublishSwitch condition applied to the shown query.
void TfrmStockList::btnPublishedClick()
{
    const bool including = btnPublished->text() == QLatin1String(orders::IncludeUnpublished);
    btnPublished->setText(
        QString::fromLatin1(including ? orders::ExcludeUnpublished : orders::IncludeUnpublished));
    if (shownView().kind == StockListView::Brum) {
        RegionTimerTimer();
        return;
    }
    applyCondition(*shownView().query,
                   orders::composedCondition(state(), orders::ConditionBy::PublishSwitch));
}

void TfrmStockList::RegionCheckEditValueChanged()
{
    // RegionBusy is set while a region step runs, so changes of ticks made then do not start a new
    // one.
    if (!RegionBusy)
        RegionTimer->start();
}

// Each setCheckState raises itemChanged and restarts RegionTimer, so ticking every region ends in
// a single region step.
void TfrmStockList::btnAllClick()
{
    for (int i = 0; i < RegionCheck->count(); ++i)
        RegionCheck->item(i)->setCheckState(Qt::Checked);
}

void TfrmStockList::btnNoneClick()
{
    for (int i = 0; i < RegionCheck->count(); ++i)
        RegionCheck->item(i)->setCheckState(Qt::Unchecked);
}

// Called by RegionTimer and directly by both toggle buttons in the Brum view. The scope guard
// clears RegionBusy on every return. For example, with three regions of which two are ticked, the
// condition gets those two ids, their two columns are shown and the third column is hidden.
void TfrmStockList::RegionTimerTimer()
{
    RegionBusy = true;
    RegionTimer->stop();
    const auto done = qScopeGuard([this] { RegionBusy = false; });
    if (!m_shown || m_shown->kind == StockListView::Stock)
        return; // the ticks have no effect on the per-SKU view

    QList<qint64> ticked;
    for (int i = 0; i < RegionCheck->count(); ++i) {
        const QListWidgetItem* item = RegionCheck->item(i);
        // A tick counts only when its name is found in dbRegions.
        if (item->checkState() == Qt::Checked && dbRegions.locate(QStringLiteral("RegionName"), item->text()))
            ticked << dbRegions.value(QStringLiteral("RegionNumber")).toLongLong();
    }
    const orders::StockListState s = state();
    const db::Condition condition = orders::regionStepCondition(s.onlyInStock, s.onlyPublished, ticked);

    for (int i = 0; i < RegionCheck->count(); ++i) {
        const QListWidgetItem* item = RegionCheck->item(i);
        if (!dbRegions.locate(QStringLiteral("RegionName"), item->text()))
            continue;
        const QString columnName = dbRegions.value(QStringLiteral("ColumnName")).toString();
        // A region with no column name, or with one the shown model lacks, raises a message on
        // every run but does not stop the others.
        if (columnName.isEmpty() || m_shown->model->columnOf(columnName) < 0) {
            ui::runMessageBox(this, QMessageBox::NoIcon, QString(),
                              orders::missingRegionColumnMessage(columnName));
            continue;
        }
        setColumnShown(*m_shown, m_shown->model->gridColumn(m_shown->model->columnOf(columnName)).field,
                       item->checkState() == Qt::Checked);
    }
    // The condition is applied after all column visibility has been set.
    applyCondition(*m_shown->query, condition);
}

// Returns the SKU of the grid's current row, read as the raw value, or an empty string when no
// view is shown or no row is current.
QString TfrmStockList::focusedSku() const
{
    const QModelIndex current = Grid->currentIndex();
    if (!m_shown || !current.isValid())
        return {};
    return current.siblingAtColumn(m_shown->model->columnOf(QStringLiteral("product_sku")))
        .data(Qt::EditRole)
        .toString();
}

// dbPictures is opened on the first use and refreshed after that; an empty SKU is queried like any
// other.
void TfrmStockList::StockViewFocusedRecordChanged()
{
    db::Query& pictures = MainData->dbPictures;
    pictures.setParam(QStringLiteral("sku"), focusedSku());
    if (pictures.isOpen())
        pictures.refresh();
    else
        pictures.open();
    showPicture();
}

void TfrmStockList::BrumViewFocusedRecordChanged()
{
    // Brum rows load their picture in the same way as rows of the other views.
    StockViewFocusedRecordChanged();
}

// Shows the first picture row, scaled to the label with its aspect kept; no row, or data that does
// not load as an image, clears the label.
void TfrmStockList::showPicture()
{
    db::Query& pictures = MainData->dbPictures;
    QPixmap picture;
    if (pictures.isOpen() && !pictures.isEmpty())
        picture.loadFromData(pictures.value(QStringLiteral("picture")).toByteArray());
    if (picture.isNull()) {
        cxDBImage1->clear();
        return;
    }
    cxDBImage1->setPixmap(picture.scaled(cxDBImage1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Opens the product card for the current SKU. The product id comes from dbProducts when it lists
// the SKU, otherwise from the first jos_vm_product row by country_id; with no SKU, no row, or no
// dialog callback, nothing happens.
void TfrmStockList::cxDBImage1Click()
{
    const QString sku = focusedSku();
    if (sku.isEmpty())
        return;
    db::Query& products = MainData->dbProducts;
    if (!products.isOpen())
        products.open();
    QVariant productId;
    if (products.locate(QStringLiteral("product_sku"), sku)) {
        productId = products.value(QStringLiteral("product_id"));
    } else {
        // An unpublished or inactive SKU has no row there; the card still gets a row of this SKU.
        db::Query row(MainData->MyConnection);
        row.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_sku = :sku "
                                  "ORDER BY country_id LIMIT 1"));
        row.setParam(QStringLiteral("sku"), sku);
        row.open();
        if (row.isEmpty())
            return;
        productId = row.value(QStringLiteral("product_id"));
    }
    if (MainForm && MainForm->ShowProductDetailDialog)
        MainForm->ShowProductDetailDialog(this, productId.toString());
}

// Any view other than StockView stores its height in ExtendedStockView; the grid is resized only
// when the view written to is the one shown.
void TfrmStockList::RowHeightEditClick()
{
    StockGridView& view = m_shown == &StockView ? StockView : ExtendedStockView;
    view.rowHeight = RowHeightEdit->value();
    if (m_shown == &view)
        Grid->verticalHeader()->setDefaultSectionSize(view.rowHeight);
}

// Clears the footer, then refills it for the Stock and Extended views only (the Brum view has
// none). It sums total and actual_stock over the rows the proxy shows, mapping each row back
// through both proxies to its dataset row. For example, three shown rows with totals 10.5, 4 and 0
// give 14.5, written in FooterMoneyFormat.
void TfrmStockList::updateFooter()
{
    GridFooterBar->clear();
    if (!m_shown || m_shown->kind == StockListView::Brum)
        return;
    db::Query& q = *m_shown->query;
    const QLocale locale = session().formats().locale;
    double total = 0;
    qint64 stock = 0;
    // A column the query lacks gives -1 and is left out of the sums.
    const int totalField = q.fieldIndex(QStringLiteral("total"));
    const int stockField = q.fieldIndex(QStringLiteral("actual_stock"));
    // The rows the view shows after its funnels, each traced back to its dataset row.
    const QSortFilterProxyModel& shown = *m_shown->sorted;
    const int rows = shown.rowCount();
    for (int r = 0; r < rows; ++r) {
        const int row = m_shown->pictures->mapToSource(shown.mapToSource(shown.index(r, 0))).row();
        if (row < 0)
            continue;
        if (totalField >= 0)
            total += q.valueAt(row, totalField).toDouble();
        if (stockField >= 0)
            stock += q.valueAt(row, stockField).toLongLong();
    }
    const int sku = m_shown->model->columnOf(QStringLiteral("product_sku"));
    GridFooterBar->setText(m_shown->model->columnOf(QStringLiteral("total")),
                           db::formatNumber(total, QString::fromUtf8(FooterMoneyFormat), locale));
    // The SKU column shows the row count in the Stock view and the stock sum in the Extended view.
    GridFooterBar->setText(sku, m_shown->kind == StockListView::Stock ? locale.toString(rows)
                                                                      : locale.toString(stock));
}

// The current date in the session locale's short format, used in the titles of the mailed reports.
QString TfrmStockList::shortDate() const
{
    const QLocale locale = session().formats().locale;
    return locale.toString(sys::now().date(), QLocale::ShortFormat);
}

void TfrmStockList::btnPrintClick()
{
    // Prints through ReportLink with a print dialog.
    report::printWithDialog(ReportLink, this);
}

void TfrmStockList::btnSaveExcelClick()
{
    // Exports the grid with a proposed file name built from the report timestamp.
    report::exportGrid(this, *Grid,
                       {.objectName = QStringLiteral("SaveExcelDialog"),
                        .proposedName = orders::stockReportName(report::reportTimestamp()),
                        .title = QStringLiteral("Save to Excel")},
                       ShowMessageDialog);
}

void TfrmStockList::btnSavePDFClick()
{
    // The title is set just before the export, so the PDF carries the current timestamp.
    ReportLink.setTitle(orders::stockReportName(report::reportTimestamp()));
    report::exportGrid(this, ReportLink, ShowMessageDialog);
}

void TfrmStockList::btnEmailExcelClick()
{
    // The attachment name uses the timestamp, while the report title uses the short date.
    const QString name = orders::stockReportName(report::reportTimestamp());
    ReportLink.setTitle(orders::stockReportName(shortDate()));
    report::runExport(this, ShowMessageDialog, [&] {
        mail::mailReport(
            btnEmailExcel, dlgPatience,
            [&] {
                return report::exportGridToXlsx(report::temporaryFolder() + name + QStringLiteral(".XLSX"), *Grid,
                                                false);
            },
            name, QString::fromUtf8(orders::ExcelMailBody));
    });
}

void TfrmStockList::btnEmailPDFClick()
{
    const QString name = orders::stockReportName(report::reportTimestamp());
    // Here the title is set inside the export step, right before the PDF is written to the
    // temporary folder.
    report::runExport(this, ShowMessageDialog, [&] {
        mail::mailReport(
            btnEmailPDF, dlgPatience,
            [&] {
                ReportLink.setTitle(orders::stockReportName(shortDate()));
                return ReportLink.exportToPdf(report::temporaryFolder() + name + QStringLiteral(".PDF"));
            },
            name, QString::fromUtf8(orders::PdfMailBody));
    });
}

bool TfrmStockList::eventFilter(QObject* watched, QEvent* event)
{
    // A left-button release on the picture opens the product card and is consumed.
    if (watched == cxDBImage1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        cxDBImage1Click();
        return true;
    }
    // Row height is applied on a left-button release or on Return or Enter, in the spin box or its
    // inner line edit. These events are passed on, so the spin box still handles them as usual.
    if (watched == RowHeightEdit || watched->parent() == RowHeightEdit) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            RowHeightEditClick();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                RowHeightEditClick();
        }
    }
    return TfrmZUKFrame::eventFilter(watched, event);
}

// The layout is computed by hand, so every resize places the widgets again.
void TfrmStockList::resizeEvent(QResizeEvent* event)
{
    TfrmZUKFrame::resizeEvent(event);
    layOut();
}

// A 200 px side column at the left holds the region, search, row-height, picture and help widgets;
// the grid, its footer and the output buttons sit to its right. For example, with h = 600, three
// regions and nine help lines, roomy is 563, so no gap closes, and the picture gets 97 px.
void TfrmStockList::layOut()
{
    const int w = width(), h = height();
    const int left = 12, side = 200, gap = 12;
    const int gridLeft = left + side + gap;
    const int bottomRow = h - 40; // the buttons' row, level with "Back (F5)"
    lblTitle->setGeometry(left, 8, 400, 30);

    // The column runs down to the frame's foot ("Back (F5)" sits under the grid). On a low window the
    // gaps close up and the picture gives way, so that the help text stays whole.
    const int helpLine = 17;
    const int helpHeight = int(HelpLabels.size()) * helpLine;
    // 20 px per region plus 6, kept between 46 and 160 px; longer lists scroll.
    const int listHeight = std::clamp(RegionCheck->count() * 20 + 6, 46, 160);
    const int roomy = 46 + 22 + listHeight + 4 + 34 + 34 + 38 + 22 + 34 + 36 + 60 + 8 + helpHeight + 6;
    // When the roomy layout is taller than the frame, each single gap loses 2 px and the gap above
    // the search loses 4 px.
    const int close = roomy > h ? 2 : 0; // taken off each gap
    int y = 46;
    lblRegion->setGeometry(left, y, side, 20);
    y += 22;
    RegionCheck->setGeometry(left, y, side, listHeight);
    y += listHeight + 4;
    btnAll->setGeometry(left, y, (side - 6) / 2, 26);
    btnNone->setGeometry(left + (side + 6) / 2, y, (side - 6) / 2, 26);
    y += 34 - close;
    btnPublished->setGeometry(left, y, side, 28);
    y += 34 - close;
    btnOutofStock->setGeometry(left, y, side, 28);
    y += 38 - 2 * close;
    lblSearch->setGeometry(left, y, side, 20);
    y += 22;
    SearchEdit->setGeometry(left, y, side, 26);
    y += 34 - close;
    lblRowHeight->setGeometry(left, y, 90, 26);
    RowHeightEdit->setGeometry(left + 94, y, side - 94, 26);
    y += 36 - close;
    // The picture gets what is left above the help text, less an 8 px gap and 6 px at the foot,
    // and at most the column width. Under 40 px it is hidden, and it keeps a height of 1 px so the
    // geometry stays valid.
    const int pictureRoom = h - 6 - helpHeight - 8 - y;
    const int pictureHeight = pictureRoom >= 40 ? std::min(side, pictureRoom) : 0;
    cxDBImage1->setVisible(pictureHeight > 0);
    cxDBImage1->setGeometry(left, y, side, std::max(pictureHeight, 1));
    y += pictureHeight > 0 ? pictureHeight + 8 : 0;
    for (QLabel* l : HelpLabels) {
        l->setGeometry(left, y, side, helpLine);
        y += helpLine;
    }

    // The buttons keep clear of "Back (F5)" and wrap when the window is narrow; the grid ends above them.
    const int buttonsTop =
        ui::layOutButtonRows({btnPrint, btnSaveExcel, btnSavePDF, btnEmailExcel, btnEmailPDF}, gridLeft,
                             btnSluiten->x() - gap, bottomRow, 120, 28);
    const int footerHeight = GridFooterBar->sizeHint().height();
    // The grid runs from y 46 down to 12 px above the buttons, less the footer's height, and the
    // footer sits directly below it at the same width.
    Grid->setGeometry(gridLeft, 46, w - gridLeft - 12, buttonsTop - 12 - 46 - footerHeight);
    GridFooterBar->setGeometry(gridLeft, Grid->geometry().bottom() + 1, Grid->width(), footerHeight);
    // The picture is rescaled to the label's new size.
    showPicture();
}

} // namespace zuk
