#include "orders/OrderDateEdit.h"

#include "sys/Seams.h"
#include "ui/Accessibility.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace zuk {

namespace {

// The edit's lowest date stands for "empty" and shows as a blank.
const QDate kEmptyDate(1900, 1, 1);

} // namespace

OrderDateEdit::OrderDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    setMinimumDate(kEmptyDate);
    setSpecialValueText(QStringLiteral(" "));
    showValue();
    connect(this, &QDateEdit::dateChanged, this, &OrderDateEdit::onDateChanged);
    ui::nameCalendarPopup(this);
}

std::optional<QDateTime> OrderDateEdit::value() const
{
    return m_value;
}

void OrderDateEdit::setValue(const std::optional<QDateTime>& value)
{
    if (value == m_value)
        return;
    m_value = value;
    showValue();
    emit valueChanged();
}

void OrderDateEdit::pickDate(QDate date)
{
    if (!date.isValid() || date <= kEmptyDate) {
        setValue(std::nullopt);
        return;
    }
    const QTime time = m_value ? m_value->time() : m_timeForEmpty;
    setValue(QDateTime(date, time));
}

void OrderDateEdit::showValue()
{
    m_showing = true;
    setDate(m_value ? m_value->date() : kEmptyDate);
    m_showing = false;
}

void OrderDateEdit::onDateChanged(QDate date)
{
    if (m_showing)
        return;
    if (!date.isValid() || date <= kEmptyDate) {
        setValue(std::nullopt);
        return;
    }
    // The edit already shows the date: taking it without showing it again keeps the cursor in
    // the section being typed.
    const std::optional<QDateTime> value = QDateTime(date, m_value ? m_value->time() : m_timeForEmpty);
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

void OrderDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        clear();
        event->accept();
        return;
    }
    // The empty edit has no fields for Tab to step through, and the date edit would keep it.
    if (!m_value && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        !(event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab);
        return;
    }
    // A date typed into the empty edit: the sections start from today's date and the digits fill
    // day, month and year in turn (two, two and four), as "01112026" for 1 November 2026.
    const bool digit = !event->text().isEmpty() && event->text().at(0).isDigit();
    if (!digit)
        m_typed = -1;
    else if (!m_value && m_typed < 0) {
        m_showing = true;
        setDate(sys::now().date());
        m_showing = false;
        m_typed = 0;
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    QDateEdit::keyPressEvent(event);
    if (digit && m_typed >= 0) {
        ++m_typed;
        if (m_typed == 2)
            setSelectedSection(QDateTimeEdit::MonthSection);
        else if (m_typed == 4)
            setSelectedSection(QDateTimeEdit::YearSection);
        else if (m_typed >= 8)
            m_typed = -1;
    }
}

void OrderDateEdit::focusOutEvent(QFocusEvent* event)
{
    m_typed = -1;
    QDateEdit::focusOutEvent(event);
}

void OrderDateEdit::mousePressEvent(QMouseEvent* event)
{
    QDateEdit::mousePressEvent(event);
    // The calendar of an empty edit opens on today's month, not on the placeholder date.
    if (!m_value && calendarWidget()) {
        const QDate today = sys::now().date();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

} // namespace zuk
