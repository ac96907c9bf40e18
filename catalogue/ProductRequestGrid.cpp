/*
 * Builds a two-column form inside a scroll area. addRow puts a caption label and its editor on the
 * next grid row and files both under their RequestRow, and the other methods look rows up in those
 * maps. Read-only state combines m_editing with the fixed list and is recomputed per row by
 * applyReadOnly. An event filter on every editor scrolls a focused editor into view and turns a
 * plain Enter into a move to the next visible row.
 */
#include "catalogue/ProductRequestGrid.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace zuk {

using catalogue::RequestRow;

namespace {

// An invalid colour yields no rule, so the widget keeps its palette colour; a valid one gives e.g.
// "color: #ff0000; ".
QString colourRule(const char* property, const QColor& colour)
{
    return colour.isValid() ? QStringLiteral("%1: %2; ").arg(QLatin1String(property), colour.name())
                            : QString();
}

} // namespace

ProductRequestGrid::ProductRequestGrid(QWidget* parent) : QScrollArea(parent), m_content(new QWidget)
{
    setObjectName(QStringLiteral("EditGrid"));
    m_content->setObjectName(QStringLiteral("EditGridRows"));
    m_layout = new QGridLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setHorizontalSpacing(1);
    m_layout->setVerticalSpacing(1);
    // Only the editor column takes spare width; the header column keeps its fixed width.
    m_layout->setColumnStretch(1, 1);
    m_layout->setAlignment(Qt::AlignTop);
    setWidget(m_content);
    setWidgetResizable(true);
    // With widgetResizable the rows follow the viewport width, so horizontal scrolling is never
    // needed.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    m_content->setAutoFillBackground(true);
    QPalette p = m_content->palette();
    p.setColor(QPalette::Window, QColor(0xb8, 0xb8, 0xb8)); // the lines between the cells
    m_content->setPalette(p);
}

// Applies to existing headers now and, through m_headerWidth, to headers added later.
void ProductRequestGrid::setHeaderWidth(int width)
{
    m_headerWidth = width;
    for (QLabel* h : std::as_const(m_headers))
        h->setFixedWidth(width);
}

// The style is kept for later rows. Every header is restyled on each call, including from addRow;
// the font is only replaced when the style carries one.
void ProductRequestGrid::setHeaderStyle(const ui::CellStyle& style)
{
    m_headerStyle = style;
    for (QLabel* h : std::as_const(m_headers)) {
        h->setStyleSheet(
            QStringLiteral("QLabel { %1%2padding-left: 4px; }")
                .arg(colourRule("background-color", style.background), colourRule("color", style.text)));
        if (style.font)
            h->setFont(*style.font);
    }
}

void ProductRequestGrid::addRow(RequestRow row, const QString& caption, QWidget* editor)
{
    // The new row's grid index is the number of rows so far, so the third row added lands at index
    // 2.
    const int at = static_cast<int>(m_order.size());
    // '&' is a caption character here, not a shortcut mark.
    auto* label = new QLabel(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")), m_content);
    // The header's name derives from the editor's object name (e.g. "priceEdit" gives
    // "priceEditHeader"), so editors should be named before they are added.
    label->setObjectName(editor->objectName() + QStringLiteral("Header"));
    label->setFixedWidth(m_headerWidth);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(0, 2, 0, 0);
    label->setAutoFillBackground(true);
    label->setBuddy(editor);
    // The caption is as high as its editor, so that the rows are no higher than the editors need.
    if (editor->minimumHeight() > 0 && editor->minimumHeight() == editor->maximumHeight())
        label->setFixedHeight(editor->minimumHeight());
    editor->setParent(m_content);
    // The grid watches each editor for focus and Enter in eventFilter.
    editor->installEventFilter(this);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        memo->setTabChangesFocus(true);
    m_layout->addWidget(label, at, 0);
    m_layout->addWidget(editor, at, 1);
    m_order << row;
    m_editors.insert(row, editor);
    m_headers.insert(row, label);
    setHeaderStyle(m_headerStyle);
}

void ProductRequestGrid::setRowVisible(RequestRow row, bool visible)
{
    if (QWidget* e = editor(row))
        e->setVisible(visible);
    if (QLabel* h = header(row))
        h->setVisible(visible);
}

// isHidden reflects only explicit hiding, so a row counts as visible even before the window is
// shown; an unknown row is not visible.
bool ProductRequestGrid::isRowVisible(RequestRow row) const
{
    const QWidget* e = editor(row);
    return e && !e->isHidden();
}

void ProductRequestGrid::setContentStyle(RequestRow row, const ui::CellStyle& style)
{
    QWidget* e = editor(row);
    if (!e)
        return;
    m_styles.insert(row, style);
    // A list switched off for read-only keeps readable text.
    const QColor text = style.text.isValid() ? style.text : palette().color(QPalette::Active, QPalette::Text);
    const QString rules = colourRule("background-color", style.background) + colourRule("color", text);
    // The rule is keyed to the editor's own name, with a :disabled variant, so the same colours
    // hold for a combo box disabled by applyReadOnly.
    e->setStyleSheet(QStringLiteral("#%1, #%1:disabled { %2}").arg(e->objectName(), rules));
}

void ProductRequestGrid::setFixed(RequestRow row)
{
    // Keeps the list free of duplicates.
    if (!m_fixed.contains(row))
        m_fixed << row;
    applyReadOnly(row);
}

void ProductRequestGrid::setEditing(bool on)
{
    m_editing = on;
    for (RequestRow row : std::as_const(m_order))
        applyReadOnly(row);
}

void ProductRequestGrid::applyReadOnly(RequestRow row)
{
    // A row is editable only while editing is on and it is not fixed.
    const bool readOnly = !m_editing || m_fixed.contains(row);
    QWidget* e = editor(row);
    if (auto* line = qobject_cast<QLineEdit*>(e))
        line->setReadOnly(readOnly);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(e))
        memo->setReadOnly(readOnly);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(e))
        spin->setReadOnly(readOnly);
    else if (auto* combo = qobject_cast<QComboBox*>(e))
        combo->setEnabled(!readOnly);
}

void ProductRequestGrid::focusRow(RequestRow row)
{
    if (QWidget* e = editor(row)) {
        e->setFocus(Qt::OtherFocusReason);
        ensureWidgetVisible(e);
    }
}

std::optional<RequestRow> ProductRequestGrid::focusedRow() const
{
    // The window's focus widget: the one focus was last given to, also while the window is inactive.
    const QWidget* focus = window()->focusWidget();
    // isAncestorOf also matches editors whose inner child widget holds the focus.
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it)
        if (it.value() == focus || (focus && it.value()->isAncestorOf(focus)))
            return it.key();
    return std::nullopt;
}

void ProductRequestGrid::moveFrom(QWidget* from, bool forward)
{
    // Finds the position of the editor in the row order; an editor not in the grid leaves at = -1
    // and nothing happens.
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_order.size(); ++i)
        if (editor(m_order[i]) == from)
            at = i;
    if (at < 0)
        return;
    // Walks in the chosen direction, skipping hidden rows. Past either end the focus stays where
    // it is.
    for (qsizetype i = at + (forward ? 1 : -1); i >= 0 && i < m_order.size(); i += forward ? 1 : -1) {
        if (isRowVisible(m_order[i])) {
            focusRow(m_order[i]);
            return;
        }
    }
}

bool ProductRequestGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn && w)
        ensureWidgetVisible(w);
    // Enter moves to the next row as Tab does; in a memo it starts a new line.
    if (event->type() == QEvent::KeyPress && w && !qobject_cast<QPlainTextEdit*>(w)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            auto* combo = qobject_cast<QComboBox*>(w);
            // While a combo box's popup is open, Enter goes to the popup to pick an item.
            // Returning true consumes the key so the editor never sees it.
            if (!combo || !combo->view()->isVisible()) {
                moveFrom(w, true);
                return true;
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace zuk
