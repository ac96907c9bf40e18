#pragma once

// A product request on one spreadsheet sheet, to pass it on to a supplier or a colleague: a label
// and a value per row, and the request's picture beside them.

#include "catalogue/core/ProductRequestRows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace zuk::catalogue {

struct SheetLine
{
    QString label;
    QVariant value; // a double for a number, a QString for text; null for an empty cell
};

inline constexpr const char* RequestSheetName = "Product Request";

// The nineteen rows of the sheet from the editor's rows as they stand.
QList<SheetLine> requestSheetLines(const RequestValues& rows);

// Writes the sheet (with the picture at C1 when there is one) to fileName; report::ReportError when
// it cannot, leaving no file behind.
void writeRequestSheet(const QString& fileName, const RequestValues& rows, const QByteArray& picture);

// The name the save dialog proposes: the product name made safe as a file name, then ".xlsx".
QString proposedSheetName(const QString& productName);
// The name written: ".xlsx" appended unless the upper-cased name contains ".XLSX".
QString sheetFileName(const QString& chosen);

} // namespace zuk::catalogue
