#pragma once

#include "db/Dataset.h"

namespace db {

// Rows that live in memory only, with declared fields and the same field interface as Query.
class VirtualTable : public Dataset
{
    Q_OBJECT
public:
    explicit VirtualTable(QObject* parent = nullptr);

    // Declare the fields while closed.
    void addField(const QString& name, FieldType type, int size = 0);
    void clearFields();
    // New rows are placed in this field's order (ascending) instead of at the end.
    void setIndexField(const QString& name) { m_indexField = name; }

    void open() override; // opens empty
    void emptyTable();    // removes every row; stays open

private:
    int insertPosition(const QVariantList& values) const override;

    FieldList m_declared;
    QString m_indexField;
};

} // namespace db
