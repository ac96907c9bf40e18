#pragma once

#include "db/FieldInfo.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

class Dataset;

// One field of a dataset's current row. A light handle: it reads the row that is current when asked.
// NULL reads as an empty text, 0, false or an invalid date; isNull() tells it apart.
class Field
{
public:
    Field(Dataset* dataset, int index) : m_dataset(dataset), m_index(index) {}

    const FieldInfo& info() const;
    QString name() const { return info().name; }
    FieldType type() const { return info().type; }
    int index() const { return m_index; }

    bool isNull() const;
    QVariant value() const; // a null QVariant for NULL
    QString asString() const;
    int asInt() const;
    qint64 asInt64() const;
    double asDouble() const;
    bool asBool() const;
    QDateTime asDateTime() const;
    QDate asDate() const { return asDateTime().date(); }
    QByteArray asBytes() const;

    // Only while the dataset is in Edit or Insert state. The value is converted to the field's kind
    // (an empty text for a number or date gives NULL); one that does not convert throws db::Error.
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }

private:
    const QVariant* edited() const;
    const char* image() const; // the stored row, or null when there is no current row

    Dataset* m_dataset;
    int m_index;
};

} // namespace db
