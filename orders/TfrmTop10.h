#pragma once

#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "orders/core/ProductRanking.h"
#include "shell/TfrmZUKFrame.h"

class QComboBox;
class QLabel;

namespace db {
class DatasetModel;
}

namespace ui {
class Grid;
class MultiKeySortProxy;
class ThemedButton;
} // namespace ui

namespace zuk {

// The SKUs shipped in a period that ends when the screen was opened, with their number of order
// lines, quantity and value, for all regions, the user's regions or one region, sorted as the user
// chooses; the picture of the focused SKU beside the list opens the product card, and the list can
// be mailed as a spreadsheet. Reads only.
class TfrmTop10 : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmTop10(QWidget* parent = nullptr);
    ~TfrmTop10() override;

    void Initialize();

    // Handlers.
    void OrderEditChange();
    void PeriodEditChange();
    void RegionBoxChange();
    void Top10ViewFocusedRecordChanged();
    void cxDBImage1Click();
    void btnExportExcelClick();

    // The SKU of the focused row; empty without one.
    QString focusedSku() const;
    // The grid column of a field.
    int columnOf(const QString& field) const;

    db::Condition RegionFilter; // the user's regions; empty sql for a user of all regions
    int Region = 0;             // the list's region: >0 one region, -1 the user's regions, 0 all
    QDateTime Opened;           // the moment of opening: the end of every period

    db::Query dbTop10;
    db::Query dbRegions;  // the user's regions (all for a user of all regions), by name
    db::Query dbPicture;  // the picture of the focused SKU
    db::DatasetModel* Top10Model;
    ui::MultiKeySortProxy* Top10Sorted;
    ui::Grid* Top10View;

    QLabel* lblTitle;
    QLabel* lblOrder;
    QComboBox* OrderEdit;
    QLabel* lblPeriod;
    QComboBox* PeriodEdit;
    QLabel* lblRegion;
    QComboBox* RegionBox;
    QLabel* cxDBImage1;
    ui::ThemedButton* btnExportExcel;
    QLabel* lblChart;
    ui::ThemedButton* btnChart30;
    ui::ThemedButton* btnChart90;
    ui::ThemedButton* btnChart365;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillRegionBox(const orders::RankingRegionBox& box);
    void applyRegion();
    void setPeriod(int days);
    void showPicture();
    void layOut();

    QString m_regionText; // the entry in force, put back when a chosen name is not found
    bool m_initialized = false;
};

} // namespace zuk
