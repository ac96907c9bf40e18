/*
 * Checks AddressCopy. listedIds gathers the ids of an address book list, and copy duplicates those
 * rows to a target user. Copy is allowed for one exact role only and either copies every row or
 * none. The result counts copied, skipped sender and missing ids, and the message texts are
 * checked too. One test plants a refusing insert trigger, and TearDown drops it after every test.
 */
#include "shop/core/AddressCopy.h"

#include "AddressFixture.h"
#include "shop/core/AddressBook.h"
#include "shop/core/AddressError.h"

using namespace zuk::shop;
using namespace zuk::test;

namespace {

class AddressCopyTest : public AddressFixture
{
protected:
    // TRUNCATE removes rows but not triggers. If refuse_copy were left behind, it would refuse
    // every later insert of a 'Refused' company.
    void TearDown() override { server().exec("DROP TRIGGER IF EXISTS refuse_copy"); }
};

// These are the columns in which a copy must equal its source. user_id and user_info_id are left
// out because a copy gets new values for both.
const char* const kCompared = "address_type, address_type_name, company, title, last_name, first_name, "
                              "middle_name, phone_1, phone_2, fax, address_1, address_2, city, state, "
                              "country, zip, user_email, extra_field_1, extra_field_5, cdate, mdate, perms, "
                              "country_id, display, kontakt, sendercomment";

// Three rows are listed and one unknown id is added. The two ST rows are copied, the listed BT row
// is skipped so the target keeps a single BT row, and "gone" is counted as missing rather than
// raising an error.
TEST_F(AddressCopyTest, CopiesDeliveryRowsAndNeverASecondSenderRow)
{
    const int admin = addUser("admin", "pw", "Shop Administrator", 3);
    const int target = addUser("target", "pw", "Shopper", 3);
    AddressOptions o = named("Bravo");
    o.oneTime = true;
    o.senderComment = "Fragile";
    const QString bravo = addAddress(admin, 3, "ST", o);
    const QString alpha = addAddress(admin, 3, "ST", named("Alpha"));
    const QString sender = addAddress(admin, 3, "BT", named("Admin's own"));
    addAddress(target, 4, "BT", named("Target's own"));
    // state, perms, phone_2, cdate and mdate are given non-default values so that the column
    // comparison proves they are carried over.
    server().exec(
        "UPDATE jos_vm_user_info SET state = 'ZH', perms = 'x', phone_2 = '2', cdate = 5, mdate = 6 "
        "WHERE user_info_id = ?",
        {bravo});

    // The list as the address book shows it; collecting its ids does not move the current row.
    db::Query list(*connection);
    AddressBook::initialize(list, "Shop Administrator", 3, admin);
    list.last();
    QStringList ids = AddressCopy::listedIds(list);
    // The current row was placed on the last of the three rows, and collecting the ids leaves it
    // there.
    EXPECT_EQ(list.recNo(), 3);
    EXPECT_EQ(ids, QStringList({sender, alpha, bravo})); // by company: Admin's own, Alpha, Bravo
    ids << "gone";

    const AddressCopyResult r = AddressCopy::copy(*connection, "Shop Administrator", target, ids);
    EXPECT_EQ(r.copied, 2);
    EXPECT_EQ(r.senderSkipped, 1);
    EXPECT_EQ(r.missing, 1);
    // The success text is given even though one row was skipped and one id was missing.
    EXPECT_EQ(AddressCopy::resultMessage(r), "Addresses where copied");

    EXPECT_EQ(countRows("user_id = ? AND address_type = 'BT'", {target}), 1);
    EXPECT_EQ(countRows("user_id = ? AND address_type = 'ST'", {target}), 2);
    EXPECT_EQ(countRows("user_id = ?", {admin}), 3); // the source rows stay
    for (const QString& source : {alpha, bravo}) {
        const auto original = server().rows(
            QString("SELECT %1 FROM jos_vm_user_info WHERE user_info_id = ?").arg(kCompared), {source});
        const auto copies =
            server().rows(QString("SELECT %1, user_info_id FROM jos_vm_user_info WHERE user_id = ? "
                                  "AND company = (SELECT company FROM jos_vm_user_info "
                                  "WHERE user_info_id = ?)")
                              .arg(kCompared),
                          {target, source});
        ASSERT_EQ(copies.size(), 1);
        QVariantList copied = copies.first();
        const QString newId = copied.takeLast().toString();
        // Each copy equals its source in every compared column, including the one-time mark, the
        // sender comment and the timestamps. Its new id has 32 characters and differs from the
        // source id.
        EXPECT_EQ(copied, original.first());
        EXPECT_EQ(newId.size(), 32);
        EXPECT_NE(newId, source);
    }
}

// The trigger refuses only the second insert. The first row ("Fine") must be rolled back with it.
TEST_F(AddressCopyTest, AFailureCopiesNothing)
{
    const int admin = addUser("admin", "pw", "Shop Administrator", 3);
    const int target = addUser("target", "pw", "Shopper", 3);
    const QString first = addAddress(admin, 3, "ST", named("Fine"));
    const QString second = addAddress(admin, 3, "ST", named("Refused"));
    server().exec(
        "CREATE TRIGGER refuse_copy BEFORE INSERT ON jos_vm_user_info FOR EACH ROW "
        "IF NEW.company = 'Refused' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");

    try {
        AddressCopy::copy(*connection, "Shop Administrator", target, {first, second});
        FAIL() << "no error";
    } catch (const AddressError& e) {
        // The error carries a fixed text for the user, and detail keeps the server's own message.
        EXPECT_EQ(e.message(), "The addresses could not be copied; nothing was copied.");
        EXPECT_TRUE(e.detail().contains("refused"));
    }
    EXPECT_EQ(countRows("user_id = ?", {target}), 0);
    // After the failure the transaction is closed, not left open.
    EXPECT_FALSE(connection->inTransaction());
    // The connection is still usable afterwards.
    server().exec("DROP TRIGGER refuse_copy");
    // The same call copies both rows once the trigger is gone, so the failed attempt left the
    // connection usable.
    EXPECT_EQ(AddressCopy::copy(*connection, "Shop Administrator", target, {first, second}).copied, 2);
}

TEST_F(AddressCopyTest, OnlyTheRoleThatMayCopyCopies)
{
    const int admin = addUser("admin", "pw", "Shop Administrator", 3);
    const int target = addUser("target", "pw", "Shopper", 3);
    const QString listed = addAddress(admin, 3, "ST", named("Listed"));
    // The role must equal "Shop Administrator" exactly. Other roles, a trailing blank and an empty
    // role all throw before anything is written.
    for (const char* role : {"Manager", "QOR Management", "Shop Administrator ", "Shopper", ""}) {
        SCOPED_TRACE(role);
        EXPECT_THROW(AddressCopy::copy(*connection, QString::fromLatin1(role), target, {listed}),
                     AddressError);
        EXPECT_EQ(countRows("user_id = ?", {target}), 0);
    }
    EXPECT_EQ(AddressCopy::copy(*connection, "Shop Administrator", target, {listed}).copied, 1);
}

TEST(AddressCopyRules, SelectionQuestionAndResult)
{
    // A count of 0 or 2 gets the prompt. Only a count of 1 gets an empty text.
    EXPECT_EQ(AddressCopy::selectionMessage(0), "Please select 1 user first");
    EXPECT_EQ(AddressCopy::selectionMessage(2), "Please select 1 user first");
    EXPECT_EQ(AddressCopy::selectionMessage(1), "");
    EXPECT_EQ(AddressCopy::question("Jan Berg"), "Copy these adresses to Jan Berg");
    // Nothing copied (only a sender row listed) is not reported as a success.
    AddressCopyResult none;
    none.senderSkipped = 1;
    EXPECT_NE(AddressCopy::resultMessage(none), "Addresses where copied");
}

} // namespace
