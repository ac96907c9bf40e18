/*
 * Passes every column of the source through unchanged except the picture column. For that column
 * it leaves Display and Edit empty and supplies the SKU's picture as the decoration, read on
 * demand from the pictures table. A miss reads up to BatchSize distinct unresolved SKUs, starting
 * at the asked row, in one statement. The results are kept in three mutable stores: SKU to content
 * key, a byte-bounded cache of images by that key, and a set of SKUs known to have no picture.
 * Because the cache can evict images, a SKU whose image was dropped is simply read again on its
 * next miss.
 */
#include "orders/StockPictureModel.h"

#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "report/PictureCache.h"

#include <QHash>

namespace zuk {

namespace {

// Pictures are kept at the size a tall row shows; the product card shows the full one.
constexpr int KeptSize = 160;
// Costs are the images' sizeInBytes, so the cache keeps about 64 MiB of decoded pictures and
// evicts the least recently used ones beyond that.
constexpr int CacheCost = 64 * 1024 * 1024; // bytes of kept pictures

} // namespace

StockPictureModel::StockPictureModel(db::Connection& connection, QObject* parent)
    : QIdentityProxyModel(parent), m_connection(connection), m_pictures(CacheCost)
{
}

void StockPictureModel::setColumns(int skuColumn, int pictureColumn)
{
    m_skuColumn = skuColumn;
    m_pictureColumn = pictureColumn;
}

QString StockPictureModel::skuAt(int row) const
{
    return QIdentityProxyModel::data(index(row, m_skuColumn), Qt::EditRole).toString();
}

const QImage* StockPictureModel::pictureOf(const QString& sku) const
{
    const auto key = m_pictureKey.constFind(sku);
    return key == m_pictureKey.cend() ? nullptr : m_pictures.object(*key);
}

QVariant StockPictureModel::data(const QModelIndex& index, int role) const
{
    if (index.column() != m_pictureColumn || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    // Display and Edit are emptied so the raw column value never shows as text next to the
    // picture; other roles pass through.
    if (role != Qt::DecorationRole)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant()
                                                               : QIdentityProxyModel::data(index, role);
    const QString sku = skuAt(index.row());
    // An empty SKU, or one already known to have no picture, returns at once without a statement.
    if (sku.isEmpty() || m_none.contains(sku))
        return {};
    if (!pictureOf(sku))
        readFrom(index.row());
    if (const QImage* picture = pictureOf(sku))
        return *picture;
    return {};
}

void StockPictureModel::readFrom(int row) const
{
    QStringList skus;
    // The scan stops after BatchSize distinct SKUs, not after BatchSize rows. If rows 0..49 are
    // already resolved, a read from row 0 asks for rows 50..149.
    for (int r = row; r < rowCount() && skus.size() < BatchSize; ++r) {
        const QString sku = skuAt(r);
        if (!sku.isEmpty() && !m_none.contains(sku) && !pictureOf(sku) && !skus.contains(sku))
            skus << sku;
    }
    // Nothing left to ask for means no statement, and the batch counter stays as it was.
    if (skus.isEmpty())
        return;
    const db::Condition in = db::inList(QStringLiteral("sku"), skus, QStringLiteral("sku"));
    db::Query q(m_connection);
    q.setSQL(QStringLiteral("SELECT sku, picture FROM jos_zuk_pictures WHERE ") + in.sql);
    for (auto it = in.values.cbegin(); it != in.values.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    ++m_batches;
    // The server matches SKUs without regard to case; so does this. A picture that other SKUs
    // have as well is decoded once and shared.
    QHash<QString, QByteArray> found;
    for (q.first(); !q.eof(); q.next()) {
        const QByteArray bytes = q.value(QStringLiteral("picture")).toByteArray();
        // The key comes from the bytes themselves, so identical pictures under different SKUs get
        // one key and one cached image.
        const QByteArray key = report::pictureKey(bytes);
        if (!m_pictures.contains(key)) {
            QImage picture = QImage::fromData(bytes);
            // Bytes that do not decode are skipped before being recorded, so their SKU ends up in
            // m_none.
            if (picture.isNull())
                continue;
            // Only larger pictures are scaled, keeping their aspect ratio: 640×480 becomes
            // 160×120.
            if (picture.width() > KeptSize || picture.height() > KeptSize)
                picture = picture.scaled(KeptSize, KeptSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_pictures.insert(key, new QImage(picture), int(picture.sizeInBytes()));
        }
        found.insert(q.value(QStringLiteral("sku")).toString().toLower(), key);
    }
    // Each asked SKU ends up either with a key or in m_none, so it is not asked for again while
    // its image stays cached.
    for (const QString& sku : std::as_const(skus)) {
        const auto it = found.constFind(sku.toLower());
        if (it == found.constEnd())
            m_none.insert(sku);
        else
            m_pictureKey.insert(sku, it.value());
    }
}

} // namespace zuk
