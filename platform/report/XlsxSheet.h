#pragma once

// A one-sheet XLSX workbook filled cell by cell, for forms rather than grids: texts and numbers at
// given cells, column widths, row heights and a picture taken from memory.
//
// Usage:
//   report::XlsxSheet sheet(QStringLiteral("Details"));
//   sheet.setText(0, 0, QStringLiteral("Name"));
//   sheet.setNumber(0, 1, 12.5);
//   sheet.setColumnWidth(0, 30);
//   sheet.setPicture(0, 2, jpegBytes); // at the picture's own pixel size
//   sheet.save(fileName);              // ReportError when it cannot be written
//
// Rows and columns count from 0. The file appears only when the workbook was written whole; an
// earlier file of that name stays as it was when writing fails.

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

namespace report {

class XlsxSheet
{
public:
    explicit XlsxSheet(const QString& sheetName);

    void setText(int row, int column, const QString& text); // empty text leaves the cell empty
    void setNumber(int row, int column, double value);
    void setColumnWidth(int column, double characters);
    void setRowHeight(int row, double points);
    // An encoded picture (JPEG or PNG as they are; another format Qt reads becomes PNG) with its
    // top-left corner on the cell, as large as its pixels whatever resolution it declares. Bytes
    // that are no picture are refused with false.
    bool setPicture(int row, int column, const QByteArray& encoded);

    void save(const QString& fileName) const;

private:
    using Cell = QPair<int, int>;
    QString m_name;
    QMap<Cell, QVariant> m_cells;
    QMap<int, double> m_widths;
    QMap<int, double> m_heights;
    QByteArray m_picture;
    Cell m_pictureAt{0, 0};
    double m_xScale = 1;
    double m_yScale = 1;
};

// The resolution an encoded JPEG or PNG declares, as the spreadsheet library reads it (96 by 96
// when it declares none).
QPair<double, double> declaredDpi(const QByteArray& encoded);

} // namespace report
