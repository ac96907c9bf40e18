#pragma once

// Draws a laid-out report (ReportLayout.h) onto any device: the printer, a PDF file, the preview's
// page images. One painter for all, so the preview shows what prints.

#include "report/ReportLayout.h"

#include <QImage>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace report {

// One page with the painter, whose device has dpiX x dpiY dots per inch and its origin at the
// paper's top left corner.
void paintLayoutPage(QPainter& painter, const ReportLayout& layout, int page, double dpiX, double dpiY);
void paintLayoutPage(QPainter& painter, const LayoutPage& page, double dpiX, double dpiY);

// The pages from fromPage to toPage (1-based; 0 for all) onto a printer or PDF writer, whose page
// layout becomes the report's paper without margins (a printer is to be set to its full page
// first). Returns the number of pages of the report.
// Throws ReportError when the device cannot be painted on.
int renderLayout(const ReportLayout& layout, QPagedPaintDevice& device, int fromPage = 0, int toPage = 0);

// The report as a PDF file under fileName with the extension ".pdf" in place of its own; returns the
// name written. Throws ReportError when the file cannot be written (nothing is left behind then).
QString exportLayoutToPdf(const ReportLayout& layout, const QString& fileName,
                          const QString& creator = QString());

// One page as a white image at dpi dots per inch.
QImage renderLayoutPage(const ReportLayout& layout, int page, double dpi);

} // namespace report
