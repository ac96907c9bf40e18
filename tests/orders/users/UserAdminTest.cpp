// The user administration's rules and writes against the test server.

#include "orders/core/UserAdmin.h"

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/WriteGuard.h"
#include "Waiting.h"
#include "orders/core/AdminError.h"
#include "shell/Codes.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <atomic>
#include <latch>
#include <stdexcept>
#include <memory>
#include <thread>

using namespace zuk;
using namespace zuk::orders;
using zuk::test::fixture;

namespace {

// Each test starts from emptied tables with its own connection and a users query. The query is
// ordered by username and its writes go to jos_users keyed by id, so UserAdmin can edit the
// current row through it.
class UserAdminTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Emptying every table first is what lets tests assert exact counts, such as one row in
        // jos_users after refused writes.
        fixture().truncateAll();
        connection = std::make_unique<db::Connection>(zuk::test::dbSettings());
        connection->open();
        users = std::make_unique<db::Query>(*connection);
        // The username order fixes the order of names in the search test, so its joined result
        // reads "ann_b annxb bob".
        users->setSQL(QStringLiteral("SELECT * FROM jos_users order by username"));
        // Edits made through the query are written back to jos_users, matching rows by id.
        users->setUpdateTable(QStringLiteral("jos_users"), {QStringLiteral("id")});
    }
    // Drops the trigger the new-user test creates, so later tests can insert sender addresses
    // again. IF EXISTS keeps this harmless after tests that never made it.
    void TearDown() override { fixture().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_sender")); }

    // Opens the users list with the given user current.
    void focus(int id)
    {
        // Opens the query on first use and refreshes it afterwards, so rows the fixture wrote
        // since the last read become visible before locating.
        if (!users->isOpen())
            users->open();
        else
            users->refresh();
        // In gtest, a failed ASSERT inside this void helper marks the test failed but only returns
        // from focus; the calling test carries on.
        ASSERT_TRUE(users->locate(QStringLiteral("id"), id));
    }

    // Reads the row straight from the server through the fixture rather than through the users
    // query, so assertions see what was stored, not what the query holds in memory.
    static QVariantList row(int id, const QString& columns)
    {
        const auto rows =
            fixture().rows(QStringLiteral("SELECT %1 FROM jos_users WHERE id = ?").arg(columns), {id});
        // A missing row gives an empty list, so value(0) is an invalid QVariant and toInt() yields
        // 0.
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<db::Query> users;
};

// One row of expected results: whether the role may open user administration, whether it may
// manage accounts, and the usertype it produces.
struct RoleRights
{
    const char* role;
    bool open;
    bool manage;
    const char* usertype; // what the role gives a user whose usertype was "Old"
};

// "Region Manager" expects "Old" back, meaning that role keeps whatever usertype it is given
// rather than setting its own.
const RoleRights kRoles[] = {
    {"Shop Administrator", true, true, "Super Administrator"},
    {"QOR Management", true, true, "Super Administrator"},
    {"QOR Employee", true, false, "Administrator"},
    {"Manager", true, false, "Administrator"},
    {"Region Manager", false, false, "Old"},
    {"Warehouse Admin", false, false, "Registered"},
    {"Viewer", false, false, "Registered"},
    {"Shopper", false, false, "Registered"},
    {"Limited Shopper", false, false, "Registered"},
    {"Shopper Requests", false, false, "Registered"},
    {"Shopper Express", false, false, "Registered"},
    {"Shopper NoStock", false, false, "Registered"},
};

TEST(UserAdminRules, EachRoleItsRightsAndUserType)
{
    for (const RoleRights& r : kRoles) {
        const QString role = QString::fromLatin1(r.role);
        // Names the role in any failure message from this loop iteration.
        SCOPED_TRACE(r.role);
        const UserAdminRights rights = userAdminRights(role);
        EXPECT_EQ(rights.open, r.open);
        EXPECT_EQ(rights.manageAccounts, r.manage);
        EXPECT_EQ(usertypeForRole(role, QStringLiteral("Old")), QString::fromLatin1(r.usertype));
    }
    // Roles compare exactly: another spelling is no administrator.
    EXPECT_FALSE(userAdminRights(QStringLiteral("shop administrator")).open);
    // A trailing space is enough to lose the right, so roles are not trimmed before comparison.
    EXPECT_FALSE(userAdminRights(QStringLiteral("Shop Administrator ")).manageAccounts);
}

// Each case gives the stored text, the ids it should read as, and the text written back from those
// ids.
TEST(UserAdminRules, RegionListsAreReadAsWholeNumbersAndWrittenClean)
{
    const struct
    {
        const char* stored;
        QList<qint64> ids;
        const char* written;
    } cases[] = {
        {"3,12", {3, 12}, "3,12"},
        {"0", {}, "0"},
        {"", {}, "0"},
        {" 3 , 12 ", {3, 12}, "3,12"},
        {"3,x,12", {3, 12}, "3,12"},
        {"3) OR (1=1", {}, "0"},
        {"5,5,0,7", {5, 7}, "5,7"},
    };
    // Reading "3) OR (1=1" yields no ids and writes back "0". "5,5,0,7" drops the duplicate and
    // the zero, giving "5,7". An empty list is always written as "0", never as an empty string.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(regionListIds(QString::fromLatin1(c.stored)), c.ids);
        // Round trip: the text written back comes from the ids just read, not from the stored
        // text.
        EXPECT_EQ(regionListText(regionListIds(QString::fromLatin1(c.stored))),
                  QString::fromLatin1(c.written));
    }
}

TEST(UserAdminRules, TicksFollowTheListsAndNeverBothOnARow)
{
    // Regions 1 and 12 both contain the digit 1, so matching must be by whole number, not by
    // substring.
    QList<RegionTick> regions = {{1, "One"}, {3, "Three"}, {5, "Five"}, {12, "Twelve"}};
    // The shop list is "3,12" and the view list is "5". Traced: region 1 gives '-', 3 gives 'S', 5
    // gives 'V', 12 gives 'S'.
    applyRegionLists(regions, QStringLiteral("3,12"), QStringLiteral("5"));
    auto state = [&] {
        QString s;
        // Shop is checked first, so a row with both ticks would print 'S'. The expected string
        // alone cannot show that both were set.
        for (const RegionTick& r : regions)
            s += r.shop ? QLatin1Char('S') : r.view ? QLatin1Char('V') : QLatin1Char('-');
        return s;
    };
    // Region 1 is not ticked by the digit inside 12.
    EXPECT_EQ(state(), QStringLiteral("-SVS"));
}

TEST(UserAdminRules, ATickMovesOnlyItsRegionAndKeepsEveryOther)
{
    // stored shop, stored view, region, column, on -> shop, view
    const struct
    {
        const char* shop;
        const char* view;
        qint64 region;
        bool shopColumn;
        bool on;
        const char* newShop;
        const char* newView;
    } cases[] = {
        {"3,12", "5", 3, false, true, "12", "5,3"}, // View Only on a Shop region moves the tick
        {"12", "5,3", 3, true, true, "12,3", "5"},  // and back the other way
        {"12", "5", 12, true, false, "0", "5"},     // the last Shop unticked
        {"12", "5", 5, false, false, "12", "0"},
        {"1,4", "0", 2, true, true, "1,4,2", "0"}, // regions the grid does not show stay
        {"1,4", "0", 2, true, false, "1,4", "0"},  // unticking what is not listed changes nothing
        {"1,x,4", NULL, 4, true, false, "1", "0"}, // the stored text read as whole numbers
        {"1", "2", 0, true, true, "1", "2"},       // no region
    };
    // Each case reaches tickedRegionLists without any database, so these are pure list rules.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region);
        // A NULL view becomes a null QString. In the "1,x,4" case, unticking 4 leaves "1" in shop
        // and writes view as "0".
        const RegionLists lists =
            tickedRegionLists({QString::fromLatin1(c.shop), c.view ? QString::fromLatin1(c.view) : QString()},
                              c.region, c.shopColumn, c.on);
        EXPECT_EQ(lists.moreCountry, QString::fromLatin1(c.newShop));
        EXPECT_EQ(lists.viewCountry, QString::fromLatin1(c.newView));
    }
}

// Three users are set up so that the underscore appears only in "ann_b" and the percent sign only
// in bob's email.
TEST_F(UserAdminTest, SearchMatchesNameLoginOrEmailAsTyped)
{
    zuk::test::UserOptions o;
    o.name = QStringLiteral("Ann Baker");
    zuk::test::addUser(QStringLiteral("ann_b"), QStringLiteral("secret12"), QStringLiteral("Shopper"), 0, o);
    o.name = QStringLiteral("Anna Xu");
    zuk::test::addUser(QStringLiteral("annxb"), QStringLiteral("secret12"), QStringLiteral("Shopper"), 0, o);
    o.name = QStringLiteral("Bob");
    o.email = QStringLiteral("bob@100%.example");
    zuk::test::addUser(QStringLiteral("bob"), QStringLiteral("secret12"), QStringLiteral("Shopper"), 0, o);
    users->open();
    auto found = [&](const QString& text) {
        // The condition carries its SQL and its bound values separately, and the filter applies
        // both to the already open query.
        const db::Condition c = userSearchCondition(text);
        users->setFilterSQL(c.sql, c.values);
        QStringList names;
        for (int r = 0; r < users->recordCount(); ++r)
            names << users->stringAt(r, users->fieldIndex(QStringLiteral("username")));
        return names.join(QLatin1Char(' '));
    };
    // If "_" were a LIKE wildcard, "annxb" would match too. Only "ann_b" is expected, so the
    // underscore is matched as itself.
    EXPECT_EQ(found(QStringLiteral("_")), QStringLiteral("ann_b"));
    EXPECT_EQ(found(QStringLiteral("%")), QStringLiteral("bob"));
    // Surrounding spaces are dropped, and "baker" finds the name "Ann Baker".
    EXPECT_EQ(found(QStringLiteral("  baker ")), QStringLiteral("ann_b"));
    EXPECT_EQ(found(QStringLiteral("ann")), QStringLiteral("ann_b annxb"));
    // The quote and the OR text find nobody, so the typed text is matched as a value rather than
    // read as SQL.
    EXPECT_EQ(found(QStringLiteral("o' OR 1=1 -- ")), QString());
    // Text that is only blanks filters nothing and lists all three users.
    EXPECT_EQ(found(QStringLiteral("   ")), QStringLiteral("ann_b annxb bob"));
}

TEST_F(UserAdminTest, WritesAreRefusedToRolesWithoutTheRight)
{
    const int target = zuk::test::addUser(QStringLiteral("target"), QStringLiteral("secret12"),
                                          QStringLiteral("Shopper"), 4);
    focus(target);
    // Snapshot of every column the refused calls could touch, compared again after all the
    // attempts.
    const QVariantList before =
        row(target, QStringLiteral("block, `Function`, usertype, country_id, more_country"));
    // The empty role is included, and it is refused like the rest.
    for (const char* actor : {"Manager", "QOR Employee", "Shopper", "Viewer", ""}) {
        SCOPED_TRACE(actor);
        UserAdmin admin(*users, QString::fromLatin1(actor));
        EXPECT_THROW(admin.toggleBlock(), AdminError);
        EXPECT_THROW(admin.setRole(QStringLiteral("Shop Administrator")), AdminError);
        EXPECT_THROW(admin.setDefaultRegion(0), AdminError);
        EXPECT_THROW(admin.addUser(*connection, QDateTime::currentDateTime()), AdminError);
        // After each refused call, the query is back in Browse state, with no edit left pending.
        EXPECT_EQ(users->state(), db::Dataset::State::Browse);
    }
    // These roles may not change region lists. Manager may, as shown below.
    for (const char* actor : {"Shopper", "Region Manager", "Warehouse Admin"})
        EXPECT_THROW(UserAdmin(*users, QString::fromLatin1(actor)).setRegionLists({"1", "0"}), AdminError);
    EXPECT_EQ(row(target, QStringLiteral("block, `Function`, usertype, country_id, more_country")), before);
    // The refused addUser calls left the single target row as the only user.
    EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_users")).toInt(), 1);

    // A manager may change the region ticks.
    UserAdmin(*users, QStringLiteral("Manager")).setRegionLists({QStringLiteral("7, 3"), QString()});
    // "7, 3" is stored cleaned up as "7,3", and the null view list is stored as "0".
    EXPECT_EQ(row(target, QStringLiteral("more_country, view_country")),
              (QVariantList{QStringLiteral("7,3"), QStringLiteral("0")}));
}

TEST_F(UserAdminTest, AdministratorBlocksAndChangesRoleAndRegion)
{
    zuk::test::UserOptions o;
    o.usertype = QStringLiteral("Administrator");
    const int target = zuk::test::addUser(QStringLiteral("target"), QStringLiteral("secret12"),
                                          QStringLiteral("Manager"), 4, o);
    focus(target);
    UserAdmin admin(*users, QStringLiteral("QOR Management"));

    // Each toggleBlock call flips the stored block flag, from 0 to 1 and back.
    admin.toggleBlock();
    EXPECT_EQ(row(target, QStringLiteral("block")).value(0).toInt(), 1);
    admin.toggleBlock();
    EXPECT_EQ(row(target, QStringLiteral("block")).value(0).toInt(), 0);

    admin.setRole(QStringLiteral("Region Manager")); // keeps the user type
    EXPECT_EQ(row(target, QStringLiteral("`Function`, usertype")),
              (QVariantList{QStringLiteral("Region Manager"), QStringLiteral("Administrator")}));
    // "Shopper Express" maps to "Registered" in kRoles, so this time the usertype changes.
    admin.setRole(QStringLiteral("Shopper Express"));
    EXPECT_EQ(row(target, QStringLiteral("`Function`, usertype")),
              (QVariantList{QStringLiteral("Shopper Express"), QStringLiteral("Registered")}));
    // An unknown role is refused, and the role stored before the call is kept.
    EXPECT_THROW(admin.setRole(QStringLiteral("Emperor")), AdminError);
    EXPECT_EQ(row(target, QStringLiteral("`Function`")).value(0).toString(),
              QStringLiteral("Shopper Express"));

    admin.setDefaultRegion(RegionMultiple);
    // RegionMultiple is stored as -1 in country_id.
    EXPECT_EQ(row(target, QStringLiteral("country_id")).value(0).toInt(), -1);

    // A region that does not exist is refused in plain words and nothing is written.
    for (int missing : {4, 999, -2}) {
        // The query is refocused before each attempt, so every try starts from the stored row.
        focus(target);
        EXPECT_THROW(admin.setDefaultRegion(missing), AdminError) << missing;
        EXPECT_EQ(row(target, QStringLiteral("country_id")).value(0).toInt(), -1);
    }
}

TEST_F(UserAdminTest, NewUserComesWithItsSenderAddressOrNotAtAll)
{
    users->open();
    UserAdmin admin(*users, QStringLiteral("Shop Administrator"));
    // A fixed time lets the registerdate, formatted back on the server, be compared exactly.
    const QDateTime now(QDate(2026, 3, 4), QTime(14, 5, 6));
    const int id = admin.addUser(*connection, now);
    EXPECT_EQ(users->value(QStringLiteral("id")).toInt(), id); // the new row is current
    // The new user gets placeholder name and login, the "Registered" usertype, params " " and no
    // password.
    EXPECT_EQ(row(id, QStringLiteral("name, username, usertype, params, "
                                     "DATE_FORMAT(registerdate, '%Y-%m-%d %H:%i:%s'), password")),
              (QVariantList{QStringLiteral("Full Username"), QStringLiteral("Loginname"),
                            QStringLiteral("Registered"), QStringLiteral(" "),
                            QStringLiteral("2026-03-04 14:05:06"), QString()}));
    const auto sender = fixture().rows(
        QStringLiteral("SELECT address_type, address_type_name, LENGTH(user_info_id) FROM jos_vm_user_info "
                       "WHERE user_id = ?"),
        {id});
    ASSERT_EQ(sender.size(), 1);
    // One billing address ("BT") named "-default-" is created, with a user_info_id 32 characters
    // long.
    EXPECT_EQ(sender[0], (QVariantList{QStringLiteral("BT"), QStringLiteral("-default-"), 32}));

    // The address refused by the server: the user is not kept either.
    fixture().exec(
        QStringLiteral("CREATE TRIGGER refuse_sender BEFORE INSERT ON jos_vm_user_info FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    try {
        admin.addUser(*connection, now);
        FAIL() << "no error";
    } catch (const AdminError& e) {
        // The user sees a fixed message, while the server's own text is carried in detail().
        EXPECT_EQ(e.message(), UserAdmin::addFailedMessage());
        EXPECT_TRUE(e.detail().contains(QStringLiteral("refused")));
    }
    // Still one user and one address, both from the first call. The second user was not kept once
    // its address failed.
    EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_users")).toInt(), 1);
    EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info")).toInt(), 1);
}

TEST_F(UserAdminTest, BrowsingAUserWithoutSenderAddressMakesOneOnce)
{
    zuk::test::UserOptions o;
    o.email = QStringLiteral("eve@example.com");
    const int eve = zuk::test::addUser(QStringLiteral("eve"), QStringLiteral("secret12"),
                                       QStringLiteral("Shopper"), 1, o);
    // Returns true only when it inserts a row. The second call finds the existing address, returns
    // false and keeps the id "a1b2".
    EXPECT_TRUE(ensureSenderAddress(*connection, eve, QStringLiteral("a1b2")));
    EXPECT_FALSE(ensureSenderAddress(*connection, eve, QStringLiteral("c3d4")));
    EXPECT_EQ(fixture().rows(QStringLiteral("SELECT user_info_id, address_type_name, user_email FROM "
                                            "jos_vm_user_info WHERE user_id = ?"),
                             {eve}),
              (QList<QVariantList>{
                  {QStringLiteral("a1b2"), QStringLiteral("-default-"), QStringLiteral("eve@example.com")}}));
    // A user that does not exist gets none; no user or id at all is the caller's fault.
    EXPECT_FALSE(ensureSenderAddress(*connection, 999999, QStringLiteral("e5f6")));
    // A user id with no user behind it gets no address row.
    EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info WHERE user_id = 999999")).toInt(), 0);
    // A zero id or a null address id throws std::invalid_argument instead of returning false.
    EXPECT_THROW(ensureSenderAddress(*connection, 0, QStringLiteral("e5f6")), std::invalid_argument);
    EXPECT_THROW(ensureSenderAddress(*connection, eve, QString()), std::invalid_argument);
}

// Two administrators browse the same user, who has no sender address, at the same moment: the second
// waits at the guard for the first one's row and then finds it, so the user gets one.
TEST_F(UserAdminTest, TwoAdministratorsBrowsingOneUserMakeOneSenderAddress)
{
    // The default region is 1, and no sender address is made at creation.
    const int eve = zuk::test::addUser(QStringLiteral("eve"), QStringLiteral("secret12"), QStringLiteral("Shopper"), 1);
    // The second browser and the guard holder each need their own session, so that their
    // transactions and guard waits are independent.
    db::Connection second(zuk::test::dbSettings());
    second.open();
    db::Connection holder(zuk::test::dbSettings());
    holder.open();
    // Three rounds, each starting with the user's addresses deleted.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        fixture().exec(QStringLiteral("DELETE FROM jos_vm_user_info WHERE user_id = ?"), {eve});
        // A third session holds the user's guard, so both browsers are under way before either writes.
        // Both are seen waiting by their guard statement (the server need not list a waiting trx yet).
        holder.beginTransaction();
        // Taken inside the holder's open transaction, so any other session asking for the same
        // name and user id must wait until the commit.
        db::takeWriteGuard(holder, QStringLiteral("sender_address"), QString::number(eve));
        std::atomic<int> made{0};
        std::thread first([&] {
            if (ensureSenderAddress(*connection, eve, QStringLiteral("mine%1").arg(round)))
                ++made;
        });
        std::thread other([&] {
            if (ensureSenderAddress(second, eve, QStringLiteral("other%1").arg(round)))
                ++made;
        });
        // Waits until the process list shows two sessions executing the guard insert, which means
        // both threads are blocked before either has written.
        EXPECT_TRUE(zuk::test::pollUntil([&] {
            return fixture()
                       .scalar(QStringLiteral(
                           "SELECT COUNT(*) FROM information_schema.processlist WHERE db = DATABASE() "
                           "AND command = 'Execute' AND info LIKE 'INSERT INTO jos_zuk_writeguard%'"))
                       .toInt() >= 2;
        }));
        // Committing releases the guard. The first thread through inserts, and the other then
        // finds that row.
        holder.commit();
        first.join();
        other.join();
        // Exactly one call reports that it made the address, and exactly one 'BT' row exists.
        EXPECT_EQ(made.load(), 1);
        EXPECT_EQ(fixture()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info WHERE user_id = ? AND "
                                             "address_type = 'BT'"),
                              {eve})
                      .toInt(),
                  1);
    }
}

// Two administrators tick different regions of one user at the same moment, each on its own
// connection with the user read before either writes: both ticks are stored, in either column.
TEST_F(UserAdminTest, TwoTicksOfOneUserAtOnceAreBothKept)
{
    const int first = zuk::test::addRegion(QStringLiteral("First"));
    const int second = zuk::test::addRegion(QStringLiteral("Second"));
    const int target = zuk::test::addUser(QStringLiteral("target"), QStringLiteral("secret12"),
                                          QStringLiteral("Shopper"), first);
    const struct
    {
        const char* name;
        bool firstInShop;
        bool secondInShop;
    } cases[] = {
        {"both to shop in", true, true},
        {"one to shop in, one to view", true, false},
        {"both to view", false, false},
    };
    // Normalizes a stored list for comparison: splits on commas, drops empties and "0", and sorts.
    // So both "0" and NULL compare as an empty string.
    const auto listed = [](const QVariant& v) {
        QStringList ids = v.toString().split(u',', Qt::SkipEmptyParts);
        ids.removeAll(QStringLiteral("0"));
        ids.sort();
        return ids.join(u',').toStdString();
    };
    // Thirty rounds cycle the three cases, running each ten times to give the race more chances to
    // show.
    for (int round = 0; round < 30; ++round) {
        const auto& c = cases[round % 3];
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << c.name);
        // Each round starts with no shop regions and a NULL view list.
        fixture().exec(
            QStringLiteral("UPDATE jos_users SET more_country = '0', view_country = NULL WHERE id = ?"),
            {target});
        // Both threads must have read the user before either ticks, so each works from a copy that
        // lacks the other's change.
        std::latch start(2);
        QString thrown[2];
        const auto tick = [&](int i, int region, bool shop) {
            // Each thread opens its own connection, and its query is limited to the target row.
            db::Connection own(zuk::test::dbSettings());
            try {
                own.open();
                db::Query mine(own);
                mine.setSQL(QStringLiteral("SELECT * FROM jos_users WHERE id = :id"));
                mine.setUpdateTable(QStringLiteral("jos_users"), {QStringLiteral("id")});
                mine.setParam(QStringLiteral("id"), target);
                mine.open();
                start.arrive_and_wait();
                // The third argument turns the tick on, and shop picks which list the region goes
                // into.
                UserAdmin(mine, QStringLiteral("Shop Administrator")).tickRegion(region, shop, true);
            } catch (const std::exception& e) {
                // Exceptions are caught and kept here, because an exception escaping a std::thread
                // would call std::terminate.
                thrown[i] = QString::fromUtf8(e.what());
            }
        };
        std::thread a(tick, 0, first, c.firstInShop);
        std::thread b(tick, 1, second, c.secondInShop);
        a.join();
        b.join();
        ASSERT_TRUE(thrown[0].isEmpty() && thrown[1].isEmpty()) << qPrintable(thrown[0] + thrown[1]);
        // Builds the expected lists from the case, putting each region under shop or view.
        QStringList shop, view;
        (c.firstInShop ? shop : view) << QString::number(first);
        (c.secondInShop ? shop : view) << QString::number(second);
        shop.sort();
        view.sort();
        const QVariantList stored = row(target, QStringLiteral("more_country, view_country"));
        // Both regions must be present in their own column, whichever thread wrote last.
        EXPECT_EQ(listed(stored.value(0)), shop.join(u',').toStdString());
        EXPECT_EQ(listed(stored.value(1)), view.join(u',').toStdString());
    }
}

} // namespace
