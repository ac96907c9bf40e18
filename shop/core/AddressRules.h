#pragma once

// The new-or-edit address dialog's rules: its rows, their columns and widths, validation, the
// contact name, and writing a new or an edited delivery address.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace zuk::shop {

// The dialog's rows, in the order it shows them.
enum class AddressField
{
    Reference,
    Company,
    Title,
    LastName,
    FirstName,
    MiddleName,
    Address1,
    Address2,
    Zip,
    City,
    Country, // a jos_vm_country.country_3_code
    Phone,
    Fax,
    Email,
    Vat,
    SenderComment
};

// What the dialog holds.
struct AddressEntry
{
    QString reference;
    QString company;
    QString title;
    QString lastName;
    QString firstName;
    QString middleName;
    QString address1;
    QString address2;
    QString zip;
    QString city;
    QString country;
    QString phone;
    QString fax;
    QString email;
    QString vat;
    QString senderComment;
    // "Keep address for permanent use (instead of onetime only)"
    bool keepPermanent = true;

    QString value(AddressField field) const;
    void setValue(AddressField field, const QString& text);
};

struct ValidationFailure
{
    QString message;
    AddressField focus;
};

// An address row as stored: column name (lower case) to value, NULL kept.
struct StoredAddress
{
    QVariantMap values;

    QString userInfoId() const;
    QVariant value(const QString& column) const;
    QString text(const QString& column) const; // NULL reads as an empty text
    // The current row of an address list.
    static StoredAddress fromCurrentRow(const db::Dataset& addresses);
};

class AddressRules
{
public:
    // jos_vm_user_info.kontakt: the joined names (up to 98 characters) are cut to it.
    static constexpr int KontaktWidth = 60;
    // company, here and in the order's copy (jos_vm_order_user_info.company).
    static constexpr int CompanyWidth = 64;

    static QList<AddressField> fields();
    static QString column(AddressField field);
    // Width of the field's column in characters, for the editor's limit.
    static int width(AddressField field);
    // At most `width` characters (code points; a pair of surrogates is not split).
    static QString capText(const QString& text, int width);

    // The first failing check in the dialog's order, with the row to focus; none when Save may close.
    static std::optional<ValidationFailure> validate(const AddressEntry& entry);
    // First, middle and last name, each trimmed, the non-empty ones joined by single blanks; cut to
    // the column's width, as the contact name is only shown.
    static QString kontakt(const QString& firstName, const QString& middleName, const QString& lastName);
    // 'N' for a permanent address, 'Y' for a one-time one.
    static QString oneTimeFlag(bool keepPermanent);

    // A new address: every row empty, the box ticked. Nothing is written until it is saved.
    static AddressEntry newEntry();
    // The rows of a stored address; the box shows whether it is permanent.
    static AddressEntry entryFrom(const StoredAddress& stored);

    // A client-made id: the server's UUID without dashes.
    static QString newClientId(db::Connection& connection);
    // Writes the new delivery address of the user in the region; returns its user_info_id. `now` is
    // the local time (sys::now()), stored as the time columns hold it.
    static QString insertNew(db::Connection& connection, const AddressEntry& entry, int userId, int region,
                             const QDateTime& now);
    // Writes the columns that differ from the stored row (mdate too when any does); returns whether
    // anything was written. Throws AddressError when the row no longer exists.
    static bool saveEdited(db::Connection& connection, const StoredAddress& original,
                           const AddressEntry& entry, const QDateTime& now);

    // The column values an entry gives, in the order the dialog writes them.
    static QList<QPair<QString, QString>> columnValues(const AddressEntry& entry);
};

} // namespace zuk::shop
