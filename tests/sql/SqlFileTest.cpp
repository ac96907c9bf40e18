/*
 * Checks two pieces of test support: how a SQL script is split into separate statements, and that
 * a fresh test database has the schema, binds parameters and runs in strict mode.
 */
#include "SqlFile.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using zuk::test::splitSqlScript;

TEST(SqlFile, SplitsOnTerminatorAndDelimiterLines)
{
    const QStringList s = splitSqlScript(QStringLiteral(
        "-- comment\nCREATE TABLE a (x INT);\nINSERT INTO a VALUES (1);\n"
        "DELIMITER //\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 2;\nEND //\nDELIMITER ;\n"
        "SELECT 3;\n-- trailing comment\n"));
    // The script yields exactly four statements. Comment lines and the trailing terminator are
    // stripped, and the procedure body between the DELIMITER lines stays whole, inner semicolons
    // included.
    ASSERT_EQ(s.size(), 4);
    EXPECT_TRUE(s[0].endsWith(QStringLiteral("CREATE TABLE a (x INT)")));
    EXPECT_TRUE(s[2].startsWith(QStringLiteral("CREATE PROCEDURE p()")));
    EXPECT_TRUE(s[2].contains(QStringLiteral("SELECT 2;")));
    EXPECT_EQ(s[3], QStringLiteral("SELECT 3"));
}

TEST(TestDatabase, FreshDatabaseHasTheSchemaAndBindsValues)
{
    auto& db = zuk::test::db();
    EXPECT_TRUE(db.tables().contains(QStringLiteral("jos_country")));
    // The value holds quotes, yet it is bound as a parameter and must read back unchanged.
    db.exec(QStringLiteral("INSERT INTO jos_country (country_name) VALUES (?)"), {QStringLiteral("x' OR '1'='1")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT country_name FROM jos_country WHERE country_id = ?"),
                        {db.lastInsertId()}).toString(),
              QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT @@sql_mode LIKE '%STRICT_TRANS_TABLES%'")).toInt(), 1);
}
