/*
 * Keeps a view and the dataset under its model on the same row. attach walks the view's model down
 * through proxies to a db::DatasetModel, records that chain, and connects the signals. The view's
 * current-row changes go to viewMoved, which moves the dataset. The dataset's row changes go to
 * showDatasetRow, which moves the view; the top model's layout and row signals reach it through
 * scheduleShow. datasetRow and viewIndex map rows along the recorded chain. m_showing keeps a view
 * move made by showDatasetRow from being fed back to the dataset, and m_scheduled folds several
 * signals into one deferred show.
 */
#include "ui/DatasetBinding.h"

#include "db/Error.h"
#include "db/UnitOfWork.h"

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "ui/ModalRunner.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QItemSelectionModel>
#include <QTimer>
#include <exception>

namespace ui {

db::DatasetModel* datasetModelOf(QAbstractItemModel* model)
{
    // The walk stops at the first DatasetModel; reaching a model that is neither a DatasetModel
    // nor a proxy ends it with null.
    while (model) {
        if (auto* m = qobject_cast<db::DatasetModel*>(model))
            return m;
        auto* proxy = qobject_cast<QAbstractProxyModel*>(model);
        model = proxy ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

// The binding is parented to the view, so it is deleted with the view and of() can find it among
// the view's children.
DatasetBinding::DatasetBinding(QAbstractItemView* view) : QObject(view), m_view(view) {}

DatasetBinding* DatasetBinding::of(const QAbstractItemView* view)
{
    // Only a direct child is looked for, by type; its object name is not checked.
    return view ? view->findChild<DatasetBinding*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

DatasetBinding* DatasetBinding::bind(QAbstractItemView* view)
{
    if (!view)
        return nullptr;
    DatasetBinding* b = of(view);
    if (!b)
        b = new DatasetBinding(view);
    // attach runs on every call, so binding again after setModel picks up the new chain.
    b->attach();
    return b;
}

DatasetBinding* bindToDataset(QAbstractItemView* view)
{
    return DatasetBinding::bind(view);
}

db::Dataset* DatasetBinding::dataset() const
{
    return m_model ? m_model->dataset() : nullptr;
}

void DatasetBinding::setMoveRefused(std::function<void(const QString&)> handler)
{
    m_refused = std::move(handler);
}

void DatasetBinding::attach()
{
    // The earlier connections are dropped first, so binding again never connects twice.
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_chain.clear();
    m_model = nullptr;
    if (!m_view || !m_view->model() || !m_view->selectionModel())
        return;
    for (QAbstractItemModel* m = m_view->model(); m;) {
        m_chain << m;
        if (auto* dm = qobject_cast<db::DatasetModel*>(m)) {
            m_model = dm;
            break;
        }
        auto* proxy = qobject_cast<QAbstractProxyModel*>(m);
        m = proxy ? proxy->sourceModel() : nullptr;
    }
    if (!m_model)
        return;

    m_connections << connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                             [this](const QModelIndex& current) { viewMoved(current); });
    m_connections << connect(m_model, &db::DatasetModel::currentRowChanged, this,
                             [this] { showDatasetRow(); });
    m_connections << connect(m_model, &db::DatasetModel::fetchFailed, this, [this](const QString& message) {
        if (m_refused)
            m_refused(message);
        else
            runMessageBox(m_view, QMessageBox::Warning, m_view ? m_view->window()->windowTitle() : QString(),
                          message);
    });
    // A proxy that sorts or filters moves rows without the dataset moving.
    QAbstractItemModel* top = m_view->model();
    // These four signals go through scheduleShow, so a burst of them makes one show, run after
    // they have returned.
    m_connections << connect(top, &QAbstractItemModel::layoutChanged, this, [this] { scheduleShow(); });
    m_connections << connect(top, &QAbstractItemModel::modelReset, this, [this] { scheduleShow(); });
    m_connections << connect(top, &QAbstractItemModel::rowsRemoved, this, [this] { scheduleShow(); });
    m_connections << connect(top, &QAbstractItemModel::rowsInserted, this, [this] { scheduleShow(); });
    // The view is put on the dataset's row at once.
    showDatasetRow();
}

int DatasetBinding::datasetRow(const QModelIndex& viewIndex) const
{
    // The index must belong to the view's top model; an index of any other model gives -1.
    if (!m_model || !viewIndex.isValid() || m_chain.isEmpty() || viewIndex.model() != m_chain.first())
        return -1;
    QModelIndex i = viewIndex;
    // Each proxy is mapped in turn, and the chain's last entry is the dataset model itself. A
    // chain of sort proxy, filter proxy and dataset model maps twice.
    for (int k = 0; k + 1 < m_chain.size(); ++k) {
        auto* proxy = qobject_cast<QAbstractProxyModel*>(m_chain[k].data());
        if (!proxy)
            return -1;
        i = proxy->mapToSource(i);
    }
    // A row that some proxy has no place for maps to an invalid index, giving -1.
    return i.isValid() ? i.row() : -1;
}

QModelIndex DatasetBinding::viewIndex(int datasetRow, int column) const
{
    if (!m_model || datasetRow < 0 || datasetRow >= m_model->rowCount())
        return {};
    QModelIndex i = m_model->index(datasetRow, 0);
    // Mapping runs from the bottom up; a row that a filter proxy hides ends invalid.
    for (int k = static_cast<int>(m_chain.size()) - 2; k >= 0 && i.isValid(); --k) {
        auto* proxy = qobject_cast<QAbstractProxyModel*>(m_chain[k].data());
        if (!proxy)
            return {};
        i = proxy->mapFromSource(i);
    }
    if (!i.isValid())
        return {};
    // Column 0, or a column out of range, gives the index in the first column.
    return column > 0 && column < i.model()->columnCount() ? i.siblingAtColumn(column) : i;
}

void DatasetBinding::viewMoved(const QModelIndex& current)
{
    db::Dataset* ds = dataset();
    // Moves made by showDatasetRow itself are ignored.
    if (m_showing || !ds || !ds->isOpen())
        return;
    // While rows come or go the view may move on its own; the dataset says where it ends up.
    if (m_model->rowCount() != ds->recordCount())
        return;
    const int row = datasetRow(current);
    if (row < 0 || row == ds->currentRow())
        return;
    try {
        // setCurrentRow may throw; the view is then put back on the dataset's row.
        m_model->setCurrentRow(row);
    } catch (const std::exception& e) {
        // The show is deferred because this runs inside the handler of the selection model's
        // currentRowChanged.
        scheduleShow();
        // The row left behind was refused: in plain words, the server's own to the diagnostics.
        const auto* refusal = dynamic_cast<const db::Error*>(&e);
        // A db::Error with number 0, and any other exception, is shown with its what() text.
        const QString message = refusal && refusal->number() != 0 ? db::plainRefusalLogged(*refusal)
                                                                  : QString::fromUtf8(e.what());
        if (m_refused)
            m_refused(message);
        else
            runMessageBox(m_view, QMessageBox::Warning, m_view ? m_view->window()->windowTitle() : QString(),
                          message);
    }
}

void DatasetBinding::scheduleShow()
{
    // At most one show is pending; requests made while one waits fold into it.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // The timer has this as its context, so the call is dropped if the binding is deleted first.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        showDatasetRow();
    });
}

void DatasetBinding::showDatasetRow()
{
    db::Dataset* ds = dataset();
    if (!m_view || !m_view->selectionModel() || !ds || m_showing)
        return;
    if (m_model->rowCount() != ds->recordCount())
        return; // the model is still catching up; its signals bring us back
    QItemSelectionModel* sel = m_view->selectionModel();
    const QModelIndex current = sel->currentIndex();
    // A closed dataset gives -1, which leads to the selection being cleared below.
    const int row = ds->isOpen() ? ds->currentRow() : -1;
    // On the row already: a single-selection view shows it selected; a multi-selection view keeps
    // the person's selection as it is (a ctrl-click may have just unselected this row).
    if (row >= 0 && datasetRow(current) == row &&
        (sel->isSelected(current) || m_view->selectionMode() != QAbstractItemView::SingleSelection))
        return;
    m_showing = true;
    // The current column is kept: a view at column 3 moves to the dataset's row in column 3.
    const QModelIndex target = viewIndex(row, current.isValid() ? current.column() : 0);
    if (target.isValid()) {
        // A view without selection moves its current index only.
        const auto flags = m_view->selectionMode() == QAbstractItemView::NoSelection
                               ? QItemSelectionModel::NoUpdate
                               : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        sel->setCurrentIndex(target, flags);
        m_view->scrollTo(target);
    } else if (current.isValid()) {
        sel->clear();
    }
    m_showing = false;
}

} // namespace ui
