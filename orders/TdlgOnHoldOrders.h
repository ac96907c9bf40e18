#pragma once

#include "shell/BorderlessDialog.h"

namespace db {
class DatasetModel;
class Query;
} // namespace db
namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

struct Look;

// The orders that the server side holds, with the one way to release one.
class TdlgOnHoldOrders : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgOnHoldOrders(QWidget* owner, const Look& look, db::Query& onHold);

    ui::Grid* OnHoldView;
    db::DatasetModel* OnHoldModel;
    ui::ThemedButton* btnRemove;
    ui::ThemedButton* btnClose; // modal result 1

    static constexpr int DesignWidth = 640;
    static constexpr int DesignHeight = 420;

    // Deletes the focused order from the list when exactly one row is selected.
    void btnRemoveClick();
    void btnCloseClick();

private:
    db::Query& m_onHold;
};

// Opens (or re-reads) MainData.QryOnHold and shows the dialog.
void ShowOnHoldOrdersDialog(QWidget* owner);

} // namespace zuk
