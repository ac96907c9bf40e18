#pragma once

// The carrier and tracking link of a shipped order, read from the comment of its last history row.

#include <QString>

namespace zuk::orders {

// Each carrier's public tracking web address (scheme and host); the links continue after it.
struct CarrierSites
{
    QString bpost;
    QString dpd;
    QString ups;

    static CarrierSites defaults();
    // Setting names of the three, read from the per-user settings.
    static constexpr const char* BpostSetting = "TrackingAddressBpost";
    static constexpr const char* DpdSetting = "TrackingAddressDPD";
    static constexpr const char* UpsSetting = "TrackingAddressUPS";
};

struct TrackAndTrace
{
    bool shipped = false;   // the last history row is a shipment: lblShipped is shown
    QString shippedCaption; // "Shipped via ..."
    QString trackingNumber; // empty without the tracking label
    QString link;           // empty without a carrier or a number
};

// From the last history row's status code and comments, and the order's zip (for bpost).
TrackAndTrace trackAndTrace(const QString& lastStatusCode, const QString& lastComments, const QString& zip,
                            const CarrierSites& sites);

} // namespace zuk::orders
