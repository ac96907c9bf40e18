#pragma once

// The main window's picture buttons and the settings columns their pictures come from. The columns
// hold Windows bitmap data, where the transparent colour marks the see-through parts; a column that
// is empty or holds no readable picture gives no picture and leaves the button's own.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

class QImage;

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

// The settings columns that hold button pictures: the buttons' normal and hot columns and the old
// products picture (OrderButtonPicture).
bool isButtonPictureColumn(const QString& field);

// Stored picture data as a picture; null for empty or unreadable data. Bitmaps are what the columns
// hold, but any format Qt reads is taken, so that a picture stored in another form still shows.
QPixmap buttonPicture(const QByteArray& data);
// The column of the current row of the settings dataset; null when the column is missing or empty.
QPixmap settingsPicture(db::Dataset& parameters, const QString& field);

// A picture in the columns' form: Windows bitmap data, its see-through parts (alpha under one half)
// in the transparent colour, the rest opaque. Empty for a null picture.
QByteArray buttonPictureData(const QImage& image);

} // namespace zuk
