/*
 * Tests the user-options rules: which of seven checkboxes each role sees and their captions, how a
 * flag string reads as ticked boxes, and how UserOptionsEditor and ensureUserOptions write the
 * opties column of jos_users. The database tests go through OptionsRulesTest, which empties
 * jos_users and opens a connection before each test, while the plain tests need no database. A
 * flag string holds one character per box position, position 1 first.
 */
#include "shell/OptionsRules.h"

#include "Builders.h"
#include "ScopeRightsSupport.h"
#include "TestDatabase.h"
#include "db/Error.h"
#include "shell/Codes.h"

#include <gtest/gtest.h>

using namespace zuk;
using zuk::test::addUser;

namespace {

// Reads opties straight from the test database rather than through the editor, so a test sees what
// was really stored.
QString storedOpties(int userId)
{
    return zuk::test::db()
        .scalar(QStringLiteral("SELECT opties FROM jos_users WHERE id = ?"), {userId})
        .toString();
}

// Keeps optionBoxes order, so the role cases check order as well as which boxes stay.
QStringList visibleBoxes(const QString& role)
{
    QStringList names;
    for (const OptionBox& b : optionBoxes(role)) {
        if (b.visible)
            names << b.name;
    }
    return names;
}

class OptionsRulesTest : public ::testing::Test
{
protected:
    // Emptying jos_users first keeps each test's users and row comparisons free of earlier tests'
    // rows.
    void SetUp() override
    {
        zuk::test::db().exec(QStringLiteral("DELETE FROM jos_users"));
        connection.open();
    }
    db::Connection connection{zuk::test::scopeRightsSettings()};
};

} // namespace

TEST(OptionsRules, BoxesInOrderWithTheirCaptionsAndTheRolesThatLoseThem)
{
    const QList<OptionBox> boxes = optionBoxes(QStringLiteral("Manager"));
    ASSERT_EQ(boxes.size(), 7);
    const char* names[] = {"chkMenu",  "chkTabs",    "chkEmptyStock", "chkWarn", "chkSingleItemWarning",
                           "chkPrice", "chkInactive"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(boxes[i].position, i + 1);
        EXPECT_EQ(boxes[i].name, QString::fromLatin1(names[i]));
        EXPECT_EQ(boxes[i].caption, userOptionCaption(i + 1));
    }
    EXPECT_EQ(boxes[1].caption, QStringLiteral("Hide Tabs ")); // the trailing blank is the caption's own

    const QStringList all = {"chkMenu",  "chkTabs",    "chkEmptyStock", "chkWarn", "chkSingleItemWarning",
                             "chkPrice", "chkInactive"};
    // The first six names, which drops chkInactive, the seventh box.
    const QStringList withoutInactive = all.mid(0, 6);
    struct Case
    {
        const char* role;
        QStringList visible;
    };
    // Shopper NoStock loses chkEmptyStock, chkPrice and chkInactive; Limited Shopper loses chkMenu
    // and chkInactive.
    const Case cases[] = {
        {"Shop Administrator", all},
        {"QOR Management", all},
        {"Manager", all},
        {"Region Manager", withoutInactive},
        {"Viewer", withoutInactive},
        {"Shopper", withoutInactive},
        {"Shopper NoStock", {"chkMenu", "chkTabs", "chkWarn", "chkSingleItemWarning"}},
        {"Limited Shopper", {"chkTabs", "chkEmptyStock", "chkWarn", "chkSingleItemWarning", "chkPrice"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(visibleBoxes(QString::fromLatin1(c.role)), c.visible) << c.role;
}

TEST(OptionsRules, ABoxIsTickedUnlessItsPositionHoldsZero)
{
    const QString opties = QStringLiteral("0120");
    EXPECT_FALSE(optionBoxChecked(opties, 1));
    EXPECT_TRUE(optionBoxChecked(opties, 2));
    EXPECT_TRUE(optionBoxChecked(opties, 3)); // anything but '0'
    EXPECT_FALSE(optionBoxChecked(opties, 4));
    EXPECT_FALSE(optionBoxChecked(opties, 7)); // past the end
    // A null string reads as no box ticked at any position.
    EXPECT_FALSE(optionBoxChecked(QString(), 2));
}

TEST_F(OptionsRulesTest, EachClickWritesTheColumnAtOnceAndNothingElse)
{
    zuk::test::UserOptions shortFlags;
    // A two-character string shows how a write beyond its end is filled.
    shortFlags.opties = QStringLiteral("01");
    const int id =
        addUser(QStringLiteral("short"), QStringLiteral("pw"), QStringLiteral("Manager"), 3, shortFlags);
    const int other = addUser(QStringLiteral("other"), QStringLiteral("pw"), QStringLiteral("Manager"), 3);
    const auto before = zuk::test::db().rows(
        QStringLiteral(
            "SELECT username, password, `Function`, country_id, more_country FROM jos_users WHERE id = ?"),
        {id});

    UserOptionsEditor editor(connection, id, QStringLiteral("01"));
    // IncludeInactive sits at position 7, so "01" is filled with '0' up to six characters and '1'
    // goes seventh: "0100001".
    EXPECT_EQ(editor.setOption(UserOption::IncludeInactive, true), QStringLiteral("0100001"));
    EXPECT_EQ(storedOpties(id), QStringLiteral("0100001"));

    // HideTabs is position 2, so clearing it turns "0100001" into "0000001".
    EXPECT_EQ(editor.setOption(UserOption::HideTabs, false), QStringLiteral("0000001"));
    EXPECT_EQ(storedOpties(id), QStringLiteral("0000001"));
    EXPECT_FALSE(editor.isChecked(UserOption::HideTabs));
    EXPECT_TRUE(editor.isChecked(UserOption::IncludeInactive));

    // The other user still holds the ten-character default its row was created with, so no other
    // row was written.
    EXPECT_EQ(storedOpties(other), QStringLiteral("0100000000"));
    // The edited row's other columns still equal the snapshot taken before the clicks.
    EXPECT_EQ(
        zuk::test::db().rows(QStringLiteral("SELECT username, password, `Function`, country_id, more_country "
                                            "FROM jos_users WHERE id = ?"),
                             {id}),
        before);
}

TEST_F(OptionsRulesTest, AFailedWriteKeepsTheFlagsLastStored)
{
    const int id = addUser(QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("Manager"), 3);
    UserOptionsEditor editor(connection, id, QStringLiteral("0100000000"));
    {
        // The table out of the way for a moment makes the write fail.
        struct Renamed
        {
            // The destructor puts the table back before the reads below, even when the expectation
            // inside the block fails.
            Renamed() { zuk::test::db().exec(QStringLiteral("RENAME TABLE jos_users TO jos_users_gone")); }
            ~Renamed() { zuk::test::db().exec(QStringLiteral("RENAME TABLE jos_users_gone TO jos_users")); }
        } renamed;
        EXPECT_THROW(editor.setOption(UserOption::WarnOnExit, true), db::Error);
    }
    // After the failed write the editor still holds the last stored flags, not the attempted
    // change.
    EXPECT_EQ(editor.opties(), QStringLiteral("0100000000"));
    EXPECT_EQ(storedOpties(id), QStringLiteral("0100000000"));
}

TEST_F(OptionsRulesTest, ANullFlagStringGetsTheDefaultAtLogin)
{
    zuk::test::UserOptions none;
    none.optiesNull = true;
    const int fresh =
        addUser(QStringLiteral("fresh"), QStringLiteral("pw"), QStringLiteral("Shopper"), 3, none);
    zuk::test::UserOptions own;
    own.opties = QStringLiteral("1");
    const int set = addUser(QStringLiteral("set"), QStringLiteral("pw"), QStringLiteral("Shopper"), 3, own);

    // A null QVariant stands for a null column; the ten-character default is both stored and
    // returned.
    EXPECT_EQ(ensureUserOptions(connection, fresh, QVariant()), QStringLiteral("0100000000"));
    EXPECT_EQ(storedOpties(fresh), QStringLiteral("0100000000"));
    // A value already present, even a short one, is returned and stored unchanged.
    EXPECT_EQ(ensureUserOptions(connection, set, QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(storedOpties(set), QStringLiteral("1"));
}
