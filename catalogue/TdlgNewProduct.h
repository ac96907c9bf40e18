#pragma once

// The new-product dialog: a SKU (proposed from the counter in the second client edition), the
// regions it is to exist in from the start, publish at once or not, and a new product or a
// duplicate of the products screen's current one. One press of "Create" writes the rows of every
// ticked region in one transaction.

#include "shell/BorderlessDialog.h"
#include "shell/MainForm.h"

#include <QList>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace ui {
class GradientPanel;
class ThemedButton;
} // namespace ui

namespace zuk {

struct Look;

// What a press of "Create" wrote, so that the product editor can take exactly that back.
using NewProductWritten = TMainForm::NewProductWritten;

class TdlgNewProduct : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgNewProduct(QWidget* owner, const Look& look);

    static constexpr int DesignWidth = 360;
    static constexpr int DesignHeight = 693;

    ui::GradientPanel* RzPanel1;
    QLabel* cxLabel1;
    QLabel* cxLabel2;
    QLineEdit* SKUEdit;
    QLabel* lblReason;
    QLabel* cxLabel3;
    QListWidget* Regions;
    QCheckBox* cxCheckBox1; // publish
    QCheckBox* chkDuplicate;
    ui::ThemedButton* cxButton1; // Create
    ui::ThemedButton* cxButton2; // Cancel
    QLabel* Plaatje;             // the picture the press gives the SKU, as shown
    QLabel* DBPlaatje;           // the current product's picture, as shown

    // The list's items in order, and which are ticked.
    QStringList regionItems() const;
    QStringList tickedItems() const;
    void setTicked(int index, bool ticked);

    const NewProductWritten& written() const { return m_written; }
    // Runs before each region's rows are written (tests break the press there).
    std::function<void(int regionIndex)> beforeRegion;

    void cxButton1Click();
    void cxButton2Click();

private:
    void refuse(const QString& reason);
    QByteArray pictureForPress(bool duplicate, const QString& sourceSku);

    NewProductWritten m_written;
};

// Creates, fills and shows the dialog; true when a press of "Create" wrote the product (then the
// lists and the details stand on the new SKU, and *written tells what the press wrote). duplicate
// has no effect: the dialog's own box chooses.
bool ShowNewProductDialog(QWidget* owner, bool duplicate, NewProductWritten* written = nullptr);

} // namespace zuk
