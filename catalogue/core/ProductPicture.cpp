/*
 * Turns a loaded picture into the stored JPEG and writes it to a SKU's picture row.
 * storedPictureSize fixes the target size, and storedPicture resamples the image, flattens it onto
 * white and passes it to jpegData. storePicture and clearPicture check the acting role first. They
 * then go through writePicture, which runs the write as a unit of work and can afterwards
 * recognise whether the row holds the written value. addEmptyPictureRow writes directly, with no
 * role check and no unit of work.
 */
#include "catalogue/core/ProductPicture.h"

#include "catalogue/core/ProductScreenRights.h"
#include "db/Command.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>

namespace zuk::catalogue {

QSize storedPictureSize(QSize source)
{
    // A zero or negative side gives an empty size, which storedPicture treats as nothing to store.
    if (source.height() <= 0 || source.width() <= 0)
        return {};
    // The product is taken in 64 bits so a wide source cannot overflow int before the division. A
    // 10 x 5000 source gives 0 here, which is raised to 1 below, so the result is 1 x 300.
    const qint64 width = qint64(source.width()) * PictureHeight / source.height(); // truncated
    return QSize(int(std::max<qint64>(1, width)), PictureHeight);
}

QByteArray jpegData(const QImage& image, int quality)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // Clearing the bytes makes a failed write look the same as a null image to the caller: empty
    // data.
    if (!writer.write(image))
        bytes.clear();
    return bytes;
}

QByteArray storedPicture(const QImage& source)
{
    const QSize size = storedPictureSize(source.size());
    if (source.isNull() || size.isEmpty())
        return {};
    // The image is given an alpha channel so smooth scaling keeps transparency until it is painted
    // onto the white background.
    const QImage full = source.convertToFormat(QImage::Format_ARGB32);
    const QImage resized = full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // JPEG has no alpha: transparent parts become white rather than black.
    QImage flat(resized.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The painter lives in its own block so it is destroyed, and its painting finished, before
        // flat is encoded.
        QPainter painter(&flat);
        painter.drawImage(0, 0, resized);
    }
    return jpegData(flat);
}

QImage readPictureFile(const QString& path, QString* error)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a rotated photo is read upright before its
    // size is computed.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

bool pictureSkuFits(const QString& sku)
{
    // Counts code points, not UTF-16 units: a character outside the basic plane counts once, and
    // exactly 50 characters still fit.
    return sku.toUcs4().size() <= PictureSkuWidth;
}

namespace {

// One picture write as a unit of work; the picture row holding what was written is the key.
void writePicture(db::Connection& connection, const QString& sku, const QString& sql, const QVariant& picture)
{
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            db::Command write(connection);
            write.setSQL(sql);
            QVariantMap values{{QStringLiteral("sku"), sku}};
            // Clearing passes a null picture and its SQL has no :picture placeholder, so only the
            // sku is bound.
            if (!picture.isNull())
                values.insert(QStringLiteral("picture"), picture);
            write.execute(values);
            return true;
        },
        [&] {
            db::Query row(connection);
            row.setSQL(
                QStringLiteral("SELECT sku FROM jos_zuk_pictures WHERE sku = :sku AND picture <=> :picture"));
            row.setParam(QStringLiteral("sku"), sku);
            row.setParam(QStringLiteral("picture"),
                         picture.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : picture);
            row.open();
            return !row.isEmpty();
        });
    db::requireDone(
        work, QStringLiteral("The picture could not be saved; nothing was changed."),
        QStringLiteral("The connection to the database was lost while the picture was being saved, "
                       "and it could not be found out whether it was. Look at the product's "
                       "picture before you try again."));
}

} // namespace

void storePicture(db::Connection& connection, const QString& actingRole, const QString& sku,
                  const QByteArray& data)
{
    requireProductEditing(actingRole);
    if (!pictureSkuFits(sku))
        throw PictureSkuTooLong();
    // An upsert: a SKU without a row gets one, and a SKU with a row has only its picture replaced.
    writePicture(connection, sku,
                 QStringLiteral("INSERT INTO jos_zuk_pictures (sku, picture) VALUES (:sku, :picture) "
                                "ON DUPLICATE KEY UPDATE picture = VALUES(picture)"),
                 data);
}

void clearPicture(db::Connection& connection, const QString& actingRole, const QString& sku)
{
    requireProductEditing(actingRole);
    writePicture(connection, sku,
                 QStringLiteral("UPDATE jos_zuk_pictures SET picture = NULL WHERE sku = :sku"), QVariant());
}

void addEmptyPictureRow(db::Connection& connection, const QString& sku)
{
    if (!pictureSkuFits(sku))
        throw PictureSkuTooLong();
    db::Command write(connection);
    write.setSQL(
        QStringLiteral("INSERT INTO jos_zuk_pictures (sku) VALUES (:sku) ON DUPLICATE KEY UPDATE sku = sku"));
    write.execute({{QStringLiteral("sku"), sku}});
}

} // namespace zuk::catalogue
