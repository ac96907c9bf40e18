#pragma once

#include <QStyledItemDelegate>

namespace db {
class DatasetModel;
}

namespace zuk {

// Paints each cart line as a card: SKU, description, quantity (centred) and, while its column is
// visible in the model, the line price. The view shows the model's first column; the delegate
// reads the other fields of the row from the model by field name.
class TfrmCheckOutCards : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TfrmCheckOutCards(db::DatasetModel& model, const QFont& font, QObject* parent = nullptr);

    static constexpr int CardWidth = 232;
    static constexpr int CardHeight = 112;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString text(const QModelIndex& index, const QString& field) const;

    db::DatasetModel& m_model;
    QFont m_font;
};

} // namespace zuk
