#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;

namespace zuk {

class SideTableModel;

// The editors of a SideTableModel's cells: a pick list for code columns, a text box capped at the
// column's width, also for whole numbers, which are checked when committed. Painting stays with the grid's own delegate.
class SideTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    SideTableDelegate(QAbstractItemDelegate* painter, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    const SideTableModel* model(const QModelIndex& index) const;
    void setTyped(QLineEdit* edit, QAbstractItemModel* model, const QModelIndex& index) const;

    QPointer<QAbstractItemDelegate> m_painter;
};

} // namespace zuk
