#pragma once

#include <QByteArray>
#include <QString>

// Small row builders for tests: each writes one thing the way the client finds it in a real
// database (a product with its price row, a user with a salted password, ...) into zuk::test::db()
// and returns its key. Options have working defaults; set only what a test is about.
namespace zuk::test {

struct RegionOptions
{
    int id = 0;                 // 0: let the server assign it
    int nummer = 0;             // country_nummer; 0 leaves it NULL
    QString tamberlixRegion{};  // empty: NULL
    QString email{};            // country_email; empty: NULL
    bool externalStock = false; // an external warehouse (external_stock 1)
    bool withSettings = true;   // also write its jos_zuk_parameters row (ID = country_id)
    QString toonCustomerRef = QStringLiteral("J");
    QString categorieEdit = QStringLiteral("J");
    QString reservations = QStringLiteral("J");
    double minimumOrder = 0;
    QString popupvraag{};
    int nextSku = 0;
};

// A jos_country row (and by default its settings row); returns its country_id.
int addRegion(const QString& name, const RegionOptions& options = {});

struct UserOptions
{
    QString name{};     // empty: the user name
    QString email{};    // empty: <username>@example.com
    QString usertype{}; // empty: derived from the role as the user administration does
    QString opties = QStringLiteral("0100000000");
    bool optiesNull = false;                   // store NULL instead (login then writes the default)
    QString moreCountry = QStringLiteral("0"); // comma list of region ids, "0" = none
    QString viewCountry{};                     // empty: NULL
    int categoryId = 0;                        // catagory_id
    bool blocked = false;
    QString salt{}; // empty: 16 random hex digits
};

// A jos_users row whose password is stored salted as the login expects; returns its id.
int addUser(const QString& username, const QString& password, const QString& role, int region,
            const UserOptions& options = {});

// The stored form of a password: 32 lower-case hex digits of MD5(UTF-8 of password + salt), ':', salt.
QString storedPassword(const QString& password, const QString& salt);

struct CategoryOptions
{
    int parentId = 0;  // 0: top level
    int listOrder = 0; // 0: after the last sibling
    QString description{};
    bool published = true;
};

// A jos_vm_category row; returns its category_id.
int addCategory(const QString& name, int region, const CategoryOptions& options = {});

struct ProductOptions
{
    QString name{}; // empty: "Product " + SKU
    int reservation = 0;
    int packagingUnit = 1;
    bool published = true;
    bool active = true;
    int categoryId = 0;    // 0: no category link
    bool withPrice = true; // write its price row (the stock list and the shop need one)
    QByteArray picture{};  // non-empty: also write the SKU's picture row (unless it exists)
    QString unit = QStringLiteral("Piece");
};

// A jos_vm_product row for (SKU, region) with its price row and optional category link and picture;
// returns its product_id.
int addProduct(const QString& sku, int region, int stock, double price, const ProductOptions& options = {});

struct AddressOptions
{
    QString company = QStringLiteral("Test Company");
    QString title{};
    QString firstName = QStringLiteral("Test");
    QString middleName{};
    QString lastName = QStringLiteral("Person");
    QString address1 = QStringLiteral("Main Street 1");
    QString address2{};
    QString zip = QStringLiteral("1000 AA");
    QString city = QStringLiteral("Amsterdam");
    QString country = QStringLiteral("NLD"); // a jos_vm_country code
    QString phone{};
    QString email{};
    QString typeName{};   // empty: "-default-" for 'BT', "Reference" for 'ST'
    bool oneTime = false; // extra_field_5 'Y'
    QString senderComment{};
};

// A jos_vm_user_info row; region is its country_id (0 - N for external warehouse N's address), type
// "ST" or "BT". Returns its user_info_id (32 hex digits).
QString addAddress(int userId, int region, const QString& type, const AddressOptions& options = {});

// Now as Unix seconds of the local wall clock read as UTC, as the time columns hold it.
qint64 localUnixNow();

} // namespace zuk::test
