// The product card against a logged-in main window: what it shows per option flag, the free rows of
// the settings row, the picture or the placeholder.

#include "shell/Session.h"
#include "ProductCardFixture.h"
#include "catalogue/TdlgProductDetail.h"
#include "db/Field.h"
#include "ui/RecordGrid.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>

using namespace zuk;
using namespace zuk::test;

namespace {

// Encodes a solid-colour image as JPEG in memory, so a product row can carry real picture bytes.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// What a card showed.
struct Card
{
    QString sku, name, description, price;
    bool priceShown = false;
    bool pictureShown = false;
    bool placeholderShown = false;
    QStringList rows; // visible free rows as "caption=value"
};

// Adds products covering the card's cases before login and opens the card, reading what it shows
// while the dialog is open.
class ProductCard : public ProductDialogTest
{
protected:
    void addRows() override
    {
        // Of the four captions only the third is non-blank (empty, one space, 'Colour', NULL), so
        // only Vrijveld3 makes a free row. The product's vrijveld1 has a value but no caption and
        // must not show.
        tdb().exec("UPDATE jos_zuk_parameters SET Vrijveld1 = '', Vrijveld2 = ' ', Vrijveld3 = 'Colour', "
                   "Vrijveld4 = NULL WHERE ID = ?",
                   {region});
        withPicture = addProduct("CARD-1", region, 5, 1234.5,
                                 {.name = QStringLiteral("Enamel mug"), .picture = jpeg(400, 300)});
        tdb().exec("UPDATE jos_vm_product SET product_s_desc = 'White enamel, 350 ml', vrijveld3 = 'Red', "
                   "vrijveld1 = 'hidden' WHERE product_id = ?",
                   {withPicture});
        // Three more products: one priced 0, one with no price row, and one whose picture row
        // holds NULL.
        free = addProduct("FREE-0", region, 5, 0, {.name = QStringLiteral("Sample")});
        noPrice = addProduct("NOPRICE", region, 5, 0, {.withPrice = false});
        emptyPicture = addProduct("EMPTY-PIC", region, 1, 2);
        tdb().exec("INSERT INTO jos_zuk_pictures (sku, picture) VALUES ('EMPTY-PIC', NULL)");
    }

    // The responder handles the dlgProductDetail dialog while it is open, copies its labels, memo,
    // visibility and visible free rows, then clicks OK. pending() being 0 proves the dialog was
    // actually shown.
    Card show(const QString& productId)
    {
        Card card;
        DialogResponder answers;
        answers.expect("dlgProductDetail", [&](QDialog& d) {
            auto& c = static_cast<TdlgProductDetail&>(d);
            card.sku = c.cxDBLabel1->text();
            card.name = c.cxDBLabel2->text();
            card.description = c.cxDBMemo1->toPlainText();
            card.price = c.lblPrice->text();
            card.priceShown = c.lblPrice->isVisible();
            // A label counts as shown only when it is visible and holds a pixmap, so an empty
            // visible label counts as nothing.
            card.pictureShown = c.ProductGraphic->isVisible() && !c.ProductGraphic->pixmap().isNull();
            card.placeholderShown = c.NoProduct->isVisible() && !c.NoProduct->pixmap().isNull();
            const QAbstractItemModel* free = c.cxDBVerticalGrid1->model();
            for (int r = 0; r < free->rowCount(); ++r)
                if (!c.cxDBVerticalGrid1->isRowHidden(r))
                    card.rows << free->index(r, 0).data().toString() + "=" +
                                     free->index(r, 1).data().toString();
            return DialogResponder::clickButton(d, QStringLiteral("OK"));
        });
        ShowProductDetailDialog(form.get(), productId);
        EXPECT_EQ(answers.pending(), 0);
        return card;
    }

    // Writes opties through the users dataset and rebuilds the session user from it, so the next
    // card sees the new flags without logging in again.
    void setOpties(const QString& opties)
    {
        data->qryUsers.edit();
        data->qryUsers.setValue(QStringLiteral("opties"), opties);
        data->qryUsers.post();
        zuk::session().setUser(zuk::sessionUserFrom(data->qryUsers));
    }

    int withPicture = 0, free = 0, noPrice = 0, emptyPicture = 0;
};

TEST_F(ProductCard, ShowsTheProductWithItsPictureAndTheNamedFreeRow)
{
    login(QStringLiteral("Shopper"));
    const Card card = show(QString::number(withPicture));
    EXPECT_EQ(card.sku, "CARD-1");
    EXPECT_EQ(card.name, "Enamel mug");
    EXPECT_EQ(card.description, "White enamel, 350 ml");
    EXPECT_TRUE(card.pictureShown);
    EXPECT_FALSE(card.placeholderShown);
    // After the card closes, the picture dataset is still on the product's SKU.
    EXPECT_EQ(card.rows, QStringList{"Colour=Red"}); // only the third is captioned
    // The card leaves the picture dataset on the product's SKU.
    EXPECT_EQ(data->dbPictures.value(QStringLiteral("sku")).toString(), "CARD-1");
}

// The price line depends on option 5 only. "0100010000" sets option 6 alone and still shows the
// price, and 1234.5 appears as 1234.50 without a thousands separator.
TEST_F(ProductCard, PriceLineFollowsOptionFiveNotTheHidePricesFlag)
{
    login(QStringLiteral("Shopper"));
    const struct
    {
        const char* opties;
        int* product;
        bool shown;
    } cases[] = {
        {"0100000000", &withPicture, true}, {"0100100000", &withPicture, false}, // option 5
        {"0100010000", &withPicture, true},                                      // option 6 alone
        {"0100000000", &free, false},                                            // priced 0
        {"0100000000", &noPrice, false},                                         // no price row
    };
    for (const auto& c : cases) {
        setOpties(QString::fromLatin1(c.opties));
        const Card card = show(QString::number(*c.product));
        EXPECT_EQ(card.priceShown, c.shown) << c.opties << " product " << *c.product;
        if (c.shown) {
            EXPECT_EQ(card.price, "Price per piece : € 1234.50");
        }
    }
}

// The placeholder appears for no picture row, a NULL picture, an unknown id, and an id with
// letters after the number. That last id is not read as its leading number, so the card stays
// empty.
TEST_F(ProductCard, PlaceholderForAMissingOrEmptyPictureAndForAnUnknownId)
{
    login(QStringLiteral("Manager"));
    const struct
    {
        QString id;
        QString sku;
    } cases[] = {
        {QString::number(free), "FREE-0"},
        {QString::number(emptyPicture), "EMPTY-PIC"},
        {"999999", ""},
        {QString::number(withPicture) + "abc", ""}, // not read as the number in front
    };
    for (const auto& c : cases) {
        const Card card = show(c.id);
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(card.sku, c.sku);
        EXPECT_FALSE(card.pictureShown);
        EXPECT_TRUE(card.placeholderShown);
        if (c.sku.isEmpty()) {
            EXPECT_EQ(card.name, "");
            EXPECT_EQ(card.description, "");
            EXPECT_FALSE(card.priceShown);
        }
    }
}

} // namespace
