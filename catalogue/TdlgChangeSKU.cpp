/*
 * Runs the rename-SKU dialog for the product row held in MainData->dbFullProduct. The constructor
 * reads that row's description, SKU and product_id once and fills the region lookup with the
 * user's scope regions sorted by name. It wires the lookup so that picking a region unticks the
 * all-regions box and closing the list returns focus to the new SKU. btnRenameClick hands all of
 * this to catalogue::renameSku and reacts to the result. ShowChangeSKUDialog hides the all-regions
 * choice in one edition and returns the new SKU only after an mrOk close.
 */
#include "catalogue/TdlgChangeSKU.h"
#include "shell/Session.h"

#include "catalogue/core/ProductListFilter.h"
#include "catalogue/core/SkuRename.h"
#include "db/Field.h"
#include "shell/Codes.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Scope.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Diagnostics.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>

ZUK_LOGGING_CATEGORY(lcChangeSku, "zuk.catalogue.changesku")

namespace zuk {

namespace {

QString detailText(const char* field)
{
    // Returns empty text when the detail query is closed, has no row or lacks the column. A
    // missing product therefore gives empty fields and a product id of 0.
    db::Query& details = MainData->dbFullProduct;
    const QString name = QString::fromLatin1(field);
    return details.isOpen() && !details.isEmpty() && details.hasField(name) ? details.value(name).toString()
                                                                            : QString();
}

catalogue::SkuRenameUser renamingUser()
{
    // Only the session user's role and scope are passed on to renameSku.
    const SessionUser& u = session().user();
    return {u.role, u.scope};
}

} // namespace

// ---- the region list ----

void DropDownLookup::hidePopup()
{
    QComboBox::hidePopup();
    // The signal is emitted after the base class has closed the popup, however it was closed.
    emit closedUp();
}

void DropDownLookup::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // A click opens the list by itself.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                showPopup();
        });
}

// ---- the dialog ----

TdlgChangeSKU::TdlgChangeSKU(QWidget* owner) : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgChangeSKU"));
    setWindowTitle(QStringLiteral("Rename SKU"));
    const Look& look = currentLook();
    applyGradient(*Panel, look);

    cxLabel1 = new QLabel(QStringLiteral("Rename SKU"), Panel);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setGeometry(16, 12, 468, 26);
    cxDBLabel1 = new QLabel(Panel);
    cxDBLabel1->setObjectName(QStringLiteral("cxDBLabel1"));
    cxDBLabel1->setTextFormat(Qt::PlainText);
    cxDBLabel1->setWordWrap(true);
    cxDBLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cxDBLabel1->setGeometry(16, 44, 468, 40);

    cxLabel2 = new QLabel(QStringLiteral("Current SKU"), Panel);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    cxLabel2->setGeometry(16, 96, 240, 24);
    OldSKUEdit = new QLineEdit(Panel);
    OldSKUEdit->setObjectName(QStringLiteral("OldSKUEdit"));
    OldSKUEdit->setReadOnly(true);
    OldSKUEdit->setGeometry(260, 94, 224, 26);
    cxLabel2->setBuddy(OldSKUEdit);

    cxLabel3 = new QLabel(QStringLiteral("New SKU"), Panel);
    cxLabel3->setObjectName(QStringLiteral("cxLabel3"));
    cxLabel3->setGeometry(16, 130, 240, 24);
    SKUEdit = new QLineEdit(Panel);
    SKUEdit->setObjectName(QStringLiteral("SKUEdit"));
    SKUEdit->setMaxLength(catalogue::kSkuRenameMaxLength);
    SKUEdit->setGeometry(260, 128, 224, 26);
    cxLabel3->setBuddy(SKUEdit);

    RegionLabel = new QLabel(QStringLiteral("Rename for Region / Customer  :"), Panel);
    RegionLabel->setObjectName(QStringLiteral("RegionLabel"));
    RegionLabel->setGeometry(16, 164, 240, 24);
    RegionEdit = new DropDownLookup(Panel);
    RegionEdit->setObjectName(QStringLiteral("RegionEdit"));
    RegionEdit->setGeometry(260, 162, 224, 26);
    RegionLabel->setBuddy(RegionEdit);

    AllRegions = new QCheckBox(QStringLiteral("Rename for all Regions"), Panel);
    AllRegions->setObjectName(QStringLiteral("AllRegions"));
    // All regions is the starting choice; picking a region unticks it.
    AllRegions->setChecked(true);
    AllRegions->setGeometry(260, 196, 224, 24);

    btnRename = new ui::ThemedButton(QStringLiteral("Rename"), Panel);
    btnRename->setObjectName(QStringLiteral("btnRename"));
    btnCancel = new ui::ThemedButton(QStringLiteral("Cancel"), Panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnRename->setGeometry(284, 240, 95, 30);
    btnCancel->setGeometry(389, 240, 95, 30);
    btnRename->setDefault(true);

    cxLabel1->setFont(shopFont(look, 16));
    for (QLabel* l : {cxDBLabel1, cxLabel2, cxLabel3, RegionLabel})
        applyLabelLook(*l, look);
    AllRegions->setFont(shopFont(look, LabelPixelSize));
    for (ui::ThemedButton* b : {btnRename, btnCancel})
        applyButtonLook(*b, look);

    // The regions of the products screen, by name.
    QList<ScopeRegion> regions = catalogue::userScopeRegions(MainData->MyConnection, session().user().scope);
    // stable_sort keeps the database order among names that compare equal under the locale.
    std::stable_sort(regions.begin(), regions.end(), [](const ScopeRegion& a, const ScopeRegion& b) {
        return a.name.localeAwareCompare(b.name) < 0;
    });
    for (const ScopeRegion& r : regions)
        RegionEdit->addItem(r.name, r.id);
    // No region starts chosen, so chosenRegion() gives 0 until the user picks one.
    RegionEdit->setCurrentIndex(-1);

    cxDBLabel1->setText(detailText("product_s_desc"));
    OldSKUEdit->setText(detailText("product_sku"));
    // An absent detail row gives 0 here, because empty text converts to 0.
    m_shownProductId = detailText("product_id").toLongLong();

    // Tab order runs new SKU, region, all-regions, Rename, Cancel, and ends on the read-only
    // current SKU.
    setTabOrder(SKUEdit, RegionEdit);
    setTabOrder(RegionEdit, AllRegions);
    setTabOrder(AllRegions, btnRename);
    setTabOrder(btnRename, btnCancel);
    setTabOrder(btnCancel, OldSKUEdit);
    SKUEdit->setFocus();

    // The connections are made only after the list has been filled and cleared, so that setup
    // cannot untick AllRegions.
    connect(btnRename, &QPushButton::clicked, this, &TdlgChangeSKU::btnRenameClick);
    connect(btnCancel, &QPushButton::clicked, this, &TdlgChangeSKU::btnCancelClick);
    connect(RegionEdit, &QComboBox::currentIndexChanged, this,
            &TdlgChangeSKU::RegionEditPropertiesEditValueChanged);
    connect(RegionEdit, &DropDownLookup::closedUp, this, &TdlgChangeSKU::RegionEditPropertiesCloseUp);
    setFixedSize(500, 286);
}

int TdlgChangeSKU::chosenRegion() const
{
    // Returns the country_id stored as item data when the list was filled; no selection gives 0.
    return RegionEdit->currentIndex() < 0 ? 0 : RegionEdit->currentData().toInt();
}

void TdlgChangeSKU::RegionEditPropertiesEditValueChanged()
{
    // Unticking is one-way: clearing the region never ticks all regions again.
    if (RegionEdit->currentIndex() >= 0)
        AllRegions->setChecked(false);
}

void TdlgChangeSKU::RegionEditPropertiesCloseUp()
{
    SKUEdit->setFocus();
}

void TdlgChangeSKU::btnCancelClick()
{
    done(mrCancel);
}

void TdlgChangeSKU::btnRenameClick()
{
    catalogue::SkuRenameRequest request;
    request.oldSku = OldSKUEdit->text();
    request.newSku = SKUEdit->text();
    request.allRegions = AllRegions->isChecked();
    // The box and the chosen region are both sent, whatever their combination.
    request.region = chosenRegion();
    request.shownProductId = m_shownProductId;
    const catalogue::SkuRenameResult result =
        catalogue::renameSku(MainData->MyConnection, renamingUser(), request);
    // The field shows the SKU form renameSku returned, whether or not the rename went through.
    SKUEdit->setText(result.newSku);
    if (!result.renamed()) {
        // The technical detail goes only to the log; the user sees result.message.
        if (!result.errorDetail.isEmpty())
            qCWarning(lcChangeSku).noquote() << "rename failed:" << result.errorDetail;
        ShowMessageDialog(this, result.message);
        // After a Changed refusal's message the dialog closes as cancelled, so ShowChangeSKUDialog
        // returns an empty SKU.
        if (result.refusal == catalogue::SkuRenameResult::Refusal::Changed) {
            done(mrCancel); // the products screen reads the product again
            return;
        }
        // A NoRegion refusal moves focus to the region lookup. Other refusals leave the dialog
        // open as it is.
        if (result.refusal == catalogue::SkuRenameResult::Refusal::NoRegion)
            RegionEdit->setFocus();
        return;
    }
    // After a successful rename that kept the picture, an extra notice is shown before the dialog
    // closes.
    if (result.pictureKept)
        ui::runMessageBox(this, QMessageBox::NoIcon, windowTitle(),
                          QString::fromUtf8(catalogue::PictureKeptMessage));
    done(mrOk);
}

QString ShowChangeSKUDialog(QWidget* owner)
{
    TdlgChangeSKU dialog(owner);
    // Without a main form the box stays ticked and visible.
    if (MainForm && isEdition(MainForm->editionKey(), EditionKey::Qorshop)) {
        // There a rename always names one customer.
        dialog.AllRegions->setChecked(false);
        dialog.AllRegions->hide();
    }
    // The SKU text is read after the modal run. Any close other than mrOk gives an empty string.
    return ui::runModal(dialog) == mrOk ? dialog.SKUEdit->text() : QString();
}

} // namespace zuk
