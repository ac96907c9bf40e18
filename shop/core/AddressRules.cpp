/*
 * Keeps one table that ties each address field to its entry member, column, width and refusal
 * label, and builds validation, reading, capping and both writes on it. AddressEntry::value and
 * setValue, entryFrom and columnValues all reach the members through the table's member pointers.
 * columnValues refuses over-long text before any write and fixes the column order for insertNew
 * and saveEdited. Both writes run in allOrNothing with a look-up that decides whether an uncertain
 * commit stored the row.
 */
#include "shop/core/AddressRules.h"

#include "db/Command.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shop/core/AddressError.h"

namespace zuk::shop {

namespace {

struct RowDef
{
    AddressField field;
    QString AddressEntry::*member;
    const char* column;
    int width;
    const char* label; // how a refusal names the field
};

// Widths as jos_vm_user_info declares them.
const RowDef kFields[] = {
    {AddressField::Reference, &AddressEntry::reference, "address_type_name", 32, "Reference"},
    {AddressField::Company, &AddressEntry::company, "company", AddressRules::CompanyWidth, "Company"},
    {AddressField::Title, &AddressEntry::title, "title", 32, "Title"},
    {AddressField::LastName, &AddressEntry::lastName, "last_name", 32, "Last name"},
    {AddressField::FirstName, &AddressEntry::firstName, "first_name", 32, "First name"},
    {AddressField::MiddleName, &AddressEntry::middleName, "middle_name", 32, "Middle name"},
    {AddressField::Address1, &AddressEntry::address1, "address_1", 64, "Address"},
    {AddressField::Address2, &AddressEntry::address2, "address_2", 64, "Address 2"},
    {AddressField::Zip, &AddressEntry::zip, "zip", 32, "Zip"},
    {AddressField::City, &AddressEntry::city, "city", 32, "City"},
    {AddressField::Country, &AddressEntry::country, "country", 32, "Country"},
    {AddressField::Phone, &AddressEntry::phone, "phone_1", 32, "Phone"},
    {AddressField::Fax, &AddressEntry::fax, "fax", 32, "Fax"},
    {AddressField::Email, &AddressEntry::email, "user_email", 255, "E-mail"},
    {AddressField::Vat, &AddressEntry::vat, "extra_field_1", 255, "VAT number"},
    {AddressField::SenderComment, &AddressEntry::senderComment, "sendercomment", 200, "Sender comment"},
};

// Indexing by the enum's value requires kFields to list the fields in AddressField's order.
const RowDef& rowDef(AddressField field)
{
    return kFields[static_cast<int>(field)];
}

// The order the dialog writes the columns in.
const AddressField kWriteOrder[] = {AddressField::Reference, AddressField::Company,    AddressField::Title,
                                    AddressField::FirstName, AddressField::MiddleName, AddressField::LastName,
                                    AddressField::Address1,  AddressField::Address2,   AddressField::Zip,
                                    AddressField::City,      AddressField::Country,    AddressField::Phone,
                                    AddressField::Fax,       AddressField::Vat,        AddressField::Email};

const QString kContactMessage = QStringLiteral("Either Company or Contact should be filled in.");
const QString kAddressMessage =
    QStringLiteral("Address, Zip,Country, Phone should at least contain some data.");

// Text made only of whitespace counts as blank.
bool blank(const QString& text)
{
    return zuk::trimmed(text).isEmpty();
}

} // namespace

QString AddressEntry::value(AddressField field) const
{
    return this->*rowDef(field).member;
}

void AddressEntry::setValue(AddressField field, const QString& text)
{
    this->*rowDef(field).member = text;
}

QString StoredAddress::userInfoId() const
{
    return text(QStringLiteral("user_info_id"));
}

QVariant StoredAddress::value(const QString& column) const
{
    // Keys are lowercased here and in fromCurrentRow, so column names match whatever their case.
    return values.value(column.toLower());
}

QString StoredAddress::text(const QString& column) const
{
    const QVariant v = value(column);
    // A NULL reads as an empty string, so NULL and empty are not told apart.
    return v.isNull() ? QString() : v.toString();
}

StoredAddress StoredAddress::fromCurrentRow(const db::Dataset& addresses)
{
    StoredAddress s;
    // Every field of the dataset's current row is taken, not only the table's columns.
    for (const db::FieldInfo& f : addresses.fields())
        s.values.insert(f.name.toLower(), addresses.value(f.name));
    return s;
}

QList<AddressField> AddressRules::fields()
{
    QList<AddressField> all;
    for (const RowDef& f : kFields)
        all << f.field;
    return all;
}

QString AddressRules::column(AddressField field)
{
    return QLatin1String(rowDef(field).column);
}

int AddressRules::width(AddressField field)
{
    return rowDef(field).width;
}

QString AddressRules::capText(const QString& text, int width)
{
    // Counts characters with a surrogate pair as one; e.g. width 2 over "a", a pair, "b" moves end
    // 0→1→3 and returns the first 3 code units. Text that already fits is returned unchanged, and
    // width 0 gives an empty string.
    qsizetype end = 0;
    for (int chars = 0; end < text.size() && chars < width; ++chars)
        end += (text.at(end).isHighSurrogate() && end + 1 < text.size()) ? 2 : 1;
    return end == text.size() ? text : text.left(end);
}

std::optional<ValidationFailure> AddressRules::validate(const AddressEntry& e)
{
    // Any non-blank value among the company and the three names is enough for the contact rule;
    // otherwise the failure points at Company.
    if (blank(e.company) && blank(e.firstName) && blank(e.middleName) && blank(e.lastName))
        return ValidationFailure{kContactMessage, AddressField::Company};
    // The required fields are checked in this order, and the first blank one is returned along
    // with its field.
    const AddressField required[] = {AddressField::Address1, AddressField::Zip, AddressField::Country,
                                     AddressField::Phone};
    for (AddressField f : required) {
        if (blank(e.value(f)))
            return ValidationFailure{kAddressMessage, f};
    }
    return std::nullopt;
}

QString AddressRules::kontakt(const QString& firstName, const QString& middleName, const QString& lastName)
{
    QStringList parts;
    // Non-blank names are trimmed and joined with single spaces, e.g. "Ann", "", " Lee " gives
    // "Ann Lee"; the cap can end on a space, so the result is trimmed again.
    for (const QString& name : {firstName, middleName, lastName}) {
        const QString t = zuk::trimmed(name);
        if (!t.isEmpty())
            parts << t;
    }
    return zuk::trimmed(capText(parts.join(QLatin1Char(' ')), KontaktWidth));
}

QString AddressRules::oneTimeFlag(bool keepPermanent)
{
    // A permanent address stores "N"; a one-time address stores "Y".
    return keepPermanent ? QStringLiteral("N") : QStringLiteral("Y");
}

AddressEntry AddressRules::newEntry()
{
    return AddressEntry{};
}

AddressEntry AddressRules::entryFrom(const StoredAddress& stored)
{
    AddressEntry e;
    for (const RowDef& f : kFields)
        e.*f.member = stored.text(QLatin1String(f.column));
    // Any extra_field_5 other than "Y", NULL included, reads as permanent.
    e.keepPermanent = stored.text(QStringLiteral("extra_field_5")) != QLatin1String("Y");
    return e;
}

QList<QPair<QString, QString>> AddressRules::columnValues(const AddressEntry& entry)
{
    // The dialogs stop at the widths; any other caller is told, never cut short without a word.
    for (const RowDef& f : kFields) {
        const QString& text = entry.*f.member;
        // A field is too long when capping would shorten it; the throw comes before any write.
        if (capText(text, f.width).size() != text.size())
            throw AddressError(QStringLiteral("%1 is too long: at most %2 characters. Nothing was saved.")
                                   .arg(QLatin1String(f.label))
                                   .arg(f.width));
    }
    const AddressEntry& e = entry;
    QList<QPair<QString, QString>> out;
    // The pairs run in write order: the 15 fields of kWriteOrder, then extra_field_5, kontakt and
    // sendercomment, 18 in all.
    for (AddressField f : kWriteOrder)
        out.append({column(f), e.value(f)});
    out.append({QStringLiteral("extra_field_5"), oneTimeFlag(e.keepPermanent)});
    out.append({QStringLiteral("kontakt"), kontakt(e.firstName, e.middleName, e.lastName)});
    out.append({column(AddressField::SenderComment), e.senderComment});
    return out;
}

QString AddressRules::newClientId(db::Connection& connection)
{
    db::Query uuid(connection);
    uuid.setSQL(QStringLiteral("SELECT UUID() AS UUID"));
    uuid.open();
    // The server makes the UUID, and clientIdFromUuid turns it into the stored id.
    return zuk::clientIdFromUuid(uuid.value(QStringLiteral("UUID")).toString());
}

namespace {
int addressCount(db::Connection& connection, const QString& id)
{
    db::Query exists(connection);
    exists.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM jos_vm_user_info WHERE user_info_id = :id"));
    exists.setParam(QStringLiteral("id"), id);
    exists.open();
    return exists.value(QStringLiteral("n")).toInt();
}
} // namespace

QString AddressRules::insertNew(db::Connection& connection, const AddressEntry& entry, int userId, int region,
                                const QDateTime& now)
{
    const QString id = newClientId(connection);
    // cdate and mdate get the same stamp.
    const qint64 stamp = zuk::toUnixLocalAsUtc(now);
    QStringList columns{QStringLiteral("user_info_id"), QStringLiteral("user_id"),
                        QStringLiteral("address_type"), QStringLiteral("country_id"),
                        QStringLiteral("cdate"),        QStringLiteral("mdate"),
                        QStringLiteral("display")};
    // The fixed columns mark a delivery address in the given region, with display 0; the entry's
    // columns follow them.
    QVariantMap values{{QStringLiteral("user_info_id"), id},
                       {QStringLiteral("user_id"), userId},
                       {QStringLiteral("address_type"), QString(AddressType::Delivery)},
                       {QStringLiteral("country_id"), region},
                       {QStringLiteral("cdate"), stamp},
                       {QStringLiteral("mdate"), stamp},
                       {QStringLiteral("display"), 0}};
    for (const auto& [column, text] : columnValues(entry)) {
        columns << column;
        values.insert(column, text);
    }
    QStringList names;
    // Each parameter is named after its column with a colon in front, so the map's keys bind
    // directly.
    for (const QString& c : columns)
        names << QLatin1Char(':') + c;
    // The id is made before the transaction, so a lost COMMIT is looked up by it.
    allOrNothing(
        connection, QStringLiteral("The address could not be saved; nothing was saved."),
        [&] {
            db::Command insert(connection);
            insert.setSQL(QStringLiteral("INSERT INTO jos_vm_user_info (%1) VALUES (%2)")
                              .arg(columns.join(QLatin1String(", ")), names.join(QLatin1String(", "))));
            insert.execute(values);
        },
        [&] { return addressCount(connection, id) > 0; });
    return id;
}

bool AddressRules::saveEdited(db::Connection& connection, const StoredAddress& original,
                              const AddressEntry& entry, const QDateTime& now)
{
    QStringList sets;
    QVariantMap values;
    // Only changed columns are written; when none differ, nothing is written and false comes back.
    for (const auto& [column, text] : columnValues(entry)) {
        // An untouched empty row leaves a stored NULL as it is.
        if (text == original.text(column))
            continue;
        sets << column + QLatin1String(" = :") + column;
        values.insert(column, text);
    }
    if (sets.isEmpty())
        return false;
    sets << QStringLiteral("mdate = :mdate");
    values.insert(QStringLiteral("mdate"), zuk::toUnixLocalAsUtc(now));
    // key_id is not a column name, so it cannot clash with a SET parameter.
    values.insert(QStringLiteral("key_id"), original.userInfoId());

    const QString key = original.userInfoId();
    const QString assignments = sets.join(QLatin1String(", "));
    allOrNothing(
        connection, QStringLiteral("The address could not be saved; nothing was saved."),
        [&] {
            db::Command update(connection);
            update.setSQL(QStringLiteral("UPDATE jos_vm_user_info SET %1 WHERE user_info_id = :key_id")
                              .arg(assignments));
            // Zero rows: the values were there already (another user saved the same), or the row is gone.
            if (update.execute(values) == 0 && addressCount(connection, key) == 0)
                throw AddressError(QStringLiteral(
                    "This address no longer exists; another user may have deleted it. Nothing was saved."));
        },
        [&] {
            // Stored when the row holds every value written (the same statement's WHERE, as a count).
            QStringList same;
            // Each "col = :col" becomes "col <=> :col", MySQL's NULL-safe equality, so the count
            // checks the written values, mdate included.
            for (const QString& set : sets)
                same << set.section(QLatin1String(" = "), 0, 0) + QLatin1String(" <=> ") +
                            set.section(QLatin1String(" = "), 1);
            db::Query stored(connection);
            stored.setSQL(
                QStringLiteral(
                    "SELECT COUNT(*) AS n FROM jos_vm_user_info WHERE user_info_id = :key_id AND ") +
                same.join(QLatin1String(" AND ")));
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                stored.setParam(it.key(), it.value());
            stored.open();
            return stored.value(QStringLiteral("n")).toInt() > 0;
        });
    // True means an update ran and was confirmed stored.
    return true;
}

} // namespace zuk::shop
