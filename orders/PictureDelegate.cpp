/*
 * Paints a cell's decoration picture scaled to fit the cell with its proportions kept and centred
 * in it. The background comes from the grid's style for that cell.
 */
#include "orders/PictureDelegate.h"

#include "ui/Grid.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace zuk {

PictureDelegate::PictureDelegate(ui::Grid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void PictureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    const ui::CellStyle style = m_grid->cellStyle(index);
    // An invalid grid background falls back to the view's base colour.
    painter->fillRect(option.rect, style.background.isValid() ? style.background : option.palette.base());
    const QVariant decoration = index.data(Qt::DecorationRole);
    // Both pixmaps and images are accepted as decoration. Anything else gives a null image, so
    // only the background is painted.
    QImage picture = decoration.typeId() == QMetaType::QPixmap ? decoration.value<QPixmap>().toImage()
                                                               : decoration.value<QImage>();
    if (picture.isNull())
        return;
    const QRectF cell = QRectF(option.rect).adjusted(1, 1, -1, -1);
    // A 200×100 picture in a 50×40 cell (48×38 after the 1-pixel inset) scales to 48×24 and is
    // centred with 7 pixels above and below.
    const QSizeF size = QSizeF(picture.size()).scaled(cell.size(), Qt::KeepAspectRatio);
    const QRectF target(cell.center().x() - size.width() / 2, cell.center().y() - size.height() / 2,
                        size.width(), size.height());
    // save and restore keep the smooth-scaling hint from carrying over to later painting with the
    // same painter.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture);
    painter->restore();
}

} // namespace zuk
