#pragma once

// A SKU's picture as it is stored (jos_zuk_pictures.picture, JPEG): a loaded picture is resampled to
// 300 pixels high and encoded at quality 80 in memory, without any work file.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <stdexcept>

namespace db {
class Connection;
}

namespace zuk::catalogue {

inline constexpr int PictureHeight = 300;
inline constexpr int PictureQuality = 80;

// jos_zuk_pictures.sku is narrower than product_sku: a longer SKU can have no picture row.
inline constexpr int PictureSkuWidth = 50;
inline constexpr const char* PictureSkuTooLongMessage =
    "The SKU has more than 50 characters, so no picture can be stored for it. Nothing was saved.";
bool pictureSkuFits(const QString& sku);

// Refuses a picture row for a SKU that does not fit, before the server would.
struct PictureSkuTooLong : std::runtime_error
{
    PictureSkuTooLong() : std::runtime_error(PictureSkuTooLongMessage) {}
};

// 300 high; the width in proportion, its fraction cut off (1000 x 700 gives 428 x 300).
QSize storedPictureSize(QSize source);

// JPEG data of the image as it is (the quality given).
QByteArray jpegData(const QImage& image, int quality = PictureQuality);

// The source resampled smoothly to the stored size as 32 bits per pixel, then JPEG at quality 80.
// Empty for an empty source.
QByteArray storedPicture(const QImage& source);

// Reads a picture file; a file the picture reader cannot read gives a null image and the reason.
QImage readPictureFile(const QString& path, QString* error = nullptr);

// Makes the data the SKU's picture: its picture row is written, or made when it has none. These
// writers throw PictureSkuTooLong for a SKU that does not fit, and ProductEditRefused for an acting
// role that may not edit products.
void storePicture(db::Connection& connection, const QString& actingRole, const QString& sku,
                  const QByteArray& data);

// The SKU's picture row keeps no picture.
void clearPicture(db::Connection& connection, const QString& actingRole, const QString& sku);

// A picture row with only the SKU, when the SKU has none yet.
void addEmptyPictureRow(db::Connection& connection, const QString& sku);

} // namespace zuk::catalogue
