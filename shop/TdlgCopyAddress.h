#pragma once

// Copies the addresses the address book lists to one other user.

#include <QDialog>

class QPushButton;

namespace db {
class DatasetModel;
}
namespace ui {
class Grid;
}

namespace zuk {

class TdlgCopyAddresses : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgCopyAddresses(QWidget* owner);

    ui::Grid* UserView;
    db::DatasetModel* UserModel;
    ui::Grid* AddressView;
    db::DatasetModel* AddressModel;
    QPushButton* cxButton2; // "Copy addresses to this user"
    QPushButton* cxButton1; // "Cancel"

    void cxButton2Click();
};

// Expects the shared user list to be open (the address book opens it).
void ShowCopyAddressesDialog(QWidget* owner);

} // namespace zuk
