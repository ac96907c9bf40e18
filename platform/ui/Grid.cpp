#include "ui/Grid.h"

#include "ui/Accessibility.h"
#include "ui/DatasetBinding.h"

#include "ui/EditableGridModel.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>
#include <QPainter>
#include <QStyledItemDelegate>

namespace ui {
namespace {

// Paints each cell in the style the grid gives it; the rest (text, alignment) as usual.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const CellStyle style = m_grid->cellStyle(index);
        if (style.font)
            o.font = *style.font;
        const QColor bg = style.background.isValid() ? style.background : o.palette.color(QPalette::Base);
        const QColor fg = style.text.isValid() ? style.text : o.palette.color(QPalette::Text);
        painter->fillRect(o.rect, bg);
        // Our colours stand for the selection too, so the style paints no highlight of its own.
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        o.backgroundBrush = Qt::NoBrush;
        o.palette.setColor(QPalette::Text, fg);
        o.palette.setColor(QPalette::WindowText, fg);
        const QWidget* w = o.widget;
        w->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    }

private:
    Grid* m_grid;
};

// A model may size its columns through the header's size hint (the width it declares); the height
// of such a hint says nothing, so the header keeps the height its own text needs.
class GridHeader : public QHeaderView
{
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        size.setHeight(qMax(size.height(), fontMetrics().height() + 8));
        return size;
    }
};

// Watches where the focus goes; when it leaves the view and its editors, posts the edited row.
class LeavePoster : public QObject
{
public:
    explicit LeavePoster(QAbstractItemView* view) : QObject(view), m_view(view)
    {
        setObjectName(QStringLiteral("postOnLeave"));
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (!m_view || !inside(old) || inside(now))
                return;
            // After the editor it leaves has committed its value.
            QTimer::singleShot(0, this, [this] {
                if (!m_view || inside(QApplication::focusWidget()))
                    return;
                QAbstractItemModel* model = m_view->model();
                while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model))
                    model = proxy->sourceModel();
                if (auto* pending = dynamic_cast<PostsPending*>(model))
                    pending->postPending();
            });
        });
    }

private:
    bool inside(QWidget* w) const { return w && (w == m_view || m_view->isAncestorOf(w)); }

    QPointer<QAbstractItemView> m_view;
};

} // namespace

void postOnLeave(QAbstractItemView* view, bool on)
{
    // Found by name: without a meta-object of its own it cannot be found by type.
    QObject* poster = view->findChild<QObject*>(QStringLiteral("postOnLeave"), Qt::FindDirectChildrenOnly);
    if (on && !poster)
        new LeavePoster(view);
    else if (!on && poster)
        delete poster;
}

void Grid::setPostOnLeave(bool on)
{
    postOnLeave(this, on);
}

Grid::Grid(QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new GridHeader(this));
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false); // the even and odd styles do it
    // Tab and Shift+Tab go on to the next control; the arrow keys move between cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    toggleChecksInWholeCell(this);
}

QModelIndex Grid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action == MoveEnd && (modifiers & Qt::ControlModifier) && model()) {
        // A failed read leaves the count as it was; the rows held are then the last ones there are.
        for (int before = -1; model()->canFetchMore(rootIndex()) && model()->rowCount(rootIndex()) != before;) {
            before = model()->rowCount(rootIndex());
            model()->fetchMore(rootIndex());
        }
    }
    return QTableView::moveCursor(action, modifiers);
}

void Grid::setModel(QAbstractItemModel* model)
{
    disconnect(m_reset);
    disconnect(m_columns);
    QTableView::setModel(model);
    if (model) {
        m_reset = connect(model, &QAbstractItemModel::modelReset, this, &Grid::applyDeclaredWidths);
        m_columns = connect(model, &QAbstractItemModel::columnsInserted, this, &Grid::applyDeclaredWidths);
    }
    applyDeclaredWidths();
    // A grid over a dataset follows its current row and moves it.
    DatasetBinding::bind(this);
}

void Grid::applyDeclaredWidths()
{
    if (!model())
        return;
    for (int c = 0; c < model()->columnCount(); ++c) {
        const QSize hint = model()->headerData(c, Qt::Horizontal, Qt::SizeHintRole).toSize();
        if (hint.width() > 0)
            setColumnWidth(c, hint.width());
    }
}

void Grid::setStyles(const GridStyles& styles)
{
    m_styles = styles;
    applyHeaderStyle();
    viewport()->update();
}

void Grid::applyHeaderStyle()
{
    QHeaderView* header = horizontalHeader();
    QPalette p;
    const CellStyle& s = m_styles.header;
    if (s.background.isValid()) {
        p.setColor(QPalette::Button, s.background);
        p.setColor(QPalette::Window, s.background);
    }
    if (s.text.isValid()) {
        p.setColor(QPalette::ButtonText, s.text);
        p.setColor(QPalette::WindowText, s.text);
    }
    header->setPalette(p);
    if (s.font)
        header->setFont(*s.font);
}

CellStyle Grid::cellStyle(const QModelIndex& index) const
{
    const bool focused = index == currentIndex() && hasFocus();
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    CellStyle base = index.row() % 2 == 0 ? m_styles.even : m_styles.odd;
    auto over = [&base](const CellStyle& top) {
        if (top.background.isValid())
            base.background = top.background;
        if (top.text.isValid())
            base.text = top.text;
        if (top.font)
            base.font = top.font;
    };
    if (selected)
        over(m_styles.selection);
    if (focused)
        over(m_styles.focus);
    return base;
}

} // namespace ui
