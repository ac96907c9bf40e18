/*
 * Paints number cells that carry two push buttons at their right edge, lets a wrapped painting
 * delegate (or the base class) draw the figure beside them, and turns clicks on the buttons into
 * the buttonClicked signal instead of opening the editor. buttonRect and valueRect split a cell
 * rectangle the same way for painting, hit testing, editor placement and the size hint, so all of
 * them stay in step. Columns outside the button set pass straight through to the wrapped delegate
 * or the base class. Typed figures go through a frameless line edit and are checked as whole
 * numbers before reaching the model as text.
 */
#include "orders/StockButtonDelegate.h"

#include "ui/Grid.h"
#include "ui/Accessibility.h"
#include "ui/NumberEntry.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace zuk {

namespace {

// Width of one button in pixels; a cell with buttons gives 2 * ButtonWidth to them, and sizeHint
// adds the same back.
constexpr int ButtonWidth = 22;

} // namespace

StockButtonDelegate::StockButtonDelegate(QAbstractItemDelegate* painter, QObject* parent)
    : QStyledItemDelegate(parent), m_painter(painter)
{
}

QRect StockButtonDelegate::buttonRect(const QRect& cell, orders::StockButton button)
{
    // Minus sits flush right and Plus just left of it. For a cell whose right edge is 199: Minus
    // spans 178..199 and Plus spans 156..177. Top + 1 and height - 2 leave a one-pixel margin
    // above and below.
    const int right = cell.right() - (button == orders::StockButton::Minus ? 0 : ButtonWidth);
    return QRect(right - ButtonWidth + 1, cell.top() + 1, ButtonWidth, cell.height() - 2);
}

QRect StockButtonDelegate::valueRect(const QRect& cell)
{
    QRect r = cell;
    // With a right edge of 199 the figure ends at 154, so column 155 stays as a one-pixel gap
    // before Plus starts at 156.
    r.setRight(cell.right() - 2 * ButtonWidth - 1);
    return r;
}

void StockButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // Cells without buttons are painted exactly as the wrapped delegate would paint them, on their
    // full rectangle.
    if (!hasButtons(index.column())) {
        if (m_painter)
            m_painter->paint(painter, option, index);
        else
            QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The figure beside the buttons, in the grid's colours; the buttons on the cell's background.
    QStyleOptionViewItem figure(option);
    figure.rect = valueRect(option.rect);
    if (m_painter)
        m_painter->paint(painter, figure, index);
    else
        QStyledItemDelegate::paint(painter, figure, index);
    // The strip from the figure's end to the cell's edge is filled first (from 155 to 199, width
    // 45, in the example above). It uses the grid's own cell background when the widget is a
    // ui::Grid that gives a valid one, and the palette's Base colour otherwise.
    QColor background = option.palette.color(QPalette::Base);
    if (const auto* grid = qobject_cast<const ui::Grid*>(option.widget)) {
        const ui::CellStyle cell = grid->cellStyle(index);
        if (cell.background.isValid())
            background = cell.background;
    }
    painter->fillRect(QRect(figure.rect.right() + 1, option.rect.top(),
                            option.rect.right() - figure.rect.right(), option.rect.height()),
                      background);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Both buttons are always drawn enabled and raised, never pressed. Plus carries the
    // DefaultButton feature, which a style may draw with emphasis.
    for (orders::StockButton b : {orders::StockButton::Plus, orders::StockButton::Minus}) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect, b);
        button.text = b == orders::StockButton::Plus ? QStringLiteral("+") : QStringLiteral("-");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        button.fontMetrics = option.fontMetrics;
        if (b == orders::StockButton::Plus)
            button.features |= QStyleOptionButton::DefaultButton;
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    }
}

QSize StockButtonDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size =
        m_painter ? m_painter->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    if (hasButtons(index.column()))
        size.setWidth(size.width() + 2 * ButtonWidth);
    return size;
}

QWidget* StockButtonDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const
{
    auto* line = new QLineEdit(parent);
    line->setObjectName(QStringLiteral("StockEditor"));
    line->setFrame(false);
    // A cell with no alignment role gives 0 here, which leaves only vertical centring.
    line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) | Qt::AlignVCenter);
    // Whole numbers that the stock column holds (a sign for a difference), checked when committed.
    ui::nameCellEditor(line, index);
    return line;
}

void StockButtonDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // The view selects it, so a typed figure replaces it.
        line->setText(index.data(Qt::EditRole).toString());
    }
}

void StockButtonDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return;
    // Empty or blank text skips the check and is written as it stands. Any other text must pass
    // takeNumber as a whole number within ±999999999 before the model sees it.
    if (!line->text().trimmed().isEmpty() &&
        !ui::takeNumber(line->parentWidget(), line->text(), ui::NumberKind::Whole, {-999999999, 999999999}))
        return; // refused with a word; the cell keeps its value
    // The model receives the typed text, not a parsed number.
    model->setData(index, line->text(), Qt::EditRole);
}

void StockButtonDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    // The buttons stay in sight while a figure is typed.
    editor->setGeometry(hasButtons(index.column()) ? valueRect(option.rect) : option.rect);
}

bool StockButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!hasButtons(index.column()))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QEvent::Type type = event->type();
    // Only mouse presses, releases and double clicks are looked at. Other events, and clicks
    // outside both buttons, go to the base class, which may start editing.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The position is in the same coordinates as option.rect, so it can be tested directly against
    // buttonRect.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    for (orders::StockButton b : {orders::StockButton::Plus, orders::StockButton::Minus}) {
        if (!buttonRect(option.rect, b).contains(at))
            continue;
        // The click counts once, on release; the press and a double click only keep the editor shut.
        if (type == QEvent::MouseButtonRelease)
            emit buttonClicked(index, b);
        // Returning true consumes the event. The two button rectangles do not overlap, so at most
        // one button matches.
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace zuk
