#pragma once

// The cart grid's cells: the quantity with its "+" and "-" buttons (edited through the grid kit's
// stepper), the SKU with the line's description under it, and the line value.

#include <QIdentityProxyModel>
#include <QStyledItemDelegate>
#include <functional>

namespace zuk {

struct Look;

// The cart's dataset model with its quantity column a stepper; a typed quantity is handed on, not
// stored here (the cart writes it and reads the lines again).
class CartLinesModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Told for a quantity beyond what a line holds.
    static QString tooLargeWords();

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void quantityTyped(int row, const QString& text);
};

// Paints the cart's cells in the shop's look; the editing is the kit's.
class CartLinePainter : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // descriptions: text of each row's description (by row), painted under the SKU.
    CartLinePainter(const Look& look, std::function<QString(int row)> description, QObject* parent = nullptr);

    static constexpr int RowHeight = 42;
    static QRect plusRect(const QRect& cell);
    static QRect minusRect(const QRect& cell);
    // Where the stepper's buttons (+1, -1) and its editor sit in the quantity cell.
    static QRect stepRect(const QRect& cell, int delta);
    static QRect editorRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const Look& m_look;
    std::function<QString(int)> m_description;
};

} // namespace zuk
