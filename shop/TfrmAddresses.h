#pragma once

// The delivery address book: the second step of an order. The user picks the address checkout ships
// to (the current row of the shared address list), keeps the book, and staff may ship to an
// external warehouse or copy the listed addresses to another user.

#include "shell/TfrmZUKFrame.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace db {
class DatasetModel;
}
namespace ui {
class Grid;
}

namespace zuk {

class TfrmAddresses : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmAddresses(QWidget* parent = nullptr);

    void Initialize();
    // Brought forward again: "Next" and "Move stock to external warehouse" follow the cart as it is.
    void TabActivated() override;
    // The list follows a single region; for more than one it closes with a word.
    void ScopeChanged() override;

    ui::Grid* Grid;
    db::DatasetModel* GridModel;
    QLabel* cxLabel1; // "Currently selected Address :"
    QLabel* lblCompany;
    QLabel* lblKontakt;
    QLabel* lblPhone;
    QLabel* lblFax;
    QLabel* lblAddress1;
    QLabel* lblAddress2;
    QLabel* lblZipCity;
    QLabel* cxLabel7; // the country's name
    QLabel* lblEmail;
    QLabel* lblRef;
    QLabel* cxLabel9; // "Extra text Sendercomment :"
    QPlainTextEdit* cxDBMemo1;
    QLabel* lblSearch;
    QLineEdit* SearchEdit;
    QTimer* TimerSlowSearch;
    ui::ThemedButton* btnNewAddress;
    ui::ThemedButton* cxButton1; // "Prior"
    ui::ThemedButton* cxButton2; // "Next" among the addresses
    ui::ThemedButton* btnEditAddress;
    ui::ThemedButton* cxButton3; // "Delete Address"
    ui::ThemedButton* btnMoveStock;
    ui::ThemedButton* btnCheckOut;
    ui::ThemedButton* btnCheckoutExtra;
    ui::ThemedButton* btnCopyAddress;

    void PanelEnter();
    void SearchEditChange();
    void TimerSlowSearchTimer();
    void GridDBTableView1CellClick(int row);
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void btnNewAddressClick();
    void btnEditAddressClick();
    void btnMoveStockClick();
    void btnCheckOutClick();
    void btnCheckoutExtraClick();
    void btnCopyAddressClick();
    void cxDBLookupComboBox1PropertiesChange();
    void cxDBMemo1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMoveStockState();
    void showSearchInForce();
    void buildControls();
    void showCurrentRow();
    void setCheckoutState(bool enabled, bool themed);
    void afterMove();
    void clickCheckOut1();
    QString m_countryCode; // the country the detail panel shows the name of
};

} // namespace zuk
