/*
 * Builds test rows directly in the shared database returned by zuk::test::db(). Each builder
 * issues parameterised INSERTs and returns the new key, taken from lastInsertId() unless the
 * caller supplied one. Small helpers turn empty option strings into NULL, make 32-hex-digit ids,
 * and map a role to a usertype. Every time column is filled from localUnixNow(), so a product's
 * row and its price row share one timestamp.
 */
#include "Builders.h"

#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTimeZone>
#include <QUuid>
#include <QVariant>

namespace zuk::test {

namespace {

// An empty string becomes a null QVariant, so the column stores NULL rather than ''.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QString newId32()
{
    // Id128 gives 32 hex digits with no braces or dashes. addUser takes the first 16 as a salt,
    // and addAddress uses all 32 as the key.
    return QUuid::createUuid().toString(QUuid::Id128);
}

// Three roles map to "Administrator" and two to "Super Administrator". Every other role, the empty
// string included, maps to "Registered".
QString usertypeOf(const QString& role)
{
    if (role == QLatin1String("Manager") || role == QLatin1String("QOR Employee") ||
        role == QLatin1String("Region Manager"))
        return QStringLiteral("Administrator");
    if (role == QLatin1String("QOR Management") || role == QLatin1String("Shop Administrator"))
        return QStringLiteral("Super Administrator");
    return QStringLiteral("Registered");
}

} // namespace

qint64 localUnixNow()
{
    const QDateTime local = QDateTime::currentDateTime();
    // Reuses the local date and time as if they were UTC. In a zone at UTC+2, 14:00 local gives
    // the epoch seconds of 14:00 UTC, which is 7200 more than the true current epoch.
    return QDateTime(local.date(), local.time(), QTimeZone::utc()).toSecsSinceEpoch();
}

QString storedPassword(const QString& password, const QString& salt)
{
    // For password "pw" and salt "ab", this is MD5 of the UTF-8 bytes "pwab" as lower-case hex,
    // then ":ab".
    const QByteArray digest =
        QCryptographicHash::hash((password + salt).toUtf8(), QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(digest) + QLatin1Char(':') + salt;
}

int addRegion(const QString& name, const RegionOptions& o)
{
    auto& db = zuk::test::db();
    // An id of 0 or less and a nummer of 0 are bound as NULL, so the server picks the id and
    // country_nummer stays empty.
    db.exec(
        QStringLiteral("INSERT INTO jos_country (country_id, country_name, country_nummer, tamberlix_region, "
                       "external_stock, country_email) VALUES (?, ?, ?, ?, ?, ?)"),
        {o.id > 0 ? QVariant(o.id) : QVariant(), name, o.nummer != 0 ? QVariant(o.nummer) : QVariant(),
         textOrNull(o.tamberlixRegion), o.externalStock ? 1 : 0, textOrNull(o.email)});
    // With an explicit id, lastInsertId() is not consulted.
    const int id = o.id > 0 ? o.id : static_cast<int>(db.lastInsertId());
    // The settings row uses the region's own id as its ID, and klantNaam holds at most the first
    // 32 characters of the name.
    if (o.withSettings)
        db.exec(QStringLiteral(
                    "INSERT INTO jos_zuk_parameters (ID, klantNaam, ToonCustomerRef, CategorieEdit, "
                    "Reservations, minimumorder, popupvraag, NextSKU) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, name.left(32), o.toonCustomerRef, o.categorieEdit, o.reservations, o.minimumOrder,
                 o.popupvraag, o.nextSku});
    return id;
}

int addUser(const QString& username, const QString& password, const QString& role, int region,
            const UserOptions& o)
{
    // A caller-supplied salt is used as given; otherwise the salt is 16 hex digits from a fresh
    // UUID.
    const QString salt = o.salt.isEmpty() ? newId32().left(16) : o.salt;
    auto& db = zuk::test::db();
    // registerdate comes from the server's NOW() and params is a single blank. The role is stored
    // in `Function`, and opties is NULL when optiesNull is set.
    db.exec(QStringLiteral(
                "INSERT INTO jos_users (username, name, email, password, usertype, block, registerdate, "
                "params, `Function`, opties, country_id, more_country, view_country, catagory_id) "
                "VALUES (?, ?, ?, ?, ?, ?, NOW(), ' ', ?, ?, ?, ?, ?, ?)"),
            {username, o.name.isEmpty() ? username : o.name,
             o.email.isEmpty() ? username + QStringLiteral("@example.com") : o.email,
             storedPassword(password, salt), o.usertype.isEmpty() ? usertypeOf(role) : o.usertype,
             o.blocked ? 1 : 0, textOrNull(role), o.optiesNull ? QVariant() : QVariant(o.opties), region,
             o.moreCountry, textOrNull(o.viewCountry), o.categoryId});
    return static_cast<int>(db.lastInsertId());
}

int addCategory(const QString& name, int region, const CategoryOptions& o)
{
    auto& db = zuk::test::db();
    int listOrder = o.listOrder;
    // A list order of 0 means the next place among siblings with the same region and parent: with
    // two such rows already present, the new row gets 3.
    if (listOrder == 0)
        listOrder =
            db.scalar(QStringLiteral("SELECT COUNT(*) + 1 FROM jos_vm_category WHERE country_id = ? AND "
                                     "parent_id = ?"),
                      {region, o.parentId})
                .toInt();
    db.exec(
        QStringLiteral("INSERT INTO jos_vm_category (category_name, category_description, list_order, "
                       "country_id, category_publish, vendor_id, parent_id) VALUES (?, ?, ?, ?, ?, 1, ?)"),
        {name, o.description.isEmpty() ? name : o.description, listOrder, region,
         o.published ? QStringLiteral("Y") : QStringLiteral("N"), o.parentId});
    return static_cast<int>(db.lastInsertId());
}

int addProduct(const QString& sku, int region, int stock, double price, const ProductOptions& o)
{
    auto& db = zuk::test::db();
    // A single timestamp fills cdate and mdate of both the product row and its price row.
    const qint64 now = localUnixNow();
    db.exec(QStringLiteral(
                "INSERT INTO jos_vm_product (product_sku, country_id, product_name, product_s_desc, "
                "product_desc, product_in_stock, product_in_reservation, product_publish, active, "
                "packaging_unit, location, ean, cdate, mdate, vendor_id, product_unit, product_url, "
                "attribute, custom_attribute) VALUES (?, ?, ?, ' ', ' ', ?, ?, ?, ?, ?, '-', '', ?, ?, 1, "
                "?, '', '', '')"),
            {sku, region, o.name.isEmpty() ? QStringLiteral("Product ") + sku : o.name, stock, o.reservation,
             o.published ? QStringLiteral("Y") : QStringLiteral("N"), o.active ? 1 : 0, o.packagingUnit, now,
             now, o.unit});
    // The id is captured here, before the price, category and picture inserts.
    const int productId = static_cast<int>(db.lastInsertId());
    // The price row is always in EUR for shopper group 5, dated like the product.
    if (o.withPrice)
        db.exec(
            QStringLiteral("INSERT INTO jos_vm_product_price (product_id, product_price, product_currency, "
                           "cdate, mdate, shopper_group_id) VALUES (?, ?, 'EUR', ?, ?, 5)"),
            {productId, price, now, now});
    if (o.categoryId > 0)
        db.exec(
            QStringLiteral("INSERT INTO jos_vm_product_category_xref (category_id, product_id, product_list) "
                           "VALUES (?, ?, 1)"),
            {o.categoryId, productId});
    // INSERT IGNORE skips a row that clashes with an existing key instead of failing, so a second
    // product with the same SKU keeps the first picture.
    if (!o.picture.isEmpty())
        db.exec(QStringLiteral("INSERT IGNORE INTO jos_zuk_pictures (sku, picture) VALUES (?, ?)"),
                {sku, o.picture});
    return productId;
}

QString addAddress(int userId, int region, const QString& type, const AddressOptions& o)
{
    const QString id = newId32();
    // Only "BT" takes the "-default-" type name. Any other type gets "Reference" unless typeName
    // is set.
    const bool sender = type == QLatin1String("BT");
    const QString typeName = !o.typeName.isEmpty()
                                 ? o.typeName
                                 : (sender ? QStringLiteral("-default-") : QStringLiteral("Reference"));
    // The contact name as the repair command builds it: the three names joined by blanks, ends trimmed,
    // cut to the column's 60.
    const QString kontakt = (o.firstName + QLatin1Char(' ') + o.middleName + QLatin1Char(' ') + o.lastName)
                                .trimmed()
                                .left(60)
                                .trimmed();
    const qint64 now = localUnixNow();
    // display is always 0.
    zuk::test::db().exec(
        QStringLiteral(
            "INSERT INTO jos_vm_user_info (user_info_id, user_id, address_type, address_type_name, "
            "company, title, last_name, first_name, middle_name, phone_1, address_1, address_2, city, "
            "country, zip, user_email, extra_field_5, cdate, mdate, country_id, display, kontakt, "
            "sendercomment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
        {id,
         userId,
         type,
         typeName,
         o.company,
         o.title,
         o.lastName,
         o.firstName,
         o.middleName,
         o.phone,
         o.address1,
         o.address2,
         o.city,
         o.country,
         o.zip,
         o.email,
         o.oneTime ? QStringLiteral("Y") : QStringLiteral("N"),
         now,
         now,
         region,
         kontakt,
         o.senderComment});
    // The key is generated here rather than by the server, so it is returned directly.
    return id;
}

} // namespace zuk::test
