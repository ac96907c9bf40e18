/*
 * Builds a dialog with one line edit per external-address column, filled from the order's address
 * query, and remembers each shown text so that only real edits are reported by changedValues.
 * Editors are enabled only when the query has a row and holds that column. ShowExternAddressDialog
 * first points the address query at the focused order, then runs the dialog modally. On resend it
 * passes the address row's id and the changed values to resendToExternalWarehouse, and refreshes
 * the address and order-line queries whatever the result.
 */
#include "orders/TdlgExternAddress.h"
#include "shell/Session.h"

#include "db/Field.h"
#include "db/Query.h"
#include "orders/core/OrderResend.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zuk {

TdlgExternAddress::TdlgExternAddress(QWidget* owner, db::Query& orderAddress, const QString& customerRef)
    : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgExternAddress"));
    setWindowTitle(QStringLiteral("Extern Address"));
    // Its own design look, not the edition's.
    Panel->setGradient(QColor(0xf4, 0xf6, 0xf8), QColor(0xdc, 0xe2, 0xe8));
    const QFont font(QStringLiteral("DejaVu Sans"));

    lblReference = new QLabel(QStringLiteral("Order Referentie :  ") + customerRef, Panel);
    lblReference->setObjectName(QStringLiteral("lblReference"));
    lblReference->setTextFormat(Qt::PlainText);
    QFont bold = font;
    bold.setPixelSize(15);
    bold.setBold(true);
    lblReference->setFont(bold);

    AddressGrid = new QFrame(Panel);
    AddressGrid->setObjectName(QStringLiteral("AddressGrid"));
    AddressGrid->setStyleSheet(
        QStringLiteral("#AddressGrid { background: white; border: 1px solid #a8b0b8; } "
                       "#AddressGrid QLabel { color: #202020; }"));
    auto* form = new QFormLayout(AddressGrid);
    form->setContentsMargins(10, 8, 10, 8);
    form->setVerticalSpacing(4);
    // Without an open query holding a row, every editor is shown empty and disabled, so
    // changedValues reports nothing.
    const bool hasRow = orderAddress.isOpen() && !orderAddress.isEmpty();
    for (const QString& column : orders::externalAddressColumns()) {
        auto* label = new QLabel(column, AddressGrid);
        label->setMinimumWidth(110);
        QFont f = font;
        f.setPixelSize(LabelPixelSize);
        label->setFont(f);
        auto* ed = new QLineEdit(AddressGrid);
        ed->setObjectName(column);
        ed->setFont(f);
        // A column the query lacks gives -1: its editor stays empty and disabled.
        const int field = orderAddress.fieldIndex(column);
        // The length limit is set only when the field reports a positive size; otherwise the
        // editor keeps its default limit.
        if (field >= 0 && orderAddress.fields().at(field).size > 0)
            ed->setMaxLength(orderAddress.fields().at(field).size);
        const QString shown = hasRow && field >= 0 ? orderAddress.field(column).asString() : QString();
        ed->setText(shown);
        ed->setEnabled(hasRow && field >= 0);
        label->setBuddy(ed);
        form->addRow(label, ed);
        // Both hashes are keyed by column name, so a repeated name keeps only its last editor and
        // text.
        m_editors.insert(column, ed);
        m_shown.insert(column, shown);
    }

    btnResend = new ui::ThemedButton(QStringLiteral("Opnieuw Extern versturen"), Panel);
    btnResend->setObjectName(QStringLiteral("btnResend"));
    btnCancel = new ui::ThemedButton(QStringLiteral("Annuleren"), Panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (ui::ThemedButton* b : {btnResend, btnCancel}) {
        b->setFont(font);
        b->setMinimumHeight(30);
        b->setMinimumWidth(120);
        // With auto-default off, pressing Enter in an address field does not press whichever
        // button last had focus.
        b->setAutoDefault(false);
    }
    connect(btnResend, &QPushButton::clicked, this, &TdlgExternAddress::btnResendClick);
    connect(btnCancel, &QPushButton::clicked, this, &TdlgExternAddress::btnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnResend);
    buttons->addSpacing(12);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(lblReference);
    layout->addWidget(AddressGrid);
    layout->addStretch();
    layout->addLayout(buttons);

    fitToWidth(DesignWidth, DesignHeight);
}

QVariantMap TdlgExternAddress::changedValues() const
{
    QVariantMap changed;
    for (auto it = m_editors.constBegin(); it != m_editors.constEnd(); ++it) {
        // A disabled editor never counts. An enabled one counts only while its text differs from
        // what was shown, so text typed and then restored to the original is not sent.
        if (it.value()->isEnabled() && it.value()->text() != m_shown.value(it.key()))
            changed.insert(it.key(), it.value()->text());
    }
    return changed;
}

void TdlgExternAddress::btnResendClick()
{
    done(mrOk);
}

void TdlgExternAddress::btnCancelClick()
{
    done(mrCancel);
}

int ShowExternAddressDialog(QWidget* owner)
{
    db::Query& orders = MainData->qryOrders;
    db::Query& address = MainData->dbOrderAddress;
    const qint64 orderId = orders.value(QStringLiteral("order_id")).toLongLong();
    // The parameter is set before the refresh or open, so the dialog reads the address of the
    // order focused in qryOrders.
    address.setParam(QStringLiteral("order_id"), orderId);
    if (address.isOpen())
        address.refresh();
    else
        address.open();

    TdlgExternAddress dialog(owner, address, orders.value(QStringLiteral("customerref")).toString());
    // Every result other than mrOk, including closing the window, ends here without writing
    // anything.
    if (ui::runModal(dialog) != mrOk)
        return mrCancel; // typed changes are dropped with the dialog

    const orders::ActionResult r = orders::resendToExternalWarehouse(
        MainData->MyConnection, orderId,
        {address.isEmpty() ? QVariant() : address.value(QStringLiteral("order_info_id")),
         dialog.changedValues()},
        orders::actingUserOf(session().user()));
    // Both queries are refreshed even when the resend failed, so the grids show what the server
    // now holds.
    address.refresh();
    MainData->QryOrderLines.refresh();
    if (!r.done()) {
        ShowMessageDialog(owner, r.message);
        return mrCancel;
    }
    return mrOk;
}

} // namespace zuk
