#pragma once

#include "shell/BorderlessDialog.h"

class QAbstractItemModel;
class QLabel;

namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

struct Look;

// The products of an order without enough stock, and what to do about them.
class TdlgInsufficientStock : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgInsufficientStock(QWidget* owner, const Look& look, QAbstractItemModel& outOfStock);

    QLabel* lblProducts;
    QLabel* lblOptions;
    ui::Grid* grdProducts;
    ui::ThemedButton* btnDelete;
    ui::ThemedButton* btnAmmend;
    ui::ThemedButton* cxButton3;

    static constexpr int DesignWidth = 791;
    static constexpr int DesignHeight = 528;

public slots:
    // Any way of closing other than the three buttons returns to the selection.
    void reject() override;
};

} // namespace zuk
