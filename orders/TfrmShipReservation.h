#pragma once

#include "db/Query.h"
#include "shell/TfrmZUKFrame.h"

#include <QStringList>
#include <QVariantMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace db {
class DatasetModel;
}

namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

namespace orders {
struct ReservationEdits;
}

// A reservation (the current row of MainData->qryOrders when the tab opens, then held by its id)
// turned into an order to be shipped: the user reviews its delivery address and texts, then ships it
// or keeps it as a reservation. The edits stay on this screen until it ships: keeping the reservation
// discards them.
class TfrmShipReservation : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmShipReservation(QWidget* parent = nullptr);
    ~TfrmShipReservation() override;

    void Initialize();
    void btnShipClick();
    // Brought forward: the reservation it shows stays, with what was typed; one that is no longer a
    // reservation closes the tab with a word.
    void TabActivated() override;
    // Opened again by the orders screen's "Ship Reservation" for a reservation.
    void showReservation(qint64 orderId);

    // The order's delivery address ('ST').
    QLabel* cxLabel2;               // "Addressee :"
    QLineEdit* cxDBTextEdit1;       // company
    QLineEdit* cxDBTextEdit2;       // first_name
    QLineEdit* cxDBTextEdit3;       // middle_name
    QLineEdit* cxDBTextEdit4;       // last_name
    QLineEdit* cxDBTextEdit5;       // address_1
    QLineEdit* cxDBTextEdit6;       // address_2
    QLineEdit* cxDBTextEdit7;       // zip
    QLineEdit* cxDBTextEdit8;       // city
    QLabel* lblCountry;             // "Country"
    QComboBox* cxDBLookupComboBox1; // shows country_name, stores country_3_code

    // The header's texts.
    QLabel* cxLabel3;
    QLineEdit* RefEdit;
    QLabel* cxLabel4;
    QPlainTextEdit* CustomerNote;
    QLabel* cxLabel5;
    QLineEdit* DeliveryEdit1;
    QLineEdit* DeliveryEdit2;
    QLineEdit* DeliveryEdit3;
    QLabel* cxLabel8;
    QPlainTextEdit* SenderComment;
    QLabel* cxLabel7;
    QPlainTextEdit* PersonalMSG;

    // The lines, not editable.
    QLabel* cxLabel1; // "Products to be shipped :"
    ui::Grid* CartView;
    db::DatasetModel* CartViewModel = nullptr;

    ui::ThemedButton* btnShip; // "Save changes and ship Order"

    // The order shown; 0 when the list had no current order.
    qint64 orderId() const { return m_orderId; }
    // What the user changed since the screen opened.
    orders::ReservationEdits edits() const;

private:
    void buildLayout();
    void applyLook();
    void showAddress();
    void showTexts();
    void fillCountries(const QString& code);
    QList<QLineEdit*> addressEdits() const;
    void rereadOrders();
    qint64 listedOrderId() const;
    void loadOrder(qint64 orderId);
    void readLines();
    QString storedStatus() const; // NULL when it could not be read, empty when the order is gone

    qint64 m_orderId = 0;
    db::Query m_lines;           // the shown order's lines
    QVariantMap m_loadedHeader;  // column -> text as shown when the screen opened
    QVariantMap m_loadedAddress; // the same for the delivery address
    QStringList m_loadedDelivery;
    bool m_hasAddress = false;
    bool m_closing = false; // told and closing: later activations say nothing more
};

} // namespace zuk
