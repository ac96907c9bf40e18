#pragma once

// What a report is made of: bands of elements, filled from rows. The engine (ReportEngine.h) lays
// the bands out on pages:
//
//   page header                 (top of every page)
//   group headers               (at the start of each group; a repeated one again on every page)
//     detail                    (once per row)
//       child                   (once per child row of that row, under it)
//   group footers               (at the end of each group)
//   page footer                 (bottom of every page)
//
// Element rects are millimetres from the band's top left corner, which sits at the page's left
// margin. A growing text takes the height its lines need; the elements below it (whose top is at or
// under its bottom) move down by as much, and the band grows with them. A band kept together moves
// whole to the next page when it does not fit; any other band is cut between its items, a growing
// text between its lines unless it is kept whole.

#include "report/Code39.h"
#include "report/ReportLayout.h"

#include <QImage>
#include <QList>
#include <QVariantMap>
#include <functional>

namespace report {

// A row of data with the rows nested under it (the child band's).
struct ReportRow
{
    QVariantMap values;
    QList<QVariantMap> children;
};

// What a band's elements read their values from.
struct BandContext
{
    const QVariantMap* row = nullptr;     // the detail or child row; a group band: the group's first row
    const QVariantMap* master = nullptr;  // a child band: its detail row
    const QList<ReportRow>* group = nullptr; // the rows of the group (group bands and detail)

    QVariant value(const QString& field) const { return row ? row->value(field) : QVariant(); }
    QString text(const QString& field) const { return value(field).toString(); }
    // The sum of a field over the group's rows.
    double sum(const QString& field) const;
};

struct Element
{
    using Kind = LayoutItem::Kind;
    using TextSource = std::function<QString(const BandContext&)>;
    using PictureSource = std::function<QImage(const BandContext&)>;
    using BarsSource = std::function<Barcode(const BandContext&)>;

    Kind kind = Kind::Text;
    QString name;
    QRectF rect;
    TextStyle style;
    TextSource text;
    bool framed = false;
    bool grow = false;          // text: the height follows the lines
    bool keepWhole = false;     // a growing text never cut over two pages...
    bool keepWithAbove = false; // ...and, with this, not parted from the item just above it
    double penWidth = 0.25;
    PictureSource picture;
    BarsSource bars; // drawn from the rect's left edge, the rect's height; wider than the rect grows it

    // Builders of the usual elements.
    static Element label(const QRectF& rect, const QString& text, const TextStyle& style);
    static Element field(const QString& name, const QRectF& rect, TextSource text, const TextStyle& style);
    static Element hline(double y, double left, double right, double penWidth = 0.25);
    static Element box(const QRectF& rect, double penWidth = 0.25);
    static Element image(const QString& name, const QRectF& rect, PictureSource picture);
    static Element barcode(const QString& name, const QRectF& rect, BarsSource bars);

    Element& named(const QString& n)
    {
        name = n;
        return *this;
    }
    Element& growing(bool whole = false)
    {
        grow = true;
        keepWhole = whole;
        return *this;
    }
};

struct Band
{
    double height = 0;
    QList<Element> elements;
    bool keepTogether = true;
    bool keepWithNext = false;     // not left alone at the foot of a page without the band after it
    bool repeatOnEachPage = false; // group header: printed again at the top of every page of the group

    bool isEmpty() const { return height <= 0 && elements.isEmpty(); }
};

struct ReportDefinition
{
    QString title;
    QPageSize paper{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};
    bool fixedForm = false; // laid out for its paper only (order documents): never on another

    Band pageHeader;
    Band pageFooter;
    // Rows with equal keys in a row make one group; without a key all rows make one group. No rows
    // still print the group's header and footer once.
    std::function<QVariant(const QVariantMap&)> groupKey;
    QList<Band> groupHeaders;
    QList<Band> groupFooters;
    Band detail;
    Band child;

    QList<ReportRow> rows;
};

} // namespace report
