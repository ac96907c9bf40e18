/*
 * Edits grid cells by the kind the model reports in CellKindRole: a combo box for code lists, a
 * memo for long text and a frameless line edit for the rest. A stepper cell is painted as a figure
 * beside "+" and "-" buttons, and a click on a button is emitted as stepClicked rather than
 * opening an editor. Painting and any mouse events it does not handle go to the wrapped delegate,
 * which editWithKit takes from the view. Values come back through setModelData or takeNow into
 * storePick and storeText, which skip unchanged values and check figures against the cell's range
 * before calling the model's setData.
 */
#include "ui/GridEditDelegate.h"

#include "ui/Accessibility.h"
#include "ui/EditableGridModel.h"
#include "ui/Grid.h"
#include "ui/MemoEdit.h"
#include "ui/ModalRunner.h"
#include "ui/NumberEntry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionButton>
#include <limits>

namespace ui {

namespace {

// Width of each stepper button; a stepper cell gives 2 * StepWidth at its right edge to the two
// buttons.
constexpr int StepWidth = 22;

CellKind kindAt(const QModelIndex& index)
{
    const QVariant k = index.data(CellKindRole);
    // A model without this role gets plain text editing for every cell.
    return k.isValid() ? static_cast<CellKind>(k.toInt()) : CellKind::Text;
}

bool isNumberKind(CellKind k)
{
    return k == CellKind::Whole || k == CellKind::Decimal || k == CellKind::Stepper;
}

// A bound the model does not give keeps NumberRange's own default.
NumberRange rangeAt(const QModelIndex& index)
{
    NumberRange r;
    const QVariant lo = index.data(RangeMinimumRole);
    const QVariant hi = index.data(RangeMaximumRole);
    if (lo.isValid())
        r.minimum = lo.toDouble();
    if (hi.isValid())
        r.maximum = hi.toDouble();
    return r;
}

} // namespace

// painter may be null; paintCell, sizeHint and editorEvent then fall back to QStyledItemDelegate's
// behaviour.
GridEditDelegate::GridEditDelegate(QAbstractItemDelegate* painter, QObject* parent)
    : QStyledItemDelegate(parent), m_painter(painter)
{
}

GridEditDelegate* editWithKit(QAbstractItemView* view)
{
    // The view's delegate is read before it is replaced, so the new delegate paints through the
    // old one; the view is the new delegate's parent.
    auto* delegate = new GridEditDelegate(view->itemDelegate(), view);
    view->setItemDelegate(delegate);
    return delegate;
}

QRect GridEditDelegate::stepRect(const QRect& cell, int delta)
{
    // Example: for a cell whose right edge is x 199, delta -1 gives x 178 to 199 and delta +1
    // gives x 156 to 177, so "+" stands to the left of "-".
    const int right = cell.right() - (delta < 0 ? 0 : StepWidth);
    return QRect(right - StepWidth + 1, cell.top() + 1, StepWidth, cell.height() - 2);
}

QRect GridEditDelegate::valueRect(const QRect& cell)
{
    QRect r = cell;
    // With a right edge of 199 the value ends at x 154, clear of the "+" button that starts at
    // 156.
    r.setRight(cell.right() - 2 * StepWidth - 1);
    return r;
}

QRect GridEditDelegate::buttonRect(const QRect& cell, int delta) const
{
    // Both paint and editorEvent use this rect, so clicks are tested where the buttons are drawn.
    return m_stepper.button ? m_stepper.button(cell, delta) : stepRect(cell, delta);
}

QRect GridEditDelegate::editorRect(const QRect& cell) const
{
    return m_stepper.editor ? m_stepper.editor(cell) : valueRect(cell);
}

void GridEditDelegate::paintCell(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    if (m_painter)
        m_painter->paint(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

void GridEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Other kinds, and steppers whose owner paints them, are left wholly to the wrapped painter.
    if (kindAt(index) != CellKind::Stepper || m_stepper.paintedByOwner) {
        paintCell(painter, option, index);
        return;
    }
    // The figure beside the buttons, in the grid's colours; the buttons on the cell's background.
    QStyleOptionViewItem figure(option);
    // The figure gets the narrowed rect so its text does not run under the buttons.
    figure.rect = valueRect(option.rect);
    paintCell(painter, figure, index);
    QColor background = option.palette.color(QPalette::Base);
    // A Grid supplies the cell's own style background; other views keep the palette's Base colour.
    if (const auto* grid = qobject_cast<const Grid*>(option.widget)) {
        const CellStyle cell = grid->cellStyle(index);
        if (cell.background.isValid())
            background = cell.background;
    }
    // Covers everything from just right of the figure to the cell's right edge, including the gap
    // and the area behind the buttons.
    painter->fillRect(QRect(figure.rect.right() + 1, option.rect.top(), option.rect.right() - figure.rect.right(),
                            option.rect.height()),
                      background);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // +1 draws the "+" button and -1 the "-" button, each placed by buttonRect.
    for (int delta : {1, -1}) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect, delta);
        button.text = delta > 0 ? QStringLiteral("+") : QStringLiteral("-");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        button.fontMetrics = option.fontMetrics;
        if (delta > 0)
            button.features |= QStyleOptionButton::DefaultButton;
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    }
}

QSize GridEditDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = m_painter ? m_painter->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    // Widened for the buttons only when this delegate draws them, as in paint.
    if (kindAt(index) == CellKind::Stepper && !m_stepper.paintedByOwner)
        size.setWidth(size.width() + 2 * StepWidth);
    return size;
}

QWidget* GridEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto make = [&]() -> QWidget* {
        if (kindAt(index) == CellKind::Codes) {
            const QStringList captions = index.data(CodeCaptionsRole).toStringList();
            auto* combo = new QComboBox(parent);
            combo->addItems(captions);
            // Every caption shows without scrolling; qMax keeps at least one row when the list is
            // empty.
            combo->setMaxVisibleItems(qMax(1, int(captions.size())));
            // A pick is taken at once, as the list closes.
            connect(combo, &QComboBox::activated, this, [this, combo] {
                // commitData and closeEditor are signals emitted from a const method, hence the
                // cast; through the view, commitData leads to setModelData and storePick.
                auto* self = const_cast<GridEditDelegate*>(this);
                emit self->commitData(combo);
                emit self->closeEditor(combo);
            });
            return combo;
        }
        if (kindAt(index) == CellKind::Memo) {
            const int maxLength = index.data(MaxLengthRole).toInt();
            // A cap of 0 or less means no cap, given as the largest int.
            auto* memo = new MemoEdit(maxLength > 0 ? maxLength : std::numeric_limits<int>::max(), parent);
            if (!(index.flags() & Qt::ItemIsEditable)) {
                // Read with the keys too, so that they move through the text and not the grid.
                memo->setReadOnly(true);
                memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            }
            memo->setFrameShape(QFrame::NoFrame);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            return memo;
        }
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        // The editor aligns its text like the displayed cell, always centred vertically.
        if (alignment.isValid())
            line->setAlignment(Qt::Alignment(alignment.toInt()) | Qt::AlignVCenter);
        const QVariant font = index.data(Qt::FontRole);
        if (font.isValid())
            line->setFont(font.value<QFont>());
        const int maxLength = index.data(MaxLengthRole).toInt();
        if (maxLength > 0)
            line->setMaxLength(maxLength);
        // Figures are checked whole when committed (setModelData), not key by key.
        return line;
    };
    QWidget* editor = make();
    nameCellEditor(editor, index);
    return editor;
}

void GridEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QVariantList values = index.data(CodeValuesRole).toList();
        const QVariant current = index.data(Qt::EditRole);
        // Codes are matched by text, so a NULL value selects a code whose text is empty, and a
        // stored 1 matches a code 1 of another type.
        const QString text = current.isNull() ? QString() : current.toString();
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].toString() == text) {
                combo->setCurrentIndex(i);
                return;
            }
        }
        // With no match the box shows nothing selected, and storePick later ignores index -1.
        combo->setCurrentIndex(-1);
        return;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
        // Set only when the text differs, so a refresh while the memo is open keeps its cursor and
        // scroll position.
        if (memo->toPlainText() != index.data(Qt::EditRole).toString())
            memo->setPlainText(index.data(Qt::EditRole).toString());
        return;
    }
    // The view selects the text, so a typed figure replaces it.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(index.data(Qt::EditRole).toString());
}

void GridEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        storePick(combo->currentIndex(), model, index);
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        storeText(line->parentWidget(), line->text(), model, index);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor); memo && !memo->isReadOnly())
        storeText(memo->parentWidget(), memo->toPlainText(), model, index);
}

bool GridEditDelegate::takeNow(QWidget* editor, const QModelIndex& index)
{
    if (!editor || !index.isValid())
        return false;
    auto* combo = qobject_cast<QComboBox*>(editor);
    auto* line = qobject_cast<QLineEdit*>(editor);
    QWidget* owner = editor->parentWidget();
    // Read while the editor is still open; a non-combo editor yields -1, which storePick ignores.
    const int pick = combo ? combo->currentIndex() : -1;
    const QString text = line ? line->text() : QString();
    // Closed before it is judged: a box telling a refusal takes the focus, and an editor that loses
    // it while still open commits once more.
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    auto* model = const_cast<QAbstractItemModel*>(index.model());
    if (combo)
        storePick(pick, model, index);
    // Only a line edit's figure can be refused; other editors report true.
    return line ? storeText(owner, text, model, index) : true;
}

void GridEditDelegate::storePick(int pick, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QVariantList values = index.data(CodeValuesRole).toList();
    // Skipped when the pick is out of range or already stored, so reopening and keeping a code
    // writes nothing.
    if (pick >= 0 && pick < values.size() && values[pick].toString() != index.data(Qt::EditRole).toString())
        model->setData(index, values[pick], Qt::EditRole);
}

// False only when the figure was refused; an unchanged value is taken as it is.
bool GridEditDelegate::storeText(QWidget* owner, const QString& text, QAbstractItemModel* model,
                                 const QModelIndex& index) const
{
    // Unchanged text writes nothing, so entering and leaving a cell does not change the row.
    if (text == index.data(Qt::EditRole).toString())
        return true;
    // A figure not of its kind is refused at once, with a word; the cell keeps its value.
    if (isNumberKind(kindAt(index)) && !text.trimmed().isEmpty() && !takesFigure(owner, text, index))
        return false;
    // An emptied figure skips the check and reaches setData as text, where the model decides what
    // an emptied cell stores.
    model->setData(index, text, Qt::EditRole);
    return true;
}

bool GridEditDelegate::takesFigure(QWidget* owner, const QString& text, const QModelIndex& index) const
{
    const NumberKind kind = kindAt(index) == CellKind::Decimal ? NumberKind::Decimal : NumberKind::Whole;
    const NumberRange range = rangeAt(index);
    const QString tooLarge = index.data(TooLargeRole).toString();
    // When the column has no too-large words and no custom teller is set, the check is left wholly
    // to takeNumber.
    if (tooLarge.isEmpty() && !m_tellRefusal)
        return takeNumber(owner, text, kind, range).has_value();
    if (readNumber(text, kind, range))
        return true;
    // A figure of the right form above the greatest (however many digits) has the column's own words.
    const double huge = std::numeric_limits<double>::max();
    // Reread as an unbounded decimal only to learn whether the text is a figure at all, and how
    // large it is.
    const std::optional<QVariant> figure = readNumber(text, NumberKind::Decimal, {-huge, huge});
    // Example: with maximum 100, "250" in a Whole column is above and gets the column's too-large
    // words, while "250.5" is not of whole form and gets the general refusal.
    const bool wholeForm = kind == NumberKind::Decimal || !text.contains(QLatin1Char('.'));
    const bool above = figure && wholeForm && figure->toDouble() > range.maximum;
    const QString words = above && !tooLarge.isEmpty() ? tooLarge : refusedNumber(text, kind, range);
    // A teller set on the delegate replaces the warning box.
    if (m_tellRefusal)
        m_tellRefusal(owner, words);
    else
        runMessageBox(owner, QMessageBox::Warning, QStringLiteral("Number"), words);
    return false;
}

void GridEditDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    // A stepper's buttons stay in sight while a figure is typed.
    editor->setGeometry(kindAt(index) == CellKind::Stepper ? editorRect(option.rect) : option.rect);
}

bool GridEditDelegate::eventFilter(QObject* object, QEvent* event)
{
    // A memo passes Tab on by itself, read only or not; the cell's own handling would move to the
    // next cell and keep the focus in the grid.
    if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(object)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning false without calling the base filter lets the memo itself receive Tab.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool GridEditDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick;
    // Only a press, a release or a double click is tested against the buttons; other events fall
    // through.
    if (kindAt(index) == CellKind::Stepper && mouse) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPoint at = me->position().toPoint();
        for (int delta : {1, -1}) {
            if (!buttonRect(option.rect, delta).contains(at))
                continue;
            // The click counts once, on release; the press and a double click only keep the editor shut.
            if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton &&
                (index.flags() & Qt::ItemIsEditable))
                emit stepClicked(index, delta);
            // Any such mouse event on a button is consumed here, so the view opens no editor for
            // it.
            return true;
        }
    }
    // The rest is the painting delegate's: a check box, or a part of a cell it paints itself.
    if (m_painter)
        return m_painter->editorEvent(event, model, option, index);
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace ui
