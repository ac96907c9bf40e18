#pragma once

// Export of a model to an XLSX spreadsheet: a header row of column captions, then the rows, one
// sheet. A grid on screen is exported through GridExport.h, which leaves out its hidden columns and
// rows and shows the progress of a long export.
//
// Usage:
//   // a model without a view: all its columns
//   report::exportGridToXlsx(name, model, true);
//
// The file is written under fileName with "." + extension added unless it ends so (see
// withExtension), or under fileName as it is when the extension is empty; the name written is returned, so use it for what follows (attach, delete), not
// the name passed in. It is written beside and renamed over an existing file (ReplacingFile.h).
// Throws ReportError when the file cannot be written; nothing is left behind then and an existing
// file stays as it was.
//
// With nativeFormat, numbers are written as numbers with the number format of their column (the
// column's picture format when the model is a db::DatasetModel, also behind proxy models), dates and
// times as dates, true/false as booleans and texts as texts; without it every cell holds the text
// the grid displays. NULL cells and binary values (pictures) stay empty.

#include <QList>
#include <QString>
#include <functional>

class QAbstractItemModel;

namespace report {

// One column of the sheet: the model's column and its width on screen (0: the sheet's default).
struct XlsxColumn
{
    int modelColumn = 0;
    int widthPixels = 0;
};

// Told the number of rows written before each row; it may throw ExportCancelled to stop.
using RowProgress = std::function<void(int done, int total)>;

// The given rows and columns of the model, in that order.
QString exportModelToXlsx(const QString& fileName, const QAbstractItemModel& model, const QList<XlsxColumn>& columns,
                          const QList<int>& rows, bool nativeFormat, const QString& extension,
                          const RowProgress& progress = {});

// Rows a model reads on demand are read first; a model that cannot give them all is an error
// rather than a shorter sheet.
void readEveryRow(const QAbstractItemModel& model);

QString exportGridToXlsx(const QString& fileName, const QAbstractItemModel& model, bool nativeFormat,
                         const QString& extension = QStringLiteral("xlsx"));

} // namespace report
