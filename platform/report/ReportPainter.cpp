/*
 * Turns a laid-out report into paint calls. paintLayoutPage converts each item's millimetres into
 * device dots and draws it, and every output goes through it. renderLayout sets a paged device to
 * the report's paper with zero margins and paints a range of pages, and exportLayoutToPdf hands
 * renderLayout to writePdfFile. renderLayoutPage paints one page onto a white raster sized from
 * the paper. The painter state is saved and restored around each page, and a font is rebuilt only
 * when a text item's style differs from the one drawn before it.
 */
#include "report/ReportPainter.h"

#include "report/ReportEngine.h"
#include "report/ReportError.h"
#include "report/PdfFile.h"
#include "report/ReportFiles.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace report {

void paintLayoutPage(QPainter& painter, const ReportLayout& layout, int index, double dpiX, double dpiY)
{
    // An index outside the pages draws nothing, so a report without pages shows only blank paper.
    if (index >= 0 && index < layout.pages.size())
        paintLayoutPage(painter, layout.pages[index], dpiX, dpiY);
}

void paintLayoutPage(QPainter& painter, const LayoutPage& page, double dpiX, double dpiY)
{
    // Millimetres to dots, at 25.4 mm to the inch: at 300 dpi one millimetre is about 11.8 dots.
    const double sx = dpiX / 25.4;
    const double sy = dpiY / 25.4;
    const auto px = [sx, sy](const QRectF& r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };
    // The pen width uses the horizontal factor only and never drops below one device dot: a 0.25
    // mm pen at 96 dpi is about 0.94 dots and is raised to 1. Flat caps end a line where its rect
    // ends.
    const auto pen = [sx](double widthMm, const QColor& color) {
        QPen p(color);
        p.setWidthF(std::max(1.0, widthMm * sx));
        p.setCapStyle(Qt::FlatCap);
        return p;
    };
    painter.save();
    // The font and its metrics are made for the painter's device, so widths and ascent match what
    // is drawn. They are kept across items and rebuilt only when the style changes.
    std::optional<QFont> font;
    std::optional<QFontMetricsF> metrics;
    TextStyle fontStyle;
    // Shapes without antialiasing keep lines and frames crisp; text and scaled pictures stay
    // smooth.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const LayoutItem& item : page.items) {
        const QRectF r = px(item.rect);
        switch (item.kind) {
        case LayoutItem::Kind::Text: {
            if (!font || !(fontStyle == item.style)) {
                fontStyle = item.style;
                font.emplace(fontFor(item.style), painter.device());
                metrics.emplace(*font, painter.device());
                painter.setFont(*font);
            }
            painter.setPen(item.style.color);
            // Framed text is inset by the frame padding on both sides, while the frame is drawn
            // around the whole rect.
            const double pad = item.framed ? FramePaddingMm * sx : 0;
            const double lh = item.lineHeight * sy;
            // Only the horizontal bits count; the vertical place of a line comes from its index.
            const Qt::Alignment align = item.style.alignment & Qt::AlignHorizontal_Mask;
            // Lines are laid out already: each is drawn at its baseline, aligned in its width.
            for (int i = 0; i < item.lines.size(); ++i) {
                const QString& text = item.lines[i];
                if (text.isEmpty())
                    continue;
                double x = r.left() + pad;
                if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
                    // room is the width left after both paddings and the text. Right alignment
                    // puts all of it before the text, centring puts half. A text wider than the
                    // rect gets a negative room and starts left of the padding.
                    const double room = r.width() - 2 * pad - metrics->horizontalAdvance(text);
                    x += (align & Qt::AlignRight) ? room : room / 2;
                }
                // The baseline of line i is i line heights below the top, plus the font's ascent.
                painter.drawText(QPointF(x, r.top() + i * lh + metrics->ascent()), text);
            }
            if (item.framed) {
                painter.setPen(pen(item.penWidth, item.penColor));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        }
        case LayoutItem::Kind::Line:
            painter.setPen(pen(item.penWidth, item.penColor));
            // The line is the rect's diagonal, which is horizontal or vertical when the rect has
            // no height or width.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case LayoutItem::Kind::Box:
            // The fill goes first so that the frame lies over it; a pen width of zero draws no
            // frame.
            if (item.fill.isValid())
                painter.fillRect(r, item.fill);
            if (item.penWidth > 0) {
                painter.setPen(pen(item.penWidth, item.penColor));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        case LayoutItem::Kind::Picture:
            painter.drawImage(r, item.picture);
            break;
        case LayoutItem::Kind::Bars:
            // Edges on whole device pixels, so that a raster keeps every bar sharp.
            for (const QRectF& bar : item.bars) {
                const QRectF b = px(bar);
                // Both edges snap to whole dots, and a bar narrower than one dot is widened to one
                // so it never vanishes: edges at 10.4 and 10.6 become 10 and 11.
                const double x0 = std::round(b.left());
                const double x1 = std::max(x0 + 1, std::round(b.right()));
                painter.fillRect(QRectF(x0, b.top(), x1 - x0, b.height()), Qt::black);
            }
            break;
        }
    }
    painter.restore();
}

int renderLayout(const ReportLayout& layout, QPagedPaintDevice& device, int fromPage, int toPage)
{
    // The device's page becomes the report's paper without margins, so the layout's millimetres
    // from the paper's corner map straight onto the device.
    QPageLayout page = layout.pageLayout();
    page.setMinimumMargins(QMarginsF());
    page.setMargins(QMarginsF());
    device.setPageLayout(page);
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("The report cannot be started on its printer or file."));
    const int count = static_cast<int>(layout.pages.size());
    // fromPage 0 means page 1, and a start past the end becomes the last page; the end is kept
    // between first and count. With 5 pages, 4 to 9 paints 4 to 5 and 7 to 0 paints only 5. With
    // no pages and no range, first is 1 and last is 0, so nothing is painted.
    const int first = fromPage > 0 ? std::min(fromPage, count) : 1;
    const int last = toPage > 0 ? std::clamp(toPage, first, count) : count;
    for (int p = first; p <= last; ++p) {
        // The device already stands on its first page, so a new page is asked for only between
        // pages.
        if (p > first && !device.newPage())
            throw ReportError(QStringLiteral("The report's next page cannot be started."));
        paintLayoutPage(painter, layout, p - 1, device.logicalDpiX(), device.logicalDpiY());
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("The report cannot be finished on its printer or file."));
    // The count is the report's pages, not the pages painted.
    return count;
}

QString exportLayoutToPdf(const ReportLayout& layout, const QString& fileName, const QString& creator)
{
    const QString target = withExtension(fileName, QStringLiteral("pdf"));
    // Every page of the report is painted into the writer that writePdfFile supplies.
    writePdfFile(target, 1200, layout.title, creator, [&layout](QPdfWriter& writer) { renderLayout(layout, writer); });
    return target;
}

QImage renderLayoutPage(const ReportLayout& layout, int page, double dpi)
{
    const QSizeF paper = layout.paperSize();
    // The image size in dots comes from the turned paper: A4 portrait, 210 x 297 mm, at 96 dpi
    // gives 794 x 1123 pixels.
    QImage image(qRound(paper.width() * dpi / 25.4), qRound(paper.height() * dpi / 25.4),
                 QImage::Format_RGB32);
    // Dots per metre, so the image carries its resolution: 96 dpi is about 3780.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels, so it is filled white before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintLayoutPage(painter, layout, page, dpi, dpi);
    return image;
}

} // namespace report
