#pragma once

#include "shell/BorderlessDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class ThemedButton;
}

namespace zuk {

class TfrmCategories;

// "Add / Remove Category": adds a category beside or below the current one, or deletes the
// current one after moving its products to a replacement.
class TdlgAddRemoveCategory : public BorderlessDialog
{
    Q_OBJECT
public:
    explicit TdlgAddRemoveCategory(QWidget* owner);

    void btnAddClick();
    void btnDeleteClick();

    int Region = 0;
    int Category_ID = 0;  // the category current when the dialog opened (0: the region has none)
    int Parent_ID = 0;    // its parent
    QString CategoryName; // its name

    QLineEdit* CategoryEdit;
    ui::ThemedButton* btnAdd;
    QCheckBox* chkSubCategory;
    QLabel* lblCurrent;
    QComboBox* NewCategory; // the region's categories, by id
    ui::ThemedButton* btnDelete;
    ui::ThemedButton* btnCancel;
};

// 1 when a category was added or deleted, 2 otherwise.
int ShowAddRemoveCategoryDialog(TfrmCategories& frame);

} // namespace zuk
