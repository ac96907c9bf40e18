#pragma once

#include <QDateEdit>
#include <QDateTime>
#include <optional>

namespace zuk {

// A date edit that may be empty and that holds a time of day besides the date it shows: picking
// another date keeps the time already held; a date picked into the empty edit gets timeForEmpty.
// Delete empties it. A date may be typed into the empty edit too (it gets timeForEmpty as well).
class OrderDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit OrderDateEdit(QWidget* parent = nullptr);

    std::optional<QDateTime> value() const;
    // Emits valueChanged when the value differs from the one held.
    void setValue(const std::optional<QDateTime>& value);
    void clear() override { setValue(std::nullopt); }
    bool isEmpty() const { return !m_value; }

    void setTimeForEmpty(QTime time) { m_timeForEmpty = time; }
    QTime timeForEmpty() const { return m_timeForEmpty; }

    // The date as the user picks it (the calendar or the keyboard).
    void pickDate(QDate date);

signals:
    void valueChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();
    void onDateChanged(QDate date);

    std::optional<QDateTime> m_value;
    QTime m_timeForEmpty{0, 0};
    bool m_showing = false; // the edit's date is being set from m_value
    int m_typed = -1;       // digits typed into the edit since it was empty; -1: not typing a date
};

} // namespace zuk
