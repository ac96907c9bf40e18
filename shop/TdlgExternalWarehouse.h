#pragma once

// The external-warehouse chooser: points the shared address list at a warehouse's address, so that
// checkout ships the cart's goods there.

#include "shell/BorderlessDialog.h"
#include "shop/core/ExternalWarehouse.h"

#include <QHash>
#include <memory>

class QLabel;
class QLineEdit;

namespace db {
class DatasetModel;
class Query;
} // namespace db
namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

class TdlgExternalWareHouse : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgExternalWareHouse(QWidget* owner, const QString& role, int region, const QString& searchText);
    ~TdlgExternalWareHouse() override;

    QWidget* AddressGrid;        // the warehouse's address, one row per column
    ui::ThemedButton* cxButton1; // "Allow Editing"
    ui::Grid* ExternalView;
    db::DatasetModel* ExternalModel;
    ui::ThemedButton* btnShip;
    ui::ThemedButton* btnCancel;

    QLineEdit* addressEditor(const QString& column) const { return m_editors.value(column); }
    const shop::WarehouseFocus& focus() const { return m_focus; }

    void ExternalViewFocusedRecordChanged();
    void btnShipClick();
    void btnCancelClick();
    void cxButton1Click();

    // Cancel's step, also taken when the dialog closes any other way.
    void restoreRegion();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showAddress();
    void reportMissingAddress();
    bool addressEdited() const;

    std::unique_ptr<db::Query> dbExternalCountry;
    QHash<QString, QLineEdit*> m_editors;
    QString m_role;
    int m_region;
    QString m_searchText;
    shop::WarehouseFocus m_focus;
    int m_focusedWarehouse = 0;
    bool m_quiet = false;
    bool m_shown = false;
};

// True when the user chose to ship to the focused warehouse; the shared address list then holds
// that warehouse's address as its current row. Otherwise the list shows the region again.
bool ShowExternalWarehouseDialog(QWidget* owner, const QString& searchText = {});

} // namespace zuk
