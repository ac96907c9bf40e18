/*
 * Checks the item model that shows a dataset to Qt views: which columns it exposes and how it
 * formats them, how the current row and edits travel between model and dataset, and how each
 * server type is rendered as text. Before each test the fixture recreates t_cart with three rows.
 * It leaves q with its SQL and update table set but closed, so each test chooses when the model
 * first sees data.
 */
#include "db/DatasetModel.h"

#include "TestConnection.h"
#include "db/ControlsFreeze.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/VirtualTable.h"

#include <QSize>
#include <gtest/gtest.h>

using zuk::test::fixture;

namespace {

class DatasetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().exec("DROP TABLE IF EXISTS t_cart");
        fixture().exec("CREATE TABLE t_cart (id INT PRIMARY KEY, sku VARCHAR(20), line_price DECIMAL(12,2), "
                       "added DATE)");
        fixture().exec(
            "INSERT INTO t_cart VALUES (1, 'A', 1234.5, '2024-03-09'), (2, 'B', -7, NULL), (3, 'C', NULL, "
            "'2024-12-31')");
        q.setSQL("SELECT * FROM t_cart ORDER BY id");
        // This names t_cart, keyed by id, as the table that edits, appends and removes on q apply
        // to.
        q.setUpdateTable("t_cart", {"id"});
    }

    db::Connection conn{zuk::test::dbSettings()};
    db::Query q{conn};
};

TEST_F(DatasetModelTest, ShowsDeclaredColumnsFormatted)
{
    db::GridColumn sku;
    // The field name "SKU" is given in a different case from the column sku and still binds to it.
    sku.field = "SKU";
    sku.caption = "Article";
    sku.width = 145;
    db::GridColumn price;
    price.field = "line_price";
    price.caption = "Line Price";
    price.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The part before the semicolon formats positive values and the part after formats negatives.
    // 1234.5 becomes "€ 1,234.50", -7 becomes "€ -7.00", and NULL becomes an empty string.
    price.format = QStringLiteral("€ ,0.00;€ -,0.00");
    db::GridColumn hidden;
    hidden.field = "id";
    hidden.visible = false;
    db::GridColumn added;
    added.field = "added";
    added.format = "dd-MM-yyyy";
    // The hidden id column is skipped, so the visible order is sku, line_price, added at columns
    // 0, 1, 2. The added column has no caption, so its header falls back to the field name.
    db::DatasetModel model(&q, {sku, hidden, price, added});
    // The C locale fixes the group and decimal separators to "," and ".".
    model.setLocale(QLocale::c());
    // Before the dataset opens, the model reports no rows.
    EXPECT_EQ(model.rowCount(), 0);
    q.open();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Article"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize().width(), 145);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("added"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("€ 1,234.50"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("€ -7.00"));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QString());
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("09-03-2024"));
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("B"));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.columnOf("line_PRICE"), 1);
    // A hidden column has no index; making it visible raises the count from 3 to 4.
    EXPECT_EQ(model.columnOf("id"), -1);
    model.setColumnVisible("id", true);
    EXPECT_EQ(model.columnCount(), 4);
}

TEST_F(DatasetModelTest, FollowsTheDatasetBothWays)
{
    // With no column list, every field of the query becomes a column: id, sku, line_price and
    // added.
    db::DatasetModel model(&q); // every field
    q.open();
    EXPECT_EQ(model.columnCount(), 4);
    zuk::test::SignalLog current(&model, &db::DatasetModel::currentRowChanged);
    zuk::test::SignalLog resets(&model, &QAbstractItemModel::modelReset);
    zuk::test::SignalLog changed(&model, &QAbstractItemModel::dataChanged);

    // Model rows start at 0 and record numbers at 1, so row 2 is record 3.
    model.setCurrentRow(2); // a view picks a row
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_EQ(current.values, QList<int>{2});
    // Moving the dataset is reported back through currentRowChanged, with no call on the model.
    q.first(); // the dataset moves
    EXPECT_EQ(current.values.back(), 0);
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(model.rowForRecord(q.recNo()), 0);

    q.edit();
    q.setValue("sku", QStringLiteral("A2"));
    q.post();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.data(model.index(0, model.columnOf("sku"))).toString(), QStringLiteral("A2"));

    // Appending id 4 makes 4 rows; removing the current row brings it back to 3.
    q.append();
    q.setValue("id", 4);
    q.post();
    EXPECT_EQ(model.rowCount(), 4);
    q.remove();
    EXPECT_EQ(model.rowCount(), 3);

    // Rows inserted elsewhere appear only on refresh(), which resets the model exactly once: 3 + 2
    // = 5.
    fixture().exec("INSERT INTO t_cart (id, sku) VALUES (5, 'E'), (6, 'F')");
    const int before = resets.count();
    q.refresh();
    EXPECT_EQ(resets.count(), before + 1);
    EXPECT_EQ(model.rowCount(), 5);

    // While frozen the model hears nothing; one reset when the freeze ends.
    {
        // Moving, closing and reopening all happen while frozen, so the model hears none of them
        // and resets once, when the freeze ends.
        db::ControlsFreeze freeze(q);
        q.last();
        q.close();
        q.open();
        EXPECT_EQ(resets.count(), before + 1);
    }
    EXPECT_EQ(resets.count(), before + 2);
    EXPECT_EQ(model.rowCount(), 5);
}

TEST(DatasetModel, WorksOverAnInMemoryTable)
{
    db::VirtualTable t;
    t.addField("SKU", db::FieldType::Text, 64);
    t.addField("Requested", db::FieldType::Int);
    db::DatasetModel model(&t);
    t.open();
    EXPECT_EQ(model.columnCount(), 2);
    t.append();
    t.setValue("SKU", QStringLiteral("X"));
    t.setValue("Requested", 12);
    t.post();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("12"));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toLongLong(), 12);
}

} // namespace

namespace {

// Every kind the server sends, shown by the grid as the dataset's own text of the cell.
TEST(DatasetModel, ShowsEachCellAsTheDatasetsText)
{
    fixture().exec("DROP TABLE IF EXISTS t_kinds");
    fixture().exec(
        "CREATE TABLE t_kinds (id INT PRIMARY KEY, small TINYINT, big BIGINT, ubig BIGINT UNSIGNED, "
        "flag TINYINT(1), ratio DOUBLE, price DECIMAL(12,2), name VARCHAR(40), note TEXT, "
        "raw VARBINARY(8), day DATE, stamp DATETIME(6), span TIME)");
    fixture().exec(
        "INSERT INTO t_kinds VALUES "
        "(1, -5, -9223372036854775808, 18446744073709551615, 1, 0.1, -1234.50, 'Crème brûlée', "
        "'long text that runs over many bytes of ASCII', 'ab', '2024-03-09', '2024-03-09 23:05:07.000120', "
        "'-838:59:59'), "
        "(2, 0, 0, 0, 0, 1e300, 0, '', '', '', '1000-01-01', '1970-01-01 00:00:00', '00:00:00'), "
        "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    db::Connection conn{zuk::test::dbSettings()};
    db::Query q{conn};
    q.setSQL("SELECT * FROM t_kinds ORDER BY id");
    q.setUpdateTable("t_kinds", {"id"});
    db::DatasetModel model(&q);
    q.open();
    ASSERT_EQ(model.rowCount(), 3);
    QList<QVariant> held; // as a view might keep them
    // held is filled row by row across 13 columns, so the cell at row r, column c sits at r * 13 +
    // c. Index 7 is row 0's name, 11 its stamp, 12 its span, and 13 + 7 is row 1's name.
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c) {
            const QVariant shown = model.data(model.index(r, c));
            held << shown;
            EXPECT_EQ(shown.toString(), q.stringAt(r, c)) << r << " " << c;
            // An empty string and NULL must stay distinct: a null QString marks exactly the cells
            // the dataset reports as NULL.
            EXPECT_EQ(shown.toString().isNull(), q.isNullAt(r, c)) << r << " " << c;
        }
    EXPECT_EQ(held.at(7).toString(), QStringLiteral("Crème brûlée"));
    EXPECT_EQ(held.at(11).toString(), QStringLiteral("2024-03-09 23:05:07.000120"));
    EXPECT_EQ(held.at(12).toString(), QStringLiteral("-838:59:59"));
    // Row 1 stores '' in name, which must show as an empty but non-null string.
    EXPECT_EQ(held.at(13 + 7).toString(), QString(""));

    // A row being edited shows its edit; after another open with other columns the grid follows them.
    q.first();
    q.edit();
    q.setValue("name", QStringLiteral("typed"));
    // An edit that has not been posted already shows in the grid.
    EXPECT_EQ(model.data(model.index(0, 7)).toString(), QStringLiteral("typed"));
    q.cancel();
    q.close();
    // The aliases swap the two column names, so the model must take its columns from the new
    // result: column 0 now shows the name text and column 1 the id.
    q.setSQL("SELECT name AS id, id AS name FROM t_kinds ORDER BY t_kinds.id");
    q.open();
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Crème brûlée"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("1"));
}

} // namespace
