/*
 * Lets the user confirm or replace a proposed SKU before it is used. ShowNewSKUDialog puts the
 * proposal into the edit, selects it and runs the dialog modally. Create trims the text, asks the
 * database whether any product row already has that SKU, then checks the length, and closes with
 * mrOk only when both checks pass. The caller then reads the trimmed text back; any other outcome
 * gives it empty text. A failed database check keeps the dialog open, so an unchecked SKU is never
 * accepted.
 */
#include "catalogue/TdlgNewSKU.h"

#include "db/Error.h"
#include "db/Query.h"
#include "shell/Conventions.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "sys/Diagnostics.h"
#include "ui/ThemedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>

// Used only for the warning written when the existence check fails.
ZUK_LOGGING_CATEGORY(lcNewSku, "zuk.catalogue.newsku")

namespace zuk {

namespace {

// Any product row with this SKU, in any region, active or not; compared as the column's collation
// compares, as every other lookup of a SKU does.
bool skuInUse(const QString& sku)
{
    db::Query q(MainData->MyConnection);
    // LIMIT 1 because only existence matters: one matching row, whatever its region or state,
    // makes the result true.
    q.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_sku = :SKU LIMIT 1"));
    q.setParam(QStringLiteral("SKU"), sku);
    q.open();
    return !q.isEmpty();
}

} // namespace

TdlgNewSKU::TdlgNewSKU(QWidget* owner) : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgNewSKU"));
    setWindowTitle(QStringLiteral("New SKU Creation"));
    const Look& look = currentLook();
    applyWarningGradient(*Panel, look);

    cxLabel2 = new QLabel(QStringLiteral("New SKU Creation :"), Panel);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    cxLabel2->setGeometry(20, 16, 377, 30);
    cxLabel1 = new QLabel(QStringLiteral("New SKU :"), Panel);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setGeometry(20, 86, 90, 26);
    SKUEdit = new QLineEdit(Panel);
    SKUEdit->setObjectName(QStringLiteral("SKUEdit"));
    // Typing stops at MaxSkuLength (50) characters, so no SKU longer than that reaches the check.
    SKUEdit->setMaxLength(MaxSkuLength);
    SKUEdit->setGeometry(115, 84, 282, 28);
    SKUEdit->setFont(shopFont(look, 15));
    // The buddy lets the label's mnemonic move focus into the edit.
    cxLabel1->setBuddy(SKUEdit);

    btnCreate = new ui::ThemedButton(QStringLiteral("Create SKU"), Panel);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnCancel = new ui::ThemedButton(QStringLiteral("cancel"), Panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCreate->setGeometry(177, 170, 110, 32);
    btnCancel->setGeometry(297, 170, 100, 32);

    for (QLabel* l : {cxLabel2, cxLabel1})
        applyLabelLook(*l, look);
    QFont title = shopFont(look, 18);
    title.setBold(true);
    cxLabel2->setFont(title);
    for (ui::ThemedButton* b : {btnCreate, btnCancel})
        applyButtonLook(*b, look);
    // Enter in the edit presses Create, so it runs the same checks as a click.
    btnCreate->setDefault(true);
    connect(btnCreate, &QPushButton::clicked, this, &TdlgNewSKU::btnCreateClick);
    // mrCancel is not mrOk, so ShowNewSKUDialog returns empty text.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    setFixedSize(DesignWidth, DesignHeight);
    SKUEdit->setFocus();
}

void TdlgNewSKU::btnCreateClick()
{
    const QString sku = trimmed(SKUEdit->text());
    // Writes the trimmed text back so that the text ShowNewSKUDialog reads after mrOk is the one
    // that was checked.
    SKUEdit->setText(sku);
    bool inUse = false;
    try {
        inUse = skuInUse(sku);
    } catch (const db::Error& e) {
        qCWarning(lcNewSku) << "SKU not checked:" << e.number() << e.message();
        ShowMessageDialog(this, QStringLiteral("The SKU could not be checked."));
        return;
    }
    // Existence first: an existing SKU of two characters is told that it exists.
    if (inUse) {
        ShowMessageDialog(this, QString::fromLatin1(SkuInUseMessage));
        SKUEdit->setFocus();
        return;
    }
    // Example: "  ab " trims to "ab", which no row uses, and its size 2 is below 3, so the length
    // message is shown.
    if (sku.size() < 3) {
        ShowMessageDialog(this, QString::fromLatin1(SkuLengthMessage));
        SKUEdit->setFocus();
        return;
    }
    done(mrOk);
}

QString ShowNewSKUDialog(QWidget* owner, const QString& proposal)
{
    TdlgNewSKU dialog(owner);
    dialog.SKUEdit->setText(proposal);
    // Typing at once replaces the whole proposal instead of appending to it.
    dialog.SKUEdit->selectAll();
    if (ui::runModal(dialog) != mrOk)
        return QString();
    // The text was already trimmed by the accepted press; this only repeats that.
    return trimmed(dialog.SKUEdit->text());
}

} // namespace zuk
