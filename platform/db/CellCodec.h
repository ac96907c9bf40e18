#pragma once

#include "db/FieldInfo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QVariant>

namespace db::codec {

// Date and time parts as the server sends them; kept whole so that zero dates and long TIME values
// survive a round trip.
struct TimeParts
{
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, microsecond = 0;
    bool negative = false;
};

constexpr qsizetype kPackedTimeSize = 13;
void packTime(const TimeParts& t, char* out); // writes kPackedTimeSize bytes
TimeParts unpackTime(QByteArrayView bytes);

// Converts a value given by code to the field's kind: an empty text for a number, date or time becomes
// NULL; anything that does not convert throws db::Error. A null QVariant stays null.
QVariant normalize(const FieldInfo& field, const QVariant& value);
// The stored bytes of a normalized, non-null value.
QByteArray encode(const FieldInfo& field, const QVariant& normalized);

// Readers of stored bytes (the cell is not NULL).
QVariant toVariant(const FieldInfo& field, QByteArrayView cell);
// Whether a value holds a number (booleans count: they sort and compare as 0 and 1).
bool holdsNumber(const QVariant& v);
QString toString(const FieldInfo& field, QByteArrayView cell);
// Writes what toString gives into out, in out's own buffer when nothing else shares it and it is large
// enough, so that a grid asking for every cell it paints allocates nothing per cell. Chosen once per
// column; a cell of another size than the column's kind keeps (a fixed-size kind) gives an empty text.
using TextWriter = void (*)(QByteArrayView cell, QString& out);
TextWriter textWriter(const FieldInfo& field);
qint64 toInt64(const FieldInfo& field, QByteArrayView cell);
double toDouble(const FieldInfo& field, QByteArrayView cell);
bool toBool(const FieldInfo& field, QByteArrayView cell);
QDateTime toDateTime(const FieldInfo& field, QByteArrayView cell);
QByteArray toBytes(const FieldInfo& field, QByteArrayView cell);

// The same readers over a variant (values of a row being edited).
QString variantToString(const QVariant& v);
qint64 variantToInt64(const QVariant& v, const QString& fieldName);
double variantToDouble(const QVariant& v, const QString& fieldName);
bool variantToBool(const QVariant& v, const QString& fieldName);
QDateTime variantToDateTime(const QVariant& v, const QString& fieldName);

} // namespace db::codec
