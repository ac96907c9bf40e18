/*
 * Supplies in-place editors for grid cells, and leaves painting and sizing to another delegate
 * when one is given. The editor is chosen from the custom roles the model answers: a non-empty
 * ChoiceCaptionsRole gives a combo box, and anything else gives a line edit capped at
 * MaxLengthRole. setEditorData and setModelData translate between the combo's index and the
 * ChoiceValuesRole list. Typed figures are checked against NumberKindRole before anything reaches
 * the model's setData.
 */
#include "orders/GridEditDelegate.h"
#include "ui/Accessibility.h"
#include "ui/NumberEntry.h"

#include <QComboBox>
#include <QLineEdit>

namespace zuk {

GridEditDelegate::GridEditDelegate(QAbstractItemDelegate* painter, QObject* parent)
    : QStyledItemDelegate(parent), m_painter(painter)
{
}

void GridEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    // Painting is forwarded so that edited columns look like the rest of the grid. Without a
    // painter, standard styled painting is used.
    if (m_painter)
        m_painter->paint(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

QSize GridEditDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return m_painter ? m_painter->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
}

QWidget* GridEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const
{
    const auto make = [&]() -> QWidget* {
        const QStringList captions = index.data(ChoiceCaptionsRole).toStringList();
        if (!captions.isEmpty()) {
            auto* combo = new QComboBox(parent);
            combo->addItems(captions);
            // The list shows every choice at once, without scrolling.
            combo->setMaxVisibleItems(captions.size());
            // A pick is taken at once, as the list closes.
            connect(combo, &QComboBox::activated, this, [this, combo] {
                // commitData and closeEditor are signals, and they cannot be emitted from a const
                // method without casting away const. The commit makes the view call setModelData
                // with the picked index.
                auto* self = const_cast<GridEditDelegate*>(this);
                emit self->commitData(combo);
                emit self->closeEditor(combo);
            });
            return combo;
        }
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        // A cap of 0 or less, or no answer from the model, leaves the line uncapped.
        const int maxLength = index.data(MaxLengthRole).toInt();
        if (maxLength > 0)
            line->setMaxLength(maxLength);
        // Figures are checked whole when committed (setModelData), not key by key.
        return line;
    };
    QWidget* editor = make();
    ui::nameCellEditor(editor, index);
    return editor;
}

void GridEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QVariantList values = index.data(ChoiceValuesRole).toList();
        const QString current = index.data(Qt::EditRole).toString();
        // Values are matched as strings against the cell's edit value. When none matches, index -1
        // leaves the combo blank instead of showing the first choice.
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].toString() == current) {
                combo->setCurrentIndex(i);
                return;
            }
        }
        combo->setCurrentIndex(-1);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(index.data(Qt::EditRole).toString());
}

void GridEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QVariantList values = index.data(ChoiceValuesRole).toList();
        const int i = combo->currentIndex();
        // A blank combo (index -1), or an index past the end of the values list, writes nothing.
        if (i >= 0 && i < values.size())
            model->setData(index, values[i], Qt::EditRole);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Unchanged text is not written back, so opening and leaving a cell causes no write.
        if (line->text() == index.data(Qt::EditRole).toString())
            return;
        // Kind 1 asks takeNumber for a whole number and kind 2 for a decimal. Blank text skips the
        // check, so a number can still be emptied.
        const int kind = index.data(NumberKindRole).toInt();
        // A figure not of its kind is refused with a word; the cell keeps its value.
        if (kind != 0 && !line->text().trimmed().isEmpty() &&
            !ui::takeNumber(line->parentWidget(), line->text(),
                            kind == 1 ? ui::NumberKind::Whole : ui::NumberKind::Decimal))
            return;
        // The text is passed on as a string; turning it into the field's type is left to the
        // model.
        model->setData(index, line->text(), Qt::EditRole);
    }
}

} // namespace zuk
