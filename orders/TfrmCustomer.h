#pragma once

// The customer details: the region (or customer) table and the settings row of each, with the
// texts of reports and mails, the product free-field captions, the switches, the minimum order,
// the pop-up question and the main window's button pictures; in the multi-customer edition it also
// creates customers.

#include "shell/TfrmZUKFrame.h"

class QLabel;
class QSortFilterProxyModel;
class QTableView;

namespace ui {
class EditableGridModel;
class Grid;
class RecordGrid;
class RecordGridModel;
}

namespace zuk {

class TfrmCustomer : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget* parent = nullptr);

    void Initialize();

    QLabel* lblHeading; // "Customer Details, QOR Internal ONLY"
    ui::RecordGrid* CustomerDetails;
    ui::RecordGridModel* CustomerDetailsModel;
    ui::Grid* cxGrid1;
    ui::EditableGridModel* cxGrid1DBTableView1;
    QSortFilterProxyModel* cxGrid1Sorted; // by tamberlix_region, descending
    ui::ThemedButton* btnAddCustomer;
    ui::ThemedButton* btnAddRegion;

    void cxGrid1DBTableView1FocusedRecordChanged();
    void CustomerDetailsExit();
    void RegionGridExit();
    void btnAddCustomerClick();
    void btnAddRegionClick() {}

    // A picture row gets the picture of the file; false when it is no picture. Button pictures are
    // stored as bitmaps with their see-through parts in the buttons' transparent colour, the logo
    // as JPEG.
    bool loadPicture(int row, const QString& fileName);
    // A picture row loses its picture (the column becomes NULL); written when the grid is left.
    bool clearPicture(int row);

    bool mayEdit() const { return m_mayEdit; }

    // Writes a pending edit before the tab goes; closing is always allowed.
    void TabSheetClosing(QObject* send, bool& allowChange) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void choosePicture(int row);
    void report(const QString& message);

    bool m_mayEdit = false;
};

} // namespace zuk
