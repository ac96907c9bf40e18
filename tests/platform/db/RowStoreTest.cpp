#include "db/RowStore.h"

#include <gtest/gtest.h>

namespace {

// Rows past the point where the store takes its blocks in huge pages, with rows larger than a block
// among them, and the store moved and refilled: every cell reads back as written.
TEST(RowStoreTest, KeepsEveryRowAcrossBlocksOfEachKind)
{
    constexpr int kRows = 40000; // about 8 MiB
    const QByteArray big(300 * 1024, 'b');
    db::RowStore store(3);
    for (int round = 0; round < 2; ++round) {
        store.reset(3);
        for (int r = 0; r < kRows; ++r) {
            const QByteArray text = QByteArray::number(r).repeated(20 + r % 17);
            const QByteArray& third = r % 5000 == 7 ? big : text;
            const db::RowStore::Cell cells[3] = {{text.constData(), text.size(), false},
                                                 {nullptr, 0, r % 3 == 0},
                                                 {third.constData(), third.size(), false}};
            store.append(store.build(cells));
        }
        db::RowStore moved = std::move(store);
        ASSERT_EQ(moved.size(), kRows);
        for (int r = 0; r < kRows; ++r) {
            const QByteArray text = QByteArray::number(r).repeated(20 + r % 17);
            ASSERT_EQ(moved.cell(r, 0), text) << r;
            ASSERT_EQ(moved.isNull(r, 1), r % 3 == 0) << r;
            ASSERT_EQ(moved.cell(r, 2), r % 5000 == 7 ? big : text) << r;
        }
        EXPECT_GT(moved.bytesAllocated(), 8 * 1024 * 1024);
        store = std::move(moved);
    }
}

} // namespace
