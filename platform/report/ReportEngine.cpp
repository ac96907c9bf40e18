/*
 * Turns a ReportDefinition into a ReportLayout of pages holding positioned items. layOut splits
 * the rows into groups, resolves every band against its row into a Block (items with y measured
 * from the block's top, where growing texts push the elements below them down), and lists the
 * blocks as Entries in print order, together with each group's repeated header blocks. Flow then
 * stacks the entries page by page. It moves or cuts a block at the page foot and puts the page
 * header and footer on every page. All text is measured with one cached font per style on a 1200
 * dpi image, so wrapping, shrinking and cutting are done in millimetres whatever the output
 * device.
 */
#include "report/ReportEngine.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace report {

namespace {

// Tolerance for comparing millimetre positions, so that rounding in sums of heights does not count
// as an overlap or a missing fit.
constexpr double Eps = 0.01;             // millimetres
constexpr double MeasureDpi = 1200.0;    // fine enough that measures scale to any device
// Converts measured device pixels to millimetres: 25.4 / 1200 ≈ 0.0212 mm per pixel.
constexpr double MmPerPx = 25.4 / MeasureDpi;

// A 1×1 image set to 1200 dpi (1200 / 0.0254 ≈ 47244 dots per metre), built once and used as the
// paint device for every font, metrics and text layout, so every measure is taken at that
// resolution.
const QImage& measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(MeasureDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return device;
}

// A font bound to the measuring device, with its metrics.
struct Measure
{
    QFont font;
    QFontMetricsF metrics;
};

// Fonts and metrics per style, made once: a report measures thousands of texts in a few styles.
const Measure& measureFor(const TextStyle& style)
{
    // Values are shared pointers, so a returned reference stays valid when the hash grows and
    // moves its values; entries are never removed. Styles equal in family, size, bold and
    // underline share one entry.
    static QHash<QString, std::shared_ptr<Measure>> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(style.family)
                            .arg(style.pointSize)
                            .arg(int(style.bold))
                            .arg(int(style.underline));
    auto found = cache.constFind(key);
    if (found == cache.cend()) {
        const QFont font(fontFor(style), &measureDevice());
        found = cache.insert(key, std::make_shared<Measure>(Measure{font, QFontMetricsF(font, &measureDevice())}));
    }
    return **found;
}

constexpr double SmallestPoints = 6.0; // the floor a fixed text shrinks to
constexpr double ShrinkStep = 0.5;     // points
constexpr qsizetype LongestFigure = 40; // characters; a longer run of numbers is a text that wraps

// A text of fixed height: its lines at the style's size when they fit; else at a smaller size, down
// to a floor (half the size, at least SmallestPoints); else the lines that fit at the floor, the last
// ending in a visible mark. Never text dropped without a sign.
void fitInto(LayoutItem& item, const QString& text, double widthMm, double heightMm)
{
    // Lines that fit the height, at least one; the Eps keeps an exact multiple such as 10 mm at 5
    // mm per line at 2 rather than 1.
    const auto fitting = [heightMm](double lineHeight) {
        return std::max(1, int(std::floor(heightMm / lineHeight + Eps)));
    };
    // Already fits at the style's size: the resolved lines stay as they are.
    if (item.lines.size() <= fitting(item.lineHeight))
        return;
    TextStyle style = item.style;
    // For example 10 pt gives a floor of 6 and 16 pt gives 8; a 5 pt style gets a floor of 5, so
    // it is tried once at its own size and then cut.
    const double floor = readableFloor(style.pointSize);
    QStringList lines;
    double lineHeight = 0;
    // Each step wraps again, since a smaller size can move the line breaks; it stops at the first
    // size that fits or at the floor (10 pt tries 9.5, 9, … down to 6).
    for (double size = style.pointSize - ShrinkStep;; size -= ShrinkStep) {
        style.pointSize = std::max(size, floor);
        lines = wrapText(text, style, widthMm);
        lineHeight = lineHeightMm(style);
        if (lines.size() <= fitting(lineHeight) || style.pointSize <= floor)
            break;
    }
    const int fit = fitting(lineHeight);
    // Still too many lines at the floor: the first lines that fit are kept, and the last one ends
    // in the cut mark.
    if (lines.size() > fit) {
        lines = lines.mid(0, fit);
        lines.last() = markedCut(lines.last(), style, widthMm);
    }
    // The item keeps the size it was fitted at, so it is drawn at that size.
    item.style = style;
    item.lines = lines;
    item.lineHeight = lineHeight;
}

// An item placed in a block (a band filled from its row), y from the block's top.
struct Placed
{
    LayoutItem item;
    bool splittable = false; // a growing text that may be cut between its lines
    // An index into the same block's items, or -1.
    int keepWith = -1;       // the item above that it is not parted from
};

struct Block
{
    QList<Placed> items;
    // The band's height plus its growth; it can exceed the bottom of the lowest item.
    double height = 0;
};

// Places a band's elements for one context. x is offset by `left` (the page margin); y is the
// design top plus the growth of the growing texts above. Pictures and barcodes that yield nothing
// are left out.
Block resolve(const Band& band, const BandContext& context, double left)
{
    Block block;
    const qsizetype n = band.elements.size();
    // Elements top down, so that the shift of an element follows from those above it.
    QList<qsizetype> order(n);
    for (qsizetype i = 0; i < n; ++i)
        order[i] = i;
    // Stable, so elements with equal tops keep their definition order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return band.elements[a].rect.top() < band.elements[b].rect.top();
    });
    QList<double> shift(n, 0.0), growth(n, 0.0);
    QList<int> itemOf(n, -1);
    double extra = 0;
    for (const qsizetype i : order) {
        const Element& e = band.elements[i];
        // An element moves down by the most that any growing element ending at or above its top
        // has been moved down plus how much it grew. For example, a text at 10–15 mm that grows to
        // 25 mm moves an element at 20 mm, and one at 30 mm, down by 10 mm.
        for (qsizetype g = 0; g < n; ++g)
            if (g != i && band.elements[g].grow && band.elements[g].rect.bottom() <= e.rect.top() + Eps)
                shift[i] = std::max(shift[i], shift[g] + growth[g]);
        Placed p;
        p.item.kind = e.kind;
        p.item.name = e.name;
        p.item.penWidth = e.penWidth;
        p.item.framed = e.framed;
        p.item.style = e.style;
        QRectF r = e.rect.translated(left, shift[i]);
        switch (e.kind) {
        case LayoutItem::Kind::Text: {
            const QString text = e.text ? withLineBreaks(e.text(context)) : QString();
            // A framed text loses the padding on both sides; the width never goes below 1 mm.
            const double pad = e.framed ? 2 * FramePaddingMm : 0;
            const double width = std::max(1.0, r.width() - pad);
            const bool figure = isFigure(text);
            // An amount, date or time is never wrapped or cut: it is set smaller until it fits on
            // one line.
            if (figure) { // one line, as small as it must be
                p.item.style.pointSize = figureSize(text, e.style, width);
                p.item.lines = QStringList{text};
            } else {
                p.item.lines = wrapText(text, e.style, width);
            }
            p.item.lineHeight = lineHeightMm(p.item.style);
            if (e.grow) {
                // A growing text never gets shorter than its design height; its growth moves the
                // elements below it.
                r.setHeight(std::max(e.rect.height(), p.item.lines.size() * p.item.lineHeight));
                growth[i] = r.height() - e.rect.height();
                p.splittable = !e.keepWhole;
            } else if (!figure) {
                // A fixed-height text that is not a figure shrinks or is cut to its rect.
                fitInto(p.item, text, width, r.height());
            }
            break;
        }
        case LayoutItem::Kind::Picture: {
            const QImage picture = e.picture ? e.picture(context) : QImage();
            // No item is made, so itemOf stays -1 and the element cannot be kept with anything.
            if (picture.isNull())
                continue;
            p.item.picture = picture;
            // Scaled down or up to fit the rect with its aspect ratio kept, anchored at the rect's
            // top left.
            r.setSize(QSizeF(picture.size()).scaled(r.size(), Qt::KeepAspectRatio));
            break;
        }
        case LayoutItem::Kind::Bars: {
            const Barcode code = e.bars ? e.bars(context) : Barcode();
            if (code.isEmpty())
                continue;
            // Each bar gets its own rect in the same coordinates as the item; `bars` carries
            // absolute y, so anything that moves the item has to move the bars too.
            r.setWidth(code.widthMm());
            for (const Barcode::Bar& bar : code.bars)
                p.item.bars << QRectF(r.left() + bar.start * code.moduleMm, r.top(), bar.width * code.moduleMm,
                                      r.height());
            break;
        }
        case LayoutItem::Kind::Line:
        case LayoutItem::Kind::Box:
            break;
        }
        p.item.rect = r;
        // How far the item ends below its design bottom; the largest such amount is how much the
        // band grows. A text that grows by 10 mm makes the block 10 mm taller than the band.
        extra = std::max(extra, r.bottom() - e.rect.translated(left, 0).bottom());
        itemOf[i] = static_cast<int>(block.items.size());
        block.items << p;
    }
    // An element kept with the one above: the nearest item ending above its top.
    for (qsizetype i = 0; i < n; ++i) {
        // Among the other items that end at or above its top (with 0.5 mm slack) and overlap it
        // sideways, the one that ends lowest is chosen; on a tie the first one found is kept.
        if (!band.elements[i].keepWithAbove || itemOf[i] < 0)
            continue;
        Placed& p = block.items[itemOf[i]];
        double best = -1;
        for (int j = 0; j < block.items.size(); ++j) {
            const QRectF& other = block.items[j].item.rect;
            if (j != itemOf[i] && other.bottom() <= p.item.rect.top() + 0.5 && other.bottom() > best &&
                other.right() > p.item.rect.left() && other.left() < p.item.rect.right()) {
                best = other.bottom();
                p.keepWith = j;
            }
        }
    }
    block.height = band.height + std::max(0.0, extra);
    return block;
}

// The block cut at or above `room`: the part before the cut and the rest (y from the cut).
// None when nothing fits above the cut.
std::optional<std::pair<Block, Block>> split(const Block& block, double room)
{
    // The cut only moves up. Each pass moves it above any item it would cross and above any
    // kept-with pair it would part, and the passes repeat until nothing moves. For example, with
    // room 50, a splittable text at 40 mm with 4 mm lines and 6 lines gives floor(10/4) = 2 lines,
    // so the cut goes to 48; an item at 45–55 then moves it to 45, and the text drops to one line,
    // so the cut ends at 44.
    double cut = room;
    for (bool changed = true; changed;) {
        changed = false;
        for (const Placed& p : block.items) {
            const double top = p.item.rect.top();
            const double bottom = p.item.rect.bottom();
            double c = cut;
            if (top < cut - Eps && bottom > cut + Eps) {
                c = top;
                if (p.splittable) {
                    const int k = int(std::floor((cut - top) / p.item.lineHeight + Eps));
                    // At least one line must stay above the cut and one go below it, or the whole
                    // text moves below.
                    if (k >= 1 && k < p.item.lines.size())
                        c = top + k * p.item.lineHeight;
                }
            }
            // An item below the cut whose partner starts above it pulls the cut up to the
            // partner's top, so both go to the next part.
            if (p.keepWith >= 0 && top >= std::min(c, cut) - Eps &&
                block.items[p.keepWith].item.rect.top() < std::min(c, cut) - Eps)
                c = block.items[p.keepWith].item.rect.top();
            if (c < cut - Eps) {
                cut = c;
                changed = true;
            }
        }
    }
    // The cut reached the block's top: nothing can go before it.
    if (cut <= Eps)
        return std::nullopt;
    Block first, rest;
    for (const Placed& p : block.items) {
        const QRectF& r = p.item.rect;
        if (r.bottom() <= cut + Eps) {
            first.items << p;
        } else if (r.top() >= cut - Eps) {
            Placed moved = p;
            moved.item.rect.translate(0, -cut);
            moved.item.bars.clear();
            for (const QRectF& bar : p.item.bars)
                moved.item.bars << bar.translated(0, -cut);
            // Cleared because the indices refer to the block before the split.
            moved.keepWith = -1;
            rest.items << moved;
        } else { // a splittable text across the cut
            // Here the cut lies on one of the text's line boundaries, so rounding only absorbs
            // floating error.
            const int k = qRound((cut - r.top()) / p.item.lineHeight);
            Placed head = p, tail = p;
            head.item.lines = p.item.lines.mid(0, k);
            head.item.rect.setHeight(k * p.item.lineHeight);
            tail.item.lines = p.item.lines.mid(k);
            tail.item.rect = QRectF(r.left(), 0, r.width(), r.height() - k * p.item.lineHeight);
            tail.keepWith = -1;
            first.items << head;
            rest.items << tail;
        }
    }
    // The part before the cut ends at the cut; blank space at the band's foot goes with the rest.
    first.height = cut;
    rest.height = std::max(0.0, block.height - cut);
    return std::make_pair(first, rest);
}

// One band resolved for one row, in print order; `group` indexes the per-group repeated header
// blocks.
struct Entry
{
    enum class Kind
    {
        GroupHeader,
        Body,
        GroupFooter
    };
    Kind kind = Kind::Body;
    Block block;
    bool keepTogether = true;
    bool keepWithNext = false;
    int group = 0;
};

class Flow
{
public:
    // The page header and footer are resolved once, with an empty context, so their fields read no
    // row. The body ends where the footer begins.
    Flow(const ReportDefinition& d, ReportLayout& out) : m_out(out)
    {
        const QSizeF paper = out.paperSize();
        m_left = d.margins.left();
        m_top = d.margins.top();
        m_header = resolve(d.pageHeader, {}, m_left);
        m_footer = resolve(d.pageFooter, {}, m_left);
        m_bodyBottom = paper.height() - d.margins.bottom() - m_footer.height;
    }

    double left() const { return m_left; }

    void run(const QList<Entry>& entries, const QList<QList<Block>>& repeats)
    {
        m_repeats = &repeats;
        startPage(nullptr);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // A band kept with the next: the chain of such bands and the band after them together.
            if (e.keepWithNext && !m_fresh) {
                double need = e.block.height;
                for (qsizetype j = i; j + 1 < entries.size() && entries[j].keepWithNext; ++j)
                    need += entries[j + 1].block.height;
                if (need > room() + Eps && need <= bodyHeight())
                    newPage(&e);
            }
            place(e);
        }
        finishPage();
    }

private:
    double room() const { return m_bodyBottom - m_y; }
    static double contentHeight(const Block& block)
    {
        // The lowest item bottom, which can be less than the block's height when the band ends in
        // blank space.
        double bottom = 0;
        for (const Placed& p : block.items)
            bottom = std::max(bottom, p.item.rect.bottom());
        return bottom;
    }
    double bodyHeight() const { return m_bodyBottom - m_bodyTop; }

    // Moves every item, and every bar, by the current y on the last page; y then advances by the
    // block's full height.
    void put(const Block& block)
    {
        LayoutPage& page = m_out.pages.last();
        for (const Placed& p : block.items) {
            LayoutItem item = p.item;
            item.rect.translate(0, m_y);
            for (QRectF& bar : item.bars)
                bar.translate(0, m_y);
            page.items << item;
        }
        m_y += block.height;
    }

    void startPage(const Entry* at)
    {
        m_out.pages.append(LayoutPage());
        m_y = m_top;
        put(m_header);
        // Headers repeated on every page of the group the page goes on with.
        if (at && at->kind != Entry::Kind::GroupHeader && at->group < m_repeats->size())
            for (const Block& b : (*m_repeats)[at->group])
                put(b);
        m_bodyTop = m_y;
        m_fresh = true;
    }

    void finishPage()
    {
        // The footer always goes at the bottom of the body area, wherever the body ended; y is
        // restored afterwards.
        const double y = m_y;
        m_y = m_bodyBottom;
        put(m_footer);
        m_y = y;
    }

    void newPage(const Entry* at)
    {
        finishPage();
        startPage(at);
    }

    void place(const Entry& e)
    {
        Block block = e.block;
        while (true) {
            // What fits but for blank space at its foot ends the page, and takes no page of its own.
            if (block.height <= room() + Eps || contentHeight(block) <= room() + Eps) {
                put(block);
                m_y = std::min(m_y, m_bodyBottom);
                m_fresh = false;
                return;
            }
            // A page with something on it gives a kept-together band a new page; on a fresh page
            // the band is cut instead, since another page would give no more room.
            if (e.keepTogether && !m_fresh) {
                newPage(&e);
                continue;
            }
            auto parts = split(block, room());
            if (!parts) {
                if (!m_fresh) {
                    newPage(&e);
                    continue;
                }
                // Taller than a page and nowhere to cut: printed as it is.
                put(block);
                m_fresh = false;
                return;
            }
            put(parts->first);
            m_fresh = false;
            newPage(&e);
            block = parts->second;
        }
    }

    ReportLayout& m_out;
    const QList<QList<Block>>* m_repeats = nullptr;
    Block m_header, m_footer;
    double m_left = 0, m_top = 0, m_y = 0, m_bodyTop = 0, m_bodyBottom = 0;
    // True while no body band has been put on the current page.
    bool m_fresh = true;
};

} // namespace

double BandContext::sum(const QString& field) const
{
    double total = 0;
    if (group)
        for (const ReportRow& r : *group)
            total += r.values.value(field).toDouble();
    return total;
}

QString withLineBreaks(const QString& text)
{
    QString s = text;
    // CR LF is replaced first, so that it becomes one break and not two.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QFont fontFor(const TextStyle& style)
{
    QFont font(style.family);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    // Without hinting, glyph widths scale in proportion to the size, which is what the first
    // estimate in figureSize relies on.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

double lineHeightMm(const TextStyle& style)
{
    // Line spacing in device pixels, converted to mm.
    return measureFor(style).metrics.lineSpacing() * MmPerPx;
}

double textWidthMm(const QString& text, const TextStyle& style)
{
    return measureFor(style).metrics.horizontalAdvance(text) * MmPerPx;
}

QStringList wrapText(const QString& text, const TextStyle& style, double widthMm)
{
    QStringList lines;
    const Measure& measure = measureFor(style);
    // mm to device pixels: 50 mm ≈ 2362 px.
    const double width = widthMm / MmPerPx;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : withLineBreaks(text).split(QLatin1Char('\n'))) {
        // A blank paragraph keeps a blank line. An empty text gives one empty line, so `lines` is
        // never empty.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        if (measure.metrics.horizontalAdvance(paragraph) <= width) { // the usual case: one line
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, measure.font, &measureDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Trailing spaces at a break are dropped so they do not show or count as width.
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

bool isFigure(const QString& text)
{
    // A figure is at most 40 characters of digits, currency signs and the separators below, with
    // at least one digit: "1 234,50 €" and "12/03" qualify, while "-" and "" do not.
    if (text.size() > LongestFigure)
        return false;
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit()) {
            digit = true;
            continue;
        }
        if (c.category() == QChar::Symbol_Currency)
            continue;
        switch (c.unicode()) {
        case u' ':
        case u'\u00a0': // the group separators of many locales
        case u'\u202f':
        case u'.':
        case u',':
        case u'\'':
        case u'+':
        case u'-':
        case u'\u2212':
        case u'/':
        case u':':
        case u'%':
        case u'(':
        case u')':
            continue;
        default:
            return false;
        }
    }
    return digit;
}

double readableFloor(double points)
{
    return std::min(points, std::max(SmallestPoints, points / 2));
}

QString markedCut(QString line, const TextStyle& style, double widthMm)
{
    const QString mark{QChar(CutMark)};
    // Drops the last character until the line and the mark fit; if not even the mark fits, the
    // mark alone is returned.
    while (!line.isEmpty() && textWidthMm(line + mark, style) > widthMm)
        line.chop(1);
    return line + mark;
}

double figureSize(const QString& text, const TextStyle& style, double widthMm)
{
    const double natural = textWidthMm(text, style);
    if (natural <= widthMm)
        return style.pointSize;
    // Widths follow the size closely (no hinting); the last steps are measured.
    TextStyle smaller = style;
    // A proportional estimate rounded down to 0.1 pt: 10 pt at 60 mm into 45 mm gives 7.5. It is
    // then lowered by 0.1 while the measured width still exceeds, but never below 1 pt.
    smaller.pointSize = std::floor(style.pointSize * widthMm / natural * 10) / 10;
    while (smaller.pointSize > 1 && textWidthMm(text, smaller) > widthMm)
        smaller.pointSize -= 0.1;
    return std::max(1.0, smaller.pointSize);
}

ReportLayout layOut(const ReportDefinition& d)
{
    ReportLayout out;
    out.title = d.title;
    out.paper = d.paper;
    out.orientation = d.orientation;
    out.margins = d.margins;
    out.fixedForm = d.fixedForm;
    // Made first, since it gives the left margin that every block is placed from.
    Flow flow(d, out);
    const double left = flow.left();

    // The rows in groups of equal keys.
    QList<QList<ReportRow>> groups;
    // Only neighbouring rows are compared, each against its group's first row, so equal keys apart
    // from each other make separate groups.
    for (const ReportRow& row : d.rows) {
        if (groups.isEmpty() ||
            (d.groupKey && d.groupKey(row.values) != d.groupKey(groups.last().constFirst().values)))
            groups.append(QList<ReportRow>());
        groups.last() << row;
    }
    // No rows still makes one empty group, so its headers and footers print once, with no row.
    if (groups.isEmpty())
        groups.append(QList<ReportRow>());

    QList<Entry> entries;
    QList<QList<Block>> repeats;
    for (int g = 0; g < groups.size(); ++g) {
        const QList<ReportRow>& rows = groups[g];
        BandContext groupContext;
        groupContext.row = rows.isEmpty() ? nullptr : &rows.constFirst().values;
        groupContext.group = &rows;
        repeats.append(QList<Block>());
        for (const Band& band : d.groupHeaders) {
            // Group headers always keep with the next band; a repeated one is resolved once,
            // against the group's first row.
            Entry e{Entry::Kind::GroupHeader, resolve(band, groupContext, left), band.keepTogether, true, g};
            if (band.repeatOnEachPage)
                repeats[g] << e.block;
            entries << e;
        }
        for (const ReportRow& row : rows) {
            BandContext c;
            c.row = &row.values;
            c.group = &rows;
            // An empty detail band adds no entries. It keeps with the next only when its row has
            // children.
            if (!d.detail.isEmpty())
                entries << Entry{Entry::Kind::Body, resolve(d.detail, c, left), d.detail.keepTogether,
                                 d.detail.keepWithNext && !row.children.isEmpty(), g};
            for (const QVariantMap& child : row.children) {
                BandContext cc;
                cc.row = &child;
                cc.master = &row.values;
                cc.group = &rows;
                entries << Entry{Entry::Kind::Body, resolve(d.child, cc, left), d.child.keepTogether,
                                 d.child.keepWithNext, g};
            }
        }
        for (const Band& band : d.groupFooters)
            entries << Entry{Entry::Kind::GroupFooter, resolve(band, groupContext, left), band.keepTogether,
                             band.keepWithNext, g};
    }
    flow.run(entries, repeats);
    return out;
}

QSizeF ReportLayout::paperSize() const
{
    // In millimetres; landscape swaps width and height.
    const QSizeF size = paper.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QList<const LayoutItem*> LayoutPage::named(const QString& name) const
{
    // Pointers into `items`, valid while the page is not changed.
    QList<const LayoutItem*> found;
    for (const LayoutItem& item : items)
        if (item.name == name)
            found << &item;
    return found;
}

const LayoutItem* LayoutPage::first(const QString& name) const
{
    for (const LayoutItem& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

// The lines of every text item, in item order.
QStringList LayoutPage::texts() const
{
    QStringList all;
    for (const LayoutItem& item : items)
        if (item.kind == LayoutItem::Kind::Text)
            all << item.lines;
    return all;
}

Element Element::label(const QRectF& rect, const QString& text, const TextStyle& style)
{
    Element e;
    e.rect = rect;
    e.style = style;
    // A fixed text: the same whatever the row.
    e.text = [text](const BandContext&) { return text; };
    return e;
}

Element Element::field(const QString& name, const QRectF& rect, TextSource text, const TextStyle& style)
{
    Element e;
    e.name = name;
    e.rect = rect;
    e.style = style;
    e.text = std::move(text);
    return e;
}

Element Element::hline(double y, double left, double right, double penWidth)
{
    Element e;
    e.kind = Kind::Line;
    // A rect of zero height at y, from left to right.
    e.rect = QRectF(left, y, right - left, 0);
    e.penWidth = penWidth;
    return e;
}

Element Element::box(const QRectF& rect, double penWidth)
{
    Element e;
    e.kind = Kind::Box;
    e.rect = rect;
    e.penWidth = penWidth;
    return e;
}

Element Element::image(const QString& name, const QRectF& rect, PictureSource picture)
{
    Element e;
    e.kind = Kind::Picture;
    e.name = name;
    e.rect = rect;
    e.picture = std::move(picture);
    return e;
}

Element Element::barcode(const QString& name, const QRectF& rect, BarsSource bars)
{
    Element e;
    e.kind = Kind::Bars;
    e.name = name;
    e.rect = rect;
    e.bars = std::move(bars);
    return e;
}

} // namespace report
