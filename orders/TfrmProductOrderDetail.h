#pragma once

#include "db/DatasetModel.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "orders/core/ProductOrderDetailRules.h"
#include "report/GridReportLink.h"
#include "shell/TfrmZUKFrame.h"

#include <QComboBox>
#include <optional>

class QIdentityProxyModel;
class QLabel;

namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

class GridFooter;
class OrderDateEdit;

// The SKU lookup box: a list of SKU and description under an editable box. It tells when it is
// entered (not when focus comes back from its own list or with the window) and when its list closes.
class OrderDetailSkuEdit : public QComboBox
{
    Q_OBJECT
public:
    explicit OrderDetailSkuEdit(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

signals:
    void entered();
    void closedUp();

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// The order history of one SKU: its order lines (or, in reservations mode, its reservation lines)
// with who ordered them, where they went and the stock balance recorded with each, narrowed by a
// date window and a region; or the SKU's inbound stock changes. Print, spreadsheet and PDF of the
// list shown. Reads only.
class TfrmProductOrderDetail : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmProductOrderDetail(QWidget* parent = nullptr);
    ~TfrmProductOrderDetail() override;

    void Initialize();
    void UpdateFilter();

    // Handlers.
    void btnReservationsClick();
    void btnInboundClick();
    void SKUEditEnter();
    void SKUEditPropertiesCloseUp();
    void RegionBoxChange();
    void StartDatePropertiesEditValueChanged();
    void EndDatePropertiesEditValueChanged();
    void btnThisMonthClick();
    void btnLastMonthClick();
    void btnThisYearClick();
    void btnLastYearClick();
    void btnSinceStartClick();
    void btnPrintClick();
    void btnSaveExcelClick();
    void btnSavePDFClick();

    // Which list the grid shows, and the modes as the captions hold them.
    bool inboundShown() const;
    bool reservationsMode() const;
    // The SKU of the list shown (the one it was last run for; empty for an inbound list of every SKU).
    QString shownSku() const;

    // The region holder: > 0 one region, 0 all regions, -1 the user's regions.
    int Region = 0;
    // The user's regions on the order header, and the same on the product rows of the inbound list;
    // empty for a user of all regions. Set by Initialize.
    db::Condition RegionFilter;
    db::Condition InboundRegionFilter;

    db::Query dbOrderDetail;
    db::Query dbInbound;
    db::Query dbSKUList;    // the SKUs of the user's regions, for the SKU box
    db::Query dbRegionList; // the user's regions by name, for the region box

    db::DatasetModel* OrderDetailModel;
    db::DatasetModel* InboundModel;
    QIdentityProxyModel* ProductView; // the order lines as the grid shows them
    QAbstractItemModel* InboundView;

    QLabel* cxLabel1;
    QLabel* lblSKUCaption;
    OrderDetailSkuEdit* SKUEdit;
    QLabel* lblSKU;
    QLabel* lblStartDate;
    OrderDateEdit* StartDate;
    QLabel* lblEndDate;
    OrderDateEdit* EndDate;
    ui::ThemedButton* btnThisMonth;
    ui::ThemedButton* btnLastMonth;
    ui::ThemedButton* btnThisYear;
    ui::ThemedButton* btnLastYear;
    ui::ThemedButton* btnSinceStart;
    QLabel* lblRegion;
    QComboBox* RegionBox;
    ui::ThemedButton* btnReservations;
    ui::ThemedButton* btnInbound;
    ui::Grid* Grid;
    GridFooter* GridFooterBar;
    ui::ThemedButton* btnPrint;
    ui::ThemedButton* btnSaveExcel;
    ui::ThemedButton* btnSavePDF;
    ui::ThemedButton* btnEmailExcel;
    ui::ThemedButton* btnEmailPDF;

    report::GridReportLink ReportLink;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    void showView(QAbstractItemModel* view);
    void updateFooter();
    void setDates(const orders::DateRange& range);
    void clearDates();
    void fillRegionBox(const QStringList& entries, const QString& current);
    QStringList regionNames();
    // The region the box's text stands for; empty when the name is no longer a region of the user's.
    std::optional<orders::orderdetail::RegionChoice> regionChoice(const QString& text);
    void apply(db::Query& query, const db::Condition& condition);
    QList<QWidget*> dateControls() const;

    QString m_pseudoEntry;   // "All Regions" or "Multiple Regions" heading the box, when it has one
    QString m_regionText;    // the region choice in force
    std::optional<orders::orderdetail::RegionChoice> m_regionChoice;
    QString m_inboundSku;    // the SKU the inbound list was last run for
    bool m_inboundFiltered = false;
    bool m_initialized = false;
    bool m_settingDates = false; // the quick dates set both editors: one run afterwards
};

} // namespace zuk
