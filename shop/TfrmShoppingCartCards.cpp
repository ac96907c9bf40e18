/*
 * Provides the product cards: a list model that serves a selection dataset's rows, and a delegate
 * that lays out and paints each card and reports clicks on its parts. Dataset signals drive the
 * model's row count. Asking for a card's picture queues its SKU, and a zero-delay timer later
 * reads the queued SKUs in fixed-size batches and repaints every card. Typed quantities are not
 * stored by the model; they are sent out through quantityTyped, and setQuantity keeps the accepted
 * figure per SKU until the dataset is reset. Painting, hit-testing and the stepper editor's
 * geometry all come from the same static partRect, so the editor and buttons sit exactly where the
 * card draws them.
 */
#include "shop/TfrmShoppingCartCards.h"

#include "db/Dataset.h"
#include "db/DisplayFormat.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "shell/LookWidgets.h"
#include "ui/EditableGridModel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <limits>

namespace zuk {

namespace {

// Card layout sizes in pixels. PictureBatch is the number of SKUs in each picture query.
// CachedPictures is the limit given to the picture cache.
constexpr int PictureWidth = 90;
constexpr int PictureHeight = 112;
constexpr int Margin = 6;
constexpr int EditorWidth = 54;
constexpr int ButtonSize = 24;
constexpr int PictureBatch = 60;
constexpr int CachedPictures = 1500;

// data treats a negative result as a field the selection does not have.
int fieldOf(const db::Dataset& d, const char* name)
{
    return d.fieldIndex(QString::fromLatin1(name));
}

// Only the condition's SQL text goes into the statement; its values are bound as parameters by the
// caller.
QString picturesSQL(const db::Condition& in)
{
    return QStringLiteral("SELECT sku, picture FROM jos_zuk_pictures WHERE ") + in.sql;
}

} // namespace

// Built from PictureBatch empty values, the same count that loadPendingPictures pads every batch
// to, so this yields the one picture statement the cards use.
QStringList cardPictureStatements()
{
    const QStringList batch(PictureBatch, QString());
    return {picturesSQL(db::inList(QStringLiteral("sku"), batch, QStringLiteral("s")))};
}

// Strips the picture join and column from a selection's SQL, line by line: any line naming
// jos_zuk_pictures is dropped, and " picture, " is cut elsewhere, e.g. "SELECT id, picture, name"
// becomes "SELECT id, name".
QString selectionWithoutPictures(const QString& sql)
{
    QStringList kept;
    for (const QString& line : sql.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("jos_zuk_pictures")))
            continue;
        QString l = line;
        l.replace(QLatin1String(" picture, "), QLatin1String(" "));
        l.replace(QLatin1String(" picture,"), QLatin1String(" "));
        kept << l;
    }
    return kept.join(QLatin1Char('\n'));
}

// ---- model ----

ShopCardModel::ShopCardModel(db::Dataset& selection, db::Connection& connection, QObject* parent)
    : QAbstractListModel(parent), m_selection(selection), m_connection(connection), m_pictures(CachedPictures)
{
    // A reset drops the typed quantities and recounts the rows.
    connect(&m_selection, &db::Dataset::reset, this, &ShopCardModel::datasetReset);
    connect(&m_selection, &db::Dataset::rowDataChanged, this,
            [this](int row) { emit dataChanged(index(row), index(row)); });
    // Rows fetched later arrive here, e.g. first 100 and last 149 make m_rows 150, keeping
    // rowCount in step with what the dataset holds.
    connect(&m_selection, &db::Dataset::rowsAppended, this, [this](int first, int last) {
        beginInsertRows(QModelIndex(), first, last);
        m_rows = last + 1;
        endInsertRows();
    });
    m_rows = m_selection.isOpen() ? m_selection.recordCount() : 0;
}

// Typed quantities are keyed by SKU, so they are cleared here because a new selection invalidates
// them.
void ShopCardModel::datasetReset()
{
    beginResetModel();
    m_quantities.clear();
    m_rows = m_selection.isOpen() ? m_selection.recordCount() : 0;
    endResetModel();
}

int ShopCardModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

// The list is flat, so only the invisible root can fetch more.
bool ShopCardModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_selection.canFetchMore();
}

void ShopCardModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    try {
        // New rows reach the view through the rowsAppended connection, not from this call.
        m_selection.fetchMore();
    } catch (const std::exception& e) {
        // Asked by the view while it scrolls, where nothing can take an exception.
        emit fetchFailed(QString::fromUtf8(e.what()));
    }
}

Qt::ItemFlags ShopCardModel::flags(const QModelIndex& index) const
{
    // The quantity of a card is typed in place.
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

// Nothing is stored here: the typed text goes to whoever handles quantityTyped, which may call
// setQuantity with the accepted figure. Any valid edit reports success.
bool ShopCardModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    emit quantityTyped(index.row(), value.toString());
    return true;
}

QVariant ShopCardModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Names the quantity's editor for assistive tools.
    if (section == 0 && role == Qt::DisplayRole)
        return QStringLiteral("Quantity");
    return QAbstractListModel::headerData(section, orientation, role);
}

// The text the editor shows, through TooLargeRole, for a figure above the maximum.
QString ShopCardModel::tooLargeWords()
{
    return QStringLiteral("Quantity is too large.");
}

QString ShopCardModel::skuAt(int row) const
{
    return m_selection.stringAt(row, fieldOf(m_selection, "product_sku"));
}

// Both bounds are checked because m_rows can be ahead of or behind the dataset during a reset or
// an append.
QVariant ShopCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.row() >= m_selection.recordCount())
        return {};
    const int row = index.row();
    // A field the selection lacks yields an invalid value, which the figure roles turn into 0.
    auto cell = [&](const char* name) {
        const int f = fieldOf(m_selection, name);
        return f < 0 ? QVariant() : m_selection.valueAt(row, f);
    };
    switch (role) {
    case ui::CellKindRole:
        return int(ui::CellKind::Stepper);
    case ui::RangeMinimumRole:
        return -1e18; // a negative figure is the shop's to judge
    case ui::RangeMaximumRole:
        // 2147483647, the largest quantity the editor accepts.
        return double(std::numeric_limits<qint32>::max());
    case ui::TooLargeRole:
        return tooLargeWords();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::FontRole:
        return m_quantityFont;
    case Qt::DisplayRole:
    case NameRole:
        return cell("product_name");
    case SkuRole:
        return skuAt(row);
    case StockRole:
        return cell("product_in_stock").toLongLong();
    case ReservationRole:
        return cell("product_in_reservation").toLongLong();
    case PriceRole:
        return cell("product_price");
    case PackagingRole:
        return cell("packaging_unit").toLongLong();
    case ProductIdRole:
        return cell("product_id");
    // A quantity set in this session wins over the selection's own quantity column.
    case QuantityRole: {
        const auto it = m_quantities.constFind(skuAt(row));
        return it != m_quantities.cend() ? *it : cell("quantity").toLongLong();
    }
    case Qt::EditRole: {
        // The editor shows the quantity, and opens empty for a 0 so that typing starts without it.
        const qint64 q = data(index, QuantityRole).toLongLong();
        return q == 0 ? QString() : QString::number(q);
    }
    // Misses are never read here. The SKU is queued unless it is already queued or known to have
    // no picture, and one zero-delay timer serves all SKUs queued in this pass. The const_cast is
    // needed because data is const while the load changes the model.
    case PictureRole: {
        const QString sku = skuAt(row);
        if (QPixmap* p = m_pictures.object(sku))
            return *p;
        if (!m_none.contains(sku) && !m_pending.contains(sku)) {
            m_pending.insert(sku);
            if (!m_scheduled) {
                m_scheduled = true;
                QTimer::singleShot(0, const_cast<ShopCardModel*>(this), &ShopCardModel::loadPendingPictures);
            }
        }
        // The painter draws only the empty frame for a null pixmap until the load's dataChanged
        // asks again.
        return QPixmap();
    }
    default:
        return {};
    }
}

// Rows outside the loaded range are ignored. The value is kept by SKU, so it stays attached to the
// product rather than to the row number.
void ShopCardModel::setQuantity(int row, qint64 quantity)
{
    if (row < 0 || row >= m_rows)
        return;
    m_quantities.insert(skuAt(row), quantity);
    emit dataChanged(index(row), index(row), {QuantityRole});
}

// Cleared first so that SKUs queued during the load can schedule a new run.
void ShopCardModel::loadPendingPictures()
{
    m_scheduled = false;
    // Drains the queue in batches of at most PictureBatch, e.g. 130 queued SKUs become batches of
    // 60, 60 and 10, the last padded to 60.
    while (!m_pending.isEmpty()) {
        QStringList batch;
        for (auto it = m_pending.begin(); it != m_pending.end() && batch.size() < PictureBatch;) {
            batch << *it;
            it = m_pending.erase(it);
        }
        // Filled up to a whole batch, so that every batch is one statement the session prepares once.
        while (batch.size() < PictureBatch)
            batch << batch.last();
        const db::Condition in = db::inList(QStringLiteral("sku"), batch, QStringLiteral("s"));
        db::Query q(m_connection);
        q.setSQL(picturesSQL(in));
        for (auto it = in.values.cbegin(); it != in.values.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        // Only SKUs whose bytes decode to an image count as found.
        QSet<QString> found;
        for (int r = 0; r < q.recordCount(); ++r) {
            const QString sku = q.stringAt(r, 0);
            QImage image = QImage::fromData(q.valueAt(r, 1).toByteArray());
            // Counts every returned row, including those whose bytes do not decode.
            ++m_picturesRead;
            if (image.isNull())
                continue;
            found.insert(sku);
            m_pictures.insert(
                sku, new QPixmap(QPixmap::fromImage(image.scaled(
                         PictureWidth, PictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        }
        // Every SKU of the batch without a usable picture is marked, so it is never queued again;
        // repeated padding SKUs collapse in the set.
        for (const QString& sku : batch)
            if (!found.contains(sku))
                m_none.insert(sku);
    }
    // One change for all rows, since the loaded pictures may belong to any card.
    if (m_rows > 0)
        emit dataChanged(index(0), index(m_rows - 1), {PictureRole});
}

// ---- painter ----

ShopCardPainter::ShopCardPainter(const Look& look, QObject* parent)
    : QStyledItemDelegate(parent), m_look(look)
{
}

namespace {

// The block of the quantity with its three buttons.
constexpr int QuantityBlock = EditorWidth + 3 * (ButtonSize + 2);
// The narrowest that the SKU and the name are given beside the figures; below it the figures go
// under the name and the quantity row across the card's foot.
constexpr int NarrowestText = 150;
// FigureRow is the height of one stock, reservation or price line; a stacked name gets NameLines
// lines of NameLine pixels.
constexpr int FigureRow = 21;
constexpr int NameLines = 3;
constexpr int NameLine = 17;

// 0 to 3, one for each figure the cards show.
int figureRows(const CardItems& items)
{
    return int(items.stock) + int(items.reservation) + int(items.price);
}

// True when the room between the picture and the quantity block is below NarrowestText.
bool stacked(const QRect& inner)
{
    return inner.right() - QuantityBlock - 10 - (inner.left() + PictureWidth + 10) < NarrowestText;
}

} // namespace

// With the margins and the 132-pixel quantity block, a card is stacked below 405 pixels: the inner
// right edge is width-7, and (width-7)-132-10-106 < 150 gives width < 405.
bool ShopCardPainter::isStacked(int cardWidth)
{
    return stacked(QRect(0, 0, cardWidth, CardHeight).adjusted(Margin, Margin / 2, -Margin, -Margin / 2));
}

// Side by side, every card has the fixed CardHeight. Stacked with all three figures, the text
// needs 24+51+63 = 138 pixels, more than the 112 of the picture, so the card is 3+138+6+24+2+3 =
// 176 high.
int ShopCardPainter::cardHeight(int cardWidth, const CardItems& items)
{
    if (!isStacked(cardWidth))
        return CardHeight;
    // SKU, the name's lines and the figures beside the picture, then the quantity row.
    const int text = 24 + NameLines * NameLine + figureRows(items) * FigureRow;
    return Margin / 2 + std::max(PictureHeight, text) + 6 + ButtonSize + 2 + Margin / 2;
}

// Stacked, the figures start one pixel under the name's three lines. Side by side, they sit at the
// top of the quantity block's column, above the quantity row.
QRect ShopCardPainter::figuresRect(const QRect& card, const CardItems& items)
{
    const QRect inner = card.adjusted(Margin, Margin / 2, -Margin, -Margin / 2);
    if (stacked(inner)) {
        const QRect name = partRect(card, CardPart::Name, items);
        return QRect(name.left(), name.bottom() + 1, inner.right() - name.left(),
                     figureRows(items) * FigureRow);
    }
    const QRect qty = partRect(card, CardPart::Quantity, items);
    return QRect(qty.left(), card.top() + Margin / 2 + 4, QuantityBlock - 2, figureRows(items) * FigureRow);
}

// A static function of the card rectangle and the items alone, so paint, partAt and stepperLook
// always agree on where each part is.
QRect ShopCardPainter::partRect(const QRect& card, CardPart part, const CardItems& items)
{
    const QRect inner = card.adjusted(Margin, Margin / 2, -Margin, -Margin / 2);
    const int textLeft = inner.left() + PictureWidth + 10;
    const bool narrow = stacked(inner);
    // Side by side, the figures and the quantity share the right-hand block: figures on top,
    // quantity below. Stacked, the figures stand under the name and the quantity row across the foot.
    const int qtyLeft = inner.right() - QuantityBlock;
    const int qtyTop = inner.bottom() - ButtonSize - 2;
    // Side by side, the text keeps at least 60 pixels even when the quantity block crowds it.
    int textWidth = narrow ? inner.right() - textLeft : std::max(60, qtyLeft - 10 - textLeft);
    // A shared text width, when given, narrows the text only side by side.
    if (items.textGroupWidth > 0 && !narrow)
        textWidth = std::min(textWidth, items.textGroupWidth);
    switch (part) {
    case CardPart::Picture:
        return QRect(inner.left(), inner.top(), PictureWidth, PictureHeight);
    case CardPart::Name:
        return narrow ? QRect(textLeft, inner.top() + 24, textWidth, NameLines * NameLine)
                      : QRect(textLeft, inner.top() + 26, textWidth, inner.height() - 30);
    case CardPart::Quantity:
        // The editor and its three buttons follow one another with 2-pixel gaps and fill exactly
        // QuantityBlock: 54+2+3*24+2*2 = 132.
        return QRect(qtyLeft, qtyTop, EditorWidth, ButtonSize);
    case CardPart::Increase:
        return QRect(qtyLeft + EditorWidth + 2, qtyTop, ButtonSize, ButtonSize);
    case CardPart::Decrease:
        return QRect(qtyLeft + EditorWidth + 2 + (ButtonSize + 2), qtyTop, ButtonSize, ButtonSize);
    case CardPart::IntoCart:
        return QRect(qtyLeft + EditorWidth + 2 + 2 * (ButtonSize + 2), qtyTop, ButtonSize, ButtonSize);
    case CardPart::None:
        break;
    }
    return {};
}

// Parts are tried in a fixed order and the first rectangle holding the point wins; a point on no
// part gives None.
CardPart ShopCardPainter::partAt(const QRect& card, const QPoint& pos, const CardItems& items)
{
    for (CardPart p : {CardPart::Picture, CardPart::Name, CardPart::Quantity, CardPart::Increase,
                       CardPart::Decrease, CardPart::IntoCart})
        if (partRect(card, p, items).contains(pos))
            return p;
    return CardPart::None;
}

// Every card has the same size, so the index is not used; without a known card width, 400 is
// assumed, which is stacked.
QSize ShopCardPainter::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    const int width = m_items.cardWidth > 0 ? m_items.cardWidth : 400;
    return QSize(width, cardHeight(width, m_items));
}

namespace {

// Draws a small cart outline with two wheels inside r, inset from the button's edges.
void drawCartGlyph(QPainter& p, const QRect& r, const QColor& c)
{
    p.save();
    p.setPen(QPen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    const QRectF b = QRectF(r).adjusted(5, 6, -5, -7);
    QPainterPath path;
    path.moveTo(b.left() - 1, b.top());
    path.lineTo(b.left() + 2, b.top());
    path.lineTo(b.left() + 4, b.bottom() - 2);
    path.lineTo(b.right() - 1, b.bottom() - 2);
    path.lineTo(b.right(), b.top() + 3);
    path.lineTo(b.left() + 2.6, b.top() + 3);
    p.drawPath(path);
    p.setBrush(c);
    p.drawEllipse(QPointF(b.left() + 5, b.bottom() + 1.5), 1.4, 1.4);
    p.drawEllipse(QPointF(b.right() - 2, b.bottom() + 1.5), 1.4, 1.4);
    p.restore();
}

} // namespace

// The editor is not drawn here: the quantity is painted as text, and the live editor is placed
// over the same rectangle through stepperLook.
void ShopCardPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect;
    // Rows alternate between the even and odd looks.
    const ui::CellStyle style = cellStyle(index.row() % 2 == 0 ? m_look.Even : m_look.Odd);
    const QColor text = style.text.isValid() ? style.text : QColor(Qt::black);
    const QColor back = style.background.isValid() ? style.background : QColor(Qt::white);
    painter->fillRect(card, back);
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        // The current card with the focus wears a full ring; without the focus only a faint one, so
        // that entering the cards shows where the keys will go.
        const ui::CellStyle sel = cellStyle(m_look.Selectie);
        QColor ring = sel.background.isValid() ? sel.background : QColor(70, 90, 140);
        const bool focused = option.state & QStyle::State_HasFocus;
        if (!focused)
            ring.setAlpha(110);
        const int width = focused ? 3 : 1;
        painter->setPen(QPen(ring, width));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(card).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    }
    painter->setPen(QColor(0, 0, 0, 40));
    painter->drawLine(card.bottomLeft(), card.bottomRight());

    // Picture, or a quiet placeholder while it is read or when there is none.
    const QRect picRect = partRect(card, CardPart::Picture, m_items);
    painter->fillRect(picRect, Qt::white);
    // Reading the picture role may queue the picture, so painting is what starts the picture
    // loads.
    const QPixmap pic = index.data(ShopCardModel::PictureRole).value<QPixmap>();
    if (!pic.isNull()) {
        const QSize s = pic.size();
        painter->drawPixmap(QRect(picRect.left() + (picRect.width() - s.width()) / 2,
                                  picRect.top() + (picRect.height() - s.height()) / 2, s.width(), s.height()),
                            pic);
    }
    painter->setPen(QColor(0, 0, 0, 50));
    painter->drawRect(picRect.adjusted(0, 0, -1, -1));

    const QFont base = shopFont(m_look, 12);
    QFont bold = base;
    bold.setBold(true);
    QFont small = shopFont(m_look, 11);
    const QRect nameRect = partRect(card, CardPart::Name, m_items);
    const int textLeft = nameRect.left();
    const int top = card.top() + Margin / 2;

    painter->setPen(text);
    painter->setFont(small);
    painter->drawText(QRect(textLeft, top + 2, 40, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("SKU"));
    painter->setFont(bold);
    painter->drawText(QRect(textLeft + 34, top + 2, nameRect.width() - 34, 20),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(ShopCardModel::SkuRole).toString());
    painter->setFont(base);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      index.data(ShopCardModel::NameRole).toString());

    // Figures: caption on the left, value to the right edge of their block.
    const QRect figures = figuresRect(card, m_items);
    int y = figures.top();
    // Draws each caption at its own width and the value right-aligned in the rest of the block,
    // then moves one row down, so disabled figures leave no gap.
    auto figure = [&](const QString& caption, const QString& value) {
        painter->setFont(small);
        const int captionWidth = QFontMetrics(small).horizontalAdvance(caption) + 6;
        painter->drawText(QRect(figures.left(), y, captionWidth, FigureRow - 1),
                          Qt::AlignLeft | Qt::AlignVCenter, caption);
        painter->setFont(base);
        painter->drawText(
            QRect(figures.left() + captionWidth, y, figures.width() - captionWidth, FigureRow - 1),
            Qt::AlignRight | Qt::AlignVCenter, value);
        y += FigureRow;
    };
    const QLocale locale;
    if (m_items.stock)
        figure(QStringLiteral("AV Stock "), db::formatNumber(index.data(ShopCardModel::StockRole).toDouble(),
                                                             QStringLiteral(" ,0; -,0"), locale)
                                                .trimmed());
    if (m_items.reservation)
        figure(QStringLiteral("RES Stock"),
               db::formatNumber(index.data(ShopCardModel::ReservationRole).toDouble(),
                                QStringLiteral(" ,0; -,0"), locale)
                   .trimmed());
    if (m_items.price)
        figure(QStringLiteral("Price"), db::formatNumber(index.data(ShopCardModel::PriceRole).toDouble(),
                                                         QStringLiteral("€ ,0.00;€ -,0.00"), locale));

    // Quantity with its three buttons, its caption before it (at the card's left when stacked).
    const QRect qty = partRect(card, CardPart::Quantity, m_items);
    painter->setFont(small);
    // The caption is kept inside the card's margin, which matters when stacked and the quantity
    // block is close to the left edge.
    const int captionLeft = std::max(card.left() + Margin, qty.left() - 62);
    painter->drawText(QRect(captionLeft, qty.top(), qty.left() - 4 - captionLeft, qty.height()),
                      Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Quantity"));
    painter->setPen(QColor(0, 0, 0, 90));
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(QRectF(qty).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter->setPen(Qt::black);
    painter->setFont(bold);
    const qint64 q = index.data(ShopCardModel::QuantityRole).toLongLong();
    painter->drawText(qty, Qt::AlignCenter, QString::number(q));
    const ui::ButtonColors colors = buttonColors(m_look);
    const QColor face = colors.face.isValid() ? colors.face : QColor(225, 225, 225);
    const QColor glyph = colors.text.isValid() ? colors.text : QColor(Qt::black);
    // All three buttons share the same face. Increase and decrease show a sign, and into-cart
    // shows the drawn cart.
    for (CardPart part : {CardPart::Increase, CardPart::Decrease, CardPart::IntoCart}) {
        const QRect r = partRect(card, part, m_items);
        painter->setPen(QColor(0, 0, 0, 70));
        painter->setBrush(face);
        painter->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter->setPen(glyph);
        if (part == CardPart::IntoCart) {
            drawCartGlyph(*painter, r, glyph);
        } else {
            painter->setFont(bold);
            painter->drawText(r, Qt::AlignCenter,
                              part == CardPart::Increase ? QStringLiteral("+") : QStringLiteral("−"));
        }
    }
    painter->restore();
}

// A left-button release on any part, the picture and the name included, is reported and consumed;
// other events take the default path, which can open the editor.
bool ShopCardPainter::editorEvent(QEvent* event, QAbstractItemModel* model,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            const CardPart part = partAt(option.rect, me->position().toPoint(), m_items);
            if (part != CardPart::None) {
                emit partClicked(index.row(), part);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Hands the grid editor the card's own rectangles: a positive delta maps to the increase button
// and any other delta to the decrease button. paintedByOwner tells it the card already draws them.
ui::StepperLook ShopCardPainter::stepperLook() const
{
    ui::StepperLook look;
    look.button = [this](const QRect& card, int delta) {
        return partRect(card, delta > 0 ? CardPart::Increase : CardPart::Decrease, m_items);
    };
    look.editor = [this](const QRect& card) { return partRect(card, CardPart::Quantity, m_items); };
    look.paintedByOwner = true;
    return look;
}

} // namespace zuk
