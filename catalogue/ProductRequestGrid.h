#pragma once

// The request editor's vertical grid: one row per field, its caption on the left (the header),
// its editor on the right; Enter and Tab move to the next row. Rows can be hidden, painted in a
// content style of their own, and the whole grid switched to read-only.

#include "catalogue/core/ProductRequestRows.h"
#include "ui/GridStyle.h"

#include <QList>
#include <QMap>
#include <QScrollArea>
#include <optional>

class QGridLayout;
class QLabel;

namespace zuk {

class ProductRequestGrid : public QScrollArea
{
    Q_OBJECT
public:
    explicit ProductRequestGrid(QWidget* parent = nullptr);

    void setHeaderWidth(int width);
    void setHeaderStyle(const ui::CellStyle& style);
    // Adds the row's caption and editor (which the grid takes over) below the rows there are.
    void addRow(catalogue::RequestRow row, const QString& caption, QWidget* editor);

    QWidget* editor(catalogue::RequestRow row) const { return m_editors.value(row); }
    QLabel* header(catalogue::RequestRow row) const { return m_headers.value(row); }

    void setRowVisible(catalogue::RequestRow row, bool visible);
    bool isRowVisible(catalogue::RequestRow row) const;

    // The row's content style (background and text colour of its editor).
    void setContentStyle(catalogue::RequestRow row, const ui::CellStyle& style);
    ui::CellStyle contentStyle(catalogue::RequestRow row) const { return m_styles.value(row); }

    // Editing off makes every editor read-only; fixed rows stay read-only either way.
    void setEditing(bool on);
    bool editing() const { return m_editing; }
    void setFixed(catalogue::RequestRow row);

    void focusRow(catalogue::RequestRow row);
    // The row whose editor has the focus; none when no editor has it.
    std::optional<catalogue::RequestRow> focusedRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyReadOnly(catalogue::RequestRow row);
    void moveFrom(QWidget* editor, bool forward);

    QWidget* m_content;
    QGridLayout* m_layout;
    int m_headerWidth = 301;
    ui::CellStyle m_headerStyle;
    QList<catalogue::RequestRow> m_order;
    QMap<catalogue::RequestRow, QWidget*> m_editors;
    QMap<catalogue::RequestRow, QLabel*> m_headers;
    QMap<catalogue::RequestRow, ui::CellStyle> m_styles;
    QList<catalogue::RequestRow> m_fixed;
    bool m_editing = true;
};

} // namespace zuk
