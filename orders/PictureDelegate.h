#pragma once

#include <QStyledItemDelegate>

namespace ui {
class Grid;
}

namespace zuk {

// Paints a cell's picture (its decoration) stretched in proportion to fill the cell, on the grid's
// cell colours.
class PictureDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PictureDelegate(ui::Grid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    ui::Grid* m_grid;
};

} // namespace zuk
