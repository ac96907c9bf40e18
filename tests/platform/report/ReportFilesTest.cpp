/*
 * Checks the helpers used when reports are written to files: the timestamp put into file names,
 * adding an extension, adding a trailing separator, removing path characters from names taken from
 * data, the per-run temporary folder, and converting picture and Qt date formats into spreadsheet
 * formats. Each test calls a free function and compares exact strings or file properties. Only the
 * timestamp test changes shared state: it fixes the clock seam and clears it before returning.
 */
#include "report/ReportFiles.h"

#include "report/ExcelFormat.h"
#include "sys/Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(ReportFiles, TimestampHasFourDigitYearAndNoTimeSeparators)
{
    const QDateTime at(QDate(2026, 12, 14), QTime(15, 30, 7));
    // The format is day-month-year with dashes, then the time as HHmmss without colons, so
    // 15:30:07 becomes 153007.
    EXPECT_EQ(report::reportTimestamp(at), QStringLiteral("14-12-2026 153007"));
    // Single-digit day, month, hour and minute are padded to two digits.
    EXPECT_EQ(report::reportTimestamp(QDateTime(QDate(2027, 1, 2), QTime(9, 5, 0))),
              QStringLiteral("02-01-2027 090500"));

    // The no-argument form reads the time through the clock seam. Pinning the seam fixes the
    // result, and resetting it to {} keeps the fake clock out of later tests.
    sys::Seams::setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(23, 59, 58)); });
    EXPECT_EQ(report::reportTimestamp(), QStringLiteral("04-03-2026 235958"));
    sys::Seams::setClock({});
}

TEST(ReportFiles, ExtensionIsAddedUnlessTheNameEndsWithIt)
{
    const struct
    {
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"StockReport 14-12-2026 153007", "xlsx", "StockReport 14-12-2026 153007.xlsx"},
        {"/tmp/x/StockReport 14-12-2026 153007.XLSX", "xlsx", "/tmp/x/StockReport 14-12-2026 153007.xlsx"},
        {"report.v2.pdf", "xlsx", "report.v2.pdf.xlsx"},
        {"report v1.2", "pdf", "report v1.2.pdf"},
        {"OrderDetail Report SKU AB.12", "xlsx", "OrderDetail Report SKU AB.12.xlsx"},
        {"/home/a.b/report", "pdf", "/home/a.b/report.pdf"},
        {"C:\\dir.x\\report", "pdf", "C:\\dir.x\\report.pdf"},
        {"ends with dot.", "xlsx", "ends with dot..xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report::withExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.extension)),
                  QString::fromUtf8(c.expected))
            << c.name;
}

TEST(ReportFiles, TrailingSeparatorIsAddedOnlyWhenMissing)
{
    EXPECT_EQ(report::withTrailingSeparator("/tmp/run"), QStringLiteral("/tmp/run/"));
    EXPECT_EQ(report::withTrailingSeparator("/tmp/run/"), QStringLiteral("/tmp/run/"));
}

TEST(ReportFiles, NamesFromDataLoseTheirPathCharacters)
{
    EXPECT_EQ(report::cleanFileName("Product Ranking Report - Quantity sold - Last 30 days - All Regions"),
              QStringLiteral("Product Ranking Report - Quantity sold - Last 30 days - All Regions"));
    // Each slash becomes an underscore while the dots stay, so the result contains no separator.
    EXPECT_EQ(report::cleanFileName("../../etc/passwd"), QStringLiteral(".._.._etc_passwd"));
    EXPECT_EQ(report::cleanFileName("a\\b:c*d?e\"f<g>h|i\nj"), QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
    // An empty name, "." and ".." each become "_".
    for (const char* bad : {"", ".", ".."})
        EXPECT_EQ(report::cleanFileName(bad), QStringLiteral("_")) << bad;
}

TEST(ReportFiles, TemporaryFolderIsPrivateAndStaysForTheRun)
{
    const QString folder = report::temporaryFolder();
    ASSERT_TRUE(folder.endsWith('/'));
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    EXPECT_EQ(folder, report::temporaryFolder());
    EXPECT_NE(QDir(folder).dirName(), QStringLiteral("tmp"));
    // Group and others may not read the folder, and others may not write to it or enter it. A
    // second call returns the same path.
    EXPECT_FALSE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                       QFileDevice::WriteOther | QFileDevice::ExeOther));
}

TEST(ExcelFormat, PictureFormatsBecomeSpreadsheetNumberFormats)
{
    const struct
    {
        const char* picture;
        const char* excel;
    } cases[] = {
        {"", ""},
        {"€ ,0.00;€ -,0.00", "\"€ \"#,##0.00;\"€ -\"#,##0.00"},
        {"€ ,0.00", "\"€ \"#,##0.00;\"€ -\"#,##0.00"},
        {",0", "#,##0;\"-\"#,##0"},
        {"0.##", "0.##;\"-\"0.##"},
        {"#,##0.000 'kg'", "#,##0.000\" kg\";\"-\"#,##0.000\" kg\""},
        {"0;(0);'nil'", "0;\"(\"0\")\";\"nil\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report::excelNumberFormat(QString::fromUtf8(c.picture)), QString::fromUtf8(c.excel))
            << c.picture;
}

TEST(ExcelFormat, QtDateFormatsBecomeSpreadsheetDateFormats)
{
    // MM and HH map to mm and hh, zzz maps to 000, and single-quoted text becomes double-quoted.
    EXPECT_EQ(report::excelDateFormat("dd-MM-yyyy HH:mm"), QStringLiteral("dd-mm-yyyy hh:mm"));
    EXPECT_EQ(report::excelDateFormat("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-mm-dd hh:mm:ss.000"));
    EXPECT_EQ(report::excelDateFormat("d MMM yy 'at' h"), QStringLiteral("d mmm yy \"at\" h"));
}

} // namespace
