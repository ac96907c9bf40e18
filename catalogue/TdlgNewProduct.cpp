/*
 * Runs the create-product dialog: the user types a SKU, ticks regions, and may choose to publish
 * or to duplicate the current detail product. ShowNewProductDialog fills the region list from the
 * chosen customer or the user's scope, ticks one region and, in the second client edition,
 * proposes a SKU from NextFreeSKU. cxButton1Click checks the SKU length, maps ticked names to
 * region ids, and builds a catalogue::NewProductRequest with two fresh image names and the picture
 * from pictureForPress. It passes the request to catalogue::createNewProduct. On success it
 * records the result in m_written, rereads MainData's product list, details and pictures on the
 * new SKU, and closes with mrOk; refusals keep the dialog open with the buttons usable.
 */
#include "catalogue/TdlgNewProduct.h"
#include "shell/Session.h"

#include "catalogue/core/ProductListFilter.h"
#include "catalogue/core/NewProductCreation.h"
#include "catalogue/core/ProductPicture.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/Scope.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "ui/Accessibility.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>

ZUK_LOGGING_CATEGORY(lcNewProduct, "zuk.catalogue.newproduct")

namespace zuk {

namespace {

QString editionKey()
{
    return MainForm ? MainForm->editionKey() : QString();
}

bool secondClientEdition()
{
    return isEdition(editionKey(), EditionKey::Zareridozu2);
}

QPixmap placeholder()
{
    if (!MainForm)
        return {};
    // The second client edition uses its own placeholder pixmap; without a main form the result is
    // a null pixmap.
    return secondClientEdition() ? MainForm->KolvanNoProduct : MainForm->NoProduct;
}

void reread(db::Query& q)
{
    // An open query is refreshed and a closed one is opened, so it reads current rows either way.
    if (q.isOpen())
        q.refresh();
    else
        q.open();
}

} // namespace

TdlgNewProduct::TdlgNewProduct(QWidget* owner, const Look& look) : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgNewProduct"));
    setWindowTitle(QStringLiteral("Create new Product"));
    // The base dialog's panel is reused under this name, so RzPanel1 and Panel are the same
    // widget.
    RzPanel1 = Panel;
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    // The panel's own gradient, not the theme's.
    RzPanel1->setGradient(QColor(0xf4, 0xf6, 0xf8), QColor(0xc8, 0xd2, 0xdc));
    QWidget* p = RzPanel1;

    cxLabel1 = new QLabel(QStringLiteral("Create new Product"), p);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setGeometry(16, 14, 328, 30);
    cxLabel2 = new QLabel(QStringLiteral("Product SKU"), p);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    cxLabel2->setGeometry(16, 60, 328, 20);
    SKUEdit = new QLineEdit(p);
    SKUEdit->setObjectName(QStringLiteral("SKUEdit"));
    // The field stops at NewSkuMaxLength, yet createNewProduct can still answer TooLong.
    SKUEdit->setMaxLength(catalogue::NewSkuMaxLength);
    SKUEdit->setGeometry(16, 82, 328, 26);
    cxLabel2->setBuddy(SKUEdit);
    // The label starts with the exists text, but refuse() replaces it with each new reason.
    lblReason = new QLabel(QString::fromLatin1(catalogue::SkuExistsMessage), p);
    lblReason->setObjectName(QStringLiteral("lblReason"));
    lblReason->setGeometry(16, 112, 328, 22);
    lblReason->setStyleSheet(QStringLiteral("color: #d00000; font-weight: bold;"));
    lblReason->hide();
    cxLabel3 = new QLabel(QStringLiteral("Initially create in regions :"), p);
    cxLabel3->setObjectName(QStringLiteral("cxLabel3"));
    cxLabel3->setGeometry(16, 142, 328, 20);
    Regions = new QListWidget(p);
    ui::toggleChecksInWholeCell(Regions);
    Regions->setObjectName(QStringLiteral("Regions"));
    Regions->setGeometry(16, 164, 328, 412);
    ui::nameAfterCaption(Regions, cxLabel3);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Create AND Publish also"), p);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setGeometry(16, 586, 328, 22);
    chkDuplicate = new QCheckBox(QStringLiteral("Duplicate current product"), p);
    chkDuplicate->setObjectName(QStringLiteral("chkDuplicate"));
    chkDuplicate->setGeometry(16, 612, 328, 22);
    cxButton1 = new ui::ThemedButton(QStringLiteral("Create"), p);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setGeometry(144, 648, 95, 30);
    cxButton2 = new ui::ThemedButton(QStringLiteral("Cancel"), p);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setGeometry(249, 648, 95, 30);
    // Plaatje and DBPlaatje stay hidden; pictureForPress only loads pixmaps into them.
    Plaatje = new QLabel(p);
    Plaatje->setObjectName(QStringLiteral("Plaatje"));
    Plaatje->hide();
    DBPlaatje = new QLabel(p);
    DBPlaatje->setObjectName(QStringLiteral("DBPlaatje"));
    DBPlaatje->hide();

    for (ui::ThemedButton* b : {cxButton1, cxButton2})
        applyButtonLook(*b, look);
    for (QLabel* l : {cxLabel1, cxLabel2, lblReason, cxLabel3})
        applyLabelLook(*l, look);
    cxLabel1->setFont(shopFont(look, 20));
    cxCheckBox1->setFont(shopFont(look, LabelPixelSize));
    Regions->setFont(shopFont(look, LabelPixelSize));
    cxButton1->setDefault(true);
    connect(cxButton1, &QPushButton::clicked, this, &TdlgNewProduct::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TdlgNewProduct::cxButton2Click);
    setTabOrder(SKUEdit, Regions);
    setTabOrder(Regions, cxCheckBox1);
    setTabOrder(cxCheckBox1, chkDuplicate);
    setTabOrder(chkDuplicate, cxButton1);
    setTabOrder(cxButton1, cxButton2);
    setFixedSize(DesignWidth, DesignHeight);
}

QStringList TdlgNewProduct::regionItems() const
{
    QStringList items;
    // Returns all item texts in list order, ticked or not.
    for (int i = 0; i < Regions->count(); ++i)
        items << Regions->item(i)->text();
    return items;
}

QStringList TdlgNewProduct::tickedItems() const
{
    QStringList items;
    for (int i = 0; i < Regions->count(); ++i)
        if (Regions->item(i)->checkState() == Qt::Checked)
            items << Regions->item(i)->text();
    return items;
}

void TdlgNewProduct::setTicked(int index, bool ticked)
{
    // An out-of-range index finds no item and is ignored, so ticking index 0 in an empty list does
    // nothing.
    if (QListWidgetItem* item = Regions->item(index))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TdlgNewProduct::refuse(const QString& reason)
{
    // Shows the reason under the SKU and returns focus there; the dialog stays open.
    lblReason->setText(reason);
    lblReason->show();
    SKUEdit->setFocus();
}

void TdlgNewProduct::cxButton2Click()
{
    done(mrCancel);
}

// The picture the SKU's picture row gets when the press makes it: a duplicate keeps the current
// product's picture as stored; otherwise the edition's placeholder.
QByteArray TdlgNewProduct::pictureForPress(bool duplicate, const QString& sourceSku)
{
    QByteArray data;
    if (duplicate) {
        db::Query source(MainData->MyConnection);
        // Reads the source SKU's stored picture directly; with no row, data stays empty.
        source.setSQL(QStringLiteral("SELECT picture FROM jos_zuk_pictures WHERE sku = :sku"));
        source.setParam(QStringLiteral("sku"), sourceSku);
        source.open();
        if (!source.isEmpty())
            data = source.field(QStringLiteral("picture")).asBytes();
        if (!data.isEmpty())
            DBPlaatje->setPixmap(QPixmap::fromImage(QImage::fromData(data)));
    }
    // A picture that does not decode counts as none.
    if (data.isEmpty() || QImage::fromData(data).isNull()) {
        // The placeholder is encoded as JPEG. If that yields nothing the user is told, and the
        // empty data is still returned for the request.
        qCInfo(lcNewProduct) << "No Product plaatje";
        data = catalogue::jpegData(placeholder().toImage());
        if (data.isEmpty())
            ShowMessageDialog(this, QString::fromLatin1(catalogue::PictureNotStoredMessage));
    }
    // Plaatje ends up showing the picture that will be stored.
    Plaatje->setPixmap(QPixmap::fromImage(QImage::fromData(data)));
    return data;
}

void TdlgNewProduct::cxButton1Click()
{
    // 1 to 3: the SKU.
    const QString sku = trimmed(SKUEdit->text());
    // The trimmed SKU is written back into the field, so the user sees the text that is checked.
    SKUEdit->setText(sku);
    // Only the lower length bound is checked here. A SKU that is too long comes back from
    // createNewProduct as TooLong.
    if (sku.size() < catalogue::NewSkuMinLength) {
        refuse(QString::fromLatin1(catalogue::SkuTooShortMessage));
        return;
    }
    // Whether the SKU exists is asked of the database when the rows are written, not of the list.
    // The ticked regions by name; a name no region bears gets nothing.
    catalogue::NewProductRequest request;
    QStringList names;
    const QStringList ticked = tickedItems();
    if (ticked.isEmpty()) {
        refuse(QString::fromLatin1(catalogue::ChooseRegionMessage));
        return;
    }
    const QList<ScopeRegion> known =
        catalogue::userScopeRegions(MainData->MyConnection, session().user().scope);
    // Each ticked name is matched exactly against a fresh read of the user's scope regions. An
    // unmatched name gets its own message and is skipped while the others go ahead. For example,
    // ticking A and B when only A is known sends just A's id and shows one message.
    for (const QString& item : ticked) {
        int id = 0;
        for (const ScopeRegion& r : known)
            if (r.name == item) {
                id = r.id;
                break;
            }
        if (id == 0) {
            ShowMessageDialog(this, QString::fromLatin1(catalogue::CountryNotFoundMessage));
            continue;
        }
        request.regions << id;
        // names runs parallel to request.regions, index for index, so a region left without a
        // category can be named below.
        names << item;
    }
    // When nothing matched, the messages already shown are the only answer and lblReason keeps its
    // previous state.
    if (request.regions.isEmpty())
        return;
    lblReason->hide();

    // 4, 5: one press, its two image names.
    cxButton1->setEnabled(false);
    cxButton2->setEnabled(false);
    db::Query& current = MainData->dbFullProduct;
    const bool duplicate = chkDuplicate->isChecked();
    request.actingRole = session().user().role;
    request.sku = sku;
    request.publish = cxCheckBox1->isChecked();
    request.now = toUnixLocalAsUtc(sys::now());
    catalogue::NewProductResult result;
    QString failure;
    try {
        if (duplicate) {
            // Duplicating needs a current detail row; without one nothing is written.
            if (!current.isOpen() || current.isEmpty()) {
                cxButton1->setEnabled(true);
                cxButton2->setEnabled(true);
                ShowMessageDialog(this, QStringLiteral("There is no current product to duplicate."));
                return;
            }
            request.sourceProductId = current.field(QStringLiteral("product_id")).asInt();
        }
        // Two separate NewUUID() calls give the thumbnail and the full image distinct names.
        request.thumbImage = MainData->NewUUID() + QStringLiteral(".jpg");
        request.fullImage = MainData->NewUUID() + QStringLiteral(".jpg");
        // The picture is prepared before the write, so its messages and pixmaps appear even if the
        // create is then refused.
        request.picture = pictureForPress(
            duplicate, duplicate ? current.field(QStringLiteral("product_sku")).asString() : QString());
        result = catalogue::createNewProduct(MainData->MyConnection, request, beforeRegion);
    } catch (const db::WorkFailed& e) {
        // WorkFailed carries its own user text. Other database errors are logged with number and
        // message and shown as one of two fixed texts, chosen by whether the connection was lost.
        failure = e.message();
    } catch (const db::Error& e) {
        qCWarning(lcNewProduct) << "new product not created:" << e.number() << e.message();
        failure = e.isConnectionLost()
                      ? QStringLiteral("The product could not be created: the connection to the database was "
                                       "lost; nothing was written.")
                      : QStringLiteral("The product could not be created; nothing was written.");
    }
    if (failure.isEmpty()) {
        switch (result.outcome) {
        case catalogue::NewProductResult::Outcome::Created:
            break;
        // AlreadyThere, TooLong and BadSku are SKU problems, so they are shown under the SKU field
        // with focus there.
        case catalogue::NewProductResult::Outcome::AlreadyThere:
            cxButton1->setEnabled(true);
            cxButton2->setEnabled(true);
            refuse(QString::fromLatin1(catalogue::SkuExistsMessage));
            return;
        case catalogue::NewProductResult::Outcome::TooLong:
            cxButton1->setEnabled(true);
            cxButton2->setEnabled(true);
            refuse(QString::fromLatin1(catalogue::NewSkuTooLongMessage));
            return;
        case catalogue::NewProductResult::Outcome::BadSku:
            cxButton1->setEnabled(true);
            cxButton2->setEnabled(true);
            refuse(result.message);
            return;
        // The remaining refusals go through failure and a message box instead.
        case catalogue::NewProductResult::Outcome::RegionGone:
            failure = QString::fromLatin1(catalogue::CountryNotFoundMessage);
            break;
        case catalogue::NewProductResult::Outcome::NotAllowed:
            failure = QStringLiteral("Your role may not create products.");
            break;
        case catalogue::NewProductResult::Outcome::SourceGone:
            failure = QStringLiteral("The current product no longer exists; nothing was written.");
            break;
        }
    }
    if (!failure.isEmpty()) {
        cxButton1->setEnabled(true);
        cxButton2->setEnabled(true);
        ShowMessageDialog(this, failure);
        return;
    }

    // Recorded for the caller, who reads it through written().
    m_written.sku = sku;
    m_written.productIds = result.productIds;
    m_written.madePicture = result.madePicture;
    if (!result.madePicture)
        qCInfo(lcNewProduct) << "Bestond al";
    // Each region created without a category link gets its own message, named through its position
    // in request.regions. For example, regions [4, 7] with 7 unlinked give index 1, so names[1] is
    // shown.
    for (int region : result.unlinkedRegions)
        ShowMessageDialog(this, QString::fromLatin1(catalogue::NoCategoryMessage)
                                    .arg(names.value(static_cast<int>(request.regions.indexOf(region)))));

    // 8: the lists and the details on the new SKU.
    reread(MainData->dbMiniProduct);
    // The list is reread first and then moved to the new SKU. The details and pictures get the SKU
    // as a parameter before their reread.
    MainData->dbMiniProduct.locate(QStringLiteral("product_sku"), sku);
    MainData->dbFullProduct.setParam(QStringLiteral("sku"), sku);
    MainData->dbPictures.setParam(QStringLiteral("sku"), sku);
    reread(MainData->dbFullProduct);
    reread(MainData->dbPictures);
    QCoreApplication::processEvents();
    done(mrOk);
}

// Returns whether a product was created and copies the written record only in that case; written
// may be null.
bool ShowNewProductDialog(QWidget* owner, bool /*duplicate*/, NewProductWritten* written)
{
    TdlgNewProduct dialog(owner, currentLook());
    const QString edition = editionKey();
    // A customer chosen in the customer edition: that customer alone. Otherwise (also for the
    // user's several customers) every region of the list, in its order.
    const QString chosen =
        MainForm && MainForm->RegionSelected ? MainForm->RegionSelected->currentText() : QString();
    QStringList items;
    if (isEdition(edition, EditionKey::Qorshop) && chosen != allScopeEntry(edition) &&
        chosen != multipleScopeEntry(edition)) {
        items << chosen;
    } else {
        for (const ScopeRegion& r : catalogue::userScopeRegions(MainData->MyConnection, session().user().scope))
            items << r.name;
    }
    for (const QString& name : items) {
        auto* item = new QListWidgetItem(name, dialog.Regions);
        // Every item is checkable and starts unticked, and exactly one is ticked just below.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The second client edition ticks its tenth region (its first when it has fewer).
    const int tick = secondClientEdition() && items.size() >= 10 ? 9 : 0;
    dialog.setTicked(tick, true);
    if (secondClientEdition()) {
        QString proposal;
        try {
            // A failed or empty proposal leaves the SKU field empty after telling the user; the
            // dialog still opens.
            proposal = catalogue::NextFreeSKU(MainData->MyConnection, MainData->dbParameters);
            if (proposal.isEmpty())
                ShowMessageDialog(owner, QString::fromLatin1(catalogue::NoFreeSkuMessage));
        } catch (const db::Error& e) {
            qCWarning(lcNewProduct) << "no SKU proposed:" << e.number() << e.message();
            ShowMessageDialog(owner, QStringLiteral("No SKU could be proposed."));
        }
        dialog.SKUEdit->setText(proposal);
    }
    // Publishing starts ticked only for a role that, trimmed and upper-cased, reads MANAGER.
    dialog.cxCheckBox1->setChecked(trimmed(session().user().role).toUpper() == QLatin1String("MANAGER"));
    dialog.chkDuplicate->setChecked(false);
    const bool created = ui::runModal(dialog) == mrOk;
    if (created && written)
        *written = dialog.written();
    return created;
}

} // namespace zuk
