#pragma once

#include "db/FieldInfo.h"

#include <QByteArray>
#include <QString>
#include <mysql.h>
#include <vector>

namespace db {

class RowStore;

// Reads the rows of an executed prepared statement into a RowStore through one set of bound buffers,
// as many at a time as asked, so that a result can be taken in blocks (internal to this layer).
class ResultReader
{
public:
    // Reads the result's columns and binds the buffers; throws db::Error when the server refuses.
    ResultReader(MYSQL_STMT* stmt, const QString& statement);
    ResultReader(const ResultReader&) = delete;
    ResultReader& operator=(const ResultReader&) = delete;

    const FieldList& fields() const { return m_fields; }
    bool atEnd() const { return m_atEnd; }
    // Appends up to maxRows rows (every row left when maxRows < 0); returns the number appended.
    qsizetype read(RowStore& store, qsizetype maxRows);

private:
    [[noreturn]] void fail();

    MYSQL_STMT* m_stmt;
    QString m_statement;
    FieldList m_fields;
    std::vector<enum_field_types> m_wireTypes;
    std::vector<MYSQL_BIND> m_binds;
    std::vector<long long> m_ints;
    std::vector<double> m_doubles;
    std::vector<MYSQL_TIME> m_times;
    std::vector<QByteArray> m_buffers;
    std::vector<unsigned long> m_lengths;
    std::vector<my_bool> m_nulls;
    std::vector<my_bool> m_truncated;
    std::vector<char> m_packed;
    std::vector<QByteArray> m_whole; // cells longer than their buffer
    bool m_atEnd = false;
};

} // namespace db
