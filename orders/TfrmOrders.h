#pragma once

#include "db/SqlHelpers.h"
#include "orders/core/OrderListFilter.h"
#include "shell/TfrmZUKFrame.h"

#include <QLatin1String>
#include <QList>

class QLabel;
class QLineEdit;
class QTimer;

namespace db {
class DatasetModel;
}

namespace zuk::orders {
class OrderCaptionModel;
struct DateRange;
} // namespace zuk::orders

namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

class OrderDateEdit;

// The orders the user may see, newest first, with the lines of the focused order, narrowed by text,
// address, order date, quick date ranges and status quick filters; the actions and documents of the
// focused order. The list and its lines are MainData.qryOrders and MainData.QryOrderLines, which
// outlive the tab.
//
// The handlers live in three files: the list (TfrmOrders.cpp), the order actions
// (TfrmOrdersActions.cpp) and the order documents (TfrmOrdersDocuments.cpp).
class TfrmOrders : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmOrders(QWidget* parent = nullptr);

    void Initialize();
    // The list is read again for the new scope, with the filters as they stand.
    void ScopeChanged() override;

    // ---- The list ----
    void OrderDetailFilterChange(); // the composer, run by TimerSlowSearch
    void OrderviewFocusedRecordChanged();
    void AddressFilterChange(); // either text edit changed
    void FromFilterPropertiesEditValueChanged();
    void UntilFilterPropertiesEditValueChanged();
    void btnThisWeekClick();
    void btnLastWeekClick();
    void btnThisMonthClick();
    void btnLastMonthClick();
    void btnPendingClick();
    void btnReservationsClick();
    void btnExternalPendingClick();
    void btnClearFiltersClick();
    void cxButton1Click(); // "Prior"
    void cxButton2Click(); // "Next"
    void btnExcelClick();

    // ---- Order actions (TfrmOrdersActions.cpp) ----
    void btnShipClick();
    void btnCancelClick();
    void btnShipReservationClick();
    void btnCancelReservationClick();
    void btnXMLClick();
    void btnXMLresendClick();
    void btnResendExternClick();
    void btnOnHoldClick();
    void btnOrderDetailsClick();

    // ---- Order documents (TfrmOrdersDocuments.cpp) ----
    void btnOrderConfirmationClick();
    void btnDeliveryNoteClick();
    void btnPalletNoteClick();

    // The list side.
    QLabel* lblOrderDetailFilter;
    QLineEdit* OrderDetailFilter;
    QLabel* lblAddressFilter;
    QLineEdit* AddressFilter;
    QLabel* lblOrderDate; // "Filter by Orderdate :"
    QLabel* lblFrom;
    OrderDateEdit* FromFilter;
    QLabel* lblUntil;
    OrderDateEdit* UntilFilter;
    ui::ThemedButton* btnThisWeek;
    ui::ThemedButton* btnLastWeek;
    ui::ThemedButton* btnThisMonth;
    ui::ThemedButton* btnLastMonth;
    ui::ThemedButton* btnPending;
    ui::ThemedButton* btnReservations;
    ui::ThemedButton* btnExternalPending;
    ui::ThemedButton* btnClearFilters;
    ui::ThemedButton* cxButton1; // "Prior"
    ui::ThemedButton* cxButton2; // "Next"
    ui::ThemedButton* btnExcel;
    QLabel* PendingFilter; // never shown: the status part of the condition
    QTimer* TimerSlowSearch;

    // The grids; their models give the declared columns (fields as the columns name them).
    ui::Grid* Orderview;
    ui::Grid* OrderLinesView;
    db::DatasetModel* OrderviewModel;
    db::DatasetModel* OrderLinesModel;
    orders::OrderCaptionModel* OrderviewCaptions; // what the grids show: captions for codes and ids
    orders::OrderCaptionModel* OrderLinesCaptions;

    // The order actions.
    ui::ThemedButton* btnShip;
    ui::ThemedButton* btnCancel;
    ui::ThemedButton* btnResendExtern;
    ui::ThemedButton* btnShipReservation;
    ui::ThemedButton* btnCancelReservation;
    QLabel* lblReservation;
    ui::ThemedButton* btnOnHold;
    ui::ThemedButton* btnXML;
    ui::ThemedButton* btnXMLresend;
    ui::ThemedButton* btnOrderDetails;

    // The order documents.
    ui::ThemedButton* btnOrderConfirmation;
    ui::ThemedButton* btnDeliveryNote;
    ui::ThemedButton* btnPalletNote;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFilters();
    void buildGrids();
    void buildActions();
    void layoutControls();
    void applyLook();
    QList<QWidget*> documentButtons() const;
    // The buttons the "External Pending" list turns off.
    QList<ui::ThemedButton*> quickButtons() const;

    // The condition in force becomes the list's filter; a closed list opens, an open one runs again.
    void setListFilter(const db::Condition& condition);
    void applyCondition(const db::Condition& condition);
    orders::OrderFilterInput filterInput() const;
    void setDateRange(const orders::DateRange& range);
    void clearFilterEdits();
    void toggleStatusFilter(ui::ThemedButton* button, const QString& caption, ui::ThemedButton* other,
                            const QString& otherCaption, QLatin1String status);

    bool m_documentsAllowed = true; // the role may have the documents
};

} // namespace zuk
