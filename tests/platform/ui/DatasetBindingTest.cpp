// A grid over a dataset, directly or through proxies: clicks and keys move the dataset's current
// row, and the dataset's moves (locate, delete, post, re-fill) move the grid's selection.

#include "db/DatasetModel.h"
#include "db/Error.h"
#include "db/VirtualTable.h"
#include "ui/DatasetBinding.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Refuses to post an edit when asked to, as a database refuses a row.
class Table : public db::VirtualTable
{
public:
    bool refuse = false;

protected:
    void writeRow(State, int, QVariantList&, const QList<bool>&) override
    {
        if (refuse)
            throw db::Error::usage(QStringLiteral("row refused"));
    }
};

struct Bound
{
    Table table;
    std::unique_ptr<db::DatasetModel> model;
    std::unique_ptr<QSortFilterProxyModel> sorted;
    ui::Grid grid;

    explicit Bound(bool throughSortProxy)
    {
        table.addField(QStringLiteral("n"), db::FieldType::Int);
        table.addField(QStringLiteral("name"), db::FieldType::Text, 20);
        table.open();
        for (int i = 1; i <= 6; ++i) {
            table.append();
            table.setValue(QStringLiteral("n"), i);
            table.setValue(QStringLiteral("name"), QStringLiteral("row %1").arg(i));
            table.post();
        }
        table.first();
        model = std::make_unique<db::DatasetModel>(&table);
        if (throughSortProxy) {
            sorted = std::make_unique<QSortFilterProxyModel>();
            sorted->setSourceModel(model.get());
            sorted->sort(0, Qt::DescendingOrder);
            grid.setModel(sorted.get());
        } else {
            grid.setModel(model.get());
        }
        grid.resize(400, 300);
        grid.show();
        QApplication::processEvents();
    }

    int n() const { return table.value(QStringLiteral("n")).toInt(); }
    // The value of n in the grid's current row, and whether that row is selected.
    int shownN() const { return grid.currentIndex().siblingAtColumn(0).data(Qt::EditRole).toInt(); }
    bool shownSelected() const
    {
        return grid.selectionModel()->isSelected(grid.currentIndex()) &&
               grid.selectionModel()->selectedRows().size() == 1;
    }
    void clickRow(int viewRow)
    {
        const QRect r = grid.visualRect(grid.model()->index(viewRow, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
};

class DatasetBinding : public ::testing::TestWithParam<bool>
{
};

TEST_P(DatasetBinding, ClicksAndKeysMoveTheDatasetAndItsMovesMoveTheSelection)
{
    Bound b(GetParam());
    const bool sorted = GetParam();
    // The grid starts on the dataset's row.
    EXPECT_EQ(b.shownN(), 1);
    EXPECT_TRUE(b.shownSelected());

    b.clickRow(2);
    EXPECT_EQ(b.n(), sorted ? 4 : 3);
    b.grid.setFocus();
    QTest::keyClick(&b.grid, Qt::Key_Down);
    EXPECT_EQ(b.n(), sorted ? 3 : 4);

    ASSERT_TRUE(b.table.locate(QStringLiteral("n"), 5));
    EXPECT_EQ(b.shownN(), 5);
    EXPECT_TRUE(b.shownSelected());

    // Deleting the current row: the grid shows the row the dataset moved to.
    b.table.remove();
    QApplication::processEvents();
    EXPECT_EQ(b.shownN(), b.n());
    EXPECT_TRUE(b.shownSelected());

    // A posted new row becomes current, in the grid too.
    b.table.append();
    b.table.setValue(QStringLiteral("n"), 9);
    b.table.post();
    QApplication::processEvents();
    EXPECT_EQ(b.shownN(), 9);

    // Filled again: the grid follows the dataset's first row.
    b.table.emptyTable();
    b.table.append();
    b.table.setValue(QStringLiteral("n"), 7);
    b.table.post();
    QApplication::processEvents();
    EXPECT_EQ(b.shownN(), 7);
    EXPECT_TRUE(b.shownSelected());
}

TEST_P(DatasetBinding, ARefusedMoveKeepsTheEditedRowAndSaysWhy)
{
    Bound b(GetParam());
    QString said;
    ui::DatasetBinding::of(&b.grid)->setMoveRefused([&](const QString& m) { said = m; });
    b.table.edit();
    b.table.setValue(QStringLiteral("name"), QStringLiteral("changed"));
    b.table.refuse = true;
    b.clickRow(3);
    EXPECT_EQ(said, "row refused");
    EXPECT_EQ(b.n(), 1);
    EXPECT_EQ(b.table.state(), db::Dataset::State::Edit);
    EXPECT_EQ(b.table.value(QStringLiteral("name")).toString(), "changed");
    EXPECT_EQ(b.shownN(), 1);
}

INSTANTIATE_TEST_SUITE_P(DirectAndSorted, DatasetBinding, ::testing::Bool());

} // namespace
