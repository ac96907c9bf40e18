// XLSX export benchmark: 100,000 rows x 10 columns (texts, whole numbers, amounts, dates, booleans)
// written through the program's grid exporter (db::DatasetModel over an in-memory table, native
// format, the columns' display formats) beside a plain loop that hands the same cells straight to
// libxlsxwriter (constant memory, formats made once). Each case runs in a child process of its own,
// so that its peak memory (VmHWM) is its own; time is the median of three children.
//   bench_xlsx [--rows N]
// It reports figures and never fails on them.

#include "db/DatasetModel.h"
#include "db/VirtualTable.h"
#include "report/ExcelFormat.h"
#include "report/XlsxExport.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Each case runs in this many child processes. With 3, the median is the middle of the sorted
// times.
constexpr int kRuns = 3;
// This sizes the header array and the header loop in libraryCase. It must match the ten fields
// written per row.
constexpr int kColumns = 10;

// Returns the number after key in /proc/self/status, in kB as the kernel reports it. It returns -1
// when the file cannot be opened or no line starts with key. Example: "VmHWM:\t  123456 kB" drops
// the key, trims to "123456 kB" and takes 123456.
qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Returns the value after name. The fallback applies when name is missing or is the last argument,
// e.g. "--rows" with nothing after it.
QString arg(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// The cells of row r, the same for both cases.
struct Row
{
    std::string sku, name, city;
    qint64 stock, ordered;
    double price, weight;
    QDate since;
    bool active;
    // The EAN is held as text, so both cases write it as a string cell rather than a number.
    std::string ean;
};

// The cells depend on r alone, so both cases and every child write identical data. Example: r = 7
// gives "SKU-100007", "Brussels", stock 7, price 1.0, active true.
Row rowAt(int r)
{
    Row row;
    row.sku = "SKU-" + std::to_string(100000 + r);
    row.name = "Product name number " + std::to_string(r);
    row.city = r % 3 == 0 ? "Amsterdam" : r % 3 == 1 ? "Brussels" : "Luxembourg";
    row.stock = r % 500;
    row.ordered = r % 37;
    row.price = r / 7.0;
    row.weight = (r % 1000) / 100.0;
    // Dates repeat every 2000 rows.
    row.since = QDate(2020, 1, 1).addDays(r % 2000);
    row.active = r % 20 != 0;
    row.ean = std::to_string(8710000000000LL + r);
    return row;
}

// These are the columns' display formats. The exporter is given them directly, and libraryCase
// converts the same strings with excelNumberFormat and excelDateFormat, so both files carry the
// same number formats.
const char* kStockFormat = " ,0";
const char* kPriceFormat = "€ ,0.00;€ -,0.00";
const char* kWeightFormat = ",0.000";
const char* kDateFormat = "dd-MM-yyyy";

// Builds and fills the table and the model first, outside the clock. beforeKb is read after that,
// so peak minus before is what the export adds beside the rows. Only exportGridToXlsx is timed.
double exporterCase(int rows, const QString& file, qint64& beforeKb)
{
    db::VirtualTable table;
    table.addField("sku", db::FieldType::Text, 64);
    table.addField("name", db::FieldType::Text, 128);
    table.addField("city", db::FieldType::Text, 64);
    table.addField("stock", db::FieldType::Int);
    table.addField("ordered", db::FieldType::Int);
    table.addField("price", db::FieldType::Double);
    table.addField("weight", db::FieldType::Double);
    table.addField("since", db::FieldType::Date);
    table.addField("active", db::FieldType::Bool);
    table.addField("ean", db::FieldType::Text, 13);
    table.open();
    table.disableControls();
    // Every row is append, setValue per field, then post. The loop sits between disableControls()
    // and enableControls(), which must stay paired.
    for (int r = 0; r < rows; ++r) {
        const Row row = rowAt(r);
        table.append();
        table.setValue("sku", QString::fromStdString(row.sku));
        table.setValue("name", QString::fromStdString(row.name));
        table.setValue("city", QString::fromStdString(row.city));
        table.setValue("stock", row.stock);
        table.setValue("ordered", row.ordered);
        table.setValue("price", row.price);
        table.setValue("weight", row.weight);
        table.setValue("since", row.since);
        table.setValue("active", row.active);
        table.setValue("ean", QString::fromStdString(row.ean));
        table.post();
    }
    table.enableControls();
    // A grid column for the field. A non-null format replaces the one gridColumn gives, and
    // nullptr keeps it.
    auto column = [](const char* field, const char* format = nullptr) {
        db::GridColumn c = db::gridColumn(QString::fromLatin1(field));
        if (format)
            c.format = QString::fromUtf8(format);
        return c;
    };
    db::DatasetModel model(&table, {column("sku"), column("name"), column("city"), column("stock", kStockFormat),
                                    column("ordered", kStockFormat), column("price", kPriceFormat),
                                    column("weight", kWeightFormat), column("since", kDateFormat),
                                    column("active"), column("ean")});
    beforeKb = statusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    report::exportGridToXlsx(file, model, true);
    // Nanoseconds divided by 1e6 give milliseconds with a fraction.
    return t.nsecsElapsed() / 1e6;
}

// All rows are built into a vector before beforeKb is read, like the table in exporterCase. The
// clock runs from workbook creation to close, including format setup and writing the file.
double libraryCase(int rows, const QString& file, qint64& beforeKb)
{
    std::vector<Row> cells;
    // Reserving first keeps the vector from reallocating while it fills.
    cells.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        cells.push_back(rowAt(r));
    // Encodes the path the way the platform expects for the C library's file name.
    const QByteArray name = QFile::encodeName(file);
    // The converted formats are held in named locals, so the pointers handed to
    // format_set_num_format stay valid until workbook_close.
    const QByteArray stock = report::excelNumberFormat(QString::fromUtf8(kStockFormat)).toUtf8();
    const QByteArray price = report::excelNumberFormat(QString::fromUtf8(kPriceFormat)).toUtf8();
    const QByteArray weight = report::excelNumberFormat(QString::fromUtf8(kWeightFormat)).toUtf8();
    const QByteArray date = report::excelDateFormat(QString::fromUtf8(kDateFormat)).toUtf8();
    const char* headers[kColumns] = {"sku",   "name",   "city",  "stock",  "ordered",
                                     "price", "weight", "since", "active", "ean"};

    beforeKb = statusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options{};
    // In libxlsxwriter's constant-memory mode, rows are flushed as later rows start, so rows must
    // be written in increasing order, as the loop below does.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(name.constData(), &options);
    // A null name gives the sheet its default name.
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* fStock = workbook_add_format(book);
    format_set_num_format(fStock, stock.constData());
    lxw_format* fPrice = workbook_add_format(book);
    format_set_num_format(fPrice, price.constData());
    lxw_format* fWeight = workbook_add_format(book);
    format_set_num_format(fWeight, weight.constData());
    lxw_format* fDate = workbook_add_format(book);
    format_set_num_format(fDate, date.constData());
    for (lxw_col_t c = 0; c < kColumns; ++c)
        worksheet_write_string(sheet, 0, c, headers[c], bold);
    // Data starts at row 1 because row 0 holds the bold headers.
    lxw_row_t out = 1;
    for (const Row& row : cells) {
        worksheet_write_string(sheet, out, 0, row.sku.c_str(), nullptr);
        worksheet_write_string(sheet, out, 1, row.name.c_str(), nullptr);
        worksheet_write_string(sheet, out, 2, row.city.c_str(), nullptr);
        worksheet_write_number(sheet, out, 3, static_cast<double>(row.stock), fStock);
        worksheet_write_number(sheet, out, 4, static_cast<double>(row.ordered), fStock);
        worksheet_write_number(sheet, out, 5, row.price, fPrice);
        worksheet_write_number(sheet, out, 6, row.weight, fWeight);
        // Zero-initialised, so only the date is set and the time stays at midnight.
        lxw_datetime when{};
        when.year = row.since.year();
        when.month = row.since.month();
        when.day = row.since.day();
        worksheet_write_datetime(sheet, out, 7, &when, fDate);
        worksheet_write_boolean(sheet, out, 8, row.active, nullptr);
        worksheet_write_string(sheet, out, 9, row.ean.c_str(), nullptr);
        ++out;
    }
    // The close writes the file and is inside the timed part, as the exporter's call includes its
    // own finish.
    workbook_close(book);
    return t.nsecsElapsed() / 1e6;
}

// Runs in a child: one case, printing "ms before_kb peak_kb bytes".
int child(const QString& which, int rows)
{
    // The temporary directory and the file are removed when dir goes out of scope, after printf
    // has read the file size.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.xlsx"));
    qint64 before = 0; // with the rows built, just before the writing starts
    // Any value other than "exporter" runs the library case.
    const double ms =
        which == QLatin1String("exporter") ? exporterCase(rows, file, before) : libraryCase(rows, file, before);
    // VmHWM is the child's peak resident set over its whole life, including the row building
    // before the clock.
    std::printf("%.3f %lld %lld %lld\n", ms, static_cast<long long>(before),
                static_cast<long long>(statusKb("VmHWM:")), static_cast<long long>(QFile(file).size()));
    return 0;
}

// Times are in ms, memory in MiB. peakMb and startMb are maxima over the runs, and fileMb comes
// from the last run.
struct Result
{
    double median = 0, best = 0;
    double peakMb = 0, startMb = 0, fileMb = 0;
};

// Runs the case kRuns times, each as this program started with --child. A child that times out
// after ten minutes or exits non-zero ends the case early, with median and best left at 0.
Result runCase(const QString& self, const QString& which, int rows)
{
    std::vector<double> ms;
    Result r;
    for (int run = 0; run < kRuns; ++run) {
        QProcess p;
        p.start(self, {QStringLiteral("--child"), which, QStringLiteral("--rows"), QString::number(rows)});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::printf("  %s child failed: %s\n", qPrintable(which), p.readAllStandardError().constData());
            return r;
        }
        // Fields are read by position; a missing field reads as an empty value and converts to 0.
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        ms.push_back(f.value(0).toDouble());
        // kB are divided by 1024 to give MiB; the file size in bytes is divided by 1024 * 1024.
        r.startMb = std::max(r.startMb, f.value(1).toDouble() / 1024.0);
        r.peakMb = std::max(r.peakMb, f.value(2).toDouble() / 1024.0);
        r.fileMb = f.value(3).toDouble() / (1024.0 * 1024.0);
    }
    std::sort(ms.begin(), ms.end());
    // With kRuns = 3 the sorted times give index 1, the middle one. An even count would take the
    // upper middle.
    r.median = ms[ms.size() / 2];
    r.best = ms.front();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps the caller's QT_QPA_PLATFORM, otherwise "offscreen", so QApplication starts without a
    // display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv); // the exporter's library also draws grids
    const QStringList args = app.arguments();
    // The parent and every child parse --rows; a value toInt cannot read gives 0 rows.
    const int rows = arg(args, QStringLiteral("--rows"), QStringLiteral("100000")).toInt();
    const qsizetype at = args.indexOf(QStringLiteral("--child"));
    // The parent starts children as "--child <case> --rows N", so this branch runs one case and
    // exits.
    if (at >= 0)
        return child(args.value(at + 1), rows);

    std::printf("bench_xlsx: %d rows x %d columns, native format, median of %d runs, each in its own "
                "process\n",
                rows, kColumns, kRuns);
    std::printf("  %-40s %9s %9s %12s %12s %9s\n", "case", "median", "best", "peak (MiB)", "before",
                "file");
    // Index 0 is the library and index 1 the exporter; the ratio below relies on this order.
    Result results[2];
    for (int k = 0; k < 2; ++k) {
        const QString which = k == 0 ? QStringLiteral("library") : QStringLiteral("exporter");
        const Result r = runCase(app.applicationFilePath(), which, rows);
        results[k] = r;
        std::printf("  %-40s %6.1f ms %6.1f ms %12.1f %12.1f %6.1f MiB\n",
                    k == 0 ? "libxlsxwriter directly (reference)" : "report::exportGridToXlsx", r.median,
                    r.best, r.peakMb, r.startMb, r.fileMb);
        std::fflush(stdout);
    }
    // A failed library case leaves its median at 0, and the ratio is then printed as 0.
    std::printf("  => exporter = %.2f x the library (median; goal at most 1.5 x)\n",
                results[0].median > 0 ? results[1].median / results[0].median : 0.0);
    // Flat memory: what the export itself adds beside the rows it reads, at a fifth of the rows.
    const Result small = runCase(app.applicationFilePath(), QStringLiteral("exporter"), rows / 5);
    std::printf("  memory the writing adds (peak - before): library %.1f MiB; exporter %.1f MiB at %d rows, "
                "%.1f MiB at %d rows\n",
                results[0].peakMb - results[0].startMb, results[1].peakMb - results[1].startMb, rows,
                small.peakMb - small.startMb, rows / 5);
    return 0;
}
