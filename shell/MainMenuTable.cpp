#include "shell/MainMenuTable.h"

namespace zuk {

const QList<MainMenuHeading>& mainMenuHeadings()
{
    static const QList<MainMenuHeading> headings = {
        {QStringLiteral("Algemeen1"), QStringLiteral("General")},
        {QStringLiteral("Orders1"), QStringLiteral("Processing")},
        {QStringLiteral("Reports1"), QStringLiteral("Reports")},
        {QStringLiteral("Administration1"), QStringLiteral("Data")},
    };
    return headings;
}

const QList<MainMenuEntry>& mainMenuEntries()
{
    const auto e = [](const char* menu, const char* name, const char* caption, bool hidden = false,
                      bool separatorAfter = false, QKeySequence shortcut = {}) {
        MainMenuEntry entry;
        entry.menu = QString::fromLatin1(menu);
        entry.name = QString::fromLatin1(name);
        entry.caption = QString::fromLatin1(caption);
        entry.hidden = hidden;
        entry.separatorAfter = separatorAfter;
        entry.shortcut = shortcut;
        return entry;
    };
    static const QList<MainMenuEntry> entries = [&] {
        QList<MainMenuEntry> list = {
            e("Algemeen1", "Info1", "Info"),
            e("Algemeen1", "PrinterSetup1", "Printer Setup", false, true),
            e("Algemeen1", "Options1", "Options", false, true),
            e("Algemeen1", "Exit1", "Exit", false, false, QKeySequence(Qt::ALT | Qt::Key_X)),
            e("Orders1", "Createnew1", "Shop"),
            e("Orders1", "SearchOrders1", "Search Orders", false, true),
            e("Orders1", "Quicklists1", "Quicklists"),
            e("Orders1", "CheckOut1", "CheckOut", true),
            e("Orders1", "ShipReservation1", "Ship Reservation", true),
            e("Reports1", "Stocklist1", "Stocklist"),
            e("Reports1", "Top10products1", "Product Ranking"),
            e("Reports1", "ProductOrderdetail1", "Product-Order detail"),
            e("Reports1", "NewProductSKURequestsandstatuses1", "New Product (SKU) Requests and statuses",
              true),
            e("Administration1", "Addresses2", "Addresses"),
            e("Administration1", "Categories1", "Categories"),
            e("Administration1", "Users1", "Users"),
            e("Administration1", "Products1", "Products"),
            e("Administration1", "N4", "", true),
            e("Administration1", "SKUconversionlist1", "Special Tables", true),
            e("Administration1", "CustomerDetails1", "Customer Details", true),
            e("Administration1", "RepopulateContacts1", "Repair prices/contacts", true),
            e("Administration1", "Externalproductsreport1", "External products report", true),
            // F1 reaches help through the function keys of the work tabs, not through this entry.
            e("", "HelpF11", "Help (F1)"),
        };
        for (MainMenuEntry& entry : list)
            entry.separator = entry.name == QLatin1String("N4");
        return list;
    }();
    return entries;
}

} // namespace zuk
