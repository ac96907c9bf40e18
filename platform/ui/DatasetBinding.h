#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "db/Dataset.h"
#include "db/DatasetModel.h"

class QAbstractItemModel;
class QAbstractItemView;
class QModelIndex;

namespace ui {

// Ties a view's current row to the current row of the dataset behind its model, both ways: a click
// or a key that moves the view moves the dataset, and code that moves the dataset (locate, refresh,
// post, delete, a search) moves the view's current row and selection. The model may be a
// db::DatasetModel or any chain of proxies over one. ui::Grid binds itself in setModel; other views
// call bindToDataset once their model is set (and again after setting another one).
class DatasetBinding : public QObject
{
    Q_OBJECT
public:
    // The binding of the view, made on first use; it follows the view's model as it is now.
    static DatasetBinding* bind(QAbstractItemView* view);
    static DatasetBinding* of(const QAbstractItemView* view);

    db::DatasetModel* datasetModel() const { return m_model; }
    db::Dataset* dataset() const;

    // Called when the dataset refuses to move (a pending edit it cannot post); the view then shows
    // the dataset's row again. Without a handler the refusal is shown in a message box.
    void setMoveRefused(std::function<void(const QString& message)> handler);

    // Dataset row of a view index (-1 when none), and the view index of a dataset row.
    int datasetRow(const QModelIndex& viewIndex) const;
    QModelIndex viewIndex(int datasetRow, int column = 0) const;

private:
    explicit DatasetBinding(QAbstractItemView* view);
    void attach();
    void viewMoved(const QModelIndex& current);
    void showDatasetRow();
    void scheduleShow();

    QPointer<QAbstractItemView> m_view;
    QPointer<db::DatasetModel> m_model;
    QList<QPointer<QAbstractItemModel>> m_chain; // the view's model down to the dataset model
    QList<QMetaObject::Connection> m_connections;
    std::function<void(const QString&)> m_refused;
    bool m_showing = false;
    bool m_scheduled = false;
};

// Binds the view to the dataset behind its model (see DatasetBinding).
DatasetBinding* bindToDataset(QAbstractItemView* view);

// The dataset model at the bottom of a chain of proxies, null when there is none.
db::DatasetModel* datasetModelOf(QAbstractItemModel* model);

} // namespace ui
