/*
 * Shows one product as a read-only card. ShowProductDetailDialog builds the dialog, chooses the
 * placeholder picture by edition, reveals the free rows that have a caption, then calls fill and
 * runs it modally. fill reads the product through the shared MainData->dbQuery, copies the free
 * fields into a one-record virtual table shown through a record grid with a colouring proxy, loads
 * the SKU's picture from dbPictures, and builds the price line from the user's opties. An event
 * filter sends any focus that lands on the description or the grid to OK.
 */
#include "catalogue/TdlgProductDetail.h"
#include "shell/Session.h"

#include "catalogue/core/ProductCardRules.h"
#include "db/Field.h"
#include "db/VirtualTable.h"
#include "shell/Codes.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/RecordGrid.h"
#include "ui/ThemedButton.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zuk {

namespace {

// The picture frame; every picture is scaled to fit inside it.
constexpr int PictureWidth = 257;
constexpr int PictureHeight = 227;
constexpr int CaptionColumnWidth = 200;

QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel* makePicture(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFixedSize(PictureWidth, PictureHeight);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Keeps the aspect ratio inside 257×227: 514×200 becomes 257×100. A null pixmap is passed through
// unchanged.
QPixmap fitted(const QPixmap& picture)
{
    if (picture.isNull())
        return picture;
    return picture.scaled(PictureWidth, PictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The free rows in the look's colours: captions as headers, values as even rows.
class LookColours : public QIdentityProxyModel
{
public:
    LookColours(QAbstractItemModel* source, ui::CellStyle caption, ui::CellStyle value, QObject* parent)
        : QIdentityProxyModel(parent), m_caption(caption), m_value(value)
    {
        setSourceModel(source);
    }

    // Column 0 takes the caption style and every other column takes the value style. Only a valid
    // colour overrides the source; all other roles come from the source model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const ui::CellStyle& style = index.column() == 0 ? m_caption : m_value;
        if (role == Qt::BackgroundRole && style.background.isValid())
            return style.background;
        if (role == Qt::ForegroundRole && style.text.isValid())
            return style.text;
        return QIdentityProxyModel::data(index, role);
    }

private:
    ui::CellStyle m_caption;
    ui::CellStyle m_value;
};

} // namespace

TdlgProductDetail::TdlgProductDetail(QWidget* owner, const Look& look) : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgProductDetail"));
    setWindowTitle(QStringLiteral("Product"));

    cxLabel1 = makeLabel(QStringLiteral("cxLabel1"), QStringLiteral("SKU :"), Panel);
    // The SKU and name labels stay empty until fill sets them.
    cxDBLabel1 = makeLabel(QStringLiteral("cxDBLabel1"), QString(), Panel);
    cxDBLabel2 = makeLabel(QStringLiteral("cxDBLabel2"), QString(), Panel);
    cxDBLabel2->setWordWrap(true);
    lblPrice = makeLabel(QStringLiteral("lblPrice"), QStringLiteral("Price per piece :"), Panel);
    // Hidden until fill finds a price line the user may see.
    lblPrice->hide();
    cxLabel2 = makeLabel(QStringLiteral("cxLabel2"), QStringLiteral("Short Description"), Panel);

    cxDBMemo1 = new QPlainTextEdit(Panel);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setReadOnly(true);
    cxLabel2->setBuddy(cxDBMemo1);

    // The free fields are copied out of the shared product query, which the card only reads.
    m_free = new db::VirtualTable(this);
    QList<ui::RecordRow> freeRows;
    // One text field per free row, vrijveld1 to vrijveld8. fill puts the table's single record in
    // place.
    for (int n = 1; n <= FreeRowCount; ++n) {
        const QString field = QStringLiteral("vrijveld") + QString::number(n);
        m_free->addField(field, db::FieldType::Text);
        ui::RecordRow row;
        row.field = field;
        row.readOnly = true;
        freeRows << row;
    }
    m_free->open();
    m_freeModel = new ui::RecordGridModel(m_free, freeRows, this);
    m_freeModel->setReadOnly(true);
    cxDBVerticalGrid1 = new ui::RecordGrid(Panel, CaptionColumnWidth);
    cxDBVerticalGrid1->setObjectName(QStringLiteral("cxDBVerticalGrid1"));
    // The grid sees the proxy, which colours captions as the look's header cells and values as its
    // even rows.
    cxDBVerticalGrid1->setModel(new LookColours(m_freeModel, cellStyle(look.Header), cellStyle(look.Even), this));
    cxDBVerticalGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxDBVerticalGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    // Each row stays hidden until showFreeRow gives it a caption.
    for (int r = 0; r < FreeRowCount; ++r)
        cxDBVerticalGrid1->setRowHidden(r, true); // until the settings row names it

    ProductGraphic = makePicture(QStringLiteral("ProductGraphic"), Panel);
    NoProduct = makePicture(QStringLiteral("NoProduct"), Panel);
    // Same size as ProductGraphic. showPicture shows exactly one of the two.
    NoProduct->hide();

    cxButton1 = new ui::ThemedButton(QStringLiteral("OK"), Panel);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setDefault(true);
    cxButton1->setMinimumSize(100, 32);
    connect(cxButton1, &QPushButton::clicked, this, [this] { done(mrOk); });

    // Layout: SKU and name across the top, the picture with the price line on the left, the
    // description and the free rows on the right, OK at the bottom right.
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    auto* title = new QHBoxLayout;
    title->addWidget(cxLabel1);
    title->addWidget(cxDBLabel1);
    title->addSpacing(16);
    title->addWidget(cxDBLabel2, 1);
    layout->addLayout(title);

    auto* body = new QHBoxLayout;
    body->setSpacing(20);
    auto* left = new QGridLayout;
    left->addWidget(ProductGraphic, 0, 0);
    // Both pictures share one grid cell, so switching between them does not move the layout.
    left->addWidget(NoProduct, 0, 0); // same place
    left->addWidget(lblPrice, 1, 0);
    // The stretch row below keeps the picture and the price line at the top.
    left->setRowStretch(2, 1);
    body->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(cxLabel2);
    right->addWidget(cxDBMemo1, 1);
    right->addWidget(cxDBVerticalGrid1);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    layout->addLayout(buttons);

    applyGradient(*Panel, look);
    applyButtonLook(*cxButton1, look);
    for (QLabel* l : {cxLabel1, cxDBLabel1, cxDBLabel2, lblPrice, cxLabel2})
        applyLabelLook(*l, look);
    QFont heading = shopFont(look, 18);
    heading.setBold(true);
    for (QLabel* l : {cxLabel1, cxDBLabel1, cxDBLabel2})
        l->setFont(heading);
    QFont price = shopFont(look, 16);
    price.setBold(true);
    lblPrice->setFont(price);
    cxDBMemo1->setFont(shopFont(look, LabelPixelSize));
    cxDBVerticalGrid1->setFont(Look::fontOf(look.Even));

    cxDBMemo1->installEventFilter(this);
    cxDBVerticalGrid1->installEventFilter(this);
    // No scroll bar is needed: fitFreeRows makes the grid exactly as tall as its shown rows.
    cxDBVerticalGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // All rows are still hidden here, so the height is 0 and the grid starts hidden.
    fitFreeRows();
    setFixedSize(DesignWidth, DesignHeight);
    cxButton1->setFocus();
}

bool TdlgProductDetail::eventFilter(QObject* watched, QEvent* event)
{
    // Focus is redirected, but the event still goes on to the base class.
    if (event->type() == QEvent::FocusIn) {
        if (watched == cxDBMemo1)
            cxDBMemo1Enter();
        else if (watched == cxDBVerticalGrid1)
            cxDBVerticalGrid1Enter();
    }
    return BorderlessDialog::eventFilter(watched, event);
}

void TdlgProductDetail::cxDBMemo1Enter()
{
    cxButton1->setFocus();
}

void TdlgProductDetail::cxDBVerticalGrid1Enter()
{
    cxButton1->setFocus();
}

void TdlgProductDetail::setPlaceholder(const QPixmap& picture)
{
    NoProduct->setPixmap(fitted(picture));
}

void TdlgProductDetail::showFreeRow(int number, const QString& caption)
{
    // Numbers outside 1..8 are ignored. Number 1 maps to grid row 0.
    if (number < 1 || number > FreeRowCount)
        return;
    m_freeModel->setCaption(number - 1, caption);
    cxDBVerticalGrid1->setRowHidden(number - 1, false);
    fitFreeRows();
}

void TdlgProductDetail::fitFreeRows()
{
    // As high as its shown rows, so that the description takes the rest; gone without any.
    int height = 0;
    // Example: two shown rows of 24 px with a frame width of 1 give a fixed height of 50.
    for (int r = 0; r < FreeRowCount; ++r)
        if (!cxDBVerticalGrid1->isRowHidden(r))
            height += cxDBVerticalGrid1->rowHeight(r);
    cxDBVerticalGrid1->setFixedHeight(height + 2 * cxDBVerticalGrid1->frameWidth());
    cxDBVerticalGrid1->setVisible(height > 0);
}

void TdlgProductDetail::showPicture(const QByteArray& data)
{
    QPixmap picture;
    // A picture row without readable data shows the placeholder, not an empty frame.
    if (!data.isEmpty() && picture.loadFromData(data)) {
        ProductGraphic->setPixmap(fitted(picture));
        ProductGraphic->show();
        NoProduct->hide();
    } else {
        ProductGraphic->clear();
        ProductGraphic->hide();
        NoProduct->show();
    }
}

void TdlgProductDetail::fill(const QString& productId)
{
    db::Query& product = MainData->dbQuery;
    product.close();
    // Clears any filter left from another use of the shared query, so it cannot hide this row.
    product.setFilterSQL(QString());
    product.setSQL(catalogue::productCardSql());
    product.setParam(QStringLiteral("product_id"), catalogue::productCardId(productId));
    product.open();
    // When no row is found, every text is blank and the picture lookup gets a null SKU.
    const bool found = !product.isEmpty();
    const QString sku = found ? product.value(QStringLiteral("product_sku")).toString() : QString();
    cxDBLabel1->setText(sku);
    cxDBLabel2->setText(found ? product.value(QStringLiteral("product_name")).toString() : QString());
    cxDBMemo1->setPlainText(found ? product.value(QStringLiteral("product_s_desc")).toString() : QString());
    // Any previous product's record is dropped and exactly one record is appended. A free field
    // missing from the result gets empty text.
    m_free->emptyTable();
    m_free->append();
    for (int n = 1; n <= FreeRowCount; ++n) {
        const QString field = QStringLiteral("vrijveld") + QString::number(n);
        m_free->setValue(field, found && product.hasField(field) ? product.value(field).toString() : QString());
    }
    m_free->post();

    db::Query& pictures = MainData->dbPictures;
    pictures.close();
    pictures.setParam(QStringLiteral("sku"), found ? QVariant(sku) : QVariant());
    pictures.open();
    // Only the first picture row is used. No row shows the placeholder.
    showPicture(pictures.isEmpty() ? QByteArray() : pictures.field(QStringLiteral("picture")).asBytes());

    const QString opties = session().user().opties;
    const QString line = catalogue::productPriceLine(
        opties, found ? product.value(QStringLiteral("product_price")) : QVariant());
    // An empty line hides the label and puts the default caption back, so a previous product's
    // price never stays visible.
    lblPrice->setText(line.isEmpty() ? QStringLiteral("Price per piece :") : line);
    lblPrice->setVisible(!line.isEmpty());
}

void ShowProductDetailDialog(QWidget* owner, const QString& productId)
{
    TdlgProductDetail dialog(owner, currentLook());
    // Without MainForm no placeholder is set, and a missing picture shows an empty frame.
    const bool kolvan = MainForm && isEdition(MainForm->editionKey(), EditionKey::Varuzeroze);
    if (MainForm)
        dialog.setPlaceholder(kolvan ? MainForm->KolvanNoProduct : MainForm->NoProduct);
    // Rows are revealed before fill so that fitFreeRows has already sized the grid when the values
    // arrive.
    for (const catalogue::FreeRow& row : catalogue::freeRows(
             MainData->dbParameters, QStringLiteral("Vrijveld"), TdlgProductDetail::FreeRowCount))
        dialog.showFreeRow(row.number, row.caption);
    dialog.fill(productId);
    // The modal result is not used; OK only closes the card.
    ui::runModal(dialog);
}

} // namespace zuk
