#pragma once

// The product card: a read-only view of one product row (SKU, name, short description, picture,
// the free fields the settings row names, and the price per piece where the user may see it).

#include "shell/BorderlessDialog.h"

#include <QPixmap>

class QLabel;
class QPlainTextEdit;

namespace db {
class VirtualTable;
}

namespace ui {
class RecordGrid;
class RecordGridModel;
class ThemedButton;
} // namespace ui

namespace zuk {

struct Look;

class TdlgProductDetail : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgProductDetail(QWidget* owner, const Look& look);

    static constexpr int DesignWidth = 868;
    static constexpr int DesignHeight = 584;
    static constexpr int FreeRowCount = 8;

    QLabel* cxLabel1;   // "SKU :"
    QLabel* cxDBLabel1; // product_sku
    QLabel* cxDBLabel2; // product_name
    QLabel* lblPrice;
    QLabel* cxLabel2; // "Short Description"
    QPlainTextEdit* cxDBMemo1;
    ui::RecordGrid* cxDBVerticalGrid1; // GridVrijVeld1..8, one row each
    QLabel* ProductGraphic;
    QLabel* NoProduct;
    ui::ThemedButton* cxButton1; // OK

    // Reads the product row (and its price row) and the SKU's picture; shows what the user may see.
    void fill(const QString& productId);
    void setPlaceholder(const QPixmap& picture);
    // A free row: shown with its caption.
    void showFreeRow(int number, const QString& caption);

    // The read-only parts never keep the focus.
    void cxDBMemo1Enter();
    void cxDBVerticalGrid1Enter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitFreeRows();

    db::VirtualTable* m_free;          // the product's free fields, as read
    ui::RecordGridModel* m_freeModel;
    void showPicture(const QByteArray& data);
};

// Shows the card of the product row with this product_id (as text) modally.
void ShowProductDetailDialog(QWidget* owner, const QString& productId);

} // namespace zuk
