/*
 * Table-driven checks of the SQL text helpers, each feeding literals to one function and comparing
 * the whole result. Named parameters become positional placeholders, while colons in quotes,
 * backticks, comments, casts and times stay as they are. A filter is spliced into the top-level
 * WHERE ahead of ORDER BY, GROUP BY, LIMIT and FOR UPDATE. Other cases tell reads from writes,
 * split scripts, list the tables a write touches, and exercise the LIKE, id-list, IN-list and
 * quoting helpers.
 */
#include "db/SqlText.h"

#include "db/Error.h"
#include "db/SqlHelpers.h"

#include <gtest/gtest.h>

using namespace db;

namespace {
// simplified() trims the ends and turns each run of whitespace, newlines included, into one space,
// so expected texts can be written on one line whatever spacing the splice leaves.
QString squeeze(const QString& s)
{
    return s.simplified();
}
} // namespace

TEST(SqlText, NamedParametersBecomePlaceholders)
{
    struct Case
    {
        const char* sql;
        const char* text;
        QStringList names;
    } cases[] = {
        {"SELECT * FROM t WHERE a = :a AND b = :B", "SELECT * FROM t WHERE a = ? AND b = ?", {"a", "B"}},
        {"SELECT :x, :x", "SELECT ?, ?", {"x", "x"}},
        {"SELECT ':no', \":no\", `:no` FROM t WHERE c = :yes",
         "SELECT ':no', \":no\", `:no` FROM t WHERE c = ?",
         {"yes"}},
        {"SELECT 'it''s :no', 'a\\':no' , :p", "SELECT 'it''s :no', 'a\\':no' , ?", {"p"}},
        {"SELECT a::b, @v := 1, '12:30'", "SELECT a::b, @v := 1, '12:30'", {}},
        {"SELECT 1 -- :no\n, :p /* :no */ # :no", "SELECT 1 -- :no\n, ? /* :no */ # :no", {"p"}},
        {"SELECT * FROM t WHERE id=:id_1", "SELECT * FROM t WHERE id=?", {"id_1"}},
    };
    // Names keep their case and come once per occurrence, so ":x, :x" gives two names and each ?
    // binds in order; "::b", ":= 1" and '12:30' yield no name at all.
    for (const Case& c : cases) {
        const sql::Positional p = sql::toPositional(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.text, QString::fromUtf8(c.text)) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
    // parameterNames lists each name once, and ":A" counts as the ":a" already seen, so "a, b" is
    // all it returns.
    EXPECT_EQ(sql::parameterNames(QStringLiteral("SELECT :a, :b, :A")), (QStringList{"a", "b"}));
}

TEST(SqlText, FilterIsSplicedIntoTheTopLevelWhere)
{
    struct Case
    {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT * FROM t", "SELECT * FROM t WHERE c = 1"},
        {"SELECT * FROM t;", "SELECT * FROM t WHERE c = 1"},
        {"SELECT * FROM t WHERE a = 1 OR b = 2", "SELECT * FROM t WHERE (a = 1 OR b = 2) AND (c = 1)"},
        {"SELECT * FROM t ORDER BY a", "SELECT * FROM t WHERE c = 1 ORDER BY a"},
        {"SELECT * FROM t where a = 1\norder by a\nlimit 5",
         "SELECT * FROM t where (a = 1) AND (c = 1) order by a limit 5"},
        {"SELECT a, COUNT(*) FROM t GROUP BY a HAVING COUNT(*) > 1",
         "SELECT a, COUNT(*) FROM t WHERE c = 1 GROUP BY a HAVING COUNT(*) > 1"},
        {"SELECT * FROM t LIMIT 10", "SELECT * FROM t WHERE c = 1 LIMIT 10"},
        {"SELECT * FROM t WHERE a IN (SELECT a FROM u WHERE b = 1 ORDER BY b LIMIT 1) ORDER BY a",
         "SELECT * FROM t WHERE (a IN (SELECT a FROM u WHERE b = 1 ORDER BY b LIMIT 1)) AND (c = 1) ORDER BY "
         "a"},
        {"SELECT * FROM t left join u on (t.id = u.id and u.kind = 'where') order by t.order_id desc limit "
         "20",
         "SELECT * FROM t left join u on (t.id = u.id and u.kind = 'where') WHERE c = 1 order by t.order_id "
         "desc "
         "limit 20"},
        {"SELECT 'ORDER BY' AS x, order_by FROM t", "SELECT 'ORDER BY' AS x, order_by FROM t WHERE c = 1"},
        {"SELECT * FROM t WHERE a = 1 -- note", "SELECT * FROM t WHERE (a = 1 -- note\n) AND (c = 1)"},
        {"SELECT * FROM t FOR UPDATE", "SELECT * FROM t WHERE c = 1 FOR UPDATE"},
    };
    for (const Case& c : cases) {
        const QString out = sql::spliceCondition(QString::fromUtf8(c.sql), QStringLiteral("c = 1"));
        // A line comment left in the WHERE must be ended by a newline before the closing
        // parenthesis, or the parenthesis and "AND (c = 1)" would fall inside the comment;
        // squeezing would hide that newline, so these cases compare exactly.
        if (QString::fromUtf8(c.expected).contains(QLatin1String("--")))
            EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.sql;
        else
            EXPECT_EQ(squeeze(out), QString::fromUtf8(c.expected)) << c.sql;
    }
    // A condition of blanks only leaves the statement as it was.
    EXPECT_EQ(sql::spliceCondition(QStringLiteral("SELECT 1"), QStringLiteral("  ")),
              QStringLiteral("SELECT 1"));
    // A UNION has more than one top-level SELECT, and for it the splice throws db::Error.
    EXPECT_THROW(sql::spliceCondition(QStringLiteral("SELECT a FROM t UNION SELECT a FROM u"),
                                      QStringLiteral("c = 1")),
                 db::Error);
}

TEST(SqlText, StatementKindsAndScripts)
{
    // Leading blanks, a comment and an opening parenthesis are looked past, SHOW counts as a read,
    // and CALL does not.
    EXPECT_TRUE(sql::isReadStatement(QStringLiteral("  select 1")));
    EXPECT_TRUE(sql::isReadStatement(QStringLiteral("/* x */ (SELECT 1)")));
    EXPECT_TRUE(sql::isReadStatement(QStringLiteral("SHOW TABLES")));
    EXPECT_FALSE(sql::isReadStatement(QStringLiteral("UPDATE t SET a = 1")));
    EXPECT_FALSE(sql::isReadStatement(QStringLiteral("CALL p()")));

    // Semicolons inside single or double quotes do not split, pieces are trimmed, the empty piece
    // between "; ;" is dropped, and a comment line stays with the statement that follows it.
    EXPECT_EQ(sql::splitScript(
                  QStringLiteral("INSERT INTO t VALUES ('a;b');\n -- c;\n UPDATE t SET a = \"x;\"; ;")),
              (QStringList{"INSERT INTO t VALUES ('a;b')", "-- c;\n UPDATE t SET a = \"x;\""}));
}

TEST(SqlText, TablesAWriteTouches)
{
    const struct
    {
        const char* sql;
        QStringList tables;
    } cases[] = {
        {"INSERT INTO jos_country (country_name) VALUES (:n)", {"jos_country"}},
        {"insert ignore into `shop`.`Jos_Orders` select * from jos_vm_product", {"jos_orders"}},
        {"REPLACE jos_a SET x = 1", {"jos_a"}},
        {"UPDATE LOW_PRIORITY jos_vm_product p JOIN jos_stock s ON s.sku = p.sku, jos_c SET p.x = 1",
         {"jos_vm_product", "jos_stock", "jos_c"}},
        {"UPDATE t JOIN (SELECT sku FROM other) x ON x.sku = t.sku SET t.q = 0", {"t"}},
        {"DELETE FROM jos_cart WHERE user_id = :u", {"jos_cart"}},
        {"DELETE c FROM jos_cart c JOIN jos_users u ON u.id = c.user_id WHERE u.block = 1",
         {"c", "jos_cart", "jos_users"}},
        {"/* note */ delete from `jos cart` -- trailing\n", {"jos cart"}},
        {"SELECT * FROM jos_cart FOR UPDATE", {}},
        {"CALL TransferToBoutique(1)", {}},
        {"UPDATE t SET note = 'FROM jos_secret, x'", {"t"}},
    };
    // Names come lowercased without schema or backticks. Every table of an UPDATE join list is
    // listed, but not one inside a subquery. A multi-table DELETE lists its alias as written along
    // with the joined tables. A SELECT source, FOR UPDATE, CALL and quoted text add none.
    for (const auto& c : cases)
        EXPECT_EQ(sql::writtenTables(QString::fromUtf8(c.sql)), c.tables) << c.sql;
}

TEST(SqlHelpers, LikeEscapeIdListsInListsAndQuoting)
{
    // A backslash goes before %, _ and each backslash, and kLikeEscape is the clause, appended
    // after LIKE, that names backslash as the escape.
    EXPECT_EQ(escapeLike(QStringLiteral("50%_a\\b")), QStringLiteral("50\\%\\_a\\\\b"));
    EXPECT_EQ(QString::fromLatin1(kLikeEscape), QStringLiteral(" ESCAPE '\\\\'"));

    EXPECT_EQ(parseIdList(QStringLiteral("1, 3,x,4")), (QList<qint64>{1, 3, 4}));
    // Only items that are whole integers once trimmed are kept: "2.5", "7) OR 1=1" and the empty
    // item are dropped, so -1 and 8 remain.
    EXPECT_EQ(parseIdList(QStringLiteral(" -1 ,2.5, 7) OR 1=1, ,8")), (QList<qint64>{-1, 8}));
    EXPECT_TRUE(parseIdList(QString()).isEmpty());

    // One named placeholder per value (in0, in1, ...) with the values in a map; an empty list
    // gives "1 = 0", which matches no row.
    const Condition in = inList(QStringLiteral("country_id"), QList<qint64>{3, 5});
    EXPECT_EQ(in.sql, QStringLiteral("country_id IN (:in0, :in1)"));
    EXPECT_EQ(in.values.value(QStringLiteral("in1")).toLongLong(), 5);
    EXPECT_EQ(inList(QStringLiteral("country_id"), QList<qint64>{}).sql, QStringLiteral("1 = 0"));

    // A backtick inside a name is doubled, and quoteQualified quotes each dotted part on its own.
    EXPECT_EQ(quoteIdentifier(QStringLiteral("we`ird")), QStringLiteral("`we``ird`"));
    EXPECT_EQ(quoteQualified(QStringLiteral("t.c")), QStringLiteral("`t`.`c`"));
}
