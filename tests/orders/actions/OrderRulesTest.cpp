// The order rules that need no database: the shipping answer, the reservation right and the
// track-and-trace link.

#include "orders/core/OrderCancellation.h"
#include "orders/core/OrderResend.h"
#include "orders/core/ShipmentConfirmation.h"
#include "orders/core/TrackAndTrace.h"

#include <gtest/gtest.h>

using namespace zuk::orders;

namespace {
// A lone carriage return, the separator the expected comment texts use between their lines.
const QString CR = QStringLiteral("\r");
}

TEST(OrderRules, ShippingAnswerIsSplitAtItsFirstBar)
{
    struct Case
    {
        QString answer;
        QString shipping;
        QString extra;
    };
    // The answer is split at its first bar only, so "A|B|C" keeps "B|C" as extra. Shipping text
    // that is blank after trimming becomes "Not available". Extra text gets the "Extra comment :"
    // line in front unless it is only whitespace, which is kept as it stands.
    const QList<Case> cases{
        {"|", "Not available", ""},
        {"  \n|   ", "Not available", "   "},
        {"UPS 1Z99|", "UPS 1Z99", ""},
        {"DPD|left at door", "DPD", "Extra comment :" + CR + "left at door"},
        {"A|B|C", "A", "Extra comment :" + CR + "B|C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const ShipmentAnswer a = splitShippingAnswer(c.answer);
        EXPECT_TRUE(a.confirmed);
        EXPECT_EQ(a.shippingText, c.shipping);
        EXPECT_EQ(a.extra, c.extra);
    }
    // An answer without a bar is not a confirmation.
    EXPECT_FALSE(splitShippingAnswer(QStringLiteral("CANCEL")).confirmed);
    // The comment joins its fixed lines with CR, puts the shipping text after the information
    // line, and ends with the extra part when there is one.
    EXPECT_EQ(shipmentComment(splitShippingAnswer("DPD|x")), "Order shipped from external warehouse" + CR +
                                                                 "Shipping Information :" + CR + "DPD" + CR +
                                                                 "Extra comment :" + CR + "x");
}

TEST(OrderRules, WhoMayActOnAReservation)
{
    struct Case
    {
        QString role;
        bool owner;
        bool allowed;
    };
    // Roles are compared exactly: "manager" in lower case is refused while "Manager" passes, and a
    // plain "Shopper" passes only as the owner.
    const QList<Case> cases{
        {"Shopper", true, true},   {"Shopper", false, false},           {"Limited Shopper", false, false},
        {"Viewer", false, false},  {"QOR Employee", false, false},      {"Region Manager", false, true},
        {"Manager", false, true},  {"Shop Administrator", false, true}, {"QOR Management", false, true},
        {"manager", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role.toStdString());
        // The reservation belongs to 7 or 8 and the user is 7, so the owner flag decides whether
        // the ids match.
        EXPECT_EQ(mayActOnReservation(c.owner ? 7 : 8, {7, "User", c.role}), c.allowed);
    }
}

TEST(OrderRules, ExternalLinesAreThoseInStatusE)
{
    // Only an upper-case "E" counts; "e" does not.
    EXPECT_FALSE(hasExternalLines({"S", "S"}));
    EXPECT_FALSE(hasExternalLines({"e", "F"}));
    EXPECT_TRUE(hasExternalLines({"E", "S", "E"}));
}

TEST(OrderRules, TrackAndTraceFromTheLastHistoryRow)
{
    const CarrierSites sites{"https://b.example", "https://d.example", "https://u.example"};
    const QString label = QStringLiteral("Tracking number(s) :\r\n");
    struct Case
    {
        QString code;
        QString comment;
        bool shipped;
        QString caption;
        QString link;
    };
    // The carrier is read from the comment, with DPD checked before UPS and "Taxipost" shown as
    // bpost. The number is the text after the tracking label up to the end of its line,
    // upper-cased and URL-encoded, and a slash between numbers becomes "&". No carrier gives
    // "unknown " and no link, no label gives no link, and a code other than "S" gives nothing.
    const QList<Case> cases{
        {"S", "UPS " + label + "1Z999AA10123456784", true, "Shipped via UPS",
         "https://u.example/WebTracking?loc=en_BE&Requester=NES&tracknum=1Z999AA10123456784"},
        // DPD comes before UPS; the number is upper-cased and ends with its line.
        {"S", "dpd and ups " + label + "05abc\rExtra comment :\rnone", true, "Shipped via DPD",
         "https://d.example/status/en_US/parcel/05ABC"},
        {"S", "Taxipost " + label + "CD123", true, "Shipped via bpost",
         "https://b.example/btr/web/#/search?lang=en&itemCode=CD123&postalCode=2311%20AA"},
        {"S", "UPS " + label + "1Z1/1Z2", true, "Shipped via UPS",
         "https://u.example/WebTracking?loc=en_BE&Requester=NES&tracknum=1Z1&1Z2"},
        // A number cannot add parameters of its own to a link.
        {"S", "DPD " + label + "12#x?y=1", true, "Shipped via DPD",
         "https://d.example/status/en_US/parcel/12%23X%3FY%3D1"},
        {"S", label + "123", true, "Shipped via unknown ", ""},
        {"S", "Shipped with UPS", true, "Shipped via UPS", ""},
        {"C", "UPS " + label + "1Z9", false, "", ""},
        {"", "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment.toStdString());
        // The postal code appears only in the bpost link, where its space is encoded as %20.
        const TrackAndTrace t = trackAndTrace(c.code, c.comment, "2311 AA", sites);
        EXPECT_EQ(t.shipped, c.shipped);
        EXPECT_EQ(t.shippedCaption, c.caption);
        EXPECT_EQ(t.link, c.link);
    }
}
