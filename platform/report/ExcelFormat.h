#pragma once

#include <QString>

namespace report {

// The spreadsheet number format that shows a number as the grid's picture format does (see
// db::formatNumber): "€ ,0.00;€ -,0.00" gives "\"€ \"#,##0.00;\"€ -\"#,##0.00". A picture without a
// negative section gets one with the sign after the leading text, as the grid shows it. Empty for
// an empty picture (the spreadsheet's general format).
QString excelNumberFormat(const QString& picture);

// The spreadsheet format of a date or time shown with a Qt date/time format ("dd-MM-yyyy HH:mm"
// gives "dd-mm-yyyy hh:mm").
QString excelDateFormat(const QString& qtFormat);

} // namespace report
