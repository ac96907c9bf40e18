/*
 * Lays out a QTableView's shown rows and columns as printed pages and paints them onto a paged
 * device. layOut measures every cell once and sizes the columns to the page width. If needed it
 * shrinks the whole report down to a readable floor, then splits the columns into sheets, works
 * out the row heights and cuts the rows into PageSpans. paintPage turns one span into a LayoutPage
 * of boxes, texts, rules and pictures. render drives both under an ExportProgress, and
 * printWithDialog and exportToPdfWithDialog wrap render for a printer and a PDF file.
 */
#include "report/GridReportLink.h"

#include "report/ExportProgress.h"
#include "report/PdfFile.h"
#include "report/PictureCache.h"
#include "report/ReportEngine.h"
#include "report/ReportError.h"
#include "report/ReportFiles.h"
#include "report/ReportPainter.h"
#include "report/SessionPrinter.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"

#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

namespace {

// Pixel sizes taken from the grid (column widths, pixel fonts, the default row height) become
// millimetres at this many pixels per inch.
constexpr double ScreenDpi = 96.0;
// Only the first twenty shown rows are probed when deciding whether a column holds pictures.
constexpr int PictureProbeRows = 20;
constexpr double PaddingMm = 1.0;  // inside a cell, on every side
constexpr double GridLineMm = 0.2;
constexpr double TitleGapMm = 3.0;
constexpr double WordShare = 0.25; // a word wider than this share of the page may be broken
constexpr double Slack = 1.03;     // widths summed from single characters: room for kerning and shaping
constexpr double Eps = 0.01;       // millimetres
// Stored in Layout::quick for such a text, so the fit test quick * Slack <= room always fails and
// the text is wrapped exactly.
constexpr float Breaks = std::numeric_limits<float>::infinity(); // a text with line breaks of its own
const QColor GreyShade(0xd9, 0xd9, 0xd9);
const QColor GridColour(0x80, 0x80, 0x80);

// One printed page: a run of rows and the sheet of columns it shows; the same rows get one
// PageSpan per sheet.
struct PageSpan
{
    int firstRow = 0; // index into Layout::rows
    int rowCount = 0;
    int sheet = 0; // which columns: more than one sheet when they continue on following pages
    bool title = false;
    bool footer = false;
};

// The point size comes from the font; a pixel-sized font is converted at 96 dpi (12 px gives 9
// pt), and a font with neither size gets 9 pt.
TextStyle styleOf(const QFont& font, const QColor& colour)
{
    TextStyle s;
    s.family = font.family();
    s.pointSize = font.pointSizeF() > 0 ? font.pointSizeF()
                  : font.pixelSize() > 0 ? font.pixelSize() * 72.0 / ScreenDpi
                                         : 9.0;
    s.bold = font.bold();
    s.underline = font.underline();
    s.color = colour;
    return s;
}

// Widths as the sum of the characters' advances, each measured once: quick enough for every cell
// of a long grid. What decides a line (wrapping, the figures' room) is measured exactly.
class QuickWidths
{
public:
    explicit QuickWidths(const TextStyle& style) : m_style(style) {}

    struct Measure
    {
        double width = 0; // the widest line
        double word = 0;  // the widest word
    };

    // Adds cached per-character advances. A line break closes both the line and the word, while a
    // space closes only the word. Example: with every advance 2 mm, "ab cd" gives width 10 and
    // word 4.
    Measure measure(const QString& text)
    {
        Measure m;
        double line = 0, word = 0;
        for (const QChar c : text) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                m.width = std::max(m.width, line);
                m.word = std::max(m.word, word);
                line = word = 0;
                continue;
            }
            // A surrogate or a combining mark cannot be measured on its own, so the whole text is
            // measured exactly instead.
            if (c.isSurrogate() || c.isMark())
                return exact(text); // shaped with its neighbours
            const double a = advance(c.unicode());
            line += a;
            if (c == QLatin1Char(' ')) {
                m.word = std::max(m.word, word);
                word = 0;
            } else {
                word += a;
            }
        }
        m.width = std::max(m.width, line);
        m.word = std::max(m.word, word);
        return m;
    }

private:
    // Each line after withLineBreaks, and each space-separated word in it, is measured with
    // textWidthMm.
    Measure exact(const QString& text) const
    {
        Measure m;
        for (const QString& line : withLineBreaks(text).split(QLatin1Char('\n'))) {
            m.width = std::max(m.width, textWidthMm(line, m_style));
            for (const QString& word : line.split(QLatin1Char(' ')))
                m.word = std::max(m.word, textWidthMm(word, m_style));
        }
        return m;
    }

    // Each character is measured once for each QuickWidths and read back from m_advance after
    // that.
    double advance(char16_t c)
    {
        const auto found = m_advance.constFind(c);
        if (found != m_advance.cend())
            return *found;
        const double a = textWidthMm(QString(QChar(c)), m_style);
        m_advance.insert(c, a);
        return a;
    }

    TextStyle m_style;
    QHash<char16_t, double> m_advance;
};

// True for a cell whose decoration is an image, pixmap or icon, or whose edit value is a byte
// array.
bool isPictureCell(const QAbstractItemModel& model, const QModelIndex& index)
{
    const int decoration = model.data(index, Qt::DecorationRole).typeId();
    return decoration == QMetaType::QImage || decoration == QMetaType::QPixmap ||
           decoration == QMetaType::QIcon ||
           model.data(index, Qt::EditRole).typeId() == QMetaType::QByteArray;
}

// A picture in a cell: a decoration, or the bytes of an image file (as a dataset gives a picture);
// one picture, however given, is one image.
QImage cellPicture(const QAbstractItemModel& model, const QModelIndex& index, PictureCache& pictures)
{
    const QVariant decoration = model.data(index, Qt::DecorationRole);
    switch (decoration.typeId()) {
    case QMetaType::QImage:
        return pictures.fromImage(decoration.value<QImage>());
    case QMetaType::QPixmap:
        return pictures.fromPixmap(decoration.value<QPixmap>());
    case QMetaType::QIcon: {
        const QIcon icon = decoration.value<QIcon>();
        // An icon is drawn at its first listed size, or at 64 x 64 when it lists none.
        return pictures.fromPixmap(icon.pixmap(icon.availableSizes().value(0, QSize(64, 64))));
    }
    default:
        break;
    }
    const QVariant raw = model.data(index, Qt::EditRole);
    return raw.typeId() == QMetaType::QByteArray ? pictures.fromBytes(raw.toByteArray()) : QImage();
}

// TextAlignmentRole may hold a Qt::Alignment or a plain int. Only the horizontal bits are kept,
// and none of them means left.
Qt::Alignment horizontalAlignment(const QVariant& value)
{
    if (!value.isValid())
        return Qt::AlignLeft;
    const Qt::Alignment a = value.metaType() == QMetaType::fromType<Qt::Alignment>()
                                ? value.value<Qt::Alignment>()
                                : Qt::Alignment(value.toInt());
    const Qt::Alignment horizontal = a & Qt::AlignHorizontal_Mask;
    return horizontal ? horizontal : Qt::AlignLeft;
}

} // namespace

// Everything one layOut computes, in millimetres and in indexes into columns and rows. paintPage
// takes it non-const because cellPicture fills its PictureCache.
struct GridReportLink::Layout
{
    struct Column
    {
        int modelColumn = 0;
        bool picture = false;
        Qt::Alignment alignment = Qt::AlignLeft;
        double min = 0, pref = 0; // at the report's own size
        double x = 0, width = 0;  // as printed
    };
    QList<Column> columns;
    QList<QList<int>> sheets; // the columns of each page of a row band, indexes into columns
    QList<int> rows;          // model rows shown
    QList<double> rowHeights;
    QList<float> quick; // rows x columns: each text's width as measured quickly; Breaks for its own breaks
    QList<PageSpan> pages;
    QSizeF page; // the printable area, millimetres from its top left
    double bodyTop = 0, bodyBottom = 0;
    QStringList titleLines;
    double titleHeight = 0, captionHeight = 0, footerHeight = 0, pictureRowHeight = 0;
    double padding = 0, lineHeight = 0, captionLineHeight = 0;
    int maxLines = 1; // of a cell: a row is never taller than a page
    TextStyle cell, caption, title, band;
    bool hasFooter = false;
    PictureCache pictures;

    // quick is row-major: the text at row index i and column c sits at i * columns.size() + c.
    float quickWidth(int rowIndex, int column) const { return quick[qsizetype(rowIndex) * columns.size() + column]; }
};

GridReportLink::GridReportLink(QTableView* grid) : m_grid(grid) {}

GridReportLink::Layout GridReportLink::layOut(QPagedPaintDevice& device,
                                              const std::function<void(int)>& measured) const
{
    Layout l;
    // The page in millimetres; the page setup's header and footer heights bound the body between
    // them.
    l.page = device.pageLayout().paintRect(QPageLayout::Millimeter).size();
    l.bodyTop = m_setup.headerHeight;
    l.bodyBottom = l.page.height() - m_setup.footerHeight;

    l.cell = styleOf(m_setup.reportFont, m_setup.reportColor);
    l.caption = l.cell;
    l.caption.bold = true;
    l.title = l.caption;
    l.title.pointSize = l.cell.pointSize * 1.5;
    l.band = styleOf(m_setup.headerFooterFont, m_setup.headerFooterColor);
    // The title is wrapped to the full page width at one and a half times the cell size, in bold.
    if (!m_title.isEmpty()) {
        l.titleLines = wrapText(m_title, l.title, l.page.width());
        l.titleHeight = l.titleLines.size() * lineHeightMm(l.title) + TitleGapMm;
    }

    const QTableView* grid = m_grid.data();
    const QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (model) {
        const QHeaderView* header = grid->horizontalHeader();
        // Columns are taken in on-screen order; a logical index below zero or a hidden section is
        // skipped.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (logical < 0 || header->isSectionHidden(logical))
                continue;
            Layout::Column c;
            c.modelColumn = logical;
            l.columns << c;
        }
        for (int r = 0; r < model->rowCount(); ++r)
            if (!grid->isRowHidden(r))
                l.rows << r;
        for (Layout::Column& c : l.columns) {
            // The probe stops at the first picture cell found. A column's alignment comes from its
            // first shown row only.
            for (int i = 0; i < std::min<qsizetype>(l.rows.size(), PictureProbeRows) && !c.picture; ++i)
                c.picture = isPictureCell(*model, model->index(l.rows[i], c.modelColumn));
            if (!l.rows.isEmpty())
                c.alignment = horizontalAlignment(model->index(l.rows[0], c.modelColumn).data(Qt::TextAlignmentRole));
        }
        // The footer band exists only when m_footer gives a non-empty text for at least one
        // column.
        if (m_footer)
            for (const Layout::Column& c : l.columns)
                l.hasFooter = l.hasFooter || !m_footer(c.modelColumn).isEmpty();
    }
    const qsizetype n = l.columns.size();
    // Example: on a 190 mm page a single word counts at most 47.5 mm toward its column's minimum.
    const double wordCap = l.page.width() * WordShare;

    // What each column holds: its widest figure, its widest word, its widest line.
    QList<double> figure(n, 0.0), word(n, 0.0), line(n, 0.0), widestQuick(n, 0.0);
    QList<QString> widestFigure(n);
    QuickWidths cellWidths(l.cell), captionWidths(l.caption);
    // A figure, as isFigure decides, is measured exactly and kept apart, since it is never
    // wrapped. Any other text raises the widest word and widest line.
    const auto take = [&](qsizetype c, const QString& text, QuickWidths& widths, const TextStyle& style) {
        if (text.isEmpty())
            return;
        if (isFigure(text)) {
            figure[c] = std::max(figure[c], textWidthMm(text, style));
            return;
        }
        const QuickWidths::Measure m = widths.measure(text);
        word[c] = std::max(word[c], std::min(m.word, wordCap));
        line[c] = std::max(line[c], m.width);
    };
    // Captions and footer texts are measured in the bold caption style, and picture columns are
    // skipped.
    for (qsizetype c = 0; c < n; ++c) {
        if (l.columns[c].picture)
            continue;
        take(c, model->headerData(l.columns[c].modelColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
             captionWidths, l.caption);
        if (l.hasFooter)
            take(c, m_footer(l.columns[c].modelColumn), captionWidths, l.caption);
    }
    l.quick.resize(l.rows.size() * n, 0.0f);
    for (qsizetype i = 0; i < l.rows.size(); ++i) {
        // Reports every hundredth row to the caller's progress callback.
        if (measured && i % 100 == 0)
            measured(int(i));
        for (qsizetype c = 0; c < n; ++c) {
            if (l.columns[c].picture)
                continue;
            const QString text = model->index(l.rows[i], l.columns[c].modelColumn).data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QuickWidths::Measure m = cellWidths.measure(text);
            // For figures only the one that is widest by quick measure is kept, with its text, so
            // that only it is measured exactly later.
            if (isFigure(text)) {
                if (m.width > widestQuick[c]) {
                    widestQuick[c] = m.width;
                    widestFigure[c] = text;
                }
            } else {
                word[c] = std::max(word[c], std::min(m.word, wordCap));
                line[c] = std::max(line[c], m.width);
            }
            const bool breaks = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
            l.quick[i * n + c] = breaks ? Breaks : float(m.width);
        }
    }
    double sumMin = 0;
    for (qsizetype c = 0; c < n; ++c) {
        Layout::Column& col = l.columns[c];
        if (col.picture) {
            // A picture column keeps its on-screen pixel width, at least 1 px, in millimetres: 96
            // px gives 25.4 mm.
            col.min = col.pref = std::max(1, grid->columnWidth(col.modelColumn)) * 25.4 / ScreenDpi;
        } else {
            const double widest = std::max({figure[c], widestQuick[c],
                                            widestFigure[c].isEmpty() ? 0.0 : textWidthMm(widestFigure[c], l.cell)});
            // Both min and pref get 3% slack and 1 mm of padding on each side. Example: a widest
            // word of 20 mm and a widest line of 50 mm give min 22.6 and pref 53.5.
            col.min = std::max(widest, word[c]) * Slack + 2 * PaddingMm;
            col.pref = std::max(col.min, line[c] * Slack + 2 * PaddingMm);
        }
        sumMin += col.min;
    }

    // The whole grid smaller only when the page cannot hold it, never below the readable floor;
    // what still does not fit continues on a page of its own.
    const double width = l.page.width();
    double scale = 1.0;
    // Example: minimums summing to 300 mm on a 200 mm page scale by 2/3, unless readableFloor's
    // ratio is larger. In that case the columns overflow onto further sheets.
    if (sumMin > width + Eps)
        scale = std::max(readableFloor(l.cell.pointSize) / l.cell.pointSize, width / sumMin);
    l.sheets = {QList<int>()};
    double used = 0;
    for (qsizetype c = 0; c < n; ++c) {
        const double w = l.columns[c].min * scale;
        // A new sheet starts when the next column would pass the page width; a sheet takes at
        // least one column, even one wider than the page.
        if (!l.sheets.last().isEmpty() && used + w > width + Eps) {
            l.sheets << QList<int>();
            used = 0;
        }
        l.sheets.last() << int(c);
        used += w;
    }
    for (const QList<int>& sheet : std::as_const(l.sheets)) {
        double sMin = 0, sPref = 0, textWidths = 0;
        for (const int c : sheet) {
            sMin += l.columns[c].min * scale;
            sPref += l.columns[c].pref * scale;
        }
        // When the preferred widths fit, each text column gets a share of the spare room in
        // proportion to its width, never more than its own width.
        if (sPref <= width) {
            // Every text on its own lines; the room left widens the columns, each at most twice.
            for (const int c : sheet) {
                l.columns[c].width = l.columns[c].pref * scale;
                if (!l.columns[c].picture)
                    textWidths += l.columns[c].width;
            }
            // Example: text columns of 40 and 60 mm on a 160 mm page leave 60 mm, so they grow by
            // 24 and 36 to 64 and 96.
            const double extra = width - sPref;
            if (textWidths > 0)
                for (const int c : sheet)
                    if (!l.columns[c].picture)
                        l.columns[c].width += std::min(l.columns[c].width, extra * l.columns[c].width / textWidths);
        } else {
            // The room above the figures goes to the texts as much as each would take.
            const double room = std::max(0.0, width - sMin);
            // Otherwise each column gets its scaled minimum plus a share of the room left, in
            // proportion to how far its pref exceeds its min. With no room left, the sheet can be
            // wider than the page.
            const double wanted = sPref - sMin;
            for (const int c : sheet) {
                const Layout::Column& col = l.columns[c];
                l.columns[c].width =
                    col.min * scale + (wanted > 0 ? room * (col.pref - col.min) * scale / wanted : 0);
            }
        }
        // x starts at 0 for each sheet, since every sheet is printed from the page's left edge.
        double x = 0;
        for (const int c : sheet) {
            l.columns[c].x = x;
            x += l.columns[c].width;
        }
    }

    // Fonts and padding shrink by the same scale as the columns, so the measured texts still fit;
    // when the grid fits, the scale is 1.
    l.cell.pointSize *= scale;
    l.caption.pointSize *= scale;
    l.padding = PaddingMm * scale;
    l.lineHeight = lineHeightMm(l.cell);
    l.captionLineHeight = lineHeightMm(l.caption);
    // Picture rows are as high as the grid's default row, converted to millimetres and scaled.
    if (std::any_of(l.columns.cbegin(), l.columns.cend(), [](const auto& c) { return c.picture; }))
        l.pictureRowHeight = grid->verticalHeader()->defaultSectionSize() * 25.4 / ScreenDpi * scale;

    // The caption and footer bands as high as their longest texts' lines.
    const auto bandHeight = [&](const std::function<QString(int)>& text) {
        int lines = 1;
        for (const Layout::Column& c : std::as_const(l.columns)) {
            const QString t = text(c.modelColumn);
            if (!c.picture && !t.isEmpty() && !isFigure(t))
                lines = std::max<int>(lines, int(wrapText(t, l.caption, c.width - 2 * l.padding).size()));
        }
        // A band is as high as the most wrapped lines of any non-figure text (at least one), plus
        // padding above and below.
        return lines * l.captionLineHeight + 2 * l.padding;
    };
    if (model)
        l.captionHeight = bandHeight([model](int column) {
            return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        });
    if (l.hasFooter)
        l.footerHeight = bandHeight(m_footer);

    // Rows as high as their texts' lines, each at most a page high.
    const double rowRoom = l.bodyBottom - l.bodyTop - l.captionHeight - l.titleHeight;
    // Example: 180 mm of room, 2 mm of padding in all and 5 mm lines give a cap of 35 lines.
    l.maxLines = std::max(1, int(std::floor((rowRoom - 2 * l.padding) / l.lineHeight + Eps)));
    l.rowHeights.reserve(l.rows.size());
    for (qsizetype i = 0; i < l.rows.size(); ++i) {
        int lines = 1;
        for (qsizetype c = 0; c < n; ++c) {
            const Layout::Column& col = l.columns[c];
            const float quick = l.quickWidth(int(i), int(c));
            // A text whose quick width fits its column needs one line and is not wrapped; only the
            // other texts are wrapped exactly.
            if (col.picture || quick * Slack <= col.width - 2 * l.padding)
                continue;
            const QString text = model->index(l.rows[i], col.modelColumn).data(Qt::DisplayRole).toString();
            if (!isFigure(text))
                lines = std::max<int>(lines, int(wrapText(text, l.cell, col.width - 2 * l.padding).size()));
        }
        lines = std::min(lines, l.maxLines);
        // A row is never lower than the picture row height, even when it holds no picture.
        l.rowHeights << std::max(lines * l.lineHeight + 2 * l.padding, l.pictureRowHeight);
    }

    // Rows per page: the first page under the title; every page under the captions; the footer after
    // the last row. Each band of rows on as many pages as there are sheets of columns.
    int next = 0;
    bool footerPlaced = !l.hasFooter;
    bool first = true;
    while (true) {
        PageSpan span;
        span.firstRow = next;
        double y = l.bodyTop + (first ? l.titleHeight : 0) + l.captionHeight;
        // Rows are added while they fit above bodyBottom. The first row of a page is always taken,
        // even when too tall, so every pass moves on.
        while (next < l.rows.size() && (y + l.rowHeights[next] <= l.bodyBottom + Eps || span.rowCount == 0)) {
            y += l.rowHeights[next];
            ++span.rowCount;
            ++next;
        }
        // The footer goes on the last row's page when it fits there. Otherwise the loop runs once
        // more and makes a page with no rows that holds only the footer. An empty grid still gets
        // one page.
        if (next >= l.rows.size() && !footerPlaced &&
            (y + l.footerHeight <= l.bodyBottom + Eps || span.rowCount == 0)) {
            span.footer = true;
            footerPlaced = true;
        }
        // The span is repeated for each sheet, so the pages run band by band. The title shows only
        // on sheet 0 of the first band.
        for (int s = 0; s < l.sheets.size(); ++s) {
            span.sheet = s;
            span.title = first && s == 0 && !m_title.isEmpty();
            l.pages << span;
        }
        first = false;
        if (next >= l.rows.size() && footerPlaced)
            break;
    }
    return l;
}

// Collects one LayoutPage of items in millimetres and paints it with paintLayoutPage at the
// device's dpi in the last step.
void GridReportLink::paintPage(QPainter& painter, Layout& l, int index) const
{
    const PageSpan& span = l.pages[index];
    const QAbstractItemModel* model = m_grid ? m_grid->model() : nullptr;
    LayoutPage page;
    const auto text = [&page](const QRectF& rect, const QStringList& lines, const TextStyle& style,
                              double lineHeight) {
        LayoutItem item;
        item.rect = rect;
        item.lines = lines;
        item.lineHeight = lineHeight;
        item.style = style;
        page.items << item;
    };
    const auto rule = [&page](const QRectF& rect) {
        LayoutItem item;
        item.kind = LayoutItem::Kind::Line;
        item.rect = rect;
        item.penWidth = GridLineMm;
        item.penColor = GridColour;
        page.items << item;
    };
    // Lines in a cell, as a block in its middle.
    const auto cellText = [&](const QRectF& cell, const QStringList& lines, TextStyle style, double lineHeight,
                              Qt::Alignment alignment) {
        style.alignment = alignment;
        const double height = lines.size() * lineHeight;
        text(QRectF(cell.left() + l.padding, cell.top() + (cell.height() - height) / 2,
                    cell.width() - 2 * l.padding, height),
             lines, style, lineHeight);
    };

    TextStyle band = l.band;
    band.alignment = Qt::AlignHCenter;
    const double bandLine = lineHeightMm(band);
    // Centred in the page setup's footer area; the total counts every page of the layout, each
    // sheet included.
    text(QRectF(0, l.page.height() - m_setup.footerHeight + (m_setup.footerHeight - bandLine) / 2,
                l.page.width(), bandLine),
         {QStringLiteral("Page %1 of %2").arg(index + 1).arg(l.pages.size())}, band, bandLine);

    double y = l.bodyTop;
    if (span.title) {
        text(QRectF(0, y, l.page.width(), l.titleHeight), l.titleLines, l.title, lineHeightMm(l.title));
        y += l.titleHeight;
    }
    if (model && !l.columns.isEmpty()) {
        const QList<int>& sheet = l.sheets[span.sheet];
        // The sheet's outer edges, which the row rules span.
        const double left = l.columns[sheet.first()].x;
        const double right = l.columns[sheet.last()].x + l.columns[sheet.last()].width;
        const auto lineBand = [&](double top, double height, const std::function<QString(int)>& texts,
                                  bool alignAsCells) {
            for (const int c : sheet) {
                const Layout::Column& col = l.columns[c];
                const QRectF cell(col.x, top, col.width, height);
                LayoutItem box;
                box.kind = LayoutItem::Kind::Box;
                box.rect = cell;
                box.penWidth = GridLineMm;
                box.penColor = GridColour;
                if (m_setup.greyShading)
                    box.fill = GreyShade;
                page.items << box;
                const QString t = texts(col.modelColumn);
                if (t.isEmpty())
                    continue;
                const QStringList lines =
                    isFigure(t) ? QStringList{t} : wrapText(t, l.caption, col.width - 2 * l.padding);
                // Captions are left aligned, while the footer band uses each column's alignment
                // taken from its first row.
                cellText(cell, lines, l.caption, l.captionLineHeight, alignAsCells ? col.alignment : Qt::AlignLeft);
            }
        };
        lineBand(y, l.captionHeight, [model](int column) {
            return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        }, false);
        y += l.captionHeight;

        const double rowsTop = y;
        for (int i = span.firstRow; i < span.firstRow + span.rowCount; ++i) {
            const double height = l.rowHeights[i];
            for (const int c : sheet) {
                const Layout::Column& col = l.columns[c];
                const QRectF cell(col.x, y, col.width, height);
                const QModelIndex at = model->index(l.rows[i], col.modelColumn);
                // Pictures get the full padding at the sides but only half of it at top and
                // bottom.
                const QRectF inner = cell.adjusted(l.padding, l.padding / 2, -l.padding, -l.padding / 2);
                if (col.picture) {
                    const QImage picture = cellPicture(*model, at, l.pictures);
                    if (picture.isNull())
                        continue;
                    LayoutItem item;
                    item.kind = LayoutItem::Kind::Picture;
                    const QSizeF size = QSizeF(picture.size()).scaled(inner.size(), Qt::KeepAspectRatio);
                    item.rect = QRectF(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2,
                                       size.width(), size.height());
                    item.picture = picture;
                    page.items << item;
                    continue;
                }
                const QString t = at.data(Qt::DisplayRole).toString();
                if (t.isEmpty())
                    continue;
                const double room = col.width - 2 * l.padding;
                QStringList lines;
                // This is the same quick test layOut used, so a cell given one line there is drawn
                // unwrapped here.
                if (isFigure(t) || l.quickWidth(i, c) * Slack <= room) {
                    lines = QStringList{t};
                } else {
                    lines = wrapText(t, l.cell, room);
                    if (lines.size() > l.maxLines) { // taller than a page: the cut is marked
                        lines = lines.mid(0, l.maxLines);
                        lines.last() = markedCut(lines.last(), l.cell, room);
                    }
                }
                cellText(cell, lines, l.cell, l.lineHeight, horizontalAlignment(at.data(Qt::TextAlignmentRole)));
            }
            y += height;
            // A rule under each row. The top rule and the vertical rules come after the loop and
            // span all of the rows.
            rule(QRectF(left, y, right - left, 0));
        }
        if (span.rowCount > 0) {
            rule(QRectF(left, rowsTop, right - left, 0));
            // A vertical rule at each column's left edge, plus one at the sheet's right edge.
            for (const int c : sheet)
                rule(QRectF(l.columns[c].x, rowsTop, 0, y - rowsTop));
            rule(QRectF(right, rowsTop, 0, y - rowsTop));
        }
        if (span.footer)
            lineBand(y, l.footerHeight, m_footer, true);
    }
    paintLayoutPage(painter, page, painter.device()->logicalDpiX(), painter.device()->logicalDpiY());
}

int GridReportLink::render(QPagedPaintDevice& device, int fromPage, int toPage) const
{
    // The progress label names the title, or the caption when there is no title.
    return render(device, fromPage, toPage,
                  QStringLiteral("Printing %1").arg(m_title.isEmpty() ? m_caption : m_title));
}

int GridReportLink::render(QPagedPaintDevice& device, int fromPage, int toPage, const QString& progressLabel) const
{
    // The page layout is set first, because layOut reads the paint rectangle from the device.
    device.setPageLayout(m_setup.pageLayout());
    int shown = 0;
    if (const QTableView* grid = m_grid.data(); grid && grid->model())
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown += grid->isRowHidden(r) ? 0 : 1;
    // Half the way measuring, half painting.
    ExportProgress progress(progressLabel, shown);
    // The total is the shown row count. Measuring reports row/2 and painting reports (shown +
    // firstRow)/2. Example: with 2000 shown rows, row 1000 shows 500 and a page starting at row
    // 1000 shows 1500.
    Layout layout = layOut(device, [&progress](int measured) { progress.step(measured / 2); });
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("The report cannot be started on its printer or file."));
    const int count = static_cast<int>(layout.pages.size());
    // Pages are numbered from 1, and 0 means from the first or up to the last. Example: with 12
    // pages, from 15 gives 12, and to 3 with from 5 gives 5.
    const int first = fromPage > 0 ? std::min(fromPage, count) : 1;
    const int last = toPage > 0 ? std::clamp(toPage, first, count) : count;
    for (int page = first; page <= last; ++page) {
        progress.step((shown + layout.pages[page - 1].firstRow) / 2);
        // newPage is called only between pages, since the device already stands on the first.
        if (page > first && !device.newPage())
            throw ReportError(QStringLiteral("The report's next page cannot be started."));
        paintPage(painter, layout, page - 1);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("The report cannot be finished on its printer or file."));
    // Returns the layout's page count, not the number painted.
    return count;
}

QString GridReportLink::exportToPdf(const QString& fileName, const QString& extension) const
{
    // An empty extension keeps the name as given.
    const QString target = extension.isEmpty() ? fileName : withExtension(fileName, extension);
    // The PDF's document title is the caption, or the title when there is no caption: the reverse
    // of the progress label's choice.
    writePdfFile(target, 600, m_caption.isEmpty() ? m_title : m_caption, m_creator,
                 [this](QPdfWriter& writer) { render(writer, 0, 0, QStringLiteral("Saving to PDF")); });
    return target;
}

QString GridReportLink::defaultPdfName() const
{
    // Example: a 300-character title keeps 251 characters plus ".pdf", 255 in all.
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
    // The copy takes the session printer's paper and orientation so the layout matches the
    // printer; the caller's link keeps its own setup.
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
    // Remembered only after Accepted, so a cancelled dialog leaves the session printer as it was.
    SessionPrinter::instance().remember(printer);
    const bool range = printer.printRange() == QPrinter::PageRange;
    // With no page range chosen, 0 and 0 print every page.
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
    // The dialog gave it its extension, in the letter case typed.
    return link.exportToPdf(chosen, QString());
}

} // namespace report
