/*
 * Shows a modal dialog with two plain-text memos, one for the carrier and tracking code and one
 * for extra comments, plus Confirm and Cancel buttons. ShowShippingConfirmationDialog builds the
 * dialog on the stack, runs it, and turns the result into a single string for the caller.
 */
#include "orders/TdlgShippingconfirmation.h"

#include "orders/core/ShipmentConfirmation.h"
#include "shell/LookWidgets.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zuk {

TdlgShippingconfirmation::TdlgShippingconfirmation(QWidget* owner, const Look& look) : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgShippingconfirmation"));
    setWindowTitle(QStringLiteral("Confirm Shipment, shipping information"));

    // Both memos share one font. Tab moves focus to the next control instead of typing a tab
    // character, so the user can tab from the shipping memo to the comment memo.
    auto memo = [&](const QString& name) {
        auto* m = new QPlainTextEdit(Panel);
        m->setObjectName(name);
        m->setFont(shopFont(look, LabelPixelSize));
        m->setTabChangesFocus(true);
        return m;
    };
    // The buddy link lets the label's mnemonic move focus to its memo.
    auto label = [&](const QString& name, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, Panel);
        l->setObjectName(name);
        l->setBuddy(buddy);
        applyLabelLook(*l, look);
        return l;
    };
    ShipMemo = memo(QStringLiteral("ShipMemo"));
    CommentMemo = memo(QStringLiteral("CommentMemo"));
    lblShipping = label(
        QStringLiteral("lblShipping"),
        QStringLiteral("Shipping information (UPS, DPD, Fedex, etc, and Track && Trace code)"), ShipMemo);
    lblComment = label(QStringLiteral("lblComment"), QStringLiteral("Extra comments"), CommentMemo);

    btnConfirm = new ui::ThemedButton(QStringLiteral("Confirm Shipment"), Panel);
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnCancel = new ui::ThemedButton(QStringLiteral("Cancel"), Panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (ui::ThemedButton* b : {btnConfirm, btnCancel}) {
        applyButtonLook(*b, look);
        b->setMinimumHeight(30);
        b->setMinimumWidth(140);
        // Neither button becomes the default, so Enter never confirms or cancels the dialog by
        // itself.
        b->setAutoDefault(false);
    }
    connect(btnConfirm, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnConfirm);
    buttons->addSpacing(12);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(6);
    layout->addWidget(lblShipping);
    // The stretch factors 3 and 2 give the shipping memo three fifths of any extra height and the
    // comment memo two fifths.
    layout->addWidget(ShipMemo, 3);
    layout->addSpacing(6);
    layout->addWidget(lblComment);
    layout->addWidget(CommentMemo, 2);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    ShipMemo->setFocus();

    fitToWidth(DesignWidth, DesignHeight);
}

QString ShowShippingConfirmationDialog(QWidget* owner)
{
    TdlgShippingconfirmation dialog(owner, currentLook());
    // Closing the dialog in any way other than Confirm gives the cancel marker.
    if (ui::runModal(dialog) != mrOk)
        return QLatin1String(orders::ShippingCancelled);
    // Both memos are joined by a single "|", so "UPS 1Z" and "fragile" come back as "UPS
    // 1Z|fragile".
    return dialog.ShipMemo->toPlainText() + QLatin1Char('|') + dialog.CommentMemo->toPlainText();
}

} // namespace zuk
