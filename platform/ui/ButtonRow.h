#pragma once

#include <QList>

class QWidget;

namespace ui {

// Lays a row of buttons out from `left` to `right`: each `width` wide, or as wide as its caption
// needs when that is more; when the room does not hold them all, the row wraps onto more rows above
// the last one, whose top is `lastRowTop`. Returns the top of the first row, so that what stands
// above the buttons can end there.
int layOutButtonRows(const QList<QWidget*>& buttons, int left, int right, int lastRowTop, int width,
                     int height, int gap = 8);

} // namespace ui
