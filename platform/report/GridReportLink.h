#pragma once

// Prints a grid as a report: the title above it, the column captions on every page, every row the
// grid shows (hidden columns and rows left out), the footer texts after the last row, page numbers in
// the page footer. The same pages go to a printer or a PDF file.
//
// The columns are fitted to the page from what they hold, by the rule every printed text follows
// (ReportEngine.h): each is at least as wide as its widest figure (captions and footers included),
// texts wrap over as many lines as they need, and what room is left goes to the columns whose texts
// would take fewer lines with it. Only when the page cannot hold the columns so is the whole grid set
// smaller, down to the readable floor; below that, the columns that do not fit continue on a page of
// their own after each page of rows. Each distinct picture is embedded in a PDF once.
//
//   report::GridReportLink link(grid);
//   link.setPageSetup(setup);
//   link.setTitle("StockReport " + report::reportTimestamp());
//   report::printWithDialog(link, this);                   // print dialog, then the printer
//   report::exportToPdfWithDialog(link, this);             // save dialog, then the PDF file
//   link.exportToPdf(report::temporaryFolder() + "x.PDF"); // no dialog; returns the name written

#include "report/PageSetup.h"

#include <QPointer>
#include <QString>
#include <QTableView>
#include <functional>

class QPagedPaintDevice;
class QPainter;

class QWidget;

namespace report {

class GridReportLink
{
public:
    explicit GridReportLink(QTableView* grid = nullptr);

    void setGrid(QTableView* grid) { m_grid = grid; }
    QTableView* grid() const { return m_grid; }

    void setPageSetup(const PageSetup& setup) { m_setup = setup; }
    const PageSetup& pageSetup() const { return m_setup; }

    // Printed above the grid on the first page; none until set.
    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }
    // The document's own name (print job, PDF title) and its producer (PDF creator).
    void setDocumentCaption(const QString& caption) { m_caption = caption; }
    QString documentCaption() const { return m_caption; }
    void setCreator(const QString& creator) { m_creator = creator; }
    QString creator() const { return m_creator; }

    // The text under a model column after the last row (sums, counts); empty for none.
    using FooterText = std::function<QString(int modelColumn)>;
    void setFooterText(FooterText footer) { m_footer = std::move(footer); }

    // Lays the pages out on the device (its page layout is set from the page set-up) and paints
    // those from fromPage to toPage (1-based; 0 for all). Returns the number of pages of the report.
    int render(QPagedPaintDevice& device, int fromPage = 0, int toPage = 0) const;

    // Writes the report as a PDF file under fileName with "." + extension added unless it ends so in
    // any letter case (see withExtension), or as it is with an empty extension; returns the name
    // written. Throws ReportError when the file cannot be written, ExportCancelled on Cancel.
    QString exportToPdf(const QString& fileName, const QString& extension = QStringLiteral("pdf")) const;

    // What the PDF export proposes in its save dialog: the title (else the caption, else "Report")
    // as a file name, at most 255 characters.
    QString defaultPdfName() const;

private:
    struct Layout;
    int render(QPagedPaintDevice& device, int fromPage, int toPage, const QString& progressLabel) const;
    Layout layOut(QPagedPaintDevice& device, const std::function<void(int)>& measured) const;
    void paintPage(QPainter& painter, Layout& layout, int page) const;

    QPointer<QTableView> m_grid;
    PageSetup m_setup;
    QString m_title;
    QString m_caption;
    QString m_creator;
    FooterText m_footer;
};

// The print dialog (printer, pages, copies) through the modal-dialog runner, then the report on the
// printer chosen. False when the user cancelled.
bool printWithDialog(const GridReportLink& link, QWidget* parent);

// The PDF export's save dialog (through the runner), proposing defaultPdfName(); the chosen name gets
// ".pdf" in place of its extension. Returns the file written, empty when the user cancelled.
QString exportToPdfWithDialog(const GridReportLink& link, QWidget* parent);

} // namespace report
