#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace zuk::test {

// A cell of a sheet as stored: its type ("n" number, "s" shared text, "inlineStr", "str", "b"
// boolean; empty for a number without a type), its value as text (texts resolved) and the number
// format of its style ("General" when it has none).
struct XlsxCell
{
    QString type;
    QString value;
    QString numberFormat;
    bool isNumber() const { return type.isEmpty() || type == QLatin1String("n"); }
    bool isText() const
    {
        return type == QLatin1String("s") || type == QLatin1String("inlineStr") ||
               type == QLatin1String("str");
    }
};

// A small reader of the first worksheet of an XLSX file (stored or deflated zip entries).
class XlsxReader
{
public:
    explicit XlsxReader(const QString& path);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // A zip entry's bytes; empty when there is none.
    QByteArray part(const QString& name) const { return m_parts.value(name); }

    // By reference ("B2"); an empty cell when there is none.
    XlsxCell cell(const QString& ref) const { return m_cells.value(ref); }
    bool hasCell(const QString& ref) const { return m_cells.contains(ref); }
    // Values of one 1-based row from column A to the last cell of any row (empty where none).
    QStringList row(int number) const;
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

private:
    void unzip(const QByteArray& zip);
    void readSheet();

    QString m_error;
    QHash<QString, QByteArray> m_parts;
    QHash<QString, XlsxCell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace zuk::test
