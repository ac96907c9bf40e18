#pragma once

// Editors for the cells of the administration grids: a list for a column with choices, a line capped
// at the column's width for text, whole numbers or decimals where the column holds a number. The
// cells themselves are painted by the grid's own delegate, so they keep the grid's look.

#include <QStyledItemDelegate>

namespace zuk {

// What a model tells the delegate about a cell.
enum GridEditRole
{
    ChoiceValuesRole = Qt::UserRole + 100, // QVariantList: the stored values of a choice list
    ChoiceCaptionsRole,                    // QStringList: what the list shows for each
    MaxLengthRole,                         // int: characters the column holds (0: no cap)
    NumberKindRole,                        // int: 0 text, 1 whole number, 2 decimal
};

class GridEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // painter: the delegate that paints the cells (the grid's own); not owned.
    explicit GridEditDelegate(QAbstractItemDelegate* painter, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QAbstractItemDelegate* m_painter;
};

} // namespace zuk
