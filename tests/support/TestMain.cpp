/*
 * Runs every test inside a Qt core application, then drops the test database once.
 */
#include "TestDatabase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    zuk::test::TestDatabase::dropIfCreated();
    return rc;
}
