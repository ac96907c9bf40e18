#include "orders/OrderDateEdit.h"

#include "sys/Seams.h"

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
    if (!m_showing)
        pickDate(date);
}

void OrderDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        clear();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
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
