/*
 * Filters a proxy's rows by exact display text, one text per column, and lets a header pick those
 * texts. ColumnFilterProxy keeps a column-to-text map that filterAcceptsRow checks before the base
 * class's own filter. ColumnFilterHeader finds that proxy as its model and draws a funnel in the
 * hovered section or any filtered one. A left press on the funnel builds a menu from columnValues,
 * whose actions set or clear the proxy's filter. The press is remembered so that the matching
 * release does not reach the base header and sort.
 */
#include "ui/ColumnFilter.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

namespace ui {

void ColumnFilterProxy::setColumnFilter(int column, const QString& shown)
{
    // insert replaces any earlier choice for the column, so each column holds at most one text.
    m_filters.insert(column, shown);
    invalidateRowsFilter();
}

void ColumnFilterProxy::clearColumnFilter(int column)
{
    // The rows are filtered again only when a filter was really removed; clearing an unfiltered
    // column does nothing.
    if (m_filters.remove(column) > 0)
        invalidateRowsFilter();
}

QStringList ColumnFilterProxy::columnValues(int column) const
{
    // Values are read from the source, so the list also offers texts of rows that other columns'
    // filters now hide. Only top-level rows are read.
    QSet<QString> seen;
    QStringList values;
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return values;
    for (int r = 0; r < source->rowCount(); ++r) {
        const QString text = source->index(r, column).data(Qt::DisplayRole).toString();
        if (!seen.contains(text)) {
            seen.insert(text);
            values << text;
        }
    }
    std::sort(values.begin(), values.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    return values;
}

bool ColumnFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Every column's filter must match; one mismatch rejects the row. The base class's own filter
    // still applies after that.
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it)
        if (sourceModel()->index(sourceRow, it.key(), sourceParent).data(Qt::DisplayRole).toString() !=
            it.value())
            return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

ColumnFilterHeader::ColumnFilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setMouseTracking(true);
    setSectionsClickable(true);
}

QSize ColumnFilterHeader::sectionSizeFromContents(int logicalIndex) const
{
    // As the grid's own header: the text decides the height, a declared width says nothing of it.
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // The height is at least the font's line height plus 8 pixels.
    size.setHeight(qMax(size.height(), fontMetrics().height() + 8));
    size.setWidth(size.width() + 16); // room for the funnel
    return size;
}

QRect ColumnFilterHeader::funnelRect(int logicalIndex) const
{
    const int x = sectionViewportPosition(logicalIndex);
    const int w = sectionSize(logicalIndex);
    // A section lying wholly left of the viewport gets an empty rectangle.
    if (x < 0 && x + w <= 0)
        return {};
    // The side is at most 14, and smaller on a header lower than 18 pixels.
    const int side = qMin(14, height() - 4);
    // Left of where the sort indicator stands.
    const int right = x + w - 4 - (isSortIndicatorShown() ? 16 : 0);
    // For a section at x 100, 120 wide, with the sort indicator shown: right = 100 + 120 - 4 - 16
    // = 200, so the funnel spans 186 to 200. qMax keeps it at least 2 pixels inside the section's
    // left edge.
    return QRect(qMax(x + 2, right - side), (height() - side) / 2, side, side);
}

ColumnFilterProxy* ColumnFilterHeader::proxy() const
{
    // This is null when the header's model is not a ColumnFilterProxy; the funnel then neither
    // shows nor opens.
    return qobject_cast<ColumnFilterProxy*>(model());
}

int ColumnFilterHeader::funnelAt(const QPoint& pos) const
{
    const int section = logicalIndexAt(pos);
    if (section < 0 || !proxy())
        return -1;
    return funnelRect(section).contains(pos) ? section : -1;
}

void ColumnFilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The base painting is bracketed by save and restore, so the funnel starts from the painter's
    // state as it was before.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const ColumnFilterProxy* p = proxy();
    if (!p || (logicalIndex != m_hover && !p->isFiltered(logicalIndex)))
        return;
    // The square is inset so that the 1-pixel antialiased pen stays inside it.
    const QRectF f = QRectF(funnelRect(logicalIndex)).adjusted(1.5, 2.5, -1.5, -1.5);
    QPainterPath funnel;
    funnel.moveTo(f.left(), f.top());
    funnel.lineTo(f.right(), f.top());
    // The path runs along the full-width top, narrows to a stem 0.24 of the width wide from 55% of
    // the height down, and ends the stem's left side 15% short of the bottom.
    funnel.lineTo(f.center().x() + f.width() * 0.12, f.top() + f.height() * 0.55);
    funnel.lineTo(f.center().x() + f.width() * 0.12, f.bottom());
    funnel.lineTo(f.center().x() - f.width() * 0.12, f.bottom() - f.height() * 0.15);
    funnel.lineTo(f.center().x() - f.width() * 0.12, f.top() + f.height() * 0.55);
    funnel.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::ButtonText);
    painter->setPen(QPen(ink, 1));
    // Filled while the column is filtered, an outline otherwise.
    painter->setBrush(p->isFiltered(logicalIndex) ? QBrush(ink) : QBrush(Qt::NoBrush));
    painter->drawPath(funnel);
    painter->restore();
}

void ColumnFilterHeader::mouseMoveEvent(QMouseEvent* event)
{
    // Hover follows the whole section, not just the funnel. Without a proxy it stays -1.
    const int section = proxy() ? logicalIndexAt(event->position().toPoint()) : -1;
    if (section != m_hover) {
        m_hover = section;
        // The whole viewport is repainted, so the section hovered before loses its outline funnel.
        viewport()->update();
    }
    QHeaderView::mouseMoveEvent(event);
}

void ColumnFilterHeader::leaveEvent(QEvent* event)
{
    m_hover = -1;
    viewport()->update();
    QHeaderView::leaveEvent(event);
}

void ColumnFilterHeader::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a funnel is taken here; any other press goes to the base header, which
    // sorts or resizes.
    const int section = event->button() == Qt::LeftButton ? funnelAt(event->position().toPoint()) : -1;
    m_pressedFunnel = section >= 0;
    if (!m_pressedFunnel) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    // The funnel does not sort.
    openList(section);
}

void ColumnFilterHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressedFunnel) {
        m_pressedFunnel = false;
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void ColumnFilterHeader::openList(int logicalIndex)
{
    ColumnFilterProxy* p = proxy();
    if (!p)
        return;
    // The earlier list is deleted before a new one is made. Since it is not deleted on close,
    // m_list outlives its closing until the next opening.
    delete m_list;
    m_list = new QMenu(this);
    m_list->setObjectName(QStringLiteral("ColumnFilterList"));
    m_list->setAttribute(Qt::WA_DeleteOnClose, false);
    QAction* all = m_list->addAction(allEntry());
    // The actions capture the proxy found at opening time.
    connect(all, &QAction::triggered, this, [this, p, logicalIndex] {
        p->clearColumnFilter(logicalIndex);
        viewport()->update();
    });
    m_list->addSeparator();
    // The current text is looked up only for a filtered column, because an empty text also stands
    // for the blanks value.
    const QString current = p->isFiltered(logicalIndex) ? p->columnFilter(logicalIndex) : QString();
    for (const QString& value : p->columnValues(logicalIndex)) {
        // An empty value is labelled with the blanks entry, but choosing it filters by the empty
        // text.
        QAction* a = m_list->addAction(value.isEmpty() ? blanksEntry() : value);
        a->setCheckable(true);
        a->setChecked(p->isFiltered(logicalIndex) && value == current);
        connect(a, &QAction::triggered, this, [this, p, logicalIndex, value] {
            p->setColumnFilter(logicalIndex, value);
            viewport()->update();
        });
    }
    const int x = sectionViewportPosition(logicalIndex);
    // The list drops just below the header at the section's left edge, held at 0 when the section
    // starts left of the viewport.
    m_list->popup(mapToGlobal(QPoint(qMax(0, x), height())));
}

} // namespace ui
