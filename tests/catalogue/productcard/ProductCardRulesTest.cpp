// The product card's price line and free rows, and the products chooser's buttons and answers.

#include "catalogue/core/ProductCardRules.h"

#include "db/VirtualTable.h"

#include <gtest/gtest.h>

using namespace zuk::catalogue;

// The line is "Price per piece : € " followed by the price with two decimals. It is empty when the
// fifth opties character is '1', when the price is zero or when there is no price. A flags string
// too short to reach the fifth position counts as '0', so "" with price 3 gives € 3.00.
TEST(ProductCardRules, PriceLineFollowsOptionFiveAndThePrice)
{
    const struct
    {
        const char* opties;
        QVariant price;
        QString expected;
    } cases[] = {
        {"0100000000", QStringLiteral("12.5000"), QStringLiteral("Price per piece : € 12.50")},
        {"0100000000", 1234.5, QStringLiteral("Price per piece : € 1234.50")}, // no thousands separator
        {"0000100000", QStringLiteral("12.5000"), QString()},                  // option 5 set
        {"0000010000", QStringLiteral("12.5000"), QStringLiteral("Price per piece : € 12.50")}, // only 6
        {"0100000000", QStringLiteral("0.0000"), QString()},
        {"0100000000", QVariant(), QString()},                                 // no price row
        {"", QStringLiteral("3"), QStringLiteral("Price per piece : € 3.00")}, // short flags read '0'
    };
    for (const auto& c : cases)
        EXPECT_EQ(productPriceLine(QString::fromLatin1(c.opties), c.price), c.expected)
            << c.opties << " " << c.price.toString().toStdString();
}

// Surrounding spaces are trimmed and the result is a qint64. Text that is not wholly a number, and
// empty text, give a null QVariant.
TEST(ProductCardRules, CardIdIsBoundAsAWholeNumberOrNothing)
{
    EXPECT_EQ(productCardId(QStringLiteral("42")), QVariant(qint64(42)));
    EXPECT_EQ(productCardId(QStringLiteral(" 42 ")), QVariant(qint64(42)));
    EXPECT_TRUE(productCardId(QStringLiteral("42abc")).isNull());
    EXPECT_TRUE(productCardId(QString()).isNull());
}

// For each field Vrijveld1..Vrijveld8 with a non-blank value, freeRows returns its number and
// trimmed caption; "  Colour " becomes {3, "Colour"}. Blank values and a prefix the row lacks give
// no entry.
TEST(ProductCardRules, FreeRowsAreTheCaptionedFieldsOfTheSettingsRow)
{
    db::VirtualTable settings;
    for (int n = 1; n <= 8; ++n)
        settings.addField(QStringLiteral("Vrijveld") + QString::number(n), db::FieldType::Text, 30);
    settings.open();
    settings.append();
    settings.setValue(QStringLiteral("Vrijveld3"), QStringLiteral("  Colour "));
    settings.setValue(QStringLiteral("Vrijveld5"), QStringLiteral("   ")); // blank: no row
    settings.setValue(QStringLiteral("Vrijveld8"), QStringLiteral("Box"));
    settings.post();
    EXPECT_EQ(freeRows(settings, QStringLiteral("Vrijveld"), 8),
              (QList<FreeRow>{{3, QStringLiteral("Colour")}, {8, QStringLiteral("Box")}}));
    // Fields the row does not have name no row.
    EXPECT_TRUE(freeRows(settings, QStringLiteral("AdminVeld"), 5).isEmpty());
}

// productOptionsSetup turns edition, user function, reservations setting and pending count into
// the requests button's visibility, the dialog height and two captions. In zareridozu2 a Shopper
// Requests user with one pending request gets "requests and statuses", with none "Request".
// Reservations "J" adds the reservation caption; lowercase "j" does not.
TEST(ProductCardRules, ChooserSetUpByEditionRoleAndSettings)
{
    const struct
    {
        const char* edition;
        const char* function;
        QVariant reservations;
        int pending;
        bool requests;
        int height;
        QString requestsCaption;
        QString orderCaption;
    } cases[] = {
        {"zareridozu2", "Shopper Requests", QStringLiteral("N"), 1, true, 560,
         QStringLiteral("New Product (SKU) requests and statuses"),
         QStringLiteral("Product-Order Detail Report")},
        {"zareridozu2", "Shopper Requests", QStringLiteral("N"), 0, true, 560,
         QStringLiteral("New Product (SKU) Request"), QStringLiteral("Product-Order Detail Report")},
        {"zareridozu2", "Manager", QVariant(), 0, true, 560,
         QStringLiteral("New Product (SKU) requests and statuses"),
         QStringLiteral("Product-Order Detail Report")},
        {"zareridozu2", "Region Manager", QVariant(), 0, false, 374, QString(), QString()},
        {"varuzeroze", "Manager", QVariant(), 0, false, 374, QString(), QString()},
        {"kolvandemo", "Shop Administrator", QStringLiteral("J"), 0, false, 374, QString(),
         QStringLiteral("Product-Order/Reservation Detail Report")},
        {"kolvandemo", "Shop Administrator", QStringLiteral("j"), 0, false, 374, QString(),
         QStringLiteral("Product-Order Detail Report")},
    };
    for (const auto& c : cases) {
        const ProductOptionsSetup s = productOptionsSetup(
            QString::fromLatin1(c.edition), QString::fromLatin1(c.function), c.reservations, c.pending);
        SCOPED_TRACE(std::string(c.edition) + " " + c.function);
        EXPECT_EQ(s.requestsShown, c.requests);
        EXPECT_EQ(s.height, c.height);
        // An empty expected caption means that case does not check the caption.
        if (!c.requestsCaption.isEmpty()) {
            EXPECT_EQ(s.requestsCaption, c.requestsCaption);
        }
        if (!c.orderCaption.isEmpty()) {
            EXPECT_EQ(s.orderDetailCaption, c.orderCaption);
        }
    }
    // Of the three pairs checked, only zareridozu2 with Shopper Requests counts pending requests.
    EXPECT_TRUE(
        productOptionsCountsPending(QStringLiteral("zareridozu2"), QStringLiteral("Shopper Requests")));
    EXPECT_FALSE(productOptionsCountsPending(QStringLiteral("zareridozu2"), QStringLiteral("Manager")));
    EXPECT_FALSE(
        productOptionsCountsPending(QStringLiteral("varuzeroze"), QStringLiteral("Shopper Requests")));
}

// Each pair is a chooser result and the number the main window opens: 3 and 2 swap to 2 and 3, 5
// and 6 become 4 and 5, and 4, 0, 7 and -1 all give 0.
TEST(ProductCardRules, ChooserResultsMapToTheNumbersTheMainWindowOpens)
{
    const int expected[][2] = {{1, 1}, {3, 2}, {2, 3}, {5, 4}, {6, 5}, {4, 0}, {0, 0}, {7, 0}, {-1, 0}};
    for (const auto& e : expected)
        EXPECT_EQ(productOptionsAnswer(e[0]), e[1]) << e[0];
}
