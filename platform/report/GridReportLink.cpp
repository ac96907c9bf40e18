#include "report/GridReportLink.h"

#include "report/ReportError.h"
#include "report/ExportProgress.h"
#include "report/PdfFile.h"
#include "report/ReportFiles.h"
#include "report/SessionPrinter.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QTextOption>

namespace report {

namespace {

constexpr double ScreenDpi = 96.0;
constexpr int PictureProbeRows = 20;
constexpr qsizetype PicturesKept = 256;
const QColor GreyShade(0xd9, 0xd9, 0xd9);

struct PageSpan
{
    int firstRow = 0; // index into Layout::rows
    int rowCount = 0;
    bool title = false;
    bool footer = false;
};

// A picture in a cell: a decoration, or the bytes of an image file (as a dataset gives a picture).
QImage cellPicture(const QAbstractItemModel& model, const QModelIndex& index, QHash<QByteArray, QImage>& decoded)
{
    const QVariant decoration = model.data(index, Qt::DecorationRole);
    switch (decoration.typeId()) {
    case QMetaType::QImage:
        return decoration.value<QImage>();
    case QMetaType::QPixmap:
        return decoration.value<QPixmap>().toImage();
    case QMetaType::QIcon: {
        const QIcon icon = decoration.value<QIcon>();
        return icon.pixmap(icon.availableSizes().value(0, QSize(64, 64))).toImage();
    }
    default:
        break;
    }
    const QVariant raw = model.data(index, Qt::EditRole);
    if (raw.typeId() != QMetaType::QByteArray)
        return {};
    const QByteArray bytes = raw.toByteArray();
    auto found = decoded.constFind(bytes);
    if (found == decoded.cend()) {
        if (decoded.size() >= PicturesKept) // bounded memory; a picture after that may be embedded again
            decoded.clear();
        found = decoded.insert(bytes, QImage::fromData(bytes));
    }
    return *found;
}

bool isPictureCell(const QAbstractItemModel& model, const QModelIndex& index)
{
    const int decoration = model.data(index, Qt::DecorationRole).typeId();
    return decoration == QMetaType::QImage || decoration == QMetaType::QPixmap ||
           decoration == QMetaType::QIcon ||
           model.data(index, Qt::EditRole).typeId() == QMetaType::QByteArray;
}

} // namespace

struct GridReportLink::Layout
{
    struct Column
    {
        int modelColumn = 0;
        double x = 0;
        double width = 0;
        bool picture = false;
    };
    QList<Column> columns;
    QList<int> rows; // model rows shown
    QList<PageSpan> pages;
    QRectF page;       // the printable area (device units, origin at its top left)
    QRectF headerBand; // page header
    QRectF footerBand; // page footer
    double bodyTop = 0, bodyBottom = 0;
    double titleHeight = 0, captionHeight = 0, rowHeight = 0, footerHeight = 0;
    double padding = 0, line = 0;
    QFont reportFont, captionFont, titleFont, bandFont;
    bool hasFooter = false;
    // Pictures decoded so far by their bytes: one image drawn again is embedded in a PDF once.
    mutable QHash<QByteArray, QImage> pictures;
};

GridReportLink::GridReportLink(QTableView* grid) : m_grid(grid) {}

GridReportLink::Layout GridReportLink::layOut(QPagedPaintDevice& device, QPainter& painter) const
{
    Layout l;
    const double dpi = device.logicalDpiY();
    const auto mm = [dpi](double v) { return v * dpi / 25.4; };
    l.page = QRectF(QPointF(0, 0), m_setup.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    l.headerBand = QRectF(l.page.left(), l.page.top(), l.page.width(), mm(m_setup.headerHeight));
    l.footerBand = QRectF(l.page.left(), l.page.bottom() - mm(m_setup.footerHeight), l.page.width(),
                          mm(m_setup.footerHeight));
    l.bodyTop = l.headerBand.bottom();
    l.bodyBottom = l.footerBand.top();

    l.reportFont = QFont(m_setup.reportFont, &device);
    l.captionFont = l.reportFont;
    l.captionFont.setBold(true);
    l.titleFont = l.captionFont;
    l.titleFont.setPointSizeF(l.reportFont.pointSizeF() * 1.5);
    l.bandFont = QFont(m_setup.headerFooterFont, &device);
    painter.setFont(l.reportFont);
    l.line = painter.fontMetrics().height();
    l.padding = mm(1.0);
    l.captionHeight = l.line + 2 * l.padding;
    l.rowHeight = l.captionHeight;
    if (!m_title.isEmpty()) {
        painter.setFont(l.titleFont);
        l.titleHeight = painter.fontMetrics().height() + mm(3.0);
    }

    const QTableView* grid = m_grid.data();
    const QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (model) {
        const QHeaderView* header = grid->horizontalHeader();
        double total = 0;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (logical < 0 || header->isSectionHidden(logical))
                continue;
            Layout::Column c;
            c.modelColumn = logical;
            c.width = std::max(1, grid->columnWidth(logical));
            total += c.width;
            l.columns << c;
        }
        for (int r = 0; r < model->rowCount(); ++r)
            if (!grid->isRowHidden(r))
                l.rows << r;
        // Widths in proportion to the grid's, the whole page wide.
        double x = l.page.left();
        for (Layout::Column& c : l.columns) {
            c.width = c.width * l.page.width() / total;
            c.x = x;
            x += c.width;
            for (int i = 0; i < std::min<qsizetype>(l.rows.size(), PictureProbeRows) && !c.picture; ++i)
                c.picture = isPictureCell(*model, model->index(l.rows[i], c.modelColumn));
        }
        // Rows with pictures keep the grid's row height.
        const bool pictures =
            std::any_of(l.columns.cbegin(), l.columns.cend(), [](const auto& c) { return c.picture; });
        if (pictures)
            l.rowHeight =
                std::max(l.rowHeight, grid->verticalHeader()->defaultSectionSize() * dpi / ScreenDpi);
        if (m_footer)
            for (const Layout::Column& c : l.columns)
                l.hasFooter = l.hasFooter || !m_footer(c.modelColumn).isEmpty();
    }
    l.footerHeight = l.hasFooter ? l.captionHeight : 0;

    // Rows per page: the first page under the title; every page under the captions.
    int next = 0;
    bool footerPlaced = !l.hasFooter;
    while (true) {
        PageSpan span;
        span.title = l.pages.isEmpty() && !m_title.isEmpty();
        span.firstRow = next;
        double y = l.bodyTop + (span.title ? l.titleHeight : 0) + l.captionHeight;
        while (next < l.rows.size() && (y + l.rowHeight <= l.bodyBottom || span.rowCount == 0)) {
            y += l.rowHeight;
            ++span.rowCount;
            ++next;
        }
        if (next >= l.rows.size() && !footerPlaced && y + l.footerHeight <= l.bodyBottom) {
            span.footer = true;
            footerPlaced = true;
        }
        l.pages << span;
        if (next >= l.rows.size() && footerPlaced)
            break;
    }
    return l;
}

void GridReportLink::paintPage(QPainter& painter, const Layout& l, int page) const
{
    const PageSpan& span = l.pages[page];
    const QAbstractItemModel* model = m_grid ? m_grid->model() : nullptr;
    QPen gridPen(QColor(0x80, 0x80, 0x80));
    gridPen.setWidthF(l.padding / 5);

    painter.setFont(l.bandFont);
    painter.setPen(m_setup.headerFooterColor);
    painter.drawText(l.footerBand, Qt::AlignCenter,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(l.pages.size()));

    double y = l.bodyTop;
    if (span.title) {
        painter.setFont(l.titleFont);
        painter.setPen(m_setup.reportColor);
        painter.drawText(QRectF(l.page.left(), y, l.page.width(), l.titleHeight),
                         Qt::AlignLeft | Qt::AlignTop, m_title);
        y += l.titleHeight;
    }
    const auto band = [&](double top, double height, const std::function<QString(int)>& text) {
        painter.setFont(l.captionFont);
        for (const auto& c : l.columns) {
            const QRectF cell(c.x, top, c.width, height);
            if (m_setup.greyShading)
                painter.fillRect(cell, GreyShade);
            painter.setPen(gridPen);
            painter.drawRect(cell);
            painter.setPen(m_setup.reportColor);
            const QRectF inner = cell.adjusted(l.padding, 0, -l.padding, 0);
            painter.drawText(
                inner, Qt::AlignLeft | Qt::AlignVCenter,
                painter.fontMetrics().elidedText(text(c.modelColumn), Qt::ElideRight, int(inner.width())));
        }
    };
    if (!model)
        return;
    band(y, l.captionHeight, [model](int column) {
        return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    });
    y += l.captionHeight;

    painter.setFont(l.reportFont);
    for (int i = span.firstRow; i < span.firstRow + span.rowCount; ++i) {
        const int row = l.rows[i];
        for (const auto& c : l.columns) {
            const QRectF cell(c.x, y, c.width, l.rowHeight);
            painter.setPen(gridPen);
            painter.drawRect(cell);
            const QModelIndex index = model->index(row, c.modelColumn);
            const QRectF inner = cell.adjusted(l.padding, l.padding / 2, -l.padding, -l.padding / 2);
            if (isPictureCell(*model, index)) {
                const QImage picture = cellPicture(*model, index, l.pictures);
                if (!picture.isNull()) {
                    const QSizeF size = QSizeF(picture.size()).scaled(inner.size(), Qt::KeepAspectRatio);
                    const QRectF target(inner.center().x() - size.width() / 2,
                                        inner.center().y() - size.height() / 2, size.width(), size.height());
                    painter.drawImage(target, picture);
                }
                continue;
            }
            const QVariant align = model->data(index, Qt::TextAlignmentRole);
            Qt::Alignment alignment = align.isValid() ? Qt::Alignment(align.toInt()) : Qt::AlignLeft;
            alignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            painter.setPen(m_setup.reportColor);
            const QString text = model->data(index, Qt::DisplayRole).toString();
            painter.drawText(inner, alignment,
                             painter.fontMetrics().elidedText(text, Qt::ElideRight, int(inner.width())));
        }
        y += l.rowHeight;
    }
    if (span.footer)
        band(y, l.footerHeight, m_footer);
}

int GridReportLink::render(QPagedPaintDevice& device, int fromPage, int toPage) const
{
    device.setPageLayout(m_setup.pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("The report cannot be started on its printer or file."));
    const Layout layout = layOut(device, painter);
    const int count = static_cast<int>(layout.pages.size());
    const int first = fromPage > 0 ? std::min(fromPage, count) : 1;
    const int last = toPage > 0 ? std::clamp(toPage, first, count) : count;
    ExportProgress progress(QStringLiteral("Printing %1").arg(m_title.isEmpty() ? m_caption : m_title),
                            int(layout.rows.size()));
    for (int page = first; page <= last; ++page) {
        progress.step(layout.pages[page - 1].firstRow);
        if (page > first && !device.newPage())
            throw ReportError(QStringLiteral("The report's next page cannot be started."));
        paintPage(painter, layout, page - 1);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("The report cannot be finished on its printer or file."));
    return count;
}

QString GridReportLink::exportToPdf(const QString& fileName) const
{
    const QString target = withExtension(fileName, QStringLiteral("pdf"));
    writePdfFile(target, 600, m_caption.isEmpty() ? m_title : m_caption, m_creator,
                 [this](QPdfWriter& writer) { render(writer); });
    return target;
}

QString GridReportLink::defaultPdfName() const
{
    QString name = !m_title.isEmpty() ? m_title : !m_caption.isEmpty() ? m_caption : QStringLiteral("Report");
    name = cleanFileName(name) + QStringLiteral(".pdf");
    // The longest name the file systems take (the old limit of 260 was for a whole path).
    if (name.size() > 255)
        name = name.left(251) + QStringLiteral(".pdf");
    return name;
}

bool printWithDialog(const GridReportLink& link, QWidget* parent)
{
    // The session's printer, paper and orientation, as Printer Setup chose them.
    const SessionPrinter& session = SessionPrinter::instance();
    GridReportLink onPaper = link;
    PageSetup setup = link.pageSetup();
    const QPageLayout page = session.pageFor(setup.pageLayout());
    setup.paper = page.pageSize();
    setup.orientation = page.orientation();
    onPaper.setPageSetup(setup);

    QPrinter printer(QPrinter::HighResolution);
    session.prepare(printer, setup.pageLayout());
    printer.setDocName(link.documentCaption().isEmpty() ? link.title() : link.documentCaption());
    printer.setCreator(link.creator());
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (ui::runModal(dialog) != QDialog::Accepted)
        return false;
    SessionPrinter::instance().remember(printer);
    const bool range = printer.printRange() == QPrinter::PageRange;
    onPaper.render(printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    return true;
}

QString exportToPdfWithDialog(const GridReportLink& link, QWidget* parent)
{
    const QString chosen =
        ui::askSaveFileName(parent, {.objectName = QStringLiteral("PdfSaveDialog"),
                                     .kind = ui::FileKind::Pdf,
                                     .proposedName = link.defaultPdfName(),
                                     .title = QStringLiteral("Save to PDF")});
    if (chosen.isEmpty())
        return {};
    return link.exportToPdf(chosen);
}

} // namespace report
