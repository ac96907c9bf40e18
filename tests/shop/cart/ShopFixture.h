#pragma once

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "shop/core/OutOfStockList.h"
#include "shop/core/ShopContext.h"

#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

// A blank database, a connection of the code under test with its own userselection table, one
// region and one shopper.
class ShopTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // userselection filled as start-up does, every quantity 0 (after the products were added).
    void fillSelection();
    void select(const QString& sku, qint64 quantity);
    qint64 selected(const QString& sku);

    shop::ShopContext context(const QString& role = QStringLiteral("Shopper"),
                              const QString& opties = QStringLiteral("0100000000")) const;
    // A cart line as stored: quantity and line_price (-1, -1 when there is none).
    std::pair<qint64, double> cartLine(int userId, const QString& sku);
    qint64 cartLines(int userId);

    std::unique_ptr<db::Connection> conn;
    int region = 0;
    int user = 0;
};

// A stock dialog that records what it was shown and answers as told.
struct ScriptedStockDialog
{
    explicit ScriptedStockDialog(int a) : answer(a) {}

    int answer;
    int calls = 0;
    shop::OutOfStockList shown;

    shop::StockDialog fn()
    {
        return [this](const shop::OutOfStockList& list) {
            ++calls;
            shown = list;
            return answer;
        };
    }
};

} // namespace zuk::test
