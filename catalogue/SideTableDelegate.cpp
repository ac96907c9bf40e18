/*
 * Edits the cells of a SideTableModel. Columns with codes get a combo box whose first entry is
 * empty; every other column gets a line edit, and whole-number columns are checked through
 * ui::takeNumber on commit. Painting and size hints go to the optional painter delegate.
 */
#include "catalogue/SideTableDelegate.h"

#include "catalogue/SideTableModel.h"
#include "db/Dataset.h"
#include "ui/Accessibility.h"
#include "ui/NumberEntry.h"

#include <QComboBox>
#include <QLineEdit>

namespace zuk {

SideTableDelegate::SideTableDelegate(QAbstractItemDelegate* painter, QObject* parent)
    : QStyledItemDelegate(parent), m_painter(painter)
{
}

// This is null for any other model, which then gets the plain delegate's editor and plain text
// commits.
const SideTableModel* SideTableDelegate::model(const QModelIndex& index) const
{
    return qobject_cast<const SideTableModel*>(index.model());
}

void SideTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    if (m_painter)
        m_painter->paint(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

QSize SideTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return m_painter ? m_painter->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
}

QWidget* SideTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const auto make = [&]() -> QWidget* {
        const SideTableModel* m = model(index);
        if (!m)
            return QStyledItemDelegate::createEditor(parent, option, index);
        const QList<catalogue::CodeEntry> codes = m->codes(index.column());
        if (!codes.isEmpty()) {
            auto* box = new QComboBox(parent);
            // The empty first entry lets a code be cleared. setEditorData also falls back to it.
            box->addItem(QString(), QString());
            for (const catalogue::CodeEntry& e : codes)
                box->addItem(e.caption, e.code);
            return box;
        }
        auto* edit = new QLineEdit(parent);
        if (m->isWholeNumber(index.column()))
            return edit; // checked whole when committed: a spin box drops the keys it does not take
        if (m->maxLength(index.column()) > 0)
            edit->setMaxLength(m->maxLength(index.column()));
        return edit;
    };
    QWidget* editor = make();
    ui::nameCellEditor(editor, index);
    return editor;
}

void SideTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const int at = box->findData(value.toString());
        // A value that is not among the codes selects index 0, the empty entry.
        box->setCurrentIndex(at < 0 ? 0 : at);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(value.toString());
    }
}

void SideTableDelegate::setTyped(QLineEdit* edit, QAbstractItemModel* model, const QModelIndex& index) const
{
    const SideTableModel* m = this->model(index);
    if (m && m->isWholeNumber(index.column())) {
        if (edit->text().trimmed().isEmpty())
            return; // no figure typed: the cell keeps its value
        // The lower bound is the column's minimum but no lower than -1000000000. A minimum of 0
        // gives 0..1000000000.
        const ui::NumberRange range{double(std::max(m->minimum(index.column()), -1000000000)), 1000000000};
        const std::optional<QVariant> number =
            ui::takeNumber(edit->parentWidget(), edit->text(), ui::NumberKind::Whole, range);
        // With no number back from takeNumber, nothing is written and the cell keeps its value. An
        // accepted number is stored as text.
        if (number)
            model->setData(index, number->toString(), Qt::EditRole);
        return;
    }
    // Other columns store the text as typed; the length limit was already set in createEditor.
    model->setData(index, edit->text(), Qt::EditRole);
}

void SideTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const
{
    // The combo box stores the code held in its item data, not the caption shown.
    if (auto* box = qobject_cast<QComboBox*>(editor))
        model->setData(index, box->currentData().toString(), Qt::EditRole);
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        setTyped(edit, model, index);
}

} // namespace zuk
