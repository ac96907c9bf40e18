#pragma once

#include "shell/BorderlessDialog.h"

namespace db {
class Query;
} // namespace db
namespace ui {
class EditableGridModel;
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

struct Look;

// The orders that the server side holds. Staff release one, and edit, add (Insert) and delete
// (Ctrl+Delete) rows in place; anyone else only looks.
class TdlgOnHoldOrders : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgOnHoldOrders(QWidget* owner, const Look& look, db::Query& onHold);

    ui::Grid* OnHoldView;
    ui::EditableGridModel* OnHoldModel;
    ui::ThemedButton* btnRemove;
    ui::ThemedButton* btnClose; // modal result 1

    static constexpr int DesignWidth = 640;
    static constexpr int DesignHeight = 420;

    // Deletes the focused order from the list when exactly one row is selected.
    void btnRemoveClick();
    void btnCloseClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeCell(const QString& column, const QVariant& value);
    void insertRow();
    void deleteRow();

    db::Query& m_onHold;
    bool m_mayChange = false;
};

// Opens (or re-reads) MainData.QryOnHold and shows the dialog.
void ShowOnHoldOrdersDialog(QWidget* owner);

} // namespace zuk
