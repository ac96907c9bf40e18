#include "shop/TfrmShoppingCartLines.h"

#include "shell/LookWidgets.h"
#include "ui/Accessibility.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace zuk {

Qt::ItemFlags CartLinesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (index.column() == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

CartLineDelegate::CartLineDelegate(const Look& look, std::function<QString(int)> description, QObject* parent)
    : QStyledItemDelegate(parent), m_look(look), m_description(std::move(description))
{
}

QRect CartLineDelegate::plusRect(const QRect& cell)
{
    return QRect(cell.right() - 45, cell.top() + (cell.height() - 20) / 2, 20, 20);
}

QRect CartLineDelegate::minusRect(const QRect& cell)
{
    return QRect(cell.right() - 23, cell.top() + (cell.height() - 20) / 2, 20, 20);
}

QSize CartLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(RowHeight);
    return s;
}

void CartLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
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
        painter->drawText(QRect(r.left(), r.top(), r.width() - 48, r.height()), Qt::AlignCenter,
                          index.data().toString());
        painter->setRenderHint(QPainter::Antialiasing);
        const ui::ButtonColors colors = buttonColors(m_look);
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
        const QString d =
            painter->fontMetrics().elidedText(m_description(index.row()), Qt::ElideRight, r.width());
        painter->drawText(QRect(r.left(), r.top() + r.height() / 2, r.width(), r.height() / 2),
                          Qt::AlignLeft | Qt::AlignVCenter, d);
    } else {
        painter->setFont(base);
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, index.data().toString());
    }
    painter->restore();
}

bool CartLineDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (index.column() == 0 && event->type() == QEvent::MouseButtonRelease) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (plusRect(option.rect).contains(p)) {
            emit stepClicked(index.row(), 1);
            return true;
        }
        if (minusRect(option.rect).contains(p)) {
            emit stepClicked(index.row(), -1);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* CartLineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("CartViewquantity"));
    edit->setAlignment(Qt::AlignCenter);
    edit->setText(index.data().toString());
    ui::nameCellEditor(edit, index);
    return edit;
}

void CartLineDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    emit const_cast<CartLineDelegate*>(this)->quantityTyped(index.row(),
                                                            static_cast<QLineEdit*>(editor)->text());
}

void CartLineDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    editor->setGeometry(option.rect.adjusted(2, 8, -50, -8));
}

} // namespace zuk
