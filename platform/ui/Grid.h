#pragma once

#include "ui/GridStyle.h"

#include <QTableView>

namespace ui {

// A read-only table of records: one row per record, whole rows selected, the look's styles for
// the header, the even and odd rows, the selection and the focused cell. Column widths come from
// the model's horizontal header (Qt::SizeHintRole, as the dataset model declares them) each time
// the model is reset or its columns change. A model over a dataset (or proxies over one) binds the
// grid to the dataset's current row (DatasetBinding).
class Grid : public QTableView
{
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void setStyles(const GridStyles& styles);
    const GridStyles& styles() const { return m_styles; }

    // Posts the edited row of an editable model (ui::PostsPending, also under proxies) when the
    // focus leaves the grid, not when it moves into the grid's own editor.
    void setPostOnLeave(bool on);

    // The style a cell is painted with (what the delegate uses).
    CellStyle cellStyle(const QModelIndex& index) const;

protected:
    // Ctrl+End goes to the last record, also when the model still has rows to read.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void applyDeclaredWidths();
    void applyHeaderStyle();

    GridStyles m_styles;
    QMetaObject::Connection m_reset;
    QMetaObject::Connection m_columns;
};

// The same for any view.
void postOnLeave(QAbstractItemView* view, bool on);

} // namespace ui
