#pragma once

#include "shell/BorderlessDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace ui {
class ThemedButton;
}
namespace db {
class DatasetModel;
}

namespace zuk {

// "Save / Move Cart to Quicklist": the user's lists, a name, and how to save the cart.
class TdlgMoveToQuickList : public BorderlessDialog
{
    Q_OBJECT
public:
    explicit TdlgMoveToQuickList(QWidget* owner);

    // The name test; says why not and keeps the dialog open.
    bool checkValidity();

    QLabel* lblTitle;
    QTableView* QuickListGrid;
    QLabel* lblName;
    QLineEdit* DescriptionEdit;
    ui::ThemedButton* cxButton4; // with quantities, cart kept: 6
    ui::ThemedButton* cxButton2; // without quantities, cart kept: 4
    ui::ThemedButton* cxButton1; // move: 1
    QCheckBox* cxCheckBox1;      // permanent
    ui::ThemedButton* cxButton3; // back: 2
};

// Shows the dialog for the user's cart and saves as chosen.
void ShowMoveToQuickListDialog(QWidget* owner);

} // namespace zuk
