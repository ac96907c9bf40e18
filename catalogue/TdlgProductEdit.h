#pragma once

// The product editor: the descriptive data, the price and the picture of one SKU, shown from one of
// its region rows (the detail row of the products screen) and written into all of them at once.
// For a new product it is the second step of creating it; a new product closed without saving is
// removed again.

#include "catalogue/core/ProductEditStore.h"
#include "shell/BorderlessDialog.h"

#include <QList>
#include <QPixmap>

class QDoubleSpinBox;
class QPoint;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace ui {
class ThemedButton;
}

namespace zuk {

struct Look;

class TdlgProductEdit : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgProductEdit(QWidget* owner, const Look& look, bool newProduct);

    static constexpr int DesignWidth = 909;
    static constexpr int DesignHeight = 689;
    static constexpr int RowHeaderWidth = 248;

    QLabel* cxLabel1; // the title
    QTableWidget* Grid;
    QLineEdit* GridSKU;
    QLineEdit* GridProductName;
    QDoubleSpinBox* GridPrice;
    QSpinBox* GridPackagingUnit;
    QLineEdit* GridHSCode;
    QLineEdit* GridLength;
    QLineEdit* GridWidth;
    QLineEdit* GridHeight;
    QLineEdit* GridLWHUOM;
    QLineEdit* GridWeight;
    QLineEdit* GridWeightUOM;
    QLineEdit* GridUnit;
    QLineEdit* GridEanCode;
    QLineEdit* GridMinimumStock;
    QLineEdit* GridLocation;
    QList<QLineEdit*> GridExtraVeld; // 1..8
    QList<QLineEdit*> GridAdminVeld; // 1..5
    QLabel* lblShortDescription;
    QPlainTextEdit* cxMemo1;
    QLabel* Plaatje;   // the SKU's picture
    QLabel* NoProduct; // the placeholder at the same place
    ui::ThemedButton* btnSave;
    ui::ThemedButton* cxButton2; // Cancel
    ui::ThemedButton* cxButton3; // Load picture

    bool isNewProduct() const { return m_newProduct; }
    // Save found the rows changed by another user and closed without saving.
    bool changedMeanwhile() const { return m_changedMeanwhile; }
    QString sku() const;

    // A free or admin row named by the settings row: shown with that caption.
    void showFreeRow(QLineEdit* row, const QString& caption);
    bool rowShown(QWidget* editor) const;
    QString rowCaption(QWidget* editor) const;

    // Fills the rows from the detail row (the current row of MainData->dbFullProduct).
    void fillFromDetailRow();
    void setPlaceholder(const QPixmap& picture) { m_placeholder = picture; }
    // The rows Save writes (by id), taken when the editor opens.
    void setOpenedRows(const catalogue::ProductEditRows& rows) { m_opened = rows; }
    const catalogue::ProductEditRows& openedRows() const { return m_opened; }
    // The picture box shows this JPEG (or the placeholder when there is none); for a new product in
    // the client editions the box itself shows their placeholder.
    void showPicture(const QByteArray& data);
    void showPictureBoxPlaceholder(const QPixmap& picture);

    void btnSaveClick();
    void cxButton2Click();
    void cxButton3Click();

    // The picture box's menu; each change is stored at once, as a loaded picture is.
    void PlaatjeCopy();
    void PlaatjeCut();
    void PlaatjeDelete();
    void PlaatjeSave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int addRow(const QString& name, const QString& caption, QWidget* editor, const QString& hint = {});
    void mirrorValue(int row, QWidget* editor);
    QLineEdit* addText(const QString& name, const QString& caption, const QString& column,
                       const QString& hint = {});
    QLineEdit* addNumber(const QString& name, const QString& caption, const QString& column, bool whole);
    // False when no row lies that way: the focus then leaves the grid as Tab usually takes it.
    bool moveToRow(QWidget* from, int step);

    void PlaatjeContextMenu(const QPoint& at);

    bool m_newProduct;
    bool m_changedMeanwhile = false;
    catalogue::ProductEditRows m_opened;
    QPixmap m_placeholder;
    QByteArray m_picture;   // what the picture box shows, as stored
    QList<QWidget*> m_rows; // editors in row order
};

// Shows the editor for the detail row's SKU, read again when it opens. newProduct: the product was just made by the new
// product dialog, which wrote the product rows newRows (and the SKU's picture row when newPicture);
// closed without saving, exactly those are removed again.
// Returns false when the product was changed by another user (told to the person, nothing saved):
// the caller reads its screen again.
bool ShowProductEditDialog(QWidget* owner, bool newProduct, const QList<qint64>& newRows = {},
                           bool newPicture = false);

} // namespace zuk
