/*
 * Checks AddressRules. It covers the order and focus of validate, how kontakt joins and cuts the
 * names, capText and the field widths and column names. With the database it covers insertNew and
 * saveEdited. AddressSaveTest reads stored columns back with row(), and it takes StoredAddress
 * snapshots with stored(), which opens the region-3 list and locates an id. A field longer than
 * its column is refused with an AddressError that names the field, never cut; kontakt is the only
 * value that gets cut.
 */
#include "shop/core/AddressRules.h"

#include "AddressFixture.h"
#include "shell/Conventions.h"
#include "shop/core/AddressBook.h"
#include "shop/core/AddressError.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <tuple>

using namespace zuk::shop;
using namespace zuk::test;

namespace {

const QString kContact = "Either Company or Contact should be filled in.";
const QString kAddress = "Address, Zip,Country, Phone should at least contain some data.";

// Returns an entry that passes validate. Each case changes only the part it is about.
AddressEntry complete()
{
    AddressEntry e;
    e.company = "Acme";
    e.firstName = "Jan";
    e.lastName = "Berg";
    e.address1 = "Dorpsstraat 1";
    e.zip = "1234 AB";
    e.city = "Utrecht";
    e.country = "NLD";
    e.phone = "030 1234567";
    return e;
}

// validate returns no value when the entry passes, and otherwise the first failure with its
// message and focus. The names are checked before the address fields.
TEST(AddressValidation, ChecksInOrderAndNamesTheFieldToFocus)
{
    const struct
    {
        const char* what;
        std::function<void(AddressEntry&)> change;
        QString message; // empty: passes
        AddressField focus;
    } cases[] = {
        {"complete", [](AddressEntry&) {}, {}, AddressField::Company},
        {"company alone", [](AddressEntry& e) { e.firstName = e.lastName = {}; }, {}, AddressField::Company},
        {"middle name alone",
         [](AddressEntry& e) { e.company = e.firstName = e.lastName = {}, e.middleName = "van"; },
         {},
         AddressField::Company},
        {"no names, blanks only",
         [](AddressEntry& e) { e.company = " ", e.firstName = "\t", e.middleName = {}, e.lastName = "  "; },
         kContact, AddressField::Company},
        // The name check comes first even when everything else is missing too.
        {"nothing at all", [](AddressEntry& e) { e = AddressEntry{}; }, kContact, AddressField::Company},
        {"no address line", [](AddressEntry& e) { e.address1 = " "; }, kAddress, AddressField::Address1},
        {"no address line nor phone", [](AddressEntry& e) { e.address1 = e.phone = {}; }, kAddress,
         AddressField::Address1},
        {"no zip", [](AddressEntry& e) { e.zip = {}; }, kAddress, AddressField::Zip},
        {"no zip nor country", [](AddressEntry& e) { e.zip = e.country = {}; }, kAddress, AddressField::Zip},
        {"no country", [](AddressEntry& e) { e.country = {}; }, kAddress, AddressField::Country},
        {"only the phone missing", [](AddressEntry& e) { e.phone = "  "; }, kAddress, AddressField::Phone},
        {"city, title, fax are optional",
         [](AddressEntry& e) { e.city = e.title = e.fax = e.address2 = {}; },
         {},
         AddressField::Company},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AddressEntry e = complete();
        c.change(e);
        const auto failure = AddressRules::validate(e);
        if (c.message.isEmpty()) {
            EXPECT_FALSE(failure.has_value());
            continue;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->focus, c.focus);
    }
}

// kontakt trims each name, skips empty ones and joins the rest with single blanks. The result is
// cut to 60 characters and a blank left at the end is dropped.
TEST(AddressKontakt, JoinsTheTrimmedNamesBySingleBlanks)
{
    const struct
    {
        QString first, middle, last, expected;
    } cases[] = {
        {"", "", "Berg", "Berg"},
        {"Jan", "", "", "Jan"},
        {"Jan", "van der", "Berg", "Jan van der Berg"},
        {"Jan", "van", "", "Jan van"},
        {"Jan", "", "Berg", "Jan Berg"},
        {"  Jan ", " van ", " Berg\t", "Jan van Berg"},
        {"Jan", "   ", "Berg", "Jan Berg"},
        {"", "van", "", "van"},
        {"", "", "", ""},
        {QString(), QString(), "Berg", "Berg"},
        // The column holds 60: the joined names are cut there, and a blank left at the end goes too.
        {QString(30, 'f'), QString(29, 'm'), "", QString(30, 'f') + ' ' + QString(29, 'm')},
        {QString(30, 'f'), QString(29, 'm'), "l", QString(30, 'f') + ' ' + QString(29, 'm')},
        {QString(32, 'f'), QString(32, 'm'), QString(32, 'l'), QString(32, 'f') + ' ' + QString(27, 'm')},
        {QString(30, 'f'), QString(28, 'm'), "llll", QString(30, 'f') + ' ' + QString(28, 'm')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressRules::kontakt(c.first, c.middle, c.last), c.expected)
            << c.first.toStdString() << "|" << c.middle.toStdString() << "|" << c.last.toStdString();
    // 40 + 1 + 40 + 1 + 40 = 122 characters are cut to exactly 60.
    EXPECT_EQ(AddressRules::kontakt(QString(40, 'f'), QString(40, 'm'), QString(40, 'l')).size(), 60);
}

// capText counts characters, not UTF-16 units. A cap of 2 keeps two emoji, which are four units,
// and never splits a surrogate pair.
TEST(AddressWidths, CapCountsCharactersAndKeepsPairsWhole)
{
    EXPECT_EQ(AddressRules::capText("abcdef", 4), "abcd");
    EXPECT_EQ(AddressRules::capText("abc", 4), "abc");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xA6"); // one character, two UTF-16 units
    EXPECT_EQ(AddressRules::capText(emoji + emoji + "x", 2), emoji + emoji);
    EXPECT_EQ(AddressRules::width(AddressField::Company), 64);
    EXPECT_EQ(AddressRules::width(AddressField::SenderComment), 200);
    EXPECT_EQ(AddressRules::column(AddressField::Vat), "extra_field_1");
    EXPECT_EQ(AddressRules::column(AddressField::Phone), "phone_1");
}

class AddressSaveTest : public AddressFixture
{
protected:
    // Returns an empty list when the id is not stored, so a check on a deleted row does not index
    // past the end.
    QVariantList row(const QString& id, const QString& columns)
    {
        const auto rows = server().rows(
            QStringLiteral("SELECT %1 FROM jos_vm_user_info WHERE user_info_id = ?").arg(columns), {id});
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    StoredAddress stored(const QString& id)
    {
        db::Query q(*connection);
        // The region SQL with region 3 matches the region every test here uses for its addresses.
        AddressBook::prepare(q, {AddressBook::regionSql(), {{"region", 3}}, false});
        q.open();
        EXPECT_TRUE(q.locate("user_info_id", id));
        // A fresh snapshot on each call reflects what is stored now, which is what saveEdited
        // compares the entry against.
        return StoredAddress::fromCurrentRow(q);
    }
};

TEST_F(AddressSaveTest, NewAddressIsWrittenOnlyOnSaveWithAllItsColumns)
{
    const int u = addUser("u", "pw", "Shopper", 3);
    // Opening the dialog for a new address writes nothing, so Cancel leaves nothing behind.
    AddressEntry e = AddressRules::newEntry();
    // A new entry starts with keepPermanent set and is still empty, so it fails validate.
    EXPECT_TRUE(e.keepPermanent);
    EXPECT_TRUE(AddressRules::validate(e).has_value());
    EXPECT_EQ(countRows(), 0);

    e = complete();
    e.reference = "Home";
    e.middleName = "van der";
    e.vat = "NL123";
    e.email = "jan@example.com";
    e.keepPermanent = false;
    // 14:00 in Amsterdam is stored as 14:00 UTC of that day.
    const QDateTime now(QDate(2026, 7, 1), QTime(14, 0), Qt::LocalTime);
    // Beyond a column's width nothing is cut short: the caller is told which field, nothing is written.
    for (const auto& [field, width, label] :
         {std::tuple{&AddressEntry::company, 64, "Company"}, std::tuple{&AddressEntry::senderComment, 200, "Sender comment"}}) {
        AddressEntry tooLong = e;
        // Only the one field is made one character too long, so the error must name that field.
        tooLong.*field = QString(width + 1, 'x');
        try {
            AddressRules::insertNew(*connection, tooLong, u, 3, now);
            ADD_FAILURE() << label << " was accepted";
        } catch (const AddressError& error) {
            EXPECT_TRUE(error.message().startsWith(QLatin1String(label))) << qPrintable(error.message());
        }
    }
    EXPECT_EQ(countRows(), 0);
    e.senderComment = QString(200, 'c');
    e.company = QString(64, 'a');
    // The local wall-clock time is stored as if it were UTC, as this stamp shows.
    const qint64 stamp = QDateTime(QDate(2026, 7, 1), QTime(14, 0), QTimeZone::utc()).toSecsSinceEpoch();
    const QString id = AddressRules::insertNew(*connection, e, u, 3, now);

    // The new id is 32 lowercase hex characters.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch()) << id.toStdString();
    const QVariantList r =
        row(id, "user_id, address_type, country_id, cdate, mdate, display, address_type_name, "
                "company, first_name, middle_name, last_name, kontakt, extra_field_5, "
                "extra_field_1, user_email, sendercomment, country, phone_1, title");
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r[0].toInt(), u);
    EXPECT_EQ(r[1].toString(), "ST");
    EXPECT_EQ(r[2].toInt(), 3);
    EXPECT_EQ(r[3].toLongLong(), stamp);
    EXPECT_EQ(r[4].toLongLong(), stamp);
    // The display column is written as 0.
    EXPECT_EQ(r[5].toInt(), 0);
    EXPECT_EQ(r[6].toString(), "Home");
    EXPECT_EQ(r[7].toString(), QString(64, 'a'));
    EXPECT_EQ(r[11].toString(), "Jan van der Berg");
    // With keepPermanent false, extra_field_5 holds the one-time mark "Y".
    EXPECT_EQ(r[12].toString(), "Y");
    EXPECT_EQ(r[13].toString(), "NL123");
    EXPECT_EQ(r[14].toString(), "jan@example.com");
    EXPECT_EQ(r[15].toString(), QString(200, 'c'));
    EXPECT_EQ(r[16].toString(), "NLD");
    EXPECT_EQ(r[18].toString(), ""); // an empty row is an empty text, not NULL
    EXPECT_FALSE(r[18].isNull());
    EXPECT_EQ(countRows(), 1);
}

// Each field is tried at its width + 1, at 300 and at 10000 characters, through both insertNew and
// saveEdited. Each try must be refused with "<label> is too long".
TEST_F(AddressSaveTest, EveryFieldBeyondItsColumnIsRefusedByNameNeverCut)
{
    const int u = addUser("u", "pw", "Shopper", 3);
    const QDateTime now(QDate(2026, 7, 1), QTime(14, 0), Qt::LocalTime);
    const std::pair<AddressField, const char*> labels[] = {
        {AddressField::Reference, "Reference"},
        {AddressField::Company, "Company"},
        {AddressField::Title, "Title"},
        {AddressField::LastName, "Last name"},
        {AddressField::FirstName, "First name"},
        {AddressField::MiddleName, "Middle name"},
        {AddressField::Address1, "Address"},
        {AddressField::Address2, "Address 2"},
        {AddressField::Zip, "Zip"},
        {AddressField::City, "City"},
        {AddressField::Country, "Country"},
        {AddressField::Phone, "Phone"},
        {AddressField::Fax, "Fax"},
        {AddressField::Email, "E-mail"},
        {AddressField::Vat, "VAT number"},
        {AddressField::SenderComment, "Sender comment"},
    };
    const QString id = AddressRules::insertNew(*connection, complete(), u, 3, now);
    for (const auto& [field, label] : labels) {
        // width comes from AddressRules, so these bounds follow any change to a column's width.
        const int width = AddressRules::width(field);
        for (const int length : {width + 1, 300, 10000}) {
            AddressEntry e = complete();
            e.setValue(field, QString(length, 'x'));
            const auto refused = [&](const std::function<void()>& write, const char* how) {
                try {
                    write();
                    ADD_FAILURE() << label << " of " << length << " accepted by " << how;
                } catch (const AddressError& error) {
                    EXPECT_TRUE(
                        error.message().startsWith(QLatin1String(label) + QLatin1String(" is too long")))
                        << qPrintable(error.message());
                }
            };
            refused([&] { AddressRules::insertNew(*connection, e, u, 3, now); }, "a new address");
            // stored(id) is called inside the lambda, so each edit compares against what is stored
            // at that moment.
            refused([&] { AddressRules::saveEdited(*connection, stored(id), e, now); }, "an edit");
        }
        // Its full width is stored as it is.
        AddressEntry full = complete();
        full.setValue(field, QString(width, 'w'));
        // saveEdited returns true when it wrote something. An entry at exactly the width must be
        // written and read back unchanged.
        ASSERT_TRUE(AddressRules::saveEdited(*connection, stored(id), full, now)) << label;
        EXPECT_EQ(row(id, AddressRules::column(field)).value(0).toString(), QString(width, 'w')) << label;
    }
    // None of the refused attempts wrote a row.
    EXPECT_EQ(countRows(), 1);
}

// Unlike the other fields, kontakt is cut rather than refused. 32 + 1 + 27 characters fit exactly;
// one more letter of the last name is cut away.
TEST_F(AddressSaveTest, ContactNameIsCutToItsColumn)
{
    const int u = addUser("u", "pw", "Shopper", 3);
    const QDateTime now(QDate(2026, 7, 1), QTime(14, 0), Qt::LocalTime);
    const struct
    {
        QString first, middle, last, kontakt;
    } cases[] = {
        {QString(32, 'f'), "", QString(27, 'l'), QString(32, 'f') + ' ' + QString(27, 'l')}, // 60
        {QString(32, 'f'), "", QString(28, 'l'), QString(32, 'f') + ' ' + QString(27, 'l')}, // 61
        {QString(32, 'f'), QString(32, 'm'), QString(32, 'l'), QString(32, 'f') + ' ' + QString(27, 'm')},
    };
    for (const auto& c : cases) {
        AddressEntry e = complete();
        e.firstName = c.first;
        e.middleName = c.middle;
        e.lastName = c.last;
        const QString id = AddressRules::insertNew(*connection, e, u, 3, now);
        EXPECT_EQ(row(id, "kontakt").value(0).toString(), c.kontakt);
        // Editing the names rebuilds it the same way.
        e.firstName = QString(32, 'g');
        // Only the first name changes, to 32 'g', and kontakt is rebuilt from the new first name
        // and the stored middle and last names.
        AddressRules::saveEdited(*connection, stored(id), e, now);
        EXPECT_EQ(row(id, "kontakt").value(0).toString(),
                  AddressRules::kontakt(e.firstName, c.middle, c.last));
        EXPECT_LE(row(id, "kontakt").value(0).toString().size(), 60);
    }
}

TEST_F(AddressSaveTest, EditingKeepsTheOneTimeMarkUnlessTheBoxIsChanged)
{
    const int u = addUser("u", "pw", "Shopper", 3);
    AddressOptions o;
    o.oneTime = true;
    o.phone = "010";
    const QString oneTime = addAddress(u, 3, "ST", o);
    o.oneTime = false;
    const QString permanent = addAddress(u, 3, "ST", o);

    // entryFrom turns a stored "Y" in extra_field_5 into keepPermanent false.
    AddressEntry e = AddressRules::entryFrom(stored(oneTime));
    EXPECT_FALSE(e.keepPermanent);
    e.city = "Gouda";
    // The box is left unchanged and only the city is edited, so the one-time mark stays "Y".
    EXPECT_TRUE(AddressRules::saveEdited(*connection, stored(oneTime), e, QDateTime::currentDateTime()));
    EXPECT_EQ(row(oneTime, "extra_field_5, city")[0].toString(), "Y");

    e.keepPermanent = true;
    AddressRules::saveEdited(*connection, stored(oneTime), e, QDateTime::currentDateTime());
    // Ticking the box writes "N".
    EXPECT_EQ(row(oneTime, "extra_field_5")[0].toString(), "N");

    EXPECT_TRUE(AddressRules::entryFrom(stored(permanent)).keepPermanent);
}

TEST_F(AddressSaveTest, EditWritesOnlyTheChangedColumns)
{
    const int u = addUser("u", "pw", "Shopper", 3);
    AddressOptions o;
    o.phone = "010";
    const QString id = addAddress(u, 3, "ST", o);
    server().exec("UPDATE jos_vm_user_info SET fax = NULL, kontakt = 'Test Person', cdate = 100, mdate = 100 "
                  "WHERE user_info_id = ?",
                  {id});
    const StoredAddress before = stored(id);
    const QDateTime later(QDate(2026, 12, 1), QTime(9, 30), Qt::LocalTime);

    // Unchanged: nothing is written, mdate stays.
    EXPECT_FALSE(AddressRules::saveEdited(*connection, before, AddressRules::entryFrom(before), later));
    EXPECT_EQ(row(id, "mdate")[0].toLongLong(), 100);

    // Another user changes the city meanwhile; this edit of the names must not undo it.
    server().exec("UPDATE jos_vm_user_info SET city = 'Leiden' WHERE user_info_id = ?", {id});
    AddressEntry e = AddressRules::entryFrom(before);
    e.firstName = "Piet";
    // Only the columns that differ from the snapshot are written: first_name and the kontakt
    // rebuilt from the names. The city set by the other user stays, fax keeps its NULL and cdate
    // stays, while mdate gets the new time.
    EXPECT_TRUE(AddressRules::saveEdited(*connection, before, e, later));
    const QVariantList r = row(id, "first_name, kontakt, city, fax, cdate, mdate");
    EXPECT_EQ(r[0].toString(), "Piet");
    EXPECT_EQ(r[1].toString(), "Piet Person");
    EXPECT_EQ(r[2].toString(), "Leiden");
    EXPECT_TRUE(r[3].isNull()); // untouched empty row keeps its NULL
    EXPECT_EQ(r[4].toLongLong(), 100);
    EXPECT_EQ(r[5].toLongLong(), zuk::toUnixLocalAsUtc(later));
}

TEST_F(AddressSaveTest, EditOfAnAddressDeletedMeanwhileFailsInPlainWords)
{
    const int u = addUser("u", "pw", "Shopper", 3);
    const QString id = addAddress(u, 3, "ST");
    const StoredAddress before = stored(id);
    server().exec("DELETE FROM jos_vm_user_info WHERE user_info_id = ?", {id});
    AddressEntry e = AddressRules::entryFrom(before);
    e.city = "Gouda";
    // The snapshot's row no longer exists, so the edit throws AddressError instead of silently
    // changing nothing. The row is also not created again.
    EXPECT_THROW(AddressRules::saveEdited(*connection, before, e, QDateTime::currentDateTime()),
                 AddressError);
    EXPECT_EQ(countRows(), 0);
}

} // namespace
