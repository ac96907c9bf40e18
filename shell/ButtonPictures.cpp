#include "shell/ButtonPictures.h"

#include "db/Dataset.h"

#include <QImage>

namespace zuk {

const QList<PictureButtonSpec>& pictureButtons()
{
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

QPixmap bitmapPicture(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    QImage image;
    if (!image.loadFromData(data, "BMP"))
        return {};
    return QPixmap::fromImage(image);
}

QPixmap settingsPicture(db::Dataset& parameters, const QString& field)
{
    if (!parameters.isOpen() || parameters.isEmpty() || !parameters.hasField(field))
        return {};
    return bitmapPicture(parameters.value(field).toByteArray());
}

} // namespace zuk
