#pragma once

// The editors of an editable grid's cells, chosen by the cell's kind (ui::CellKindRole): a list for
// codes, a line capped at the column's width for text, a line for figures that lets every key through
// and refuses with a word a figure that is not one (never turning "12.5" into 125), and for a stepper
// a "+" and a "-" button always shown at the cell's right edge. The cells themselves are painted by
// the grid's own delegate, so they keep the grid's look, and the clicks the kit does not take are
// that delegate's (a painted cell's own parts).

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

namespace ui {

// A screen's own look for its steppers: where the buttons and the editor sit, and whether the
// painting delegate draws the whole cell, buttons included. Unset parts keep the kit's.
struct StepperLook
{
    std::function<QRect(const QRect& cell, int delta)> button;
    std::function<QRect(const QRect& cell)> editor;
    bool paintedByOwner = false;
};

class GridEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // painter: the delegate that paints the cells (the grid's own); not owned.
    explicit GridEditDelegate(QAbstractItemDelegate* painter, QObject* parent = nullptr);

    // Where a stepper's buttons sit in a cell's rectangle (delta +1 or -1), and the part left for the figure.
    static QRect stepRect(const QRect& cell, int delta);
    static QRect valueRect(const QRect& cell);

    void setStepperLook(StepperLook look) { m_stepper = std::move(look); }
    // How a refused figure is told; by default the kit's message box.
    void setTellRefusal(std::function<void(QWidget* owner, const QString& words)> tell)
    {
        m_tellRefusal = std::move(tell);
    }

    // Takes what an open editor holds now, under the cell's checks, and closes it: for a screen's own
    // key that acts on the typed figure at once. False when the figure was refused (and told).
    bool takeNow(QWidget* editor, const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    // A stepper's button was clicked: +1 for "+", -1 for "-".
    void stepClicked(const QModelIndex& index, int delta);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect buttonRect(const QRect& cell, int delta) const;
    QRect editorRect(const QRect& cell) const;
    bool takesFigure(QWidget* owner, const QString& text, const QModelIndex& index) const;
    void storePick(int pick, QAbstractItemModel* model, const QModelIndex& index) const;
    bool storeText(QWidget* owner, const QString& text, QAbstractItemModel* model, const QModelIndex& index) const;

    QPointer<QAbstractItemDelegate> m_painter;
    StepperLook m_stepper;
    std::function<void(QWidget*, const QString&)> m_tellRefusal;
};

// Puts the kit's delegate on the view, over the view's own painting delegate, and returns it.
GridEditDelegate* editWithKit(QAbstractItemView* view);

} // namespace ui
