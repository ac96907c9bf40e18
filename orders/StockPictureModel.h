#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QIdentityProxyModel>
#include <QImage>
#include <QSet>

namespace db {
class Connection;
}

namespace zuk {

// Adds the product pictures to a list of SKUs: the picture column shows the SKU's picture as its
// decoration. The list's own statement reads no pictures; they are read here, for the rows asked
// for and the next ones in one statement, and kept (pictures of SKUs without one are not asked for
// again). SKUs that share a picture share one image, decoded once: a print of the list embeds it
// once.
class StockPictureModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    StockPictureModel(db::Connection& connection, QObject* parent = nullptr);

    // The source columns of the SKU and of the picture.
    void setColumns(int skuColumn, int pictureColumn);
    int pictureColumn() const { return m_pictureColumn; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Statements run so far (for tests).
    int batchesRead() const { return m_batches; }

    static constexpr int BatchSize = 100;

private:
    QString skuAt(int row) const;
    void readFrom(int row) const;

    db::Connection& m_connection;
    int m_skuColumn = 0;
    int m_pictureColumn = 1;
    const QImage* pictureOf(const QString& sku) const;

    mutable QHash<QString, QByteArray> m_pictureKey; // SKU -> the key of its picture's content
    mutable QCache<QByteArray, QImage> m_pictures;   // by that key
    mutable QSet<QString> m_none;
    mutable int m_batches = 0;
};

} // namespace zuk
