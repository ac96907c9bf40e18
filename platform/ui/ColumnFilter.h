#pragma once

#include <QHash>
#include <QHeaderView>
#include <QSortFilterProxyModel>

class QMenu;

namespace ui {

// Narrows the rows of its source to those whose cell shows the chosen text, one choice per column;
// the choices of several columns apply together. Sorting is the base class's own.
class ColumnFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setColumnFilter(int column, const QString& shown);
    void clearColumnFilter(int column);
    bool isFiltered(int column) const { return m_filters.contains(column); }
    QString columnFilter(int column) const { return m_filters.value(column); }

    // The texts the column shows in the source's rows, each once, in text order.
    QStringList columnValues(int column) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QHash<int, QString> m_filters;
};

// A horizontal header that shows a funnel in the section under the mouse pointer (and always in a
// filtered section). A click on the funnel drops a list of the column's values, "(All)" first;
// picking one filters the view's ColumnFilterProxy by it. A click elsewhere in the section does what
// a header click does (sorting).
class ColumnFilterHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit ColumnFilterHeader(QWidget* parent = nullptr);

    static QString allEntry() { return QStringLiteral("(All)"); }
    static QString blanksEntry() { return QStringLiteral("(Blanks)"); }

    // Where the funnel of a section stands, in the header's coordinates.
    QRect funnelRect(int logicalIndex) const;
    // The list of values while it is open.
    QMenu* valueList() const { return m_list; }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ColumnFilterProxy* proxy() const;
    int funnelAt(const QPoint& pos) const;
    void openList(int logicalIndex);

    int m_hover = -1;
    bool m_pressedFunnel = false;
    QMenu* m_list = nullptr;
};

} // namespace ui
