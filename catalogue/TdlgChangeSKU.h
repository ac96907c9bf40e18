#pragma once

#include "shell/BorderlessDialog.h"

#include <QComboBox>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ui {
class ThemedButton;
}

namespace zuk {

// A lookup list that drops down as soon as it gets the focus from the keyboard, and tells when its
// list closes.
class DropDownLookup : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;

signals:
    void closedUp();

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// "Rename SKU": the detail row's SKU gets a new name in all regions, or in one region or customer.
class TdlgChangeSKU : public BorderlessDialog
{
    Q_OBJECT
public:
    explicit TdlgChangeSKU(QWidget* owner);

    void btnRenameClick();
    void btnCancelClick();
    void RegionEditPropertiesEditValueChanged();
    void RegionEditPropertiesCloseUp();

    // The chosen region's country_id, 0 when none is chosen.
    int chosenRegion() const;

    QLabel* cxLabel1;
    QLabel* cxDBLabel1; // product_s_desc of the detail row
    QLabel* cxLabel2;
    QLineEdit* OldSKUEdit;
    QLabel* cxLabel3;
    QLineEdit* SKUEdit;
    QLabel* RegionLabel;
    DropDownLookup* RegionEdit; // country_name shown, country_id as item data
    QCheckBox* AllRegions;
    ui::ThemedButton* btnRename; // 1 after a rename
    ui::ThemedButton* btnCancel; // 2

private:
    qint64 m_shownProductId = 0; // the detail row the current SKU was read from
};

// Renames the SKU of MainData.dbFullProduct's current row; the new SKU, or an empty text when
// nothing was renamed.
QString ShowChangeSKUDialog(QWidget* owner);

} // namespace zuk
