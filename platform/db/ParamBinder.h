#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <deque>
#include <mysql.h>
#include <vector>

namespace db {

// Holds MYSQL_BIND entries for statement parameters together with the storage they point into.
class ParamBinder
{
public:
    // One value per parameter.
    void bindRow(const QVariantList& values);
    // Many rows of values for one execution with array binding (column-wise): rows.size() rows of
    // columns values each.
    void bindColumns(const QList<QVariantList>& rows, int columns);

    MYSQL_BIND* binds() { return m_binds.empty() ? nullptr : m_binds.data(); }
    size_t count() const { return m_binds.size(); }

private:
    void clear();

    std::vector<MYSQL_BIND> m_binds;
    // deques keep element addresses stable as they grow
    std::deque<QByteArray> m_texts;
    std::deque<long long> m_ints;
    std::deque<double> m_doubles;
    std::deque<MYSQL_TIME> m_times;
    std::deque<unsigned long> m_lengths;
    // column-wise arrays
    std::deque<std::vector<long long>> m_intColumns;
    std::deque<std::vector<double>> m_doubleColumns;
    std::deque<std::vector<char*>> m_pointerColumns;
    std::deque<std::vector<unsigned long>> m_lengthColumns;
    std::deque<std::vector<char>> m_indicatorColumns;
};

} // namespace db
