/*
 * Turns each button press or typed figure of the redistribution window into a region's new
 * StockFigures, checks the acting role against fixed role lists, and builds the window's texts.
 * Every figure change ends in withNewStock or withDifference, which set one figure, derive the
 * other from newStock = oldStock + difference, and then let keepInvariant clamp a new stock below
 * zero to 0. The functions take the figures by value and return the changed copy.
 */
#include "orders/core/StockRedistributionRules.h"

#include "shell/Codes.h"
#include "shell/Conventions.h"

#include <initializer_list>

namespace zuk::orders {

namespace {

bool oneOf(const QString& function, std::initializer_list<QLatin1String> roles)
{
    for (QLatin1String role : roles)
        if (roleIs(function, role))
            return true;
    return false;
}

// An old stock below zero would otherwise leave a new stock below zero after "+".
StockFigures keepInvariant(StockFigures f)
{
    // Example: old -3 and new -3, then a plus press gives new -2 and difference 1, which is
    // clamped to new 0 and difference 3, so newStock = oldStock + difference still holds.
    if (f.newStock < 0) {
        f.newStock = 0;
        f.difference = -f.oldStock;
    }
    return f;
}

StockFigures withNewStock(StockFigures f, qint64 newStock)
{
    f.newStock = newStock;
    f.difference = f.newStock - f.oldStock;
    return keepInvariant(f);
}

StockFigures withDifference(StockFigures f, qint64 difference)
{
    f.difference = difference;
    f.newStock = f.oldStock + f.difference;
    return keepInvariant(f);
}

// A typed whole number; empty (or what is no number) counts as 0.
qint64 typedNumber(const QString& text)
{
    bool ok = false;
    // Text such as "12a" or "abc" does not parse and counts as 0, the same as empty.
    const qint64 n = zuk::trimmed(text).toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

StockFigures startFigures(qint64 stock)
{
    return {stock, stock, 0};
}

StockFigures pressNewStock(StockFigures f, StockButton button)
{
    if (button == StockButton::Plus)
        return withNewStock(f, f.newStock + 1);
    // Minus never goes below 0: a new stock of 0 stays 0, with difference -oldStock.
    return withNewStock(f, f.newStock >= 1 ? f.newStock - 1 : 0);
}

StockFigures typeNewStock(StockFigures f, const QString& text)
{
    const qint64 typed = typedNumber(text);
    // Typed figures below 1, negatives included, book as 0: typing -4 for an old stock of 5 gives
    // new 0 and difference -5.
    return withNewStock(f, typed < 1 ? 0 : typed);
}

StockFigures pressDifference(StockFigures f, StockButton button)
{
    if (button == StockButton::Plus)
        return withDifference(f, f.difference + 1);
    // Minus lowers the difference only while stock is left; at new stock 0 it resets the
    // difference to -oldStock, so for old 5 a difference of -5 stays -5.
    if (f.newStock >= 1)
        return withDifference(f, f.difference - 1);
    return withDifference(f, -f.oldStock);
}

StockFigures typeDifference(StockFigures f, const QString& text)
{
    const qint64 typed = typedNumber(text);
    // Example for old 5: typed -4 leaves 1 and is kept (new 1); typed -5 or -7 leaves less than 1
    // and becomes -5 (new 0).
    if (f.oldStock + typed < 1)
        return withDifference(f, -f.oldStock);
    return withDifference(f, typed);
}

QString stockTotalText(qint64 total)
{
    // Width 5 pads with spaces on the left, so 42 gives "   42"; longer numbers are not cut.
    return QStringLiteral("%1").arg(total, 5);
}

bool mayRedistributeStock(const QString& function)
{
    return oneOf(function, {Role::ShopAdministrator, Role::QorManagement, Role::QorEmployee, Role::Manager});
}

bool mayChangeTotalStock(const QString& function)
{
    // The same list as mayRedistributeStock without Manager, so a Manager may use the window but
    // may not change the total.
    return oneOf(function, {Role::ShopAdministrator, Role::QorManagement, Role::QorEmployee});
}

QString stockChangedElsewhereMessage(const QString& regionName)
{
    return QStringLiteral("The stock of %1 was changed by someone else after this window was opened, so "
                          "it cannot be lowered this far any more. No stock was changed; the window now "
                          "shows the current figures.")
        .arg(regionName);
}

QString stockNotChangedMessage()
{
    return QStringLiteral("The stock could not be saved because the database refused it. No stock was "
                          "changed.");
}

QString stockConnectionLostMessage()
{
    return QStringLiteral("The connection to the database was lost, so the stock could not be saved. No "
                          "stock was changed.");
}

QString stockOutcomeUnknownMessage()
{
    return QStringLiteral("The connection to the database broke off while the stock was being saved, so "
                          "it is not certain whether it was changed. The window now shows the figures as "
                          "they stand.");
}

QString redistributionRefusedMessage()
{
    return QStringLiteral("Your role may not change stock. No stock was changed.");
}

QString regionRefusedMessage(int countryId)
{
    return QStringLiteral("Region %1 is not one of your regions. No stock was changed.").arg(countryId);
}

} // namespace zuk::orders
