/*
 * Two classes work together here. CartLinesModel is an identity proxy over the cart lines: it
 * marks column 0 as an editable stepper cell for the grid kit, with its range and its too-large
 * words, and it hands each typed figure on through quantityTyped instead of storing it.
 * CartLinePainter paints each row: the quantity column with its "+" and "-", the second column as
 * a bold line over an elided description, and every other column right-aligned. Its static
 * rectangles give where those buttons and the quantity editor lie in a cell.
 */
#include "shop/TfrmShoppingCartLines.h"

#include "shell/LookWidgets.h"
#include "shop/core/ShoppingCart.h"
#include "ui/EditableGridModel.h"

#include <QPainter>
#include <limits>

namespace zuk {

Qt::ItemFlags CartLinesModel::flags(const QModelIndex& index) const
{
    // Only column 0, the quantity, is editable. Every other column keeps the source's flags.
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (index.column() == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

QString CartLinesModel::tooLargeWords()
{
    return shop::kQuantityTooLargeWords;
}

QVariant CartLinesModel::data(const QModelIndex& index, int role) const
{
    if (index.column() == 0) {
        switch (role) {
        case ui::CellKindRole:
            return int(ui::CellKind::Stepper);
        case ui::RangeMinimumRole:
            // The minimum lets a negative figure past the kit to the cart. The maximum matches the
            // qint32 limit the cart's validation refuses beyond.
            return -1e18; // a negative figure is the cart's to judge
        case ui::RangeMaximumRole:
            return double(std::numeric_limits<qint32>::max());
        case ui::TooLargeRole:
            return tooLargeWords();
        default:
            break;
        }
    }
    // All other roles and columns come unchanged from the source.
    return QIdentityProxyModel::data(index, role);
}

bool CartLinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.column() != 0 || role != Qt::EditRole)
        return false;
    // The source is never written, so the cell shows the new figure only after the cart has been
    // reread. Returning true tells the view the edit was taken.
    emit quantityTyped(index.row(), value.toString());
    return true;
}

CartLinePainter::CartLinePainter(const Look& look, std::function<QString(int)> description, QObject* parent)
    : QStyledItemDelegate(parent), m_look(look), m_description(std::move(description))
{
}

QRect CartLinePainter::plusRect(const QRect& cell)
{
    // For a cell with left 100, width 100 and height 40, right() is 199. "+" spans x 154–173 and
    // "-" spans 176–195, both 10 px below the top. That leaves a 2 px gap between them and 4 px at
    // the edge.
    return QRect(cell.right() - 45, cell.top() + (cell.height() - 20) / 2, 20, 20);
}

QRect CartLinePainter::minusRect(const QRect& cell)
{
    return QRect(cell.right() - 23, cell.top() + (cell.height() - 20) / 2, 20, 20);
}

QRect CartLinePainter::stepRect(const QRect& cell, int delta)
{
    return delta > 0 ? plusRect(cell) : minusRect(cell);
}

QRect CartLinePainter::editorRect(const QRect& cell)
{
    // Leaves 50 px on the right for the two buttons, and 8 px above and below.
    return cell.adjusted(2, 8, -50, -8);
}

QSize CartLinePainter::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Each line has the fixed RowHeight, whatever its content.
    s.setHeight(RowHeight);
    return s;
}

void CartLinePainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    // A selected row uses the Selectie style, and even and odd rows alternate. A colour the style
    // leaves invalid falls back to white or black.
    const ui::CellStyle style = cellStyle(selected               ? m_look.Selectie
                                          : index.row() % 2 == 0 ? m_look.Even
                                                                 : m_look.Odd);
    const QColor back = style.background.isValid() ? style.background : QColor(Qt::white);
    const QColor text = style.text.isValid() ? style.text : QColor(Qt::black);
    painter->fillRect(option.rect, back);
    painter->setPen(text);
    const QRect r = option.rect.adjusted(5, 2, -4, -2);
    const QFont base = shopFont(m_look, 12);
    if (index.column() == 0) {
        QFont bold = base;
        bold.setBold(true);
        painter->setFont(bold);
        // The figure is centred in the width less 48 px, so it stays clear of the buttons.
        painter->drawText(QRect(r.left(), r.top(), r.width() - 48, r.height()), Qt::AlignCenter,
                          index.data().toString());
        painter->setRenderHint(QPainter::Antialiasing);
        const ui::ButtonColors colors = buttonColors(m_look);
        // Both buttons are drawn alike. The half-pixel inset puts the antialiased outline on whole
        // pixels. The face falls back to light grey when the look gives none.
        for (const auto& [rect, caption] : {std::pair{plusRect(option.rect), QStringLiteral("+")},
                                            std::pair{minusRect(option.rect), QStringLiteral("-")}}) {
            painter->setPen(QColor(0, 0, 0, 70));
            painter->setBrush(colors.face.isValid() ? colors.face : QColor(225, 225, 225));
            painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            painter->setPen(colors.text.isValid() ? colors.text : QColor(Qt::black));
            painter->drawText(rect, Qt::AlignCenter, caption);
        }
    } else if (index.column() == 1) {
        QFont bold = base;
        bold.setBold(true);
        painter->setFont(bold);
        painter->drawText(QRect(r.left(), r.top(), r.width(), r.height() / 2),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        painter->setFont(shopFont(m_look, 11));
        // The description comes from the callback for the row and is elided on the right to fit
        // the cell. It fills the lower half, under the bold value.
        const QString d =
            painter->fontMetrics().elidedText(m_description(index.row()), Qt::ElideRight, r.width());
        painter->drawText(QRect(r.left(), r.top() + r.height() / 2, r.width(), r.height() / 2),
                          Qt::AlignLeft | Qt::AlignVCenter, d);
    } else {
        painter->setFont(base);
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, index.data().toString());
    }
    // Restoring undoes the pen, brush, font and antialiasing set above, so none of them carries
    // into the next cell.
    painter->restore();
}

} // namespace zuk
