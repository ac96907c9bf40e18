// The products screen's details: the rows of the focused product, its picture.

#include "catalogue/TfrmProducts.h"

#include "catalogue/TfrmProductsParts.h"
#include "db/DisplayFormat.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shell/MainData.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace zuk {

using namespace products;

namespace {

// Only rows whose price flag is set are formatted with this; a null price stays an empty cell
// rather than a formatted zero.
const QString kPriceFormat = QStringLiteral("€ ,0.000;€ -,0.000");

// One row of the details: its name, caption, the fields it shows, and its hint.
struct DetailRow
{
    // The key the lookups match against, stored on the caption item under NameRole.
    QString name;
    QString caption;
    // A row with several fields shows their values joined by " / ", e.g. length 10, width 20,
    // height 5 gives "10 / 20 / 5".
    QStringList fields;
    QString hint;
    bool price = false;
};

// A fresh list is built on each call, and its order fixes the grid rows. buildDetails and
// showDetails both call it and pair entries with rows by index, so inserting or reordering here
// moves every later row in both.
QList<DetailRow> detailRows()
{
    QList<DetailRow> rows = {
        {QStringLiteral("ContentSKU"), QStringLiteral("Product SKU"), {QStringLiteral("product_sku")}, {}},
        {QStringLiteral("ContentName"), QStringLiteral("Product name"), {QStringLiteral("product_name")}, {}},
        {QStringLiteral("ContentGridDBEditorRow12"),
         QStringLiteral("Price"),
         {QStringLiteral("product_price")},
         {},
         true},
        {QStringLiteral("ContentPackagingUnit"),
         QStringLiteral("Packaging Unit"),
         {QStringLiteral("packaging_unit")},
         QStringLiteral("This means this propduct can only be ordered in multiples of this quantity")},
        {QStringLiteral("ContentHSCode"), QStringLiteral("HS Code"), {QStringLiteral("hs_code")}, {}},
        {QStringLiteral("ContentSize"),
         QStringLiteral("Length / Width / Height"),
         {QStringLiteral("product_length"), QStringLiteral("product_width"),
          QStringLiteral("product_height")},
         {}},
        {QStringLiteral("ContentLWHUOM"),
         QStringLiteral("LxWxH UOM"),
         {QStringLiteral("product_lwh_uom")},
         QStringLiteral("Example : Inches, Centimeters")},
        {QStringLiteral("ContentWeight"), QStringLiteral("Weight"), {QStringLiteral("product_weight")}, {}},
        {QStringLiteral("ContentWeightUOM"),
         QStringLiteral("Weight UOM"),
         {QStringLiteral("product_weight_uom")},
         QStringLiteral("Example : Pounds, Kilos")},
        {QStringLiteral("ContentProductUnit"),
         QStringLiteral("Product Unit"),
         {QStringLiteral("product_unit")},
         QStringLiteral("Example : Piece, STK, Box")},
        {QStringLiteral("ContentEAN"),
         QStringLiteral("EAN Code"),
         {QStringLiteral("ean")},
         QStringLiteral("Barcode")},
    };
    // The free rows use the same text as caption and field name, e.g. i = 3 gives caption and
    // field "Vrijveld3".
    for (int i = 1; i <= 8; ++i)
        rows.append({QStringLiteral("ContentVrijVeld%1").arg(i),
                     QStringLiteral("Vrijveld%1").arg(i),
                     {QStringLiteral("Vrijveld%1").arg(i)},
                     {}});
    for (int i = 1; i <= 5; ++i)
        rows.append({QStringLiteral("ContentAdminVeld%1").arg(i),
                     QStringLiteral("AdminVeld%1").arg(i),
                     {QStringLiteral("AdminVeld%1").arg(i)},
                     {}});
    // This appends after the 11 fixed and 13 free rows, making 25 detail rows and 26 grid rows
    // with the heading.
    rows.append({QStringLiteral("ContentMinimumStock"),
                 QStringLiteral("Minimum stock"),
                 {QStringLiteral("minimum_stock")},
                 {}});
    return rows;
}

} // namespace

// This is a prefix test, so any row name beginning with either prefix counts as free.
bool products::isFreeRow(const QString& name)
{
    return name.startsWith(QLatin1String("ContentVrijVeld")) ||
           name.startsWith(QLatin1String("ContentAdminVeld"));
}

// Builds the detail grid's fixed rows once: row 0 is a bold heading spanning both columns, and
// each DetailRow gets row i + 1. It must run before showDetails and the detail lookups, which read
// these items without checking for null.
void TfrmProducts::buildDetails()
{
    const QList<DetailRow> rows = detailRows();
    ContentGrid->setColumnCount(2);
    ContentGrid->setRowCount(static_cast<int>(rows.size()) + 1);
    ContentGrid->horizontalHeader()->hide();
    ContentGrid->verticalHeader()->hide();
    ContentGrid->verticalHeader()->setDefaultSectionSize(DetailsRowHeight);
    ContentGrid->horizontalHeader()->setStretchLastSection(true);
    ContentGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ContentGrid->setSelectionMode(QAbstractItemView::NoSelection);
    ContentGrid->setFocusPolicy(Qt::NoFocus);
    auto* category = new QTableWidgetItem(QStringLiteral("Product details"));
    QFont bold = category->font();
    bold.setBold(true);
    category->setFont(bold);
    ContentGrid->setItem(0, 0, category);
    ContentGrid->setSpan(0, 0, 1, 2);
    for (int i = 0; i < rows.size(); ++i) {
        const DetailRow& d = rows[i];
        auto* caption = new QTableWidgetItem(d.caption);
        // Tagging the name lets the lookups find a row without knowing its index.
        caption->setData(NameRole, d.name);
        caption->setToolTip(d.hint);
        auto* value = new QTableWidgetItem();
        value->setToolTip(d.hint);
        ContentGrid->setItem(i + 1, 0, caption);
        ContentGrid->setItem(i + 1, 1, value);
        // Free rows start hidden; the other rows start shown.
        ContentGrid->setRowHidden(i + 1, isFreeRow(d.name));
    }
}

// Fills the value column from the current record of MainData->dbFullProduct. When that query is
// closed or empty, every value and the memo are blanked. A field the query lacks is skipped, so a
// size row missing width shows just "10 / 5".
void TfrmProducts::showDetails()
{
    db::Query& details = MainData->dbFullProduct;
    const bool has = details.isOpen() && !details.isEmpty();
    const QList<DetailRow> rows = detailRows();
    for (int i = 0; i < rows.size(); ++i) {
        const DetailRow& d = rows[i];
        QStringList parts;
        for (const QString& f : d.fields) {
            if (!has || !details.hasField(f))
                continue;
            const QVariant v = details.value(f);
            if (d.price)
                parts << (v.isNull() ? QString() : db::formatNumber(v.toDouble(), kPriceFormat));
            else
                parts << details.field(f).asString();
        }
        // The text is written on hidden rows too, so detailValue returns a value even when
        // detailRowShown is false.
        ContentGrid->item(i + 1, 1)->setText(parts.join(QStringLiteral(" / ")));
    }
    cxDBMemo1->setPlainText(has ? details.field(QStringLiteral("product_s_desc")).asString() : QString());
}

// Each of the three lookups scans linearly from row 1 past the heading. A name not found gives
// false or an empty string.
bool TfrmProducts::detailRowShown(const QString& name) const
{
    for (int r = 1; r < ContentGrid->rowCount(); ++r)
        if (ContentGrid->item(r, 0)->data(NameRole).toString() == name)
            return !ContentGrid->isRowHidden(r);
    return false;
}

QString TfrmProducts::detailCaption(const QString& name) const
{
    for (int r = 1; r < ContentGrid->rowCount(); ++r)
        if (ContentGrid->item(r, 0)->data(NameRole).toString() == name)
            return ContentGrid->item(r, 0)->text();
    return {};
}

QString TfrmProducts::detailValue(const QString& name) const
{
    for (int r = 1; r < ContentGrid->rowCount(); ++r)
        if (ContentGrid->item(r, 0)->data(NameRole).toString() == name)
            return ContentGrid->item(r, 1)->text();
    return {};
}

// Shows the current record of MainData->dbPictures. No row or bytes that do not decode give an
// empty pixmap, which clears the label.
void TfrmProducts::showPicture()
{
    db::Query& pictures = MainData->dbPictures;
    QPixmap pm;
    if (pictures.isOpen() && !pictures.isEmpty()) {
        const QImage image = QImage::fromData(pictures.field(QStringLiteral("picture")).asBytes());
        if (!image.isNull())
            pm = QPixmap::fromImage(image.scaled(ThumbnailSize - 4, ThumbnailSize - 4, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation));
    }
    ProductGraphic->setPixmap(pm);
}

} // namespace zuk
