#pragma once

#include <QColor>
#include <QFont>
#include <optional>

namespace ui {

// How one kind of grid cell is painted. Invalid colours and a missing font keep the view's own.
struct CellStyle
{
    QColor background;
    QColor text;
    std::optional<QFont> font;
};

// The styles of a grid: the column header, the rows (the first row is even, then they alternate),
// the selected rows and the focused cell.
struct GridStyles
{
    CellStyle header;
    CellStyle even;
    CellStyle odd;
    CellStyle selection;
    CellStyle focus;
};

} // namespace ui
