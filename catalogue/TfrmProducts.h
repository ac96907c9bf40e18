#pragma once

// The products screen: the company's products (one row per SKU over all regions), searched and
// narrowed by category, with the focused product's details, picture, short description and status
// per region, and the staff's functions on it (edit, new, rename, deactivate, stock redistribution,
// hand-over to the boutique, publish or create in a region).

#include "catalogue/core/ProductScreenRights.h"
#include "db/SqlHelpers.h"
#include "shell/TfrmZUKFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSortFilterProxyModel;
class QTableWidget;
class QTimer;
class QAction;

namespace db {
class DatasetModel;
class Query;
} // namespace db
namespace ui {
class EditableGridModel;
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {


class TfrmProducts : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmProducts(QWidget* parent = nullptr);
    ~TfrmProducts() override;

    // Shown on a control whose function is not in this program yet.
    static constexpr const char* NotAvailableYet = "Not available yet";

    void Initialize();
    // The list, the chosen category's list and the status table are read again for the new scope.
    void ScopeChanged() override;

    // The status per region of the focused SKU: loaded with its details and picture on every change
    // of the focused row; read again after a change.
    void UpdateSaldo();
    void PublishedRefresh();

    // Handlers.
    void ProductViewFocusedRecordChanged();
    void SearchEditPropertiesChange();
    void SearchEditPropertiesButtonClick();
    void Timer1Timer();
    void CategoryEditPropertiesChange();
    void NextClick();
    void PreviousClick();
    void btnEditClick();
    void btnNewClick();
    void btnChangeSKUClick();
    void btnReservationsClick();
    void btnNoLongerUsedClick();
    void btnDeActivateClick();
    void btnBoutiqueClick();
    // A click on the status table's cell (column of the view, row of the view).
    void GridViewCellClick(int column, int row);

    // The list the grid shows: the category list while a category is chosen, else the full list.
    db::Query& shownList() const;
    bool categoryChosen() const;
    bool showUnpublished() const { return m_showUnpublished; }
    const db::Condition& regionCondition() const { return m_regionFilter; }
    const catalogue::ProductScreenRights& rights() const { return m_rights; }
    // The status view's column of a PublishedTable field, -1 when hidden.
    int statusColumn(const QString& field) const;
    // The view row of a region in the status table, -1 when it has none.
    int statusRow(int countryId) const;
    // The caption and the value a row of the details shows, and whether it is shown.
    bool detailRowShown(const QString& name) const;
    QString detailCaption(const QString& name) const;
    QString detailValue(const QString& name) const;

    QLabel* cxLabel5;
    QLineEdit* SearchEdit;
    QAction* SearchEditClear;
    QComboBox* CategoryEdit;
    ui::Grid* ProductGrid;
    ui::ThemedButton* Previous;
    ui::ThemedButton* Next;
    QTableWidget* ContentGrid;
    QLabel* cxLabel1;
    ui::Grid* cxGrid1;
    QLabel* cxLabel4;
    QLabel* ProductGraphic;
    QLabel* NoProduct;
    QLabel* cxLabel2;
    QPlainTextEdit* cxDBMemo1;
    ui::ThemedButton* btnEdit;
    ui::ThemedButton* btnNew;
    ui::ThemedButton* btnChangeSKU;
    ui::ThemedButton* btnReservations;
    ui::ThemedButton* btnNoLongerUsed;
    ui::ThemedButton* btnDeActivate;
    ui::ThemedButton* btnBoutique;
    QTimer* Timer1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildDetails();
    void showDetails();
    void showPicture();
    void bindList(bool category);
    void fillCategories();
    void fillStatusTable();
    void applyCondition(db::Query& list, const db::Condition& condition);
    bool activeOnly() const;
    void setHookButton(ui::ThemedButton* button, bool available);
    void createInRegion(int countryId, const QString& regionName);
    // After a write found the rows changed by someone else: the list, the details and the status
    // as they now stand, on the same SKU when it is still listed.
    void rereadShown();
    // The list's condition with no search words, and the one the rename shows the list under.
    db::Condition listCondition() const;
    db::Condition renameCondition() const;
    void showAllCategories();
    void setInactiveShown(bool shown);
    // Empties the search text without running the list.
    void clearSearchQuietly();
    // After a write: every list that shows the SKU is read again (search emptied, the category left
    // when the product is not in it) and stands on it; the details on the row productId when given.
    void showWritten(const QString& sku, qint64 productId, const db::Condition& fullList);
    void layoutControls();
    void scheduleFocus();

    catalogue::ProductScreenRights m_rights;
    bool m_showUnpublished = true;
    db::Condition m_regionFilter;
    bool m_wideStatus = false; // the status table's reserved and total columns are shown
    bool m_focusPending = false;
    QString m_pictureSku;
    ui::EditableGridModel* m_fullModel = nullptr;
    ui::EditableGridModel* m_extraModel = nullptr;
    ui::EditableGridModel* m_statusModel = nullptr;
    QSortFilterProxyModel* m_statusSort = nullptr;
};

} // namespace zuk
