#pragma once

#include <QList>
#include <QString>

namespace db {

// How a field's value is kept in a row.
enum class FieldType
{
    Int,     // whole numbers, 64 bits (signed or unsigned)
    Bool,    // kept as a whole number 0 or 1
    Double,  // FLOAT, DOUBLE
    Decimal, // DECIMAL, kept as the server's exact text
    Text,    // character data, UTF-8
    Bytes,   // binary data
    Date,
    DateTime, // DATETIME, TIMESTAMP: the wall-clock value as stored
    Time
};

struct FieldInfo
{
    QString name; // as the statement or declaration names it
    FieldType type = FieldType::Text;
    bool isUnsigned = false;
    int size = 0;     // declared length (characters for text), 0 when unknown
    int decimals = 0; // digits after the point for DECIMAL
    // Where the column comes from, for writing back: empty for computed columns.
    QString table;      // the table's own name
    QString tableAlias; // the name the statement gives it
    QString column;
    bool autoIncrement = false;
};

using FieldList = QList<FieldInfo>;

} // namespace db
