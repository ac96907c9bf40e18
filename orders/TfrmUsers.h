#pragma once

#include "db/Query.h"

// The user administration: login names, names, e-mail, roles, blocking, default and additional
// regions, the sender address ("Shipped from information"), new users and their passwords.

#include "db/VirtualTable.h"
#include "orders/core/UserAdmin.h"
#include "shell/TfrmZUKFrame.h"

class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

namespace ui {
class EditableGridModel;
class Grid;
class RecordGrid;
class RecordGridModel;
}

namespace zuk {

class TfrmUsers : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmUsers(QWidget* parent = nullptr);

    void Initialize();

    ui::Grid* UserGrid;
    ui::EditableGridModel* UserView;
    QLabel* lblAddress; // "Shipped from information"
    ui::RecordGrid* AddressGrid;
    ui::RecordGridModel* AddressModel;
    QLabel* lblRegions; // "Additional Regions"
    ui::Grid* RegionGrid;
    ui::EditableGridModel* RegionView;
    ui::ThemedButton* btnPassword;
    ui::ThemedButton* btnAdd;
    ui::ThemedButton* btnBlock;
    ui::ThemedButton* btnRegion;
    ui::ThemedButton* btnUserType;
    QLabel* lblSearch;
    QLineEdit* SearchEdit;
    QTimer* SlowSearchTimer;

    // The screen's own list of users and the focused user's sender address: other screens move and
    // filter the shared ones, never these.
    db::Query& users() { return m_users; }
    db::Query& senderAddress() { return m_sender; }

    // Lookup of the default region column, and the additional regions with their ticks.
    db::VirtualTable CountryData;
    db::VirtualTable RegionData;

    void btnPasswordClick();
    void btnAddClick();
    void btnBlockClick();
    void btnRegionClick();
    void btnUserTypeClick();
    void UserViewusertypePropertiesCloseUp(const QVariant& role);
    void UserViewFocusedRecordChanged();
    void UserGridExit();
    void AddressGridExit();
    void AddRegionsEdit1PropertiesChange(bool on);
    void AddRegionsView1PropertiesChange(bool on);
    void SearchEditChange();
    void SlowSearchTimerTimer();

    // The focused user's region ticks, block caption and sender address.
    void UpdateExtraCountries();

    const orders::UserAdminRights& rights() const { return m_rights; }

    // Writes a pending edit before the tab goes; closing is always allowed.
    void TabSheetClosing(QObject* send, bool& allowChange) override;

private:
    void buildControls();
    void fillRegions();
    void regionTickChanged(bool shop, bool on);
    // The region grid's ticks from the user's stored lists.
    void showRegionTicks(const QString& moreCountry, const QString& viewCountry);
    orders::UserAdmin admin();
    void report(const QString& message);
    void editColumn(const QString& field);

    db::Query m_users;
    db::Query m_sender;
    orders::UserAdminRights m_rights;
    bool m_customers = false; // the qorshop wording
};

} // namespace zuk
