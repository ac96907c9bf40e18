#pragma once

// The main window's picture buttons and the settings columns their pictures come from. The columns
// hold Windows bitmap data as stored; a column that is empty or not a readable bitmap gives no
// picture and leaves the button's own.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace db {
class Dataset;
}

namespace zuk {

struct PictureButtonSpec
{
    QString name;                 // component name ("btnShop")
    QString caption;              // design caption, shown while the button has no picture of its own
    QSize size;                   // design size
    QString normalField;          // settings column of the normal picture
    QString hotField;             // settings column of the hot picture
    bool hotKeepsCaption = false; // the hot picture leaves the caption (categories, shop)
};

// In the order the pictures are loaded: exit, help, quick lists, printer, addresses, categories,
// orders, options, users, shop, products.
const QList<PictureButtonSpec>& pictureButtons();

// The pictures' transparent colour (olive).
inline const QColor PictureTransparentColor{0x80, 0x80, 0x00};

// Bitmap data of a settings column as a picture; null for empty or unreadable data.
QPixmap bitmapPicture(const QByteArray& data);
// The column of the current row of the settings dataset; null when the column is missing or empty.
QPixmap settingsPicture(db::Dataset& parameters, const QString& field);

} // namespace zuk
