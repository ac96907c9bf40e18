#include "report/PictureCache.h"

#include <QPixmap>

namespace report {

namespace {

// Entries by the key of what was given: copies of one picture, or pictures the model makes anew on
// every call, would otherwise add one each.
constexpr qsizetype GivenKept = 4096;

template<typename Key>
void bound(QHash<Key, QImage>& map, qsizetype kept)
{
    if (map.size() >= kept)
        map.clear();
}

} // namespace

QByteArray pictureKey(QByteArrayView bytes)
{
    // Two independent 64-bit hashes and the length: no two pictures of a catalogue share them.
    const size_t first = qHashBits(bytes.data(), size_t(bytes.size()), 0x9e3779b97f4a7c15ULL);
    const size_t second = qHashBits(bytes.data(), size_t(bytes.size()), 0xc2b2ae3d27d4eb4fULL);
    const qint64 length = bytes.size();
    QByteArray key;
    key.append(reinterpret_cast<const char*>(&first), sizeof first);
    key.append(reinterpret_cast<const char*>(&second), sizeof second);
    key.append(reinterpret_cast<const char*>(&length), sizeof length);
    return key;
}

QImage PictureCache::byContent(const QByteArray& key, const QImage& image)
{
    const auto found = m_content.constFind(key);
    if (found != m_content.cend())
        return *found;
    bound(m_content, m_kept);
    m_content.insert(key, image);
    return image;
}

QImage PictureCache::fromImage(const QImage& image)
{
    if (image.isNull())
        return {};
    const auto found = m_images.constFind(image.cacheKey());
    if (found != m_images.cend())
        return *found;
    // The content: size, format and each line's pixels (not the padding at a line's end).
    QByteArray content;
    const int width = image.width(), height = image.height();
    const qsizetype line = (qsizetype(width) * image.depth() + 7) / 8;
    content.reserve(16 + line * height);
    content.append(reinterpret_cast<const char*>(&width), sizeof width);
    content.append(reinterpret_cast<const char*>(&height), sizeof height);
    const int format = image.format();
    content.append(reinterpret_cast<const char*>(&format), sizeof format);
    for (int y = 0; y < height; ++y)
        content.append(reinterpret_cast<const char*>(image.constScanLine(y)), line);
    const QImage kept = byContent(pictureKey(content), image);
    bound(m_images, GivenKept);
    m_images.insert(image.cacheKey(), kept);
    return kept;
}

QImage PictureCache::fromPixmap(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return {};
    const auto found = m_pixmaps.constFind(pixmap.cacheKey());
    if (found != m_pixmaps.cend())
        return *found;
    const QImage kept = fromImage(pixmap.toImage());
    bound(m_pixmaps, GivenKept);
    m_pixmaps.insert(pixmap.cacheKey(), kept);
    return kept;
}

QImage PictureCache::fromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const QByteArray key = pictureKey(bytes);
    const auto found = m_files.constFind(key);
    if (found != m_files.cend())
        return *found;
    const QImage decoded = QImage::fromData(bytes);
    const QImage kept = decoded.isNull() ? QImage() : fromImage(decoded);
    bound(m_files, GivenKept);
    m_files.insert(key, kept);
    return kept;
}

} // namespace report
