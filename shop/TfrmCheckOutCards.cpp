/*
 * Draws each checkout cart row as a rounded card of one fixed size. Paint lays out text lines from
 * the top of the card and reads every field of the row from the model by field name through
 * text(). The font given at construction sets the line height, and a bold copy of it carries the
 * SKU and the figures. Nothing is cached, so each paint shows the model row as it is at that
 * moment.
 */
#include "shop/TfrmCheckOutCards.h"

#include "db/Dataset.h"
#include "db/DatasetModel.h"

#include <QPainter>
#include <QPainterPath>

namespace zuk {

TfrmCheckOutCards::TfrmCheckOutCards(db::DatasetModel& model, const QFont& font, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_font(font)
{
}

QString TfrmCheckOutCards::text(const QModelIndex& index, const QString& field) const
{
    // A field the model lacks gives an empty string instead of a read from an invalid index, so
    // the card shows a blank line.
    const int column = m_model.columnOf(field);
    if (column < 0)
        return QString();
    // Reads the painted row in the field's own column, because the view only hands over the
    // model's first column.
    return m_model.data(m_model.index(index.row(), column), Qt::DisplayRole).toString();
}

QSize TfrmCheckOutCards::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {CardWidth, CardHeight};
}

void TfrmCheckOutCards::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A 232×112 cell becomes a 224×104 card, inset 4 px on every side, which leaves a gap between
    // neighbouring cards.
    const QRectF card = QRectF(option.rect).adjusted(4, 4, -4, -4);
    QPainterPath outline;
    outline.addRoundedRect(card, 6, 6);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillPath(outline, selected ? QColor(232, 240, 250) : QColor(Qt::white));
    painter->setPen(QPen(selected ? QColor(70, 130, 200) : QColor(190, 190, 190), 1));
    painter->drawPath(outline);

    const QRect inner = card.toRect().adjusted(10, 8, -10, -8);
    const QFontMetrics plain(m_font);
    QFont boldFont = m_font;
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    // Each text row is the plain font's height plus 2 px, so a 16 px font gives 18 px rows.
    const int line = plain.height() + 2;
    painter->setPen(QColor(30, 30, 30));

    painter->setFont(boldFont);
    QRect row(inner.left(), inner.top(), inner.width(), line);
    painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                      bold.elidedText(text(index, QStringLiteral("sku")), Qt::ElideRight, row.width()));

    painter->setFont(m_font);
    row.translate(0, line);
    painter->drawText(
        row, Qt::AlignLeft | Qt::AlignVCenter,
        plain.elidedText(text(index, QStringLiteral("description")), Qt::ElideRight, row.width()));

    // The extra 4 px set the quantity block apart from the SKU and description lines.
    row.translate(0, line + 4);
    painter->setPen(QColor(90, 90, 90));
    painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quantity"));
    painter->setPen(QColor(30, 30, 30));
    painter->setFont(boldFont);
    // Drawn in the same rect as its caption but centred, so the caption and the figure share one
    // line.
    painter->drawText(row, Qt::AlignHCenter | Qt::AlignVCenter, text(index, QStringLiteral("quantity")));

    if (m_model.columnOf(QStringLiteral("line_price")) >= 0) {
        row.translate(0, line);
        painter->setFont(m_font);
        painter->setPen(QColor(90, 90, 90));
        painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Line Price"));
        painter->setPen(QColor(30, 30, 30));
        painter->setFont(boldFont);
        painter->drawText(row, Qt::AlignRight | Qt::AlignVCenter, text(index, QStringLiteral("line_price")));
    }
    // Puts back the pen, font and render hints, so the next item paints from the view's own
    // painter state.
    painter->restore();
}

} // namespace zuk
