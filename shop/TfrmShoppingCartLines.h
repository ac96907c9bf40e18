#pragma once

// The cart grid's cells: the quantity with its "+" and "-" buttons (and an editor for a typed
// value), the SKU with the line's description under it, and the line value.

#include <QIdentityProxyModel>
#include <QStyledItemDelegate>
#include <functional>

namespace zuk {

struct Look;

// The cart's dataset model with its quantity column editable.
class CartLinesModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex&, const QVariant&, int) override { return false; }
};

class CartLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // descriptions: text of each row's description (by row), painted under the SKU.
    CartLineDelegate(const Look& look, std::function<QString(int row)> description,
                     QObject* parent = nullptr);

    static constexpr int RowHeight = 42;
    static QRect plusRect(const QRect& cell);
    static QRect minusRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void stepClicked(int row, int delta);
    void quantityTyped(int row, const QString& text);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    const Look& m_look;
    std::function<QString(int)> m_description;
};

} // namespace zuk
