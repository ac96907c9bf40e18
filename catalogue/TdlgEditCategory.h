#pragma once

#include "shell/BorderlessDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ui {
class ThemedButton;
}

namespace zuk {

class TfrmCategories;

// "Edit Category Name": renames the current category of the region, or with the box ticked every
// category of that name in every region.
class TdlgEditCategory : public BorderlessDialog
{
    Q_OBJECT
public:
    explicit TdlgEditCategory(QWidget* owner);

    void btnSaveClick();

    QLabel* Regio; // hidden: the region of the frame
    QLabel* oldname;
    QLineEdit* CategoryEdit;
    QLabel* lblUnique;
    QLabel* lblEmpty;
    QCheckBox* chkAllRegions;
    ui::ThemedButton* btnSave;   // 1 after a rename
    ui::ThemedButton* btnCancel; // 2
};

// Renames the current row of MainData.dbCategories; 1 when something was written, 2 otherwise.
int ShowEditCategoryDialog(TfrmCategories& frame);

} // namespace zuk
