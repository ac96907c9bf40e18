#pragma once

#include "db/Query.h"
#include "shell/TfrmZUKFrame.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTimer;
class QTreeView;

namespace db {
class DatasetModel;
}

namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

// The category tree of one region (or customer) and the links of that region's products to it:
// products on the left, categories on the right; selecting a product selects its categories, and
// "Assign Category" gives the selected products exactly the selected categories.
class TfrmCategories : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmCategories(QWidget* parent = nullptr);

    void Initialize();

    void RegionEditChange();
    void ProductViewSelectionChanged();
    void Timer1Timer();
    void CategoryViewClick();
    void SlowSearchTimerTimer();
    void cxLookupComboBox1PropertiesChange();
    void btnClearCategoryClick();
    void cxButton1Click(); // "Edit Description"
    void btnAddRemoveClick();
    void btnAssignClick();

    // The tree and the category chooser read again from the screen's categories (after a dialog wrote).
    void reloadCategories();

    // The category ids of the tree's selected nodes, in tree order; the focused node's id (0: none).
    QList<int> selectedCategoryIds() const;
    int focusedCategoryId() const;
    // Selects exactly these categories (ids not in the tree are skipped).
    void selectCategories(const QList<int>& ids);
    // Makes the node of the category the focused one (and the current row of the screen's categories).
    bool focusCategory(int categoryId);
    // The product ids of the selected rows of the product list, in selection order.
    QList<int> selectedProductIds() const;

    int Region = 0; // the country_id of the region being edited

    QLabel* lblRegion;
    QComboBox* RegionEdit;
    QLabel* lblFilter;
    QLineEdit* FilterEdit;
    QLabel* lblCategoryFilter;
    QComboBox* CategoryFilter;
    ui::ThemedButton* btnClearCategory;
    ui::Grid* ProductView;
    QTreeView* CategoryView;
    QLabel* lblMultiselect;
    QLabel* lblDoNotDeselect;
    ui::ThemedButton* cxButton1;
    ui::ThemedButton* btnAddRemove;
    ui::ThemedButton* btnAssign;
    QTimer* SlowSearchTimer;
    QTimer* Timer1;

    // The region's products (the statement follows the category filter), the links of one product.
    db::Query QryCategories;
    db::Query QryCatRef;
    db::Query dbCategoryTree; // the region's categories, this screen's own
    db::Query& categoryList() { return dbCategoryTree; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool chooseRegion(const QString& text);
    // dbCategories on this region's rows with the category as its current row; false when the
    // category is not among them.
    bool makeCurrentCategory(int categoryId);
    void readRegionData();
    void runProductStatement();
    void buildTree();
    void fillCategoryFilter();

    db::DatasetModel* m_products = nullptr;
    QStandardItemModel* m_tree = nullptr;
    int m_filterCategory = 0; // the category the product statement is narrowed to (0: none)
};

} // namespace zuk
