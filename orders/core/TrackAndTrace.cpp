#include "orders/core/TrackAndTrace.h"

#include "shell/Codes.h"
#include "shell/Conventions.h"

#include <QRegularExpression>
#include <QUrl>

namespace zuk::orders {

CarrierSites CarrierSites::defaults()
{
    return {QStringLiteral("https://track.bpost.cloud"), QStringLiteral("https://tracking.dpd.de"),
            QStringLiteral("https://wwwapps.ups.com")};
}

namespace {

const QString trackingLabel = QStringLiteral("TRACKING NUMBER(S)");
constexpr qsizetype skippedAfterLabel = 4; // " :" and a line break, as the warehouse writes it
constexpr qsizetype longestNumber = 255;

// The number runs on the rest of the label's line; the shipment comment puts a line break (and may
// put an extra comment) after it, which is no part of a number.
QString numberAfterLabel(const QString& upper)
{
    const qsizetype p = upper.indexOf(trackingLabel);
    if (p < 0)
        return {};
    QString number = trimmed(upper.mid(p + trackingLabel.size() + skippedAfterLabel, longestNumber));
    const qsizetype lineEnd = number.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        number = trimmed(number.left(lineEnd));
    return number;
}

// A value placed in a link stays a value: reserved characters are escaped.
QString escaped(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

TrackAndTrace trackAndTrace(const QString& lastStatusCode, const QString& lastComments, const QString& zip,
                            const CarrierSites& sites)
{
    TrackAndTrace t;
    if (lastStatusCode != QString(QChar(OrderStatus::Shipped)))
        return t;
    t.shipped = true;
    const QString u = lastComments.toUpper();
    t.trackingNumber = numberAfterLabel(u);
    const QString& n = t.trackingNumber;
    if (u.contains(QLatin1String("TAXIPOST"))) {
        t.shippedCaption = QStringLiteral("Shipped via bpost");
        if (!n.isEmpty())
            t.link = sites.bpost + QStringLiteral("/btr/web/#/search?lang=en&itemCode=") + escaped(n) +
                     QStringLiteral("&postalCode=") + escaped(zip);
    } else if (u.contains(QLatin1String("DPD"))) {
        t.shippedCaption = QStringLiteral("Shipped via DPD");
        if (!n.isEmpty())
            t.link = sites.dpd + QStringLiteral("/status/en_US/parcel/") + escaped(n);
    } else if (u.contains(QLatin1String("UPS"))) {
        t.shippedCaption = QStringLiteral("Shipped via UPS");
        if (!n.isEmpty()) {
            // Several numbers separated by "/" become several parameters.
            QStringList parts = n.split(QLatin1Char('/'));
            for (QString& part : parts)
                part = escaped(part);
            t.link = sites.ups + QStringLiteral("/WebTracking?loc=en_BE&Requester=NES&tracknum=") +
                     parts.join(QLatin1Char('&'));
        }
    } else {
        t.shippedCaption = QStringLiteral("Shipped via unknown ");
    }
    return t;
}

} // namespace zuk::orders
