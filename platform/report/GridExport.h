#pragma once

// The one way an export or print the person asked for runs: the file is asked for through the save
// dialog (which adds the extension before the overwrite question), written with the progress window
// and its Cancel for many rows, and a failure the person can put right (a read-only folder, a full
// disk, a mail program that did not start) is told through tell, naming the file and the cause.
// Cancel ends it without a word and leaves no file. Never the crash report.
//
//   report::exportGrid(this, *Grid, {.objectName = QStringLiteral("SaveExcelDialog"),
//                                    .proposedName = name, .title = QStringLiteral("Save to Excel")},
//                      ShowMessageDialog);
//   report::exportGrid(this, ReportLink, ShowMessageDialog); // the grid's printout as PDF
//   report::runExport(this, ShowMessageDialog, [&] { mail::mailReport(...); }); // no dialog

#include "ui/SaveFileDialog.h"

#include <QString>
#include <functional>

class QTableView;
class QWidget;

namespace report {

class GridReportLink;

// How the screen tells a failure: the program's message dialog.
using TellFailure = std::function<void(QWidget* owner, const QString& message)>;

// Runs work; true when it ran to its end.
bool runExport(QWidget* owner, const TellFailure& tell, const std::function<void()>& work);

// Asks for the file, then write(chosen) writes it and returns the name written. Returns that name,
// or an empty text when the person cancelled or the writing failed (told).
QString exportToChosenFile(QWidget* owner, const ui::SaveFileRequest& request, const TellFailure& tell,
                           const std::function<QString(const QString& chosen)>& write);

// The grid as a workbook, values in their own types and the columns' number formats.
QString exportGrid(QWidget* owner, const QTableView& grid, const ui::SaveFileRequest& request,
                   const TellFailure& tell);
// The grid's printout as a PDF file, with the link's title and proposed name.
QString exportGrid(QWidget* owner, const GridReportLink& link, const TellFailure& tell);

// The grid as shown (hidden columns and rows left out) to an XLSX file without asking; see
// XlsxExport.h. Throws ReportError, or ExportCancelled when Cancel was pressed.
QString exportGridToXlsx(const QString& fileName, const QTableView& grid, bool nativeFormat,
                         const QString& extension = QStringLiteral("xlsx"));

} // namespace report
