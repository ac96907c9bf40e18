/*
 * Connects the save dialog, the writers and the progress window for exports of a grid. runExport
 * is the common wrapper: Cancel ends silently, a sys::UserError is told through tell, and any
 * other exception goes on to the caller. The workbook export goes through exportToChosenFile and
 * the PDF export through exportToPdfWithDialog. exportGridToXlsx gathers the shown columns and
 * rows itself before handing them to the XLSX writer.
 */
#include "report/GridExport.h"

#include "report/ExportProgress.h"
#include "report/GridReportLink.h"
#include "report/ReportError.h"
#include "report/XlsxExport.h"

#include <QHeaderView>
#include <QTableView>

namespace report {

bool runExport(QWidget* owner, const TellFailure& tell, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const ExportCancelled&) {
        return false; // the file beside the target is gone; an old file stays
    } catch (const sys::UserError& e) {
        tell(owner, e.message());
        return false;
    }
}

QString exportToChosenFile(QWidget* owner, const ui::SaveFileRequest& request, const TellFailure& tell,
                           const std::function<QString(const QString& chosen)>& write)
{
    const QString chosen = ui::askSaveFileName(owner, request);
    if (chosen.isEmpty())
        return {};
    QString written;
    // runExport's result is not needed here: when write throws, written is never assigned and
    // stays empty.
    runExport(owner, tell, [&] { written = write(chosen); });
    return written;
}

QString exportGrid(QWidget* owner, const QTableView& grid, const ui::SaveFileRequest& request,
                   const TellFailure& tell)
{
    return exportToChosenFile(owner, request, tell,
                              [&](const QString& chosen) {
                                  // The dialog gave it its extension, in the letter case typed.
                                  return exportGridToXlsx(chosen, grid, true, QString());
                              });
}

QString exportGrid(QWidget* owner, const GridReportLink& link, const TellFailure& tell)
{
    QString written;
    runExport(owner, tell, [&] { written = exportToPdfWithDialog(link, owner); });
    return written;
}

QString exportGridToXlsx(const QString& fileName, const QTableView& grid, bool nativeFormat,
                         const QString& extension)
{
    const QAbstractItemModel* model = grid.model();
    if (!model)
        throw ReportError(QStringLiteral("The grid has nothing to export."));
    readEveryRow(*model);
    const QHeaderView* header = grid.horizontalHeader();
    QList<XlsxColumn> columns;
    // Columns are taken in on-screen order, each carried with its model column and its pixel width
    // on screen. A logical index below zero or a hidden section is skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || header->isSectionHidden(logical))
            continue;
        columns << XlsxColumn{logical, grid.columnWidth(logical)};
    }
    QList<int> rows;
    for (int r = 0; r < model->rowCount(); ++r)
        if (!grid.isRowHidden(r))
            rows << r;
    // Below ExportProgress::ManyRows rows no window shows. The writer's callback calls step, which
    // throws ExportCancelled once Cancel was pressed.
    ExportProgress progress(QStringLiteral("Saving to Excel"), int(rows.size()));
    return exportModelToXlsx(fileName, *model, columns, rows, nativeFormat, extension,
                             [&progress](int done, int) { progress.step(done); });
}

} // namespace report
