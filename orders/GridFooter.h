#pragma once

#include <QHash>
#include <QWidget>

class QTableView;

namespace zuk {

// The summary row under a grid: a text under some of its columns (sums, counts), following the
// columns as they are resized, moved, hidden or scrolled.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(QTableView* grid, QWidget* parent = nullptr);

    // The text under a model column; an empty text clears it.
    void setText(int column, const QString& text);
    QString text(int column) const { return m_texts.value(column); }
    void clear();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleName();

    QTableView* m_grid;
    QHash<int, QString> m_texts;
};

} // namespace zuk
