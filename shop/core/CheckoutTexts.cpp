/*
 * Builds checkout strings: length-capped text, the three delivery lines joined by carriage
 * returns, the contact line from nullable name parts, and the messages shown after an order is
 * processed or reserved, or when none is placed.
 */
#include "shop/core/CheckoutTexts.h"

#include "shell/Conventions.h"

namespace zuk::shop::CheckoutTexts {

QString capped(const QString& text, int width)
{
    // Width counts UTF-16 code units. With width 30 and a high surrogate at index 29, only 29
    // units are kept, so the pair is not split.
    if (text.size() <= width)
        return text;
    qsizetype end = width;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

QString joinDeliveryLines(const QString& line1, const QString& line2, const QString& line3)
{
    const QChar cr(13);
    // Each line is capped before joining, so the result is at most 30 + 1 + 30 + 1 + 30 = 92
    // units.
    return capped(line1, DeliveryLineWidth) + cr + capped(line2, DeliveryLineWidth) + cr +
           capped(line3, DeliveryLineWidth);
}

QString contactLine(const QVariant& title, const QVariant& firstName, const QVariant& middleName,
                    const QVariant& lastName)
{
    QString line = title.isNull() ? QString() : title.toString();
    // Each non-null name is added after a blank, even when its text is empty. A null title with
    // first name Ann gives " Ann", and the final trim removes the leading blank.
    for (const QVariant* name : {&firstName, &middleName, &lastName}) {
        if (!name->isNull())
            line += QLatin1Char(' ') + name->toString();
    }
    return zuk::trimmed(line);
}

QString referenceNotUnique()
{
    return QStringLiteral("Ref / Documentnr is not Unique, leave empty for automatic numbering.");
}

QString orderNumberText(qint64 orderId)
{
    // 4521 becomes "   4521". An id longer than seven digits is kept whole, since rightJustified
    // does not truncate by default.
    return QString::number(orderId).rightJustified(7, QLatin1Char(' '));
}

QString orderProcessed(qint64 orderId)
{
    return QStringLiteral("This order has been processed, and can now be traced in the orders screen. "
                          "The QOR Order nr = ") +
           orderNumberText(orderId);
}

QString reservationMade(qint64 orderId)
{
    return QStringLiteral("This order has been reserved, you can cancel or ship it in the orders screen. "
                          "The QOR Order nr = ") +
           orderNumberText(orderId);
}

QString stockChangedImmediately(const QString& company)
{
    return QStringLiteral("The stock for ") + company + QStringLiteral(" has been changed immediately.");
}

QString noOrderPlaced(const QString& reason)
{
    return QStringLiteral("No order was placed: ") + reason;
}

} // namespace zuk::shop::CheckoutTexts
