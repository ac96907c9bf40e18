#pragma once

// Pictures kept by their content. The PDF writer embeds an image once for each QImage it is given
// (by its cache key), so a picture that many rows show must reach it as one QImage, whether the rows
// give it as an image, a pixmap or the bytes of a picture file, and whether they give the same object
// or copies decoded apart.
//
//   report::PictureCache pictures;
//   painter.drawImage(target, pictures.fromImage(index.data(Qt::DecorationRole).value<QImage>()));

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QImage>

class QPixmap;

namespace report {

// A short key of a picture's content: equal contents, equal keys.
QByteArray pictureKey(QByteArrayView bytes);

class PictureCache
{
public:
    // At most `kept` distinct pictures are held; after that they are let go, and one drawn again
    // is embedded again.
    explicit PictureCache(qsizetype kept = 256) : m_kept(kept) {}

    QImage fromImage(const QImage& image);
    QImage fromPixmap(const QPixmap& pixmap);
    // A picture file's bytes, decoded once; a null image for bytes that are no picture.
    QImage fromBytes(const QByteArray& bytes);

private:
    QImage byContent(const QByteArray& key, const QImage& image);

    qsizetype m_kept;
    QHash<QByteArray, QImage> m_content;
    QHash<qint64, QImage> m_images;  // by the cache key of the image given
    QHash<qint64, QImage> m_pixmaps; // by the cache key of the pixmap given
    QHash<QByteArray, QImage> m_files; // by the key of the file's bytes
};

} // namespace report
