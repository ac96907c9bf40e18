/*
 * Shows a ranking of SKUs for a period that ends at the moment Initialize ran. The rows come from
 * dbTop10 and reach the grid through a DatasetModel and a multi-key sort proxy. The constructor
 * builds the widgets and wires their signals. Initialize must run next: it sets the region filter,
 * fills the region box, binds the period and opens the query, and m_initialized keeps the period
 * and region handlers idle until then. A new period rebinds the query's bounds and reads again, a
 * new region rewrites its filter, and a new sort key only reorders the proxy. Each change of
 * focused row reads that SKU's picture into a side label; a click on the picture opens the product
 * card.
 */
#include "orders/TfrmTop10.h"

#include "db/DatasetModel.h"
#include "mail/ReportMail.h"
#include "report/GridExport.h"
#include "report/ReportFiles.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Scope.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/TdlgPatience.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "ui/ButtonRow.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/MultiKeySortProxy.h"
#include "ui/ThemedButton.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

namespace zuk {

namespace {

constexpr const char* CurrencyFormat = "€ ,0.00;€ -,0.00";
constexpr const char* QuantityFormat = " ,0; -,0";

// Starts from db::gridColumn and then sets the display format and alignment; an empty format is
// passed on as it is, and left, vertically centred alignment is the default.
db::GridColumn column(const QString& field, const QString& caption, int width, const QString& format = {},
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    db::GridColumn c = db::gridColumn(field, caption, width);
    c.format = format;
    c.alignment = alignment;
    return c;
}

// The five grid columns in display order. The three numeric columns are right-aligned so their
// digits line up, and only the quantity and value columns get a number format.
QList<db::GridColumn> top10Columns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {column(QStringLiteral("order_item_sku"), QStringLiteral("SKU"), 130),
            column(QStringLiteral("name"), QStringLiteral("Product Name"), 380),
            column(QStringLiteral("orders"), QStringLiteral("# of orders"), 100, {}, right),
            // Captioned by its field name.
            column(QStringLiteral("quantity"), QString(), 100, QString::fromUtf8(QuantityFormat), right),
            column(QStringLiteral("total"), QStringLiteral("Value"), 130, QString::fromUtf8(CurrencyFormat), right)};
}

// With a buddy set, the label's mnemonic moves the focus to that edit.
QLabel* label(const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Lets the same call serve both the first read and every later one: a closed query is opened, an
// open one is refreshed.
void openOrRefresh(db::Query& q)
{
    if (q.isOpen())
        q.refresh();
    else
        q.open();
}

} // namespace

// All three queries share the main data module's connection. dbPicture's :sku parameter is set by
// Top10ViewFocusedRecordChanged before each read.
TfrmTop10::TfrmTop10(QWidget* parent)
    : TfrmZUKFrame(parent), dbTop10(MainData->MyConnection), dbRegions(MainData->MyConnection),
      dbPicture(MainData->MyConnection)
{
    setObjectName(QStringLiteral("TfrmTop10"));
    dbTop10.setObjectName(QStringLiteral("dbTop10"));
    dbTop10.setSQL(orders::top10Sql());
    dbRegions.setSQL(QStringLiteral("SELECT country_id, country_name FROM jos_country ORDER BY country_name"));
    dbPicture.setSQL(QStringLiteral("SELECT sku, picture FROM jos_zuk_pictures where sku = :sku"));

    lblTitle = new QLabel(QStringLiteral("Product ranking report"), Panel);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));

    OrderEdit = new QComboBox(Panel);
    OrderEdit->setObjectName(QStringLiteral("OrderEdit"));
    OrderEdit->setEditable(true);
    OrderEdit->setInsertPolicy(QComboBox::NoInsert); // a typed text is no new item
    OrderEdit->addItems(orders::orderItems());
    // No list item is selected and the edit text is set directly. The currentTextChanged
    // connections are made only further down, so none of these start values calls a handler.
    OrderEdit->setCurrentIndex(-1);
    OrderEdit->setEditText(QString::fromLatin1(orders::OrderByQuantity));
    lblOrder = label(QStringLiteral("Order products by :"), Panel, OrderEdit);

    PeriodEdit = new QComboBox(Panel);
    PeriodEdit->setObjectName(QStringLiteral("PeriodEdit"));
    PeriodEdit->addItems(orders::periodItems());
    // The period the query actually reads is set by Initialize through setPeriod(30), not from
    // this index.
    PeriodEdit->setCurrentIndex(0);
    lblPeriod = label(QStringLiteral("Period :"), Panel, PeriodEdit);

    RegionBox = new QComboBox(Panel);
    RegionBox->setObjectName(QStringLiteral("RegionBox"));
    RegionBox->setEditable(false); // picked from the list, never typed
    RegionBox->setMaxVisibleItems(20);
    lblRegion = label(QStringLiteral("Region"), Panel, RegionBox);

    Top10View = new ui::Grid(Panel);
    Top10View->setObjectName(QStringLiteral("Top10View"));
    Top10View->setAccessibleName(lblTitle->text());
    Top10Model = new db::DatasetModel(&dbTop10, top10Columns(), this);
    // Without a main form the model keeps its own locale.
    if (MainForm)
        Top10Model->setLocale(session().formats().locale);
    Top10Sorted = new ui::MultiKeySortProxy(this);
    Top10Sorted->setSourceModel(Top10Model);
    Top10View->setModel(Top10Sorted);
    Top10View->horizontalHeader()->setStretchLastSection(false);
    // The order comes from the OrderEdit choice through putFirst, so no header arrow is shown.
    Top10View->horizontalHeader()->setSortIndicatorShown(false);

    cxDBImage1 = new QLabel(Panel);
    cxDBImage1->setObjectName(QStringLiteral("cxDBImage1"));
    cxDBImage1->setAlignment(Qt::AlignCenter);
    cxDBImage1->setCursor(Qt::PointingHandCursor);
    cxDBImage1->setAccessibleName(QStringLiteral("Product picture"));
    // Clicks on the picture label are caught in eventFilter, which calls cxDBImage1Click.
    cxDBImage1->installEventFilter(this);

    btnExportExcel = new ui::ThemedButton(QStringLiteral("Email Excel File"), Panel);
    btnExportExcel->setObjectName(QStringLiteral("btnExportExcel"));
    lblChart = new QLabel(QStringLiteral("Show top 10 products in :"), Panel);
    btnChart30 = new ui::ThemedButton(QStringLiteral("Chart 30 days, per day"), Panel);
    btnChart90 = new ui::ThemedButton(QStringLiteral("Chart 90 days, per week"), Panel);
    btnChart365 = new ui::ThemedButton(QStringLiteral("Chart 365 days, per month"), Panel);
    for (QWidget* w : QList<QWidget*>{lblChart, btnChart30, btnChart90, btnChart365})
        w->setEnabled(false); // no charts

    connect(OrderEdit, &QComboBox::currentTextChanged, this, &TfrmTop10::OrderEditChange);
    connect(PeriodEdit, &QComboBox::currentTextChanged, this, &TfrmTop10::PeriodEditChange);
    connect(RegionBox, &QComboBox::currentTextChanged, this, &TfrmTop10::RegionBoxChange);
    connect(Top10View->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmTop10::Top10ViewFocusedRecordChanged);
    // A list read again starts on its first row shown.
    connect(Top10Sorted, &QAbstractItemModel::modelReset, this, [this] {
        // When there are no rows, the handler still runs, so the picture of the SKU focused before
        // is cleared.
        if (Top10Sorted->rowCount() > 0)
            Top10View->setCurrentIndex(Top10Sorted->index(0, 0));
        else
            Top10ViewFocusedRecordChanged();
    });
    connect(btnExportExcel, &QPushButton::clicked, this, &TfrmTop10::btnExportExcelClick);
}

TfrmTop10::~TfrmTop10() = default;

// Must run once after construction; until m_initialized is set here, PeriodEditChange and
// RegionBoxChange return at once. The wait cursor lasts until the method returns.
void TfrmTop10::Initialize()
{
    const ui::WaitCursor wait;
    TMainData& data = *MainData;
    const ScopeUser user = session().user().scope;
    RegionFilter = regionFilter(user);

    // Whether the scope left exactly one region is read from the shared region dataset; the names
    // come from a query of this screen's own, so the shared one stays as the scope set it.
    if (!data.dbCountry.isOpen())
        data.dbCountry.open();
    const int countryRows = data.dbCountry.recordCount();
    // Example: one row with country_id 7 gives 7, while three rows or none give 0.
    const int scopeRegionId =
        countryRows == 1 ? data.dbCountry.value(QStringLiteral("country_id")).toInt() : 0;
    // dbRegions gets the same filter, so it lists only the user's regions, or every region when
    // the filter's sql is empty.
    dbRegions.setFilterSQL(RegionFilter.sql, RegionFilter.values);
    openOrRefresh(dbRegions);
    const orders::RankingRegionBox box =
        orders::rankingRegionBox(user.countryId, countryRows, scopeRegionId, regionsFrom(dbRegions));
    // fillRegionBox blocks the box's signals, so filling it here does not run RegionBoxChange;
    // Region is then taken from the box the rules worked out.
    fillRegionBox(box);
    Region = box.region;

    const Look& look = currentLook();
    // The chart buttons keep the plain look of a disabled button.
    for (ui::ThemedButton* b : {btnExportExcel, btnSluiten})
        applyButtonLook(*b, look);
    for (QLabel* l : {lblOrder, lblPeriod, lblRegion})
        applyLabelLook(*l, look);
    applyLabelLook(*lblTitle, look);
    lblTitle->setFont(shopFont(look, 20));
    for (QComboBox* c : {OrderEdit, PeriodEdit, RegionBox})
        c->setFont(shopFont(look, 13));
    applyGridLook(*Top10View, look);

    // The condition is applied before the first open, so the very first read is already narrowed
    // to the chosen region.
    const db::Condition region = orders::rankingRegionCondition(Region, RegionFilter);
    dbTop10.setFilterSQL(region.sql, region.values);
    // This moment is fixed once. Every later setPeriod call reuses it, so choosing another period
    // never moves the period's end.
    Opened = sys::now();
    // The bounds are bound before the open below, with 30 days until the user picks another
    // period.
    setPeriod(30);
    dbTop10.open();
    m_initialized = true;
    layOut();
}

void TfrmTop10::fillRegionBox(const orders::RankingRegionBox& box)
{
    // Filling is no choice of the user's: the region choice does not run.
    const QSignalBlocker quiet(RegionBox);
    RegionBox->clear();
    RegionBox->addItems(box.entries);
    RegionBox->setCurrentIndex(box.chosen);
    m_regionText = RegionBox->currentText();
}

// rankingPeriod turns the opening moment and a day count into begin and end, which are bound as
// 64-bit integers to :begin and :end. The caller then opens or refreshes the query.
void TfrmTop10::setPeriod(int days)
{
    const orders::RankingPeriod period = orders::rankingPeriod(Opened, days);
    dbTop10.setParam(QStringLiteral("begin"), QVariant::fromValue<qint64>(period.begin));
    dbTop10.setParam(QStringLiteral("end"), QVariant::fromValue<qint64>(period.end));
}

int TfrmTop10::columnOf(const QString& field) const
{
    return Top10Model->columnOf(field);
}

// An entry the ranking rules do not know, such as freely typed text, changes nothing. A known
// entry puts its field first among the proxy's sort keys, descending or ascending as the key says,
// and the focus returns to the first row shown. The query is not read again.
void TfrmTop10::OrderEditChange()
{
    const std::optional<orders::RankingSortKey> key = orders::rankingSortKey(OrderEdit->currentText());
    if (!key)
        return;
    Top10Sorted->putFirst(columnOf(key->field), key->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (Top10Sorted->rowCount() > 0)
        Top10View->setCurrentIndex(Top10Sorted->index(0, 0));
}

void TfrmTop10::PeriodEditChange()
{
    const std::optional<int> days = orders::periodDays(PeriodEdit->currentText());
    // A text without a day count is ignored, and so is any change that comes before Initialize.
    if (!days || !m_initialized)
        return;
    setPeriod(*days);
    const ui::WaitCursor wait;
    // The refresh reads the rows for the new bounds under a wait cursor.
    dbTop10.refresh();
}

void TfrmTop10::RegionBoxChange()
{
    if (!m_initialized)
        return;
    // The names are read again, so that a region renamed or removed since opening is noticed.
    dbRegions.refresh();
    const QList<ScopeRegion> regions = regionsFrom(dbRegions);
    const std::optional<int> region = orders::rankingRegionFor(RegionBox->currentText(), regions);
    // The chosen name no longer matches a region. After the message the box is refilled from the
    // names just read, with Region, which is unchanged, as the region to show.
    if (!region) {
        ShowMessageDialog(this, QString::fromLatin1(orders::RegionNotFoundMessage));
        const QString first = RegionBox->count() > 0 ? RegionBox->itemText(0) : QString();
        const bool pseudo = first == QLatin1String(orders::AllRegions) ||
                            first == QLatin1String(orders::MultipleRegions);
        // If the first entry is the all-regions or multiple-regions text, it is passed on so the
        // refilled box keeps it; when a real region name comes first, an empty string is passed.
        fillRegionBox(orders::refilledRegionBox(pseudo ? first : QString(), Region, regions));
        return;
    }
    Region = *region;
    m_regionText = RegionBox->currentText();
    applyRegion();
}

// rankingRegionCondition maps Region and the user's filter to the query's condition in the same
// way Initialize does at the start.
void TfrmTop10::applyRegion()
{
    const ui::WaitCursor wait;
    const db::Condition condition = orders::rankingRegionCondition(Region, RegionFilter);
    dbTop10.setFilterSQL(condition.sql, condition.values);
}

// Takes the SKU column of the focused row's sibling, so any focused column works. The edit role
// gives the stored value rather than the displayed text.
QString TfrmTop10::focusedSku() const
{
    const QModelIndex current = Top10View->currentIndex();
    if (!current.isValid())
        return {};
    return current.siblingAtColumn(columnOf(QStringLiteral("order_item_sku"))).data(Qt::EditRole).toString();
}

void TfrmTop10::Top10ViewFocusedRecordChanged()
{
    const QModelIndex current = Top10View->currentIndex();
    // The proxy row is mapped back to the source row, so the model's current row is the row the
    // user sees, even while the grid is sorted.
    if (current.isValid())
        Top10Model->setCurrentRow(Top10Sorted->mapToSource(current).row());
    const QString sku = focusedSku();
    // The same SKU again (a re-sort that keeps the first row) needs no reading.
    if (dbPicture.isOpen() && dbPicture.param(QStringLiteral("sku")).toString() == sku)
        return;
    dbPicture.setParam(QStringLiteral("sku"), sku);
    // Without a SKU the picture query is closed, so showPicture then clears the label.
    if (sku.isEmpty())
        dbPicture.close();
    else
        openOrRefresh(dbPicture);
    showPicture();
}

// A closed or empty picture query, or bytes that do not load as an image, leave the label empty. A
// picture is scaled to the label's present size and keeps its proportions, which is why layOut
// calls this again after every resize.
void TfrmTop10::showPicture()
{
    QPixmap picture;
    if (dbPicture.isOpen() && !dbPicture.isEmpty())
        picture.loadFromData(dbPicture.value(QStringLiteral("picture")).toByteArray());
    if (picture.isNull()) {
        cxDBImage1->clear();
        return;
    }
    cxDBImage1->setPixmap(picture.scaled(cxDBImage1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Looks up the focused SKU in the main data module's product dataset and hands that row's
// product_id to the main form's product dialog.
void TfrmTop10::cxDBImage1Click()
{
    const QString sku = focusedSku();
    if (sku.isEmpty())
        return;
    db::Query& products = MainData->dbProducts;
    if (!products.isOpen())
        products.open();
    // Products shipped long ago may have no published, active row any more: then there is no card
    // to show (another product's would be wrong).
    if (!products.locate(QStringLiteral("product_sku"), sku))
        return;
    // Nothing opens without a main form or without its product dialog handler.
    if (MainForm && MainForm->ShowProductDetailDialog)
        MainForm->ShowProductDetailDialog(this, products.value(QStringLiteral("product_id")).toString());
}

void TfrmTop10::btnExportExcelClick()
{
    // The file name and the mail both carry the three choices as they are shown. ShowMessageDialog
    // is handed to runExport for its messages.
    const QString name = orders::rankingReportName(OrderEdit->currentText(), PeriodEdit->currentText(),
                                                   RegionBox->currentText());
    report::runExport(this, ShowMessageDialog, [&] {
        // The inner lambda writes the grid as shown, sorted, to a temporary file. The mail gets
        // the name with a report timestamp added, and the ranking mail body.
        mail::mailReport(
            btnExportExcel, dlgPatience,
            [&] {
                // The name carries typed and stored texts: nothing in it may lead out of the folder.
                return report::exportGridToXlsx(
                    report::temporaryFolder() + report::cleanFileName(name + QStringLiteral(".XLSX")), *Top10View,
                    false);
            },
            name + report::reportTimestamp(), QString::fromUtf8(orders::RankingMailBody));
    });
}

// Only a left-button release on the picture is consumed here; every other event goes on to the
// base class.
bool TfrmTop10::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cxDBImage1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        cxDBImage1Click();
        return true;
    }
    return TfrmZUKFrame::eventFilter(watched, event);
}

void TfrmTop10::resizeEvent(QResizeEvent* event)
{
    TfrmZUKFrame::resizeEvent(event);
    layOut();
}

// Places the widgets by hand: a side column 220 pixels wide at the left, and the grid to its
// right.
void TfrmTop10::layOut()
{
    const int w = width(), h = height();
    const int left = 12, side = 220, gap = 12;
    const int gridLeft = left + side + gap;
    const int bottomRow = h - 40; // level with "Back (F5)"
    lblTitle->setGeometry(left, 8, 500, 30);

    int y = 46;
    // Each caption and edit pair takes 60 pixels: a 20-pixel caption, a gap of 2, a 28-pixel edit
    // and a gap of 10. The three pairs start at y=46 and so end at y=226.
    const auto place = [&](QLabel* caption, QWidget* edit) {
        caption->setGeometry(left, y, side, 20);
        y += 22;
        edit->setGeometry(left, y, side, 28);
        y += 38;
    };
    place(lblOrder, OrderEdit);
    place(lblPeriod, PeriodEdit);
    place(lblRegion, RegionBox);
    // The picture fills the room above the export button, at least 60 and at most the side width.
    // Example: height 700 gives bottomRow 660, and 660-12-36-226 = 386, which is capped at 220.
    const int pictureHeight = std::max(60, std::min(side, bottomRow - 12 - 36 - y));
    cxDBImage1->setGeometry(left, y, side, pictureHeight);
    y += pictureHeight + 12;
    btnExportExcel->setGeometry(left, y, side, 30);

    // The chart row keeps clear of "Back (F5)" and wraps when the window is narrow.
    const int buttonsTop = ui::layOutButtonRows({lblChart, btnChart30, btnChart90, btnChart365}, gridLeft,
                                                btnSluiten->x() - gap, bottomRow, 190, 28);
    Top10View->setGeometry(gridLeft, 46, w - gridLeft - 12, buttonsTop - 12 - 46);
    // Scales the picture again to the label's new size.
    showPicture();
}

} // namespace zuk
