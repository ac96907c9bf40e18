#pragma once

#include <QMetaType>
#include <QVariant>

namespace db {

// A value for Command::executeBulk that leaves its column to the column's default, as if the row
// did not name the column: rows of different shapes then go to the server in one request.
struct ColumnDefault
{
};

inline QVariant columnDefault()
{
    return QVariant::fromValue(ColumnDefault{});
}

inline bool isColumnDefault(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<ColumnDefault>();
}

} // namespace db
