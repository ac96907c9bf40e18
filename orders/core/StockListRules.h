#pragma once

// The stock list's statements and the conditions its search, switches and region ticks narrow them
// by. Plain values in, SQL text with bound values out; the screen applies them to its queries.

#include "db/SqlHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zuk::orders {

// The three layouts of the list.
enum class StockListView
{
    Stock,    // per SKU, every edition
    Extended, // per SKU with a stock column per region (varuzeroze, zareridozu2)
    Brum,     // per SKU with a stock column per region (vudorovo)
};

// A stock column of one region in a per-region view.
struct RegionColumn
{
    int regionId = 0;
    QString field;
    QString caption;
};

// The region columns of a per-region view in the view's column order; none for the per-SKU view.
QList<RegionColumn> regionColumns(StockListView view);

// The statements (dbStockList, dbExtendedStockList, dbBrumStockList). Pictures are not among their
// columns (nor is the picture table joined): the grid reads the pictures of the rows in view itself.
QString stockListSql();
QString extendedStockListSql();
QString brumStockListSql();
QString stockListSql(StockListView view);

// The view Initialize shows: with fewer than two regions the per-SKU view in every edition.
StockListView chooseView(int regionCount, const QString& editionKey);

// The state the composed condition is built from.
struct StockListState
{
    bool onlyPublished = true;  // btnPublished reads "Include Unpublished"
    bool onlyInStock = false;   // btnOutofStock reads "Show Out-of-Stock"
    int region = 0;             // the region holder: >0 one region, -1 the user's regions, 0 all
    db::Condition regionFilter; // the user's regions; empty sql for a user of all regions
    StockListView view = StockListView::Stock;
    QString search;
};

// Who composes: the search step matches the text anywhere in SKU and name (at most its first 255
// characters); the switches match SKUs that begin with it and names that contain it; the publish
// switch leaves the text out when it is nothing but blanks.
enum class ConditionBy
{
    SearchStep,
    StockSwitch,
    PublishSwitch,
};

db::Condition composedCondition(const StockListState& state, ConditionBy by);

// Initialize's start condition: published rows of the user's regions.
db::Condition startCondition(const db::Condition& regionFilter);

// The region step's condition: stock and publish parts as the switches read, and the ticked regions
// ("country_id in (...)"); none of the ids leaves the region part out.
db::Condition regionStepCondition(bool onlyInStock, bool onlyPublished, const QList<qint64>& tickedIds);

// The plain message of a region whose column the shown view lacks.
QString missingRegionColumnMessage(const QString& columnName);

// Captions of the two switches.
inline constexpr const char* IncludeUnpublished = "Include Unpublished";
inline constexpr const char* ExcludeUnpublished = "Exclude Unpublished";
inline constexpr const char* HideOutOfStock = "Hide Out-of-Stock";
inline constexpr const char* ShowOutOfStock = "Show Out-of-Stock";

// The report's names and texts.
QString stockReportName(const QString& timestamp); // "StockReport " + ts
inline constexpr const char* StockReportCaption = "Kolvan Stock Report";
inline constexpr const char* StockReportCreator = "ZUK stock list";
inline constexpr const char* ExcelMailBody = "Please find attached your Excel stockreport.";
inline constexpr const char* PdfMailBody = "Please find attached your PDF stockreport.";

} // namespace zuk::orders
