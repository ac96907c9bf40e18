#pragma once

// Cells of a number column with a "+" and a "-" button that are always shown at their right edge,
// as the stock columns of the redistribution window have them. A click on a button reports it; a
// typed figure goes to the model as text through a whole-number editor beside the buttons. The
// rest of the cell is painted by the grid's own delegate, so it keeps the grid's look.

#include "orders/core/StockRedistributionRules.h"

#include <QSet>
#include <QStyledItemDelegate>

namespace zuk {

class StockButtonDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // painter: the delegate that paints the cells (the grid's own); not owned.
    StockButtonDelegate(QAbstractItemDelegate* painter, QObject* parent = nullptr);

    // The model columns that carry the buttons.
    void setButtonColumns(const QSet<int>& columns) { m_columns = columns; }
    bool hasButtons(int column) const { return m_columns.contains(column); }

    // Where a button sits in a cell's rectangle, and the part left for the figure.
    static QRect buttonRect(const QRect& cell, orders::StockButton button);
    static QRect valueRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void buttonClicked(const QModelIndex& index, orders::StockButton button);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QAbstractItemDelegate* m_painter;
    QSet<int> m_columns;
};

} // namespace zuk
