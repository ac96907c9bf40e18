#include "orders/TdlgOnHoldOrders.h"

#include "db/DatasetModel.h"
#include "db/Query.h"
#include "orders/core/OnHoldOrders.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace zuk {

TdlgOnHoldOrders::TdlgOnHoldOrders(QWidget* owner, const Look& look, db::Query& onHold)
    : BorderlessDialog(owner), m_onHold(onHold)
{
    setObjectName(QStringLiteral("dlgOnHoldOrders"));
    setWindowTitle(QStringLiteral("Orders OnHold"));
    setWindowFlag(Qt::FramelessWindowHint, false); // this one has a border and a caption
    applyWarningGradient(*Panel, look);

    OnHoldView = new ui::Grid(Panel);
    OnHoldView->setObjectName(QStringLiteral("OnHoldView"));
    OnHoldModel = new db::DatasetModel(&m_onHold,
                                       {db::gridColumn(QStringLiteral("OrderRef"), {}, 140),
                                        db::gridColumn(QStringLiteral("Datum"), {}, 150),
                                        db::gridColumn(QStringLiteral("Reden"))},
                                       this);
    OnHoldView->setModel(OnHoldModel);
    OnHoldView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    OnHoldView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OnHoldView->horizontalHeader()->setStretchLastSection(true);
    applyGridLook(*OnHoldView, look);

    btnRemove = new ui::ThemedButton(QStringLiteral("Remove selected order from On Hold"), Panel);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnClose = new ui::ThemedButton(QStringLiteral("Close"), Panel);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (ui::ThemedButton* b : {btnRemove, btnClose}) {
        applyButtonLook(*b, look);
        b->setMinimumHeight(30);
        b->setAutoDefault(false);
    }
    btnClose->setMinimumWidth(110);
    connect(btnRemove, &QPushButton::clicked, this, &TdlgOnHoldOrders::btnRemoveClick);
    connect(btnClose, &QPushButton::clicked, this, &TdlgOnHoldOrders::btnCloseClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRemove);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(OnHoldView, 1);
    layout->addLayout(buttons);

    setFixedSize(DesignWidth, DesignHeight);
}

void TdlgOnHoldOrders::btnRemoveClick()
{
    if (OnHoldView->selectionModel()->selectedRows().size() != 1 || m_onHold.isEmpty())
        return;
    const orders::ActionResult r =
        orders::removeFromOnHold(m_onHold.connection(), m_onHold.value(QStringLiteral("id")),
                                 orders::actingUserOf(MainData->qryUsers));
    if (!r.done())
        ShowMessageDialog(this, r.message);
    m_onHold.refresh();
}

void TdlgOnHoldOrders::btnCloseClick()
{
    done(mrOk);
}

void ShowOnHoldOrdersDialog(QWidget* owner)
{
    db::Query& onHold = MainData->QryOnHold;
    if (onHold.isOpen())
        onHold.refresh();
    else
        onHold.open();
    TdlgOnHoldOrders dialog(owner, currentLook(), onHold);
    ui::runModal(dialog);
}

} // namespace zuk
