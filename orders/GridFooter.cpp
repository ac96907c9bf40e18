#include "orders/GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace zuk {

namespace {

constexpr int TextMargin = 4; // pixels between a text and its column's edges

} // namespace

GridFooter::GridFooter(QTableView* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    QHeaderView* header = grid->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setText(int column, const QString& text)
{
    if (text.isEmpty())
        m_texts.remove(column);
    else
        m_texts.insert(column, text);
    // A sum is never cut: its column widens to hold it.
    QHeaderView* header = m_grid->horizontalHeader();
    const int needed = fontMetrics().horizontalAdvance(text) + 2 * TextMargin + 1;
    if (!text.isEmpty() && column < header->count() && header->sectionSize(column) < needed)
        header->resizeSection(column, needed);
    updateAccessibleName();
    update();
}

void GridFooter::updateAccessibleName()
{
    // Painted figures are told to assistive tools as text, in column order.
    QList<int> columns = m_texts.keys();
    std::sort(columns.begin(), columns.end());
    QStringList parts;
    for (int c : std::as_const(columns))
        parts << m_texts.value(c);
    setAccessibleName(parts.join(QStringLiteral("; ")));
}

void GridFooter::clear()
{
    m_texts.clear();
    updateAccessibleName();
    update();
}

QSize GridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QHeaderView* header = m_grid->horizontalHeader();
    // The footer lines up with the grid's viewport.
    const int offset =
        m_grid->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    painter.setPen(palette().color(QPalette::ButtonText));
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        if (header->isSectionHidden(it.key()))
            continue;
        const QRect cell(offset + header->sectionViewportPosition(it.key()), 0, header->sectionSize(it.key()),
                         height());
        // Narrowed by hand since, the figure still shows whole over its left neighbour.
        painter.drawText(cell.adjusted(TextMargin, 0, -TextMargin, 0),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, it.value());
    }
}

} // namespace zuk
