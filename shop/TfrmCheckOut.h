#pragma once

#include "shell/TfrmZUKFrame.h"

#include <QDateTime>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;

namespace db {
class DatasetModel;
}

namespace ui {
class ThemedButton;
}

namespace zuk {

namespace shop {
struct ShipResult;
}

// The last step of the order road: the chosen delivery address (the current row of
// MainData->dbAddress), the cart, the order's texts, and the buttons that turn the cart into an
// order or a reservation. The order itself is written by the shop rules in one transaction.
class TfrmCheckOut : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmCheckOut(QWidget* parent = nullptr);
    ~TfrmCheckOut() override;

    // The tabs of the order road, closed by name after checkout.
    static const QStringList& orderRoadTabs();

    // Address.
    QLabel* cxLabel2;          // "Addressee"
    QLabel* address_type_name; // beside the caption
    QLabel* company;
    QLabel* lblContact;
    QLabel* address_1;
    QLabel* address_2;
    QLabel* zip;
    QLabel* city;
    QLabel* country;

    // Order texts.
    QLabel* cxLabel3;
    QLineEdit* RefEdit;
    QLabel* cxLabel4;
    QPlainTextEdit* customernote;
    QLabel* cxLabel5;
    QLineEdit* DeliveryEdit1;
    QLineEdit* DeliveryEdit2;
    QLineEdit* DeliveryEdit3;
    QLabel* cxLabel8;
    QPlainTextEdit* SenderComment;
    QLabel* cxLabel7;
    QPlainTextEdit* PersonalMSG;

    // Cart and actions.
    QLabel* cxLabel1; // "Products to be shipped :"
    QListView* CartView;
    QLabel* lblValue;
    QCheckBox* chkExpress;
    ui::ThemedButton* btnShip;
    ui::ThemedButton* btnShipExtra;
    ui::ThemedButton* btnCreateReservation;

    void Initialize();
    // Brought forward again: the address, its sender comment and the cart's value as they now are.
    void TabActivated() override;
    // The order is for the scope in force: a new single region is taken over, and the address shown
    // follows the shared list; for more than one region checkout closes with a word.
    void ScopeChanged() override;
    // The frame received the focus: the contact line of the delivery address.
    void FrameEnter();

    void btnShipClick();
    void btnShipExtraClick();
    void btnCreateReservationClick();
    // Creates the order (or the reservation ending at shipDate) from the cart.
    void DoShip(bool reservation, const QDateTime& shipDate);

    // Enter moves to the next delivery line; true when the key was taken.
    bool DeliveryEdit1KeyDown(int key);
    bool DeliveryEdit2KeyDown(int key);

    // The region the order is for: the shop's, taken when the screen opened, then the scope's.
    int orderRegion() const { return m_region; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void applyLook();
    void showAddress();
    void showCartValue();
    void prepareOrder();
    void setShipButtonsEnabled(bool enabled);
    void afterShip(const shop::ShipResult& result);
    void rereadCart();
    void closeOrderRoadTabs();

    db::DatasetModel* m_cartModel = nullptr;
    int m_region = 0;
    QString m_addressShown; // user_info_id of the address the texts were filled from
};

} // namespace zuk
