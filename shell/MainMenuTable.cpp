/*
 * Holds the main menu's fixed data: four headings, and the entries below them, each tied to its
 * heading by the heading's component name in menu. Both lists are function-local statics, built on
 * the first call and returned by reference, so every caller shares one copy for the program's
 * life. withAccessKey turns a caption and its access letter into the ampersand form a Qt menu
 * shows.
 */
#include "shell/MainMenuTable.h"

namespace zuk {

const QList<MainMenuHeading>& mainMenuHeadings()
{
    static const QList<MainMenuHeading> headings = {
        {QStringLiteral("Algemeen1"), QStringLiteral("General"), QLatin1Char('G')},
        {QStringLiteral("Orders1"), QStringLiteral("Processing"), QLatin1Char('P')},
        {QStringLiteral("Reports1"), QStringLiteral("Reports"), QLatin1Char('R')},
        {QStringLiteral("Administration1"), QStringLiteral("Data"), QLatin1Char('D')},
    };
    return headings;
}

const QList<MainMenuEntry>& mainMenuEntries()
{
    // Builds one entry from Latin-1 literals. The trailing arguments default to a visible entry
    // with no separator after it and no shortcut, so most rows give only menu, name, caption and
    // key.
    const auto e = [](const char* menu, const char* name, const char* caption, char key, bool hidden = false,
                      bool separatorAfter = false, QKeySequence shortcut = {}) {
        MainMenuEntry entry;
        entry.menu = QString::fromLatin1(menu);
        entry.name = QString::fromLatin1(name);
        entry.caption = QString::fromLatin1(caption);
        entry.accessKey = QLatin1Char(key);
        entry.hidden = hidden;
        entry.separatorAfter = separatorAfter;
        entry.shortcut = shortcut;
        return entry;
    };
    // Built once, on the first call. The separator flag is set after the rows exist, so the row
    // helper needs no parameter for it.
    static const QList<MainMenuEntry> entries = [&] {
        QList<MainMenuEntry> list = {
            e("Algemeen1", "Info1", "Info", 'I'),
            e("Algemeen1", "PrinterSetup1", "Printer Setup", 'P', false, true),
            e("Algemeen1", "Options1", "Options", 'O', false, true),
            e("Algemeen1", "Exit1", "Exit", 'x', false, false, QKeySequence(Qt::ALT | Qt::Key_X)),
            e("Orders1", "Createnew1", "Shop", 'S'),
            e("Orders1", "SearchOrders1", "Search Orders", 'O', false, true),
            e("Orders1", "Quicklists1", "Quicklists", 'Q'),
            e("Orders1", "CheckOut1", "CheckOut", 'C', true),
            e("Orders1", "ShipReservation1", "Ship Reservation", 'R', true),
            e("Reports1", "Stocklist1", "Stocklist", 'S'),
            e("Reports1", "Top10products1", "Product Ranking", 'R'),
            e("Reports1", "ProductOrderdetail1", "Product-Order detail", 'd'),
            e("Reports1", "NewProductSKURequestsandstatuses1", "New Product (SKU) Requests and statuses", 'N',
              true),
            e("Administration1", "Addresses2", "Addresses", 'A'),
            e("Administration1", "Categories1", "Categories", 'C'),
            e("Administration1", "Users1", "Users", 'U'),
            e("Administration1", "Products1", "Products", 'P'),
            e("Administration1", "N4", "", '\0', true),
            e("Administration1", "SKUconversionlist1", "Special Tables", 'T', true),
            e("Administration1", "CustomerDetails1", "Customer Details", 'e', true),
            e("Administration1", "RepopulateContacts1", "Repair prices/contacts", 'R', true),
            e("Administration1", "Externalproductsreport1", "External products report", 'x', true),
            // F1 reaches help through the function keys of the work tabs, not through this entry.
            e("", "HelpF11", "Help (F1)", 'H'),
        };
        // Only the entry named N4 becomes a separator. Its empty caption and null key give
        // withAccessKey nothing to mark.
        for (MainMenuEntry& entry : list)
            entry.separator = entry.name == QLatin1String("N4");
        return list;
    }();
    return entries;
}

QString withAccessKey(const QString& caption, QChar key)
{
    // indexOf compares case-sensitively, so the key must match the caption's letter case. For
    // example, 'x' in "Exit" is found at 1, giving "E&xit", and 'd' in "Product-Order detail" is
    // first found at 3, giving "Pro&duct-Order detail". A null key, or a letter absent from the
    // caption, returns the caption unchanged.
    const qsizetype at = key.isNull() ? -1 : caption.indexOf(key);
    if (at < 0)
        return caption;
    // The caption is copied first because the parameter is const.
    return QString(caption).insert(at, QLatin1Char('&'));
}

} // namespace zuk
