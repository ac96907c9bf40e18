/*
 * Sets up one throwaway database per test process on the server named by the environment, and runs
 * SQL against it over a single client connection. instance() creates the object on first use; it
 * connects, creates the database afresh, selects it, and loads schema.sql and then procedures.sql.
 * dropIfCreated() deletes the object, and its destructor drops the database. exec, scalar and rows
 * all go through run, which uses the text protocol when there are no values and a prepared
 * statement otherwise, and records the last insert id on both paths. Every failure becomes a
 * std::runtime_error with the server's error number, its message and the start of the statement.
 */
#include "TestDatabase.h"

#include "SqlFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <mysql.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace zuk::test {

namespace {
// Set by instance() and released only by dropIfCreated().
TestDatabase* g_instance = nullptr;

std::runtime_error sqlError(st_mysql* m, const QString& sql)
{
    // The statement is cut to its first 400 characters to keep the message short.
    return std::runtime_error(QStringLiteral("SQL error %1: %2\n  in: %3")
                                  .arg(mysql_errno(m))
                                  .arg(QString::fromUtf8(mysql_error(m)), sql.left(400))
                                  .toStdString());
}

std::runtime_error stmtError(MYSQL_STMT* s, const QString& sql)
{
    return std::runtime_error(QStringLiteral("SQL error %1: %2\n  in: %3")
                                  .arg(mysql_stmt_errno(s))
                                  .arg(QString::fromUtf8(mysql_stmt_error(s)), sql.left(400))
                                  .toStdString());
}
} // namespace

ServerAddress serverAddress()
{
    ServerAddress a;
    a.host = qEnvironmentVariable("ZUK_TEST_DB_HOST");
    a.port = qEnvironmentVariableIntValue("ZUK_TEST_DB_PORT");
    a.socket = qEnvironmentVariable("ZUK_TEST_DB_SOCKET");
    a.user = qEnvironmentVariable("ZUK_TEST_DB_USER");
    a.password = qEnvironmentVariable("ZUK_TEST_DB_PASSWORD");
    // Socket and password may be empty; host, a non-zero port and user are required.
    if (a.host.isEmpty() || a.port == 0 || a.user.isEmpty())
        throw std::runtime_error("no test database server: run the tests through './dev test'");
    return a;
}

TestDatabase& TestDatabase::instance()
{
    if (!g_instance)
        g_instance = new TestDatabase();
    return *g_instance;
}

void TestDatabase::dropIfCreated()
{
    // Deleting a null pointer does nothing, so a call when instance() never ran does nothing.
    delete g_instance;
    g_instance = nullptr;
}

TestDatabase::TestDatabase()
{
    m_address = serverAddress();
    QString program = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).baseName()
                                                   : QStringLiteral("test");
    // Example: a program file "Order-Tests" gives "order_tests", and with process id 4242 the
    // database is "zt_order_tests_4242"; the process id keeps concurrent test programs apart.
    program = program.toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    m_name = QStringLiteral("zt_%1_%2").arg(program.left(40)).arg(::getpid());

    m_mysql = mysql_init(nullptr);
    unsigned timeout = 30;
    mysql_optionsv(m_mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(m_mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // No database is named at connect time, because it does not exist yet; the connect timeout is
    // 30 seconds and the session uses utf8mb4.
    if (!mysql_real_connect(m_mysql, m_address.host.toUtf8().constData(), m_address.user.toUtf8().constData(),
                            m_address.password.toUtf8().constData(), nullptr, m_address.port, nullptr, 0))
        throw sqlError(m_mysql, QStringLiteral("connect"));
    // On a cluster the fixture reads what the code under test wrote on other nodes: only once applied.
    if (!qEnvironmentVariableIsEmpty("ZUK_TEST_DB_NODE_PORTS"))
        exec(QStringLiteral("SET SESSION wsrep_sync_wait = 15"));
    // A leftover database of the same name is dropped first, so every run starts from the scripts
    // alone.
    exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(m_name));
    exec(QStringLiteral("USE `%1`").arg(m_name));
    loadScript(QStringLiteral("schema.sql"));
    loadScript(QStringLiteral("procedures.sql"));
}

TestDatabase::~TestDatabase()
{
    if (m_mysql) {
        const QByteArray drop = QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name).toUtf8();
        // Errors are ignored here, since a destructor must not throw.
        mysql_real_query(m_mysql, drop.constData(), drop.size());
        mysql_close(m_mysql);
    }
}

void TestDatabase::loadScript(const QString& fileName)
{
    for (const QString& statement : splitSqlScript(readSqlFile(fileName)))
        exec(statement);
}

void TestDatabase::exec(const QString& sql, const QVariantList& values)
{
    run(sql, values, nullptr);
}

QVariant TestDatabase::scalar(const QString& sql, const QVariantList& values)
{
    QList<QVariantList> out;
    run(sql, values, &out);
    // No rows, a row with no columns, or a NULL cell all give a null QVariant.
    return out.isEmpty() || out.front().isEmpty() ? QVariant() : out.front().front();
}

QList<QVariantList> TestDatabase::rows(const QString& sql, const QVariantList& values)
{
    QList<QVariantList> out;
    run(sql, values, &out);
    return out;
}

QStringList TestDatabase::tables()
{
    QStringList names;
    // Only base tables of the selected database are listed, so views are left out.
    for (const auto& r : rows(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                             "WHERE table_schema = DATABASE() AND table_type = 'BASE TABLE'")))
        names << r.value(0).toString();
    return names;
}

void TestDatabase::truncateAll()
{
    // With foreign key checks off for this session, the tables can be emptied in any order,
    // including tables that others reference.
    exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    for (const QString& t : tables())
        exec(QStringLiteral("TRUNCATE TABLE `%1`").arg(t));
    exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
}

// Text protocol would do for most statements, but bound values keep test data (passwords, blobs,
// quotes) exactly as given.
void TestDatabase::run(const QString& sql, const QVariantList& values, QList<QVariantList>* out)
{
    const QByteArray text = sql.toUtf8();
    // Created on both paths; the deleter closes it on every return and every throw.
    std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)> stmt(mysql_stmt_init(m_mysql), mysql_stmt_close);
    if (values.isEmpty()) {
        // Plain query: allows statements the prepared protocol refuses (USE, some DDL).
        if (mysql_real_query(m_mysql, text.constData(), text.size()) != 0)
            throw sqlError(m_mysql, sql);
        // Read before the result is fetched; it is 0 when the statement made no AUTO_INCREMENT
        // value.
        m_lastInsertId = static_cast<qint64>(mysql_insert_id(m_mysql));
        MYSQL_RES* res = mysql_store_result(m_mysql);
        // A null result here means the statement returns no rows, as for an INSERT or DDL.
        if (!res)
            return;
        const unsigned n = mysql_num_fields(res);
        MYSQL_FIELD* fields = mysql_fetch_fields(res);
        // Rows are read to the end even when out is null, so the connection is ready for the next
        // statement.
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            unsigned long* lengths = mysql_fetch_lengths(res);
            QVariantList r;
            for (unsigned i = 0; i < n; ++i) {
                // Character set 63 is the binary one. Such cells come back as QByteArray, except
                // the integer and decimal types, which come back as QString like all other cells.
                if (!row[i]) {
                    r << QVariant();
                } else if (fields[i].charsetnr == 63 && fields[i].type != MYSQL_TYPE_LONG &&
                           fields[i].type != MYSQL_TYPE_LONGLONG && fields[i].type != MYSQL_TYPE_NEWDECIMAL) {
                    r << QByteArray(row[i], static_cast<int>(lengths[i]));
                } else {
                    r << QString::fromUtf8(row[i], static_cast<int>(lengths[i]));
                }
            }
            if (out)
                out->append(r);
        }
        mysql_free_result(res);
        return;
    }

    if (mysql_stmt_prepare(stmt.get(), text.constData(), text.size()) != 0)
        throw stmtError(stmt.get(), sql);
    // All buffer vectors are sized once before binding, so the pointers placed into binds stay
    // valid until execute.
    std::vector<MYSQL_BIND> binds(values.size());
    std::vector<QByteArray> buffers(values.size());
    std::vector<long long> ints(values.size());
    std::vector<double> doubles(values.size());
    std::vector<unsigned long> lengths(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        MYSQL_BIND& b = binds[i];
        b = MYSQL_BIND{};
        const QVariant& v = values[i];
        if (v.isNull()) {
            b.buffer_type = MYSQL_TYPE_NULL;
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                   v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::Bool) {
            // Bool becomes 0 or 1. Values of other types, such as an unsigned 64-bit number, fall
            // through to the text branch below and are sent as their UTF-8 text.
            ints[i] = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &ints[i];
        } else if (v.typeId() == QMetaType::Double) {
            doubles[i] = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &doubles[i];
        } else if (v.typeId() == QMetaType::QByteArray) {
            buffers[i] = v.toByteArray();
            b.buffer_type = MYSQL_TYPE_BLOB;
            b.buffer = buffers[i].data();
            lengths[i] = static_cast<unsigned long>(buffers[i].size());
            b.length = &lengths[i];
        } else {
            buffers[i] = v.toString().toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = buffers[i].data();
            lengths[i] = static_cast<unsigned long>(buffers[i].size());
            b.length = &lengths[i];
        }
    }
    if (mysql_stmt_bind_param(stmt.get(), binds.data()) != 0 || mysql_stmt_execute(stmt.get()) != 0)
        throw stmtError(stmt.get(), sql);
    m_lastInsertId = static_cast<qint64>(mysql_stmt_insert_id(stmt.get()));

    // Null metadata means the statement has no result set.
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt.get());
    if (!meta)
        return;
    const unsigned n = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    // Fetch every column as text (or bytes for binary columns), which is all tests need.
    std::vector<MYSQL_BIND> res(n);
    std::vector<QByteArray> cell(n);
    std::vector<unsigned long> len(n);
    std::vector<my_bool> isNull(n);
    for (unsigned i = 0; i < n; ++i) {
        // Each cell starts with room for the column's declared width, at least 64, plus one byte;
        // a longer value is fetched again below. Example: a column of width 10 gets a 65-byte
        // buffer.
        cell[i].resize(static_cast<int>(std::max<unsigned long>(fields[i].length, 64) + 1));
        res[i] = MYSQL_BIND{};
        res[i].buffer_type = MYSQL_TYPE_STRING;
        res[i].buffer = cell[i].data();
        res[i].buffer_length = static_cast<unsigned long>(cell[i].size());
        res[i].length = &len[i];
        res[i].is_null = &isNull[i];
    }
    if (mysql_stmt_bind_result(stmt.get(), res.data()) != 0 || mysql_stmt_store_result(stmt.get()) != 0)
        throw stmtError(stmt.get(), sql);
    for (;;) {
        const int rc = mysql_stmt_fetch(stmt.get());
        // A return of 1 is an error, which ends the loop without a throw. MYSQL_DATA_TRUNCATED
        // carries on, because truncated cells are caught by their length below.
        if (rc == MYSQL_NO_DATA || rc == 1)
            break;
        QVariantList r;
        for (unsigned i = 0; i < n; ++i) {
            if (isNull[i]) {
                r << QVariant();
                continue;
            }
            QByteArray value;
            // len holds the full length even when the buffer was too small, so such a cell is
            // fetched a second time at its real size.
            if (len[i] > res[i].buffer_length) { // truncated: fetch the whole cell
                value.resize(static_cast<int>(len[i]));
                MYSQL_BIND one{};
                one.buffer_type = MYSQL_TYPE_STRING;
                one.buffer = value.data();
                one.buffer_length = len[i];
                mysql_stmt_fetch_column(stmt.get(), &one, i, 0);
            } else {
                value = QByteArray(cell[i].constData(), static_cast<int>(len[i]));
            }
            // Only BLOB columns of the binary set stay bytes; every other value, numbers included,
            // comes back as QString.
            if (fields[i].charsetnr == 63 && (fields[i].type == MYSQL_TYPE_BLOB ||
                                              fields[i].type == MYSQL_TYPE_MEDIUM_BLOB ||
                                              fields[i].type == MYSQL_TYPE_LONG_BLOB))
                r << value;
            else
                r << QString::fromUtf8(value);
        }
        if (out)
            out->append(r);
    }
    mysql_free_result(meta);
}

} // namespace zuk::test
