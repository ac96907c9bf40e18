#pragma once

// The stock redistribution window: the available stock of one SKU moved between the internal
// regions without changing the total (unless a role that may unlocks it), and the stock of the
// external warehouses corrected. Save books everything in one transaction before the window
// closes; Cancel writes nothing.

#include "db/VirtualTable.h"
#include "orders/core/StockRedistribution.h"
#include "orders/core/StockRedistributionRules.h"

#include <QDialog>

class QLabel;

namespace ui {
class EditableGridModel;
class Grid;
class GridEditDelegate;
class ThemedButton;
} // namespace ui

namespace db {
class DatasetModel;
class Query;
} // namespace db

namespace zuk {

struct Look;

class TfrmReservationEdit : public QDialog
{
    Q_OBJECT
public:
    // fullProduct: the SKU's region rows, parameterised on :sku by the caller.
    TfrmReservationEdit(QWidget* owner, const Look& look, db::Query& fullProduct, orders::StockUser user);

    static constexpr int DesignWidth = 640;
    static constexpr int DesignHeight = 640;

    QLabel* lblProductDetails;
    QLabel* lblSKUCaption;
    QLabel* lblSKU;
    QLabel* lblNameCaption;
    QLabel* lblProductName;
    ui::Grid* ReservationView;
    QLabel* lblTotals;
    QLabel* lblOldStockCaption;
    QLabel* lblOldStock;
    QLabel* lblNewStockCaption;
    QLabel* lblNewStock;
    QLabel* lblDifferenceCaption;
    QLabel* lblDifference;
    QLabel* lblAllowed;
    QLabel* lblExternal;
    ui::Grid* ExternalView;
    QLabel* ExternalEmpty;          // the external grid's empty text
    ui::ThemedButton* cxButton1;    // Save
    ui::ThemedButton* cxButton2;    // Cancel, modal result 2
    ui::ThemedButton* btnStockEdit; // Allow stock change

    // The internal regions (one row per product row of an internal region) and the external ones.
    db::VirtualTable dbInternal;
    db::VirtualTable dbExternal;

    // Reads the product's rows again and fills both tables from them.
    void Load();
    const orders::ProductStock& product() const { return m_product; }

    void UpdateTotals();
    void ReservationViewNewStockPropertiesButtonClick(orders::StockButton button);
    void ReservationViewNewStockPropertiesValidate(const QString& text);
    void ReservationViewDifferencePropertiesButtonClick(orders::StockButton button);
    void ReservationViewDifferencePropertiesValidate(const QString& text);
    void btnStockEditClick();
    void cxButton1Click();

    // The changes as they stand in both tables.
    orders::Redistribution changes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void declareTables();
    void buildGrids(const Look& look);
    orders::StockFigures currentFigures() const;
    void setCurrentFigures(const orders::StockFigures& f);
    void keepOffRegionColumn(const QModelIndex& current, const QModelIndex& previous);
    void pressButton(const QModelIndex& index, orders::StockButton button);

    db::Query& m_fullProduct;
    orders::StockUser m_user;
    orders::ProductStock m_product;
    ui::EditableGridModel* m_internalModel = nullptr;
    ui::EditableGridModel* m_externalModel = nullptr;
    ui::GridEditDelegate* m_buttons = nullptr;
    bool m_unlocked = false;
};

// The redistribution of the SKU MainData.dbFullProduct is parameterised for (the products screen's
// current product). Nothing is shown for a role without the right.
void ShowReservationEditDialog(QWidget* owner);

} // namespace zuk
