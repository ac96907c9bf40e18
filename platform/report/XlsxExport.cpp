/*
 * Writes rows and columns of an item model into an .xlsx workbook through libxlsxwriter.
 * exportModelToXlsx checks the size against the sheet's limits, opens a Writer on the work name of
 * a ReplacingFile, writes a bold header row, works out a ColumnPlan for each column, then writes
 * each chosen row below the header and closes the workbook before committing the file. In native
 * mode cells keep typed values, numbers, booleans and dates, with number formats made from the
 * grid's display format; otherwise each cell is the model's display text. exportGridToXlsx first
 * fetches every row of the model, then exports all columns at their size-hint widths.
 */
#include "report/XlsxExport.h"

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "report/ExcelFormat.h"
#include "report/ReportError.h"
#include "report/ReplacingFile.h"
#include "report/ReportFiles.h"

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSize>
#include <cmath>
#include <utility>
#include <vector>
#include <xlsxwriter.h>

namespace report {

namespace {

// A longer text makes the export fail with ReportError rather than being cut.
constexpr qsizetype MaxCellText = 32767; // characters a spreadsheet cell holds

// The dataset model column behind a model column, looked for through proxies.
std::pair<const db::DatasetModel*, int> datasetColumn(const QAbstractItemModel& model, int column)
{
    const QAbstractItemModel* current = &model;
    int at = column;
    // Each proxy maps the column through its row 0. The result is null and -1 when a proxy has no
    // source, the mapping is invalid, or the chain ends at something other than a DatasetModel or
    // outside its columns.
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(current)) {
        if (!proxy->sourceModel())
            return {nullptr, -1};
        // Columns of a proxy map through any of its rows; without rows assume they stay in place.
        if (proxy->rowCount() > 0) {
            const QModelIndex source = proxy->mapToSource(proxy->index(0, at));
            if (!source.isValid())
                return {nullptr, -1};
            at = source.column();
        }
        current = proxy->sourceModel();
    }
    const auto* dataset = qobject_cast<const db::DatasetModel*>(current);
    if (!dataset || at < 0 || at >= dataset->columnCount())
        return {nullptr, -1};
    return {dataset, at};
}

// How a column is written, worked out once for all its cells.
struct ColumnPlan
{
    QString picture;              // the grid column's display format
    // Unknown when the column has no dataset field; then each cell's own value decides whether it
    // is binary.
    enum class Binary { Unknown, No, Yes } binary = Binary::Unknown;
    lxw_format* number = nullptr; // numbers in the picture's format
    // Indexed by dateKind: 0 date, 1 time, 2 date-time.
    lxw_format* dates[3] = {};    // date, time and date-time values, made on first use
    // Tells a format not yet made apart from one already made.
    bool datesMade[3] = {};
};

ColumnPlan planOf(const QAbstractItemModel& model, int column)
{
    ColumnPlan plan;
    const auto [dataset, at] = datasetColumn(model, column);
    if (!dataset)
        return plan;
    plan.picture = dataset->gridColumn(at).format;
    // The field is found by the grid column's field name; not found, binary stays Unknown.
    const int field = dataset->dataset() ? dataset->dataset()->fieldIndex(dataset->gridColumn(at).field) : -1;
    if (field >= 0)
        plan.binary = dataset->dataset()->fields().at(field).type == db::FieldType::Bytes ? ColumnPlan::Binary::Yes
                                                                                       : ColumnPlan::Binary::No;
    return plan;
}

int dateKind(int typeId)
{
    // Every type other than date and time counts as date-time.
    return typeId == QMetaType::QDate ? 0 : typeId == QMetaType::QTime ? 1 : 2;
}

QString defaultDateFormat(int typeId)
{
    // Used when the column has no display format.
    switch (typeId) {
    case QMetaType::QDate:
        return QStringLiteral("yyyy-mm-dd");
    case QMetaType::QTime:
        return QStringLiteral("hh:mm:ss");
    default:
        return QStringLiteral("yyyy-mm-dd hh:mm:ss");
    }
}

lxw_datetime toExcel(const QDate& date, const QTime& time)
{
    // Zero-initialised: a missing date or time leaves its parts at 0.
    lxw_datetime out{};
    if (date.isValid()) {
        out.year = date.year();
        out.month = date.month();
        out.day = date.day();
    }
    if (time.isValid()) {
        out.hour = time.hour();
        out.min = time.minute();
        // Milliseconds become a fraction of the second: 45 s and 250 ms give 45.25.
        out.sec = time.second() + time.msec() / 1000.0;
    }
    return out;
}

// Pictures and other bytes have no text worth showing in a cell.
bool isBinary(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray:
    case QMetaType::QImage:
    case QMetaType::QPixmap:
    case QMetaType::QIcon:
        return true;
    default:
        return false;
    }
}

class Writer
{
public:
    // Written into fileName; messages name shownName, the file the person chose.
    Writer(const QString& fileName, const QString& shownName, bool nativeFormat)
        : m_fileName(fileName), m_shownName(shownName), m_native(nativeFormat)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        // The encoded name is kept in a member, so its bytes live as long as the Writer.
        m_path = QFile::encodeName(fileName);
        m_book = workbook_new_opt(m_path.constData(), &options);
        // A throw from the constructor runs no destructor, and no workbook exists then.
        if (!m_book)
            throw ReportError(cannotWrite(shownName, QStringLiteral("the spreadsheet cannot be started")));
        // One sheet, with the library's default name.
        m_sheet = workbook_add_worksheet(m_book, nullptr);
        m_header = workbook_add_format(m_book);
        format_set_bold(m_header);
    }
    ~Writer()
    {
        // m_book is still set only when close was not reached, so the file is removed as
        // unfinished.
        if (m_book) { // left by an error: free it and leave no half-written file
            workbook_close(m_book);
            QFile::remove(m_fileName);
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void columns(const QList<XlsxColumn>& columns)
    {
        // Columns without a positive width keep the sheet's default width.
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].widthPixels > 0)
                check(worksheet_set_column_pixels(m_sheet, c, c, columns[c].widthPixels, nullptr));
    }

    // Row 0 holds the captions in bold; data rows start at 1.
    void header(int column, const QString& caption) { text(0, column, caption, m_header); }

    // Where the model is asked: once a cell, for the value the mode writes.
    void cell(lxw_row_t row, lxw_col_t column, const QAbstractItemModel& model, const QModelIndex& index,
              ColumnPlan& plan)
    {
        // Text mode: a binary column or value leaves the cell empty, and anything else is written
        // as its display text.
        if (!m_native) {
            if (plan.binary == ColumnPlan::Binary::Yes)
                return;
            if (plan.binary == ColumnPlan::Binary::Unknown && isBinary(model.data(index, Qt::EditRole)))
                return;
            const QVariant shown = model.data(index, Qt::DisplayRole);
            if (!isBinary(shown))
                text(row, column, shown.toString(), nullptr);
            return;
        }
        const QVariant typed = model.data(index, Qt::EditRole);
        // Native mode: an invalid, null or binary value leaves the cell empty.
        if (!typed.isValid() || typed.isNull() || isBinary(typed))
            return;
        switch (typed.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float: {
            // Every integer type is written as a double, in the column's number format.
            const double value = typed.toDouble();
            // A NaN or an infinity has no number cell, so its display text is written instead.
            if (!std::isfinite(value)) {
                text(row, column, model.data(index, Qt::DisplayRole).toString(), nullptr);
                return;
            }
            check(worksheet_write_number(m_sheet, row, column, value, plan.number));
            return;
        }
        case QMetaType::Bool:
            check(worksheet_write_boolean(m_sheet, row, column, typed.toBool(), nullptr));
            return;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::QTime: {
            QDate date;
            QTime time;
            if (typed.typeId() == QMetaType::QDate)
                date = typed.toDate();
            else if (typed.typeId() == QMetaType::QTime)
                time = typed.toTime();
            else {
                const QDateTime at = typed.toDateTime();
                date = at.date();
                time = at.time();
            }
            // A date or date-time without a valid date, or a time without a valid time, leaves the
            // cell empty.
            if ((typed.typeId() != QMetaType::QTime && !date.isValid()) ||
                (typed.typeId() == QMetaType::QTime && !time.isValid()))
                return; // a zero date
            lxw_datetime when = toExcel(date, time);
            check(worksheet_write_datetime(m_sheet, row, column, &when, dateFormat(plan, typed.typeId())));
            return;
        }
        default:
            // Strings and all other types go in as their text.
            text(row, column, typed.toString(), nullptr);
        }
    }

    void prepare(ColumnPlan& plan)
    {
        // A number format is made only in native mode and only when the column has a display
        // format; null writes numbers in the general format.
        if (m_native)
            plan.number = plan.picture.isEmpty() ? nullptr : cachedFormat(excelNumberFormat(plan.picture));
    }

    void close()
    {
        // m_book is cleared before closing so that the destructor never closes the workbook a
        // second time, even when this throws.
        lxw_workbook* book = m_book;
        m_book = nullptr;
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR) {
            QFile::remove(m_fileName);
            throw ReportError(cannotWrite(m_shownName, QString::fromUtf8(lxw_strerror(error))));
        }
    }

private:
    void text(lxw_row_t row, lxw_col_t column, const QString& value, lxw_format* format)
    {
        // An empty text writes nothing, so the cell stays blank.
        if (value.isEmpty())
            return;
        // The limit is counted in UTF-16 code units; rows are shown 1-based, so header row 0 reads
        // as row 1.
        if (value.size() > MaxCellText)
            throw ReportError(
                QStringLiteral("A cell of row %1 holds more text than a spreadsheet cell takes.")
                    .arg(row + 1));
        const QByteArray utf8 = value.toUtf8();
        check(worksheet_write_string(m_sheet, row, column, utf8.constData(), format));
    }

    lxw_format* dateFormat(ColumnPlan& plan, int typeId)
    {
        const int kind = dateKind(typeId);
        if (!plan.datesMade[kind]) {
            // Made once for each column and kind, then reused for every cell of that column.
            plan.dates[kind] = cachedFormat(plan.picture.isEmpty() ? defaultDateFormat(typeId)
                                                                   : excelDateFormat(plan.picture));
            plan.datesMade[kind] = true;
        }
        return plan.dates[kind];
    }

    lxw_format* cachedFormat(const QString& code)
    {
        // Formats are shared by their code across all columns, so each code is added to the
        // workbook once.
        auto it = m_formats.constFind(code);
        if (it != m_formats.constEnd())
            return it.value();
        lxw_format* format = workbook_add_format(m_book);
        const QByteArray utf8 = code.toUtf8();
        format_set_num_format(format, utf8.constData());
        m_formats.insert(code, format);
        return format;
    }

    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            throw ReportError(cannotWrite(m_shownName, QString::fromUtf8(lxw_strerror(error))));
    }

    QString m_fileName;
    QString m_shownName;
    bool m_native;
    QByteArray m_path;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_header = nullptr;
    QHash<QString, lxw_format*> m_formats;
};

QList<int> allRows(const QAbstractItemModel& model)
{
    QList<int> rows;
    const int count = model.rowCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        rows << r;
    return rows;
}

} // namespace

QString exportModelToXlsx(const QString& fileName, const QAbstractItemModel& model, const QList<XlsxColumn>& columns,
                          const QList<int>& rows, bool nativeFormat, const QString& extension,
                          const RowProgress& progress)
{
    // An empty extension keeps the name as given.
    const QString target = extension.isEmpty() ? fileName : withExtension(fileName, extension);
    // The header takes one row, hence >= for the rows.
    if (columns.size() > LXW_COL_MAX || rows.size() >= qsizetype(LXW_ROW_MAX))
        throw ReportError(QStringLiteral("The grid is larger than a spreadsheet sheet."));
    // The workbook is written under the work name while messages name the target.
    ReplacingFile out(target);
    Writer writer(out.workName(), target, nativeFormat);
    writer.columns(columns);
    std::vector<ColumnPlan> plans;
    plans.reserve(static_cast<size_t>(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        // Each sheet column takes its captions and values from its own model column.
        const int mc = columns[c].modelColumn;
        writer.header(c, model.headerData(mc, Qt::Horizontal, Qt::DisplayRole).toString());
        plans.push_back(planOf(model, mc));
        writer.prepare(plans.back());
    }
    // Data goes from row 1 on, below the header.
    lxw_row_t excelRow = 1;
    for (const int r : rows) {
        // progress is called before each row with the rows done so far and the total: (0, n) first
        // and (n - 1, n) last.
        if (progress)
            progress(int(excelRow - 1), int(rows.size()));
        for (int c = 0; c < columns.size(); ++c)
            writer.cell(excelRow, static_cast<lxw_col_t>(c), model, model.index(r, columns[c].modelColumn),
                        plans[static_cast<size_t>(c)]);
        ++excelRow;
    }
    // The workbook is closed before the commit, so a failed close throws and the commit never
    // runs.
    writer.close();
    out.commit();
    return target;
}

void readEveryRow(const QAbstractItemModel& model)
{
    // Fetching changes the model, hence the cast away from const.
    auto& reading = const_cast<QAbstractItemModel&>(model);
    while (reading.canFetchMore({})) {
        const int before = reading.rowCount();
        reading.fetchMore({});
        // A fetch that adds no rows while more are still promised throws rather than looping
        // forever.
        if (reading.rowCount() == before && reading.canFetchMore({}))
            throw ReportError(QStringLiteral("The rows of the grid cannot all be read."));
    }
}

QString exportGridToXlsx(const QString& fileName, const QAbstractItemModel& model, bool nativeFormat,
                         const QString& extension)
{
    readEveryRow(model);
    QList<XlsxColumn> columns;
    for (int c = 0; c < model.columnCount(); ++c)
        columns << XlsxColumn{c, model.headerData(c, Qt::Horizontal, Qt::SizeHintRole).toSize().width()};
    // Every row in model order, without progress.
    return exportModelToXlsx(fileName, model, columns, allRows(model), nativeFormat, extension);
}

} // namespace report
