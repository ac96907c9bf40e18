#pragma once

#include "orders/core/TrackAndTrace.h"
#include "shell/BorderlessDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace db {
class DatasetModel;
class Query;
} // namespace db
namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

struct Look;

// One order's texts, its status history with staff comments, and the carrier's tracking link.
class TdlgOrderDetail : public BorderlessDialog
{
    Q_OBJECT
public:
    // order: the order's jos_vm_orders row as current row; history: its history rows.
    TdlgOrderDetail(QWidget* owner, const Look& look, db::Query& order, db::Query& history,
                    const QString& role, const QString& zip, const orders::CarrierSites& sites);

    QLineEdit* edtCustomerRef;
    QPlainTextEdit* memoCustomerNote;
    QPlainTextEdit* memoDeliveryInstr; // editable by staff; saved when the dialog closes
    QPlainTextEdit* memoPersonalMsg;
    QPlainTextEdit* memoSenderComment;
    ui::Grid* HistoryView;
    QLabel* lblShipped;
    QLabel* URLLabel; // "Click for track & Trace"
    QLabel* lblURL;   // hidden: the link
    QLabel* lblNewComment;
    QPlainTextEdit* cxMemo1;
    ui::ThemedButton* btnComment;
    ui::ThemedButton* RzButton1; // "OK / Close"

    static constexpr int DesignWidth = 940;
    static constexpr int DesignHeight = 600;
    static constexpr int DeliveryInstrWidth = 250;

    // The staff's comment into the order's history.
    void btnCommentClick();
    // Saves a changed delivery instruction, then closes with 1.
    void RzButton1Click();
    void URLLabelClick();

    bool isStaff() const { return m_staff; }

protected:
    void reject() override; // Escape is "OK / Close" too

private:
    void prepareTrackAndTrace(const QString& zip, const orders::CarrierSites& sites);
    void openCommentCells();

    db::Query& m_order;
    db::Query& m_history;
    db::DatasetModel* m_historyModel = nullptr;
    bool m_staff = false;
    QString m_storedDeliveryInstr;
};

// Shows MainData.tblOrders' current order with the history of MainData.dbOrderStatus.
void ShowOrderDetailDialog(QWidget* owner);

// The carriers' tracking addresses: the per-user settings of the edition, else the defaults.
orders::CarrierSites carrierSites();

} // namespace zuk
