#pragma once

#include "db/DatasetModel.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "db/VirtualTable.h"
#include "orders/core/StockListRules.h"
#include "report/GridReportLink.h"
#include "shell/TfrmZUKFrame.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSortFilterProxyModel;
class QSpinBox;
class QTimer;

namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

class GridFooter;
class StockPictureModel;

// One layout of the stock list's grid: its query and the models the grid shows it through.
struct StockGridView
{
    orders::StockListView kind = orders::StockListView::Stock;
    db::Query* query = nullptr;
    db::DatasetModel* model = nullptr;       // the query's rows, every declared column
    StockPictureModel* pictures = nullptr;   // adds the pictures
    QSortFilterProxyModel* sorted = nullptr; // a click on a column header sorts
    QStringList hidden;                      // fields hidden at design
    int rowHeight = 32;
};

// The stock per SKU of the regions the user may see, with its value; three layouts (per SKU, per
// region for two client editions, per region for one more), narrowed by published state, stock,
// a search text and ticked regions; the picture of the focused row beside the grid opens the
// product card; print, spreadsheet, PDF and mail of the list.
class TfrmStockList : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmStockList(QWidget* parent = nullptr);
    ~TfrmStockList() override;

    void Initialize();

    // Handlers.
    void btnPublishedClick();
    void btnOutofStockClick();
    void SearchEditPropertiesChange();
    void Timer1Timer();
    void RegionCheckEditValueChanged();
    void RegionTimerTimer();
    void btnAllClick();
    void btnNoneClick();
    void StockViewFocusedRecordChanged();
    void BrumViewFocusedRecordChanged();
    void cxDBImage1Click();
    void RowHeightEditClick();
    void btnPrintClick();
    void btnSaveExcelClick();
    void btnSavePDFClick();
    void btnEmailExcelClick();
    void btnEmailPDFClick();

    // The layout shown.
    const StockGridView& shownView() const;
    // The SKU of the focused row of the shown layout; empty without one.
    QString focusedSku() const;

    // The user's regions, set by Initialize; and whether the region step runs. (Only one stock list
    // is open at a time, so the screen keeps them.)
    db::Condition RegionFilter;
    bool RegionBusy = false;

    QSpinBox* Region; // hidden: the screen's region id
    db::VirtualTable dbRegions;
    db::Query dbStockList;
    db::Query dbExtendedStockList;
    db::Query dbBrumStockList;
    StockGridView StockView;
    StockGridView ExtendedStockView;
    StockGridView BrumView;

    QLabel* lblTitle;
    ui::Grid* Grid;
    GridFooter* GridFooterBar;
    QLabel* lblRegion;
    QListWidget* RegionCheck;
    ui::ThemedButton* btnAll;
    ui::ThemedButton* btnNone;
    ui::ThemedButton* btnPublished;
    ui::ThemedButton* btnOutofStock;
    QLabel* lblSearch;
    QLineEdit* SearchEdit;
    QLabel* lblRowHeight;
    QSpinBox* RowHeightEdit;
    QLabel* cxDBImage1;
    QList<QLabel*> HelpLabels;
    ui::ThemedButton* btnPrint;
    ui::ThemedButton* btnSaveExcel;
    ui::ThemedButton* btnSavePDF;
    ui::ThemedButton* btnEmailExcel;
    ui::ThemedButton* btnEmailPDF;
    QTimer* Timer1;
    QTimer* RegionTimer;

    // The printing system's link to the grid (page set-up and title of the report).
    report::GridReportLink ReportLink;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildView(StockGridView& view, orders::StockListView kind, db::Query& query,
                   const QList<db::GridColumn>& columns);
    void show(StockGridView& view);
    void layOut();
    void applyCondition(db::Query& query, const db::Condition& condition);
    void setColumnShown(StockGridView& view, const QString& field, bool shown);
    orders::StockListState state() const;
    void updateFooter();
    void showPicture();
    QString shortDate() const;

    StockGridView* m_shown = nullptr;
    bool m_initialized = false;
};

} // namespace zuk
