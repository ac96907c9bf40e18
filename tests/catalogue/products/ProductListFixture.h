/*
 * Gives each products-list test an emptied database and a fresh open connection, and builds the
 * two list queries that the code under test filters: every product, or those of one category name.
 * listed applies a condition's SQL and bound values as the query's filter, opens or re-reads the
 * query, and collects the SKUs in order. The one-argument form does the same on a new full list.
 * SetUp must run before fullList or categoryList, which both build on conn, and TearDown drops the
 * connection after every test.
 */
#pragma once

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"

#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

// A blank database and a connection of the code under test, with the products list's two
// statements (all products, and those of one category by name).
class ProductListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db().truncateAll();
        conn = std::make_unique<db::Connection>(dbSettings());
        conn->open();
    }
    void TearDown() override { conn.reset(); }

    // Ordered by SKU, so the tests' expected lists are in SKU order. distinct folds the rows of a
    // SKU that agree in name and active flag, so a SKU in two regions lists once.
    std::unique_ptr<db::Query> fullList()
    {
        auto q = std::make_unique<db::Query>(*conn);
        q->setSQL(QStringLiteral(
            "SELECT distinct product_sku, product_name,active from jos_vm_product order by product_sku "));
        return q;
    }
    std::unique_ptr<db::Query> categoryList(const QString& category)
    {
        auto q = std::make_unique<db::Query>(*conn);
        // Joins through the link table to categories by name, so one name used in several regions
        // brings in the products of each.
        q->setSQL(QStringLiteral("SELECT distinct product_sku, product_name,active from jos_vm_product\n"
                                 "JOIN jos_vm_product_category_xref ON "
                                 "(jos_vm_product_category_xref.product_id=jos_vm_product.product_id)\n"
                                 "JOIN jos_vm_category ON (jos_vm_category.category_id = "
                                 "jos_vm_product_category_xref.category_id)\n"
                                 "WHERE category_name = :category\norder by product_sku"));
        q->setParam(QStringLiteral("category"), category);
        return q;
    }
    // The SKUs a list shows under a condition.
    QStringList listed(db::Query& list, const db::Condition& condition)
    {
        // If setting the filter already re-read an open query, the generation has moved and no
        // second refresh runs. If it has not moved, refresh forces the read under the new filter.
        const quint64 before = list.contentsGeneration();
        list.setFilterSQL(condition.sql, condition.values);
        if (!list.isOpen())
            list.open();
        else if (list.contentsGeneration() == before)
            list.refresh();
        QStringList skus;
        for (list.first(); !list.eof(); list.next())
            skus << list.value(QStringLiteral("product_sku")).toString();
        return skus;
    }
    QStringList listed(const db::Condition& condition)
    {
        auto list = fullList();
        return listed(*list, condition);
    }

    std::unique_ptr<db::Connection> conn;
};

} // namespace zuk::test
