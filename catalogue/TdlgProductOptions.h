#pragma once

// The products chooser behind the main window's products button: the products screen, the stock
// report, the ranking report, the product-order detail report or, in one edition, the requests.

#include "shell/BorderlessDialog.h"

class QAction;

namespace ui {
class ThemedButton;
}

namespace zuk {

struct Look;
namespace catalogue {
struct ProductOptionsSetup;
}

class TdlgProductOptions : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgProductOptions(QWidget* owner, const Look& look, const catalogue::ProductOptionsSetup& setup);

    ui::ThemedButton* btnProducts;
    ui::ThemedButton* btnStockReport;
    ui::ThemedButton* cxButton1; // the ranking report
    ui::ThemedButton* btnProductOrderDetail;
    ui::ThemedButton* btnProductRequests;
    ui::ThemedButton* cxButton2; // "Back (F5)"
    QAction* Action1;            // Escape and F5: Back

    // Runs the main window's request entry, then closes with the requests result.
    void btnProductRequestsClick();

public slots:
    // Escape answers as "Back (F5)" does.
    void reject() override;
};

// Shows the chooser and returns 1 products, 2 stock report, 3 ranking, 4 product-order detail,
// 5 requests (already handled), 0 nothing.
int ShowProductOptionsDialog(QWidget* owner);

} // namespace zuk
