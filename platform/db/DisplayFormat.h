#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace db {

// A number in a picture format of sections "positive;negative;zero":
//   '0' a digit always shown, '#' a digit shown when significant, '.' the decimal point,
//   ',' anywhere among the digits turns on thousands grouping, text in quotes or any other character
//   is copied as it stands. Without a negative section a negative number gets a leading '-'.
// Examples: formatNumber(-1234.5, "€ ,0.00;€ -,0.00") gives "€ -1,234.50"; " ,0" gives " 1,235".
// The decimal point and grouping character come from the locale.
QString formatNumber(double value, const QString& format, const QLocale& locale = QLocale());

// A cell for display: numbers through formatNumber, dates and times through Qt's date format
// ("dd-MM-yyyy HH:mm"); with an empty format the value's plain text. NULL shows as empty.
QString formatValue(const QVariant& value, const QString& format, const QLocale& locale = QLocale());

} // namespace db
