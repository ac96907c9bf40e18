/*
 * Builds the modal warning that lists an order's products lacking stock and offers three answers:
 * remove them, cut their quantities to what is available, or go back. The VirtualTable overload
 * wraps the rows in a DatasetModel with four fixed columns and calls the model overload. That
 * overload runs the dialog and narrows its result to mrDeleteShort, mrAmend or mrReturn. The grid
 * only shows the model it is given, so the model must outlive the dialog.
 */
#include "shell/TdlgInsufficientStock.h"

#include "db/DatasetModel.h"
#include "db/VirtualTable.h"
#include "shell/LookWidgets.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ModalRunner.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace zuk {
namespace {

// The grid's columns over the out-of-stock rows.
QList<db::GridColumn> outOfStockColumns()
{
    // Each column uses the same text as field and caption, and vertical centring is added to its
    // horizontal alignment.
    auto column = [](const char* field, int width, Qt::Alignment alignment) {
        db::GridColumn c;
        c.field = c.caption = QString::fromLatin1(field);
        c.width = width;
        c.alignment = alignment | Qt::AlignVCenter;
        return c;
    };
    return {column("SKU", 110, Qt::AlignLeft), column("Requested", 90, Qt::AlignRight),
            column("Available", 90, Qt::AlignRight), column("Description", 0, Qt::AlignLeft)};
}

} // namespace

TdlgInsufficientStock::TdlgInsufficientStock(QWidget* owner, const Look& look, QAbstractItemModel& outOfStock)
    : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgInsufficientStock"));
    setWindowTitle(QStringLiteral("Insufficient stock"));

    lblProducts = new QLabel(
        QStringLiteral("For the following products there is insufficient stock available :"), Panel);
    lblOptions = new QLabel(QStringLiteral("You have to following options :"), Panel);
    for (QLabel* l : {lblProducts, lblOptions}) {
        l->setWordWrap(true);
        applyLabelLook(*l, look);
    }
    grdProducts = new ui::Grid(Panel);
    grdProducts->setObjectName(QStringLiteral("grdProducts"));
    grdProducts->setModel(&outOfStock);
    applyGridLook(*grdProducts, look);
    lblProducts->setBuddy(grdProducts);

    auto button = [&](const char* name, const char* caption, int result) {
        auto* b = new ui::ThemedButton(QString::fromLatin1(caption), Panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(30);
        applyButtonLook(*b, look);
        // The result code is captured by value, so each button closes the dialog with its own
        // code.
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    btnDelete = button("btnDelete", "Delete Products with insufficient stock from order", mrDeleteShort);
    btnAmmend = button("btnAmmend", "Change quantities to available stock", mrAmend);
    cxButton3 = button("cxButton3", "Cancel, return to selection", mrReturn);
    // The return choice is the default, so Enter answers as that button does.
    cxButton3->setDefault(true);

    applyWarningGradient(*Panel, look);

    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(lblProducts);
    layout->addWidget(grdProducts, 1);
    layout->addSpacing(8);
    layout->addWidget(lblOptions);
    for (ui::ThemedButton* b : {btnDelete, btnAmmend, cxButton3}) {
        b->setMinimumWidth(420);
        layout->addWidget(b, 0, Qt::AlignLeft);
    }

    const QSize screen = sys::screenSize();
    // Never larger than the screen: on 1366x768 the 791x528 design size stays, on 640x480 it
    // becomes 640x480.
    setFixedSize(std::min(DesignWidth, screen.width()), std::min(DesignHeight, screen.height()));
}

void TdlgInsufficientStock::reject()
{
    done(mrReturn);
}

int ShowInsufficientStockDialog(QWidget* owner, db::VirtualTable& outOfStock)
{
    // The model lives in this stack frame, so the dialog is built and run inside the call below
    // while the model exists.
    db::DatasetModel model(&outOfStock, outOfStockColumns());
    return ShowInsufficientStockDialog(owner, model);
}

int ShowInsufficientStockDialog(QWidget* owner, QAbstractItemModel& outOfStock)
{
    TdlgInsufficientStock dialog(owner, currentLook(), outOfStock);
    const int result = ui::runModal(dialog);
    // Any other code from runModal becomes mrReturn, so callers only ever see these three.
    return result == mrDeleteShort || result == mrAmend ? result : mrReturn;
}

} // namespace zuk
