#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

namespace report {

// How a grid report is laid out on paper; lengths in millimetres.
struct PageSetup
{
    QPageSize paper{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{12.7, 12.7, 12.7, 12.7}; // left, top, right, bottom
    double headerHeight = 6.35;                // the page header band, inside the top margin's edge
    double footerHeight = 6.35;
    QFont headerFooterFont; // page header and footer (page numbers)
    QColor headerFooterColor = Qt::black;
    QFont reportFont; // title, column captions, cells
    QColor reportColor = Qt::black;
    bool greyShading = false; // captions and footer on grey instead of white

    QPageLayout pageLayout() const
    {
        return QPageLayout(paper, orientation, margins, QPageLayout::Millimeter);
    }
};

// A font given as a pixel height at a resolution, as a point size that prints the same.
inline QFont fontAt(const QString& family, double pixels, double pixelsPerInch)
{
    QFont font(family);
    font.setPointSizeF(pixels * 72.0 / pixelsPerInch);
    return font;
}

} // namespace report
