/*
 * Describes the main window's picture buttons and converts between their stored settings-column
 * bytes and pixmaps: reading accepts any image format Qt decodes, writing always produces a bitmap
 * with see-through pixels flattened to the transparent colour.
 */
#include "shell/ButtonPictures.h"

#include "db/Dataset.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace zuk {

const QList<PictureButtonSpec>& pictureButtons()
{
    // Built once on first call; hotKeepsCaption is set only for categories and shop.
    static const QList<PictureButtonSpec> buttons = {
        {"btnExit", "Exit", {100, 100}, "ExitButtonPicture", "HotExitButton"},
        {"btnHelp", "Help", {100, 100}, "HelpButtonPicture", "HotHelpButton"},
        {"btnQuicklists", "Quicklists", {97, 97}, "QuickListButtonPicture", "HotQuickListButton"},
        {"btnPrinterSetup", "Printer", {97, 97}, "PrinterButtonPicture", "HotPrinterButton"},
        {"btnAddresses", "Addresses", {97, 97}, "AddressButtonPicture", "HotAddressButton"},
        {"btnCategories", "Categories", {100, 100}, "CategoriesButtonPicture", "HotCategoriesButton", true},
        {"btnOrders", "Orders", {200, 200}, "OrdersButtonPicture", "HotOrdersButton"},
        {"btnOptions", "Options", {97, 97}, "OptionsButtonPicture", "HotOptionsButton"},
        {"btnUsers", "Users", {100, 100}, "UserButtonPicture", "HotUserButton"},
        {"btnShop", "Shop", {200, 200}, "ShopButtonPicture", "HotShopButton", true},
        {"btnProducts", "Products", {200, 200}, "ProductsButtonPicture", "HotProductsButton"},
    };
    return buttons;
}

bool isButtonPictureColumn(const QString& field)
{
    // The old products column is no button's field, so it is checked on its own; all matches
    // ignore case.
    if (field.compare(QLatin1String("OrderButtonPicture"), Qt::CaseInsensitive) == 0)
        return true;
    for (const PictureButtonSpec& spec : pictureButtons()) {
        if (field.compare(spec.normalField, Qt::CaseInsensitive) == 0 ||
            field.compare(spec.hotField, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QPixmap buttonPicture(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    QImage image;
    // loadFromData works out the format from the bytes, so any readable image format is taken.
    if (!image.loadFromData(data))
        return {};
    return QPixmap::fromImage(image);
}

QPixmap settingsPicture(db::Dataset& parameters, const QString& field)
{
    // A closed or empty dataset or a missing column gives a null picture before any value is read.
    if (!parameters.isOpen() || parameters.isEmpty() || !parameters.hasField(field))
        return {};
    return buttonPicture(parameters.value(field).toByteArray());
}

QByteArray buttonPictureData(const QImage& image)
{
    if (image.isNull())
        return {};
    // A bitmap has no alpha: the see-through parts take the colour the buttons leave out.
    QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage flat(source.size(), QImage::Format_RGB32);
    const QRgb key = PictureTransparentColor.rgb();
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(flat.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            out[x] = qAlpha(in[x]) < 128 ? key : (in[x] | 0xff000000u);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    // The bitmap is encoded into memory; a failed write gives empty data, as for a null image.
    if (!writer.write(flat))
        return {};
    return bytes;
}

} // namespace zuk
