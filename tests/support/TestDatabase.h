#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

struct st_mysql;

namespace zuk::test {

// Where the private test server listens; ./dev test hands it over in ZUK_TEST_DB_* variables.
struct ServerAddress
{
    QString host;
    unsigned port = 0;
    QString socket;
    QString user;
    QString password;
};

ServerAddress serverAddress();

// A database of this test program's own, built from sql/schema.sql and sql/procedures.sql on first
// use and dropped when the program ends. It has its own connection, apart from the code under test.
class TestDatabase
{
public:
    static TestDatabase& instance();
    static void dropIfCreated(); // called once at program end

    QString name() const { return m_name; }
    ServerAddress address() const { return m_address; }

    // Runs one statement; values bind to '?' placeholders. Throws std::runtime_error on failure.
    void exec(const QString& sql, const QVariantList& values = {});
    // First column of the first row (a null QVariant when there is no row).
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // All rows, each a list of column values.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {});
    qint64 lastInsertId() const { return m_lastInsertId; }

    // Empties every table, for tests that need a blank slate.
    void truncateAll();
    QStringList tables();

    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

private:
    TestDatabase();
    ~TestDatabase();
    void loadScript(const QString& fileName);
    void run(const QString& sql, const QVariantList& values, QList<QVariantList>* out);

    ServerAddress m_address;
    QString m_name;
    st_mysql* m_mysql = nullptr;
    qint64 m_lastInsertId = 0;
};

inline TestDatabase& db() { return TestDatabase::instance(); }

} // namespace zuk::test
