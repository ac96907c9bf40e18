/*
 * Collects cells, column widths, row heights and at most one picture in memory, then writes them
 * all with libxlsxwriter in save(). The setters only fill maps keyed by row and column, so they
 * may be called in any order, and a later call for the same cell replaces the earlier one. Nothing
 * touches the disk until save(), which writes a work file beside the target and commits it only
 * after the library has closed the workbook without error. declaredDpi reads the resolution a JPEG
 * or PNG header declares, so that setPicture can undo the library's scaling.
 */
#include "report/XlsxSheet.h"

#include "report/ReplacingFile.h"
#include "report/ReportError.h"
#include "report/ReportFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>
#include <cmath>
#include <xlsxwriter.h>

namespace report {

namespace {

// The longest text one spreadsheet cell holds; setText refuses longer text instead of cutting it.
constexpr qsizetype MaxCellText = 32767;

bool isJpeg(const QByteArray& b)
{
    return b.size() > 3 && quint8(b[0]) == 0xFF && quint8(b[1]) == 0xD8;
}

bool isPng(const QByteArray& b)
{
    return b.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}

// Reads the given number of bytes from at as one unsigned big-endian number; the caller checks
// that they lie inside b.
quint32 bigEndian(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Frees the workbook however the writing ends.
struct Book
{
    lxw_workbook* book = nullptr;
    // Closes the workbook only when save() leaves by an exception, because the normal path clears
    // book before closing it itself.
    ~Book()
    {
        if (book)
            workbook_close(book);
    }
};

void check(lxw_error error, const QString& fileName)
{
    if (error != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("The spreadsheet %1 cannot be written: %2")
                              .arg(fileName, QString::fromUtf8(lxw_strerror(error))));
}

} // namespace

QPair<double, double> declaredDpi(const QByteArray& b)
{
    double x = 96, y = 96;
    if (isJpeg(b)) {
        // Every APP0 segment up to the scan data; units 1 are dots per inch, 2 per centimetre.
        qsizetype at = 2;
        // Each segment is a two-byte marker and a two-byte length; stepping by 2 + length at the
        // end of the loop takes the length to count itself but not the marker.
        while (at + 4 <= b.size()) {
            const quint32 marker = bigEndian(b, at, 2);
            const quint32 length = bigEndian(b, at + 2, 2);
            if (marker == 0xFFDA)
                break;
            // The units byte sits 11 bytes after the marker and the two densities follow it;
            // length >= 14 and the bound at + 16 keep all three inside the segment and the buffer.
            if (marker == 0xFFE0 && length >= 14 && at + 16 <= b.size()) {
                const quint8 units = quint8(b[at + 11]);
                const double dx = bigEndian(b, at + 12, 2), dy = bigEndian(b, at + 14, 2);
                // Any other units value leaves 96 in place. Example: units 2 with 38 dots per
                // centimetre gives 38 × 2.54 = 96.52.
                if (units == 1) {
                    x = dx;
                    y = dy;
                } else if (units == 2) {
                    x = dx * 2.54;
                    y = dy * 2.54;
                }
            }
            at += 2 + qsizetype(length);
        }
    } else if (isPng(b)) {
        qsizetype at = 8;
        while (at + 8 <= b.size()) {
            const quint32 length = bigEndian(b, at, 4);
            const QByteArray type = b.mid(at + 4, 4);
            // pHYs holds x and y pixels per metre, then a unit byte where 1 means metres;
            // multiplying by 0.0254 gives per inch, so 3780 per metre becomes 96.012.
            if (type == "pHYs" && at + 17 <= b.size() && quint8(b[at + 16]) == 1) {
                x = bigEndian(b, at + 8, 4) * 0.0254;
                y = bigEndian(b, at + 12, 4) * 0.0254;
            }
            if (type == "IEND")
                break;
            // A chunk is a four-byte length, a four-byte type, the data and a four-byte checksum,
            // so the next one starts 12 + length further on.
            at += 12 + qsizetype(length);
        }
    }
    // A declared density of zero would give a zero scale, so 96 takes its place.
    return {x > 0 ? x : 96, y > 0 ? y : 96};
}

XlsxSheet::XlsxSheet(const QString& sheetName) : m_name(sheetName) {}

void XlsxSheet::setText(int row, int column, const QString& text)
{
    // The message counts rows from 1, as a spreadsheet shows them.
    if (text.size() > MaxCellText)
        throw ReportError(
            QStringLiteral("Row %1 holds more text than a spreadsheet cell takes.").arg(row + 1));
    // Removing the entry also drops a number set earlier at the same cell, so that cell is written
    // empty.
    if (text.isEmpty())
        m_cells.remove({row, column});
    else
        m_cells.insert({row, column}, text);
}

void XlsxSheet::setNumber(int row, int column, double value)
{
    // Stored as a double QVariant, which save() tells apart from text by its type.
    m_cells.insert({row, column}, value);
}

void XlsxSheet::setColumnWidth(int column, double characters)
{
    m_widths.insert(column, characters);
}

void XlsxSheet::setRowHeight(int row, double points)
{
    m_heights.insert(row, points);
}

bool XlsxSheet::setPicture(int row, int column, const QByteArray& encoded)
{
    QImage image;
    if (encoded.isEmpty() || !image.loadFromData(encoded))
        return false;
    QByteArray bytes = encoded;
    // Bytes already in JPEG or PNG are kept as they are; any other format QImage read is
    // re-encoded as PNG, and a failed encoding refuses the picture just like unreadable bytes.
    if (!isJpeg(bytes) && !isPng(bytes)) {
        bytes.clear();
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        if (!image.save(&out, "PNG"))
            return false;
    }
    // The library shrinks or grows a picture by its declared resolution against 96; undone here.
    const QPair<double, double> dpi = declaredDpi(bytes);
    // Only one picture is kept: a later successful call replaces the earlier picture and its cell.
    // Example: a PNG declaring 300 dpi gives a scale of 3.125, which offsets the library's
    // shrinking by 96/300.
    m_xScale = dpi.first / 96.0;
    m_yScale = dpi.second / 96.0;
    m_picture = bytes;
    m_pictureAt = {row, column};
    return true;
}

void XlsxSheet::save(const QString& fileName) const
{
    // Written beside the target, then renamed over it with the person's normal file mode.
    ReplacingFile part(fileName);
    // Both byte arrays are declared outside the block, so they live until the workbook has been
    // closed.
    const QByteArray partPath = QFile::encodeName(part.workName());
    const QByteArray tmp = QFile::encodeName(QDir::toNativeSeparators(temporaryFolder()));

    {
        lxw_workbook_options options{};
        // The library's own temporary files go to the program's temporary folder.
        options.tmpdir = const_cast<char*>(tmp.constData());
        Book book;
        book.book = workbook_new_opt(partPath.constData(), &options);
        if (!book.book)
            throw ReportError(cannotWrite(fileName, QStringLiteral("the spreadsheet cannot be started")));
        const QByteArray name = m_name.toUtf8();
        lxw_worksheet* sheet = workbook_add_worksheet(book.book, name.constData());
        if (!sheet)
            throw ReportError(QStringLiteral("The sheet name %1 is not allowed.").arg(m_name));
        for (auto it = m_widths.constBegin(); it != m_widths.constEnd(); ++it)
            check(worksheet_set_column(sheet, lxw_col_t(it.key()), lxw_col_t(it.key()), it.value(), nullptr),
                  fileName);
        for (auto it = m_heights.constBegin(); it != m_heights.constEnd(); ++it)
            check(worksheet_set_row(sheet, lxw_row_t(it.key()), it.value(), nullptr), fileName);
        // QMap orders its keys by row, then by column, so the cells are written row by row.
        for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
            const lxw_row_t row = lxw_row_t(it.key().first);
            const lxw_col_t column = lxw_col_t(it.key().second);
            if (it.value().typeId() == QMetaType::Double) {
                check(worksheet_write_number(sheet, row, column, it.value().toDouble(), nullptr), fileName);
            } else {
                const QByteArray utf8 = it.value().toString().toUtf8();
                check(worksheet_write_string(sheet, row, column, utf8.constData(), nullptr), fileName);
            }
        }
        if (!m_picture.isEmpty()) {
            lxw_image_options picture{};
            picture.x_scale = m_xScale;
            picture.y_scale = m_yScale;
            check(worksheet_insert_image_buffer_opt(
                      sheet, lxw_row_t(m_pictureAt.first), lxw_col_t(m_pictureAt.second),
                      reinterpret_cast<const unsigned char*>(m_picture.constData()), size_t(m_picture.size()),
                      &picture),
                  fileName);
        }
        // The pointer is cleared before closing, so the destructor cannot close the workbook a
        // second time. Closing is where the file is finished, so its error is checked rather than
        // dropped.
        lxw_workbook* done = book.book;
        book.book = nullptr;
        check(workbook_close(done), fileName);
    }

    // Reached only when every step succeeded; an exception above skips the commit.
    part.commit();
}

} // namespace report
