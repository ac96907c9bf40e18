/*
 * Places the visible buttons of a list in rows. A first pass groups them into rows that fit
 * between left and right, and a second pass sets each button's geometry so that the last row's top
 * is lastRowTop.
 */
#include "ui/ButtonRow.h"

#include <QWidget>
#include <algorithm>

namespace ui {

int layOutButtonRows(const QList<QWidget*>& buttons, int left, int right, int lastRowTop, int width,
                     int height, int gap)
{
    const int room = std::max(1, right - left);
    // Rows first, so that the last one lands on lastRowTop.
    using Row = QList<QPair<QWidget*, int>>;
    QList<Row> rows(1);
    int x = left;
    for (QWidget* b : buttons) {
        if (!b || b->isHidden())
            continue;
        // The width is clamped to the room, so a button wider than the whole row still fits: with
        // room 200, width 80 and a hint of 250, it gets 200.
        const int w = std::min(room, std::max(width, b->sizeHint().width()));
        // The test x > left lets a row take its first button however wide it is, so no row is ever
        // empty of buttons.
        if (x > left && x + w > right) {
            rows.append(Row());
            x = left;
        }
        rows.last().append({b, w});
        x += w + gap;
    }
    // With three rows of height 24 and gap 8, and lastRowTop 300, top = 300 - 2 * 32 = 236.
    const int top = lastRowTop - (int(rows.size()) - 1) * (height + gap);
    int y = top;
    for (const auto& row : std::as_const(rows)) {
        x = left;
        for (const auto& [button, w] : row) {
            button->setGeometry(x, y, w, height);
            x += w + gap;
        }
        y += height + gap;
    }
    return top;
}

} // namespace ui
