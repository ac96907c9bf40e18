#pragma once

#include "shell/TfrmZUKFrame.h"

class QComboBox;
class QLabel;

namespace db {
class DatasetModel;
class Query;
} // namespace db

namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

class OrderDateEdit;

// The order lines sent to one external party's account in a range of days, with their export to a
// spreadsheet. The list runs whenever the account and both days are set; until then the last list
// stays and the export is off.
class TfrmExternalProductsreport : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmExternalProductsreport(QWidget* parent = nullptr);
    ~TfrmExternalProductsreport() override;

    // Reads the accounts again (the chosen one stays chosen while it exists).
    void Initialize();
    // Runs the list when the account and both days are set.
    void CheckOrder();
    void btnExportClick();

    db::Query* dbAccounts;
    db::Query* dbVerstuurd;
    QComboBox* AccountEdit;
    OrderDateEdit* BeginEdit;
    OrderDateEdit* EndEdit;
    ui::Grid* GridVerstuurd;
    db::DatasetModel* GridVerstuurdModel;
    ui::ThemedButton* btnExport;
    QLabel* lblAccount;
    QLabel* lblBegin;
    QLabel* lblEnd;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillAccounts();
};

} // namespace zuk
