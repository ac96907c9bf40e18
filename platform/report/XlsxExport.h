#pragma once

// Grid export to an XLSX spreadsheet: a header row of column captions, then every row of the grid
// (hidden columns and hidden rows left out), one sheet.
//
// Usage:
//   // the save button: values in their own types and the columns' number formats
//   QString written = report::exportGridToXlsx(chosenName, *dbStockListGrid, true);
//   // a mail attachment: the texts as the grid shows them
//   QString file = report::exportGridToXlsx(report::temporaryFolder() + name, *grid, false);
//   // a model without a view: all its columns
//   report::exportGridToXlsx(name, model, true);
//
// The file is written under fileName with "." + extension added unless it ends so (see
// withExtension); the name written is returned, so use it for what follows (attach, delete), not
// the name passed in. It is written beside and renamed over an existing file (ReplacingFile.h).
// Throws ReportError when the file cannot be written; nothing is left behind then and an existing
// file stays as it was.
//
// With nativeFormat, numbers are written as numbers with the number format of their column (the
// column's picture format when the model is a db::DatasetModel, also behind proxy models), dates and
// times as dates, true/false as booleans and texts as texts; without it every cell holds the text
// the grid displays. NULL cells and binary values (pictures) stay empty.

#include <QString>

class QAbstractItemModel;
class QTableView;

namespace report {

QString exportGridToXlsx(const QString& fileName, const QTableView& grid, bool nativeFormat,
                         const QString& extension = QStringLiteral("xlsx"));
QString exportGridToXlsx(const QString& fileName, const QAbstractItemModel& model, bool nativeFormat,
                         const QString& extension = QStringLiteral("xlsx"));

} // namespace report
