/*
 * Screen tests of the external products report. Each test logs in a shop administrator, records
 * handled SKUs and sent order lines, opens the report and drives it through the fixture's helpers.
 * The tests cover the bounds of the date range, which lines belong to a chosen account, when the
 * query runs and the export button is enabled, and the xlsx file written through a scripted save
 * dialog.
 */
#include "DialogResponder.h"
#include "ExternalReportFixture.h"
#include "XlsxReader.h"
#include "db/Query.h"
#include "orders/OrderDateEdit.h"
#include "ui/ThemedButton.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace zuk;
using namespace zuk::test;

namespace {

// The account that most cases choose: an e-mail with no SFTP user.
const QString kPartner = QStringLiteral("partner@example.com");

// Every date falls in 2026, at local time. The seconds default to zero.
QDateTime at(int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second));
}

TEST_F(ExternalReportTest, PeriodCoversTheUntilDayWhole)
{
    login();
    handle(QStringLiteral("SKU-1"), kPartner);
    struct Case
    {
        const char* ref;
        QDateTime created;
        bool listed;
    };
    // The cases straddle March by a second or a minute at each end. 2026-02-28 23:59:59 is out,
    // 04-01 00:00 is in and 04-01 00:01 is out.
    const Case cases[] = {
        {"before", at(2, 28, 23, 59, 59), false},
        {"first", at(3, 1, 0, 0), true},
        {"summer-time", at(3, 29, 12, 0), true},
        {"last-minute", at(3, 31, 23, 59), true},
        // the upper bound is the next day at 00:00 and is itself included
        {"next-midnight", at(4, 1, 0, 0), true},
        {"after", at(4, 1, 0, 1), false},
    };
    QStringList expected;
    for (const Case& c : cases) {
        // Every case is one line of SKU-1 with the default status E and quantity 1. Only the cases
        // marked as listed go into the expected list.
        sentLine(QString::fromLatin1(c.ref), QStringLiteral("SKU-1"), c.created);
        if (c.listed)
            expected << QString::fromLatin1(c.ref);
    }
    expected.sort();

    TfrmExternalProductsreport& r = openReport();
    ASSERT_TRUE(chooseAccount(kPartner));
    setDays(QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(listedRefs(), expected);
    // Export is enabled once the chosen range lists lines.
    EXPECT_TRUE(r.btnExport->isEnabled());

    // A single day.
    setDays(QDate(2026, 3, 31), QDate(2026, 3, 31));
    // Even a single day reaches to 00:00 of the next day: 31 March to 31 March lists 23:59 and the
    // following midnight.
    EXPECT_EQ(listedRefs(), (QStringList{QStringLiteral("last-minute"), QStringLiteral("next-midnight")}));
}

TEST_F(ExternalReportTest, OnlySentLinesOfTheChosenAccount)
{
    login();
    handle(QStringLiteral("SKU-1"), kPartner);
    // SKU-2 is handled by the same e-mail together with an SFTP user.
    handle(QStringLiteral("SKU-2"), kPartner, QStringLiteral("ftpuser"));
    // The apostrophe checks that an account holding a quote still lists its lines.
    handle(QStringLiteral("SKU-3"), QStringLiteral("o'brien@example.com"));
    const QDateTime day = at(3, 10, 12, 0);
    // Of the four SKU-1 orders, only status E is expected to be listed. Quantity 4 is checked
    // among the columns below.
    sentLine(QStringLiteral("sent"), QStringLiteral("SKU-1"), day, QStringLiteral("E"), 4);
    sentLine(QStringLiteral("shipped"), QStringLiteral("SKU-1"), day, QStringLiteral("S"));
    sentLine(QStringLiteral("failed"), QStringLiteral("SKU-1"), day, QStringLiteral("F"));
    sentLine(QStringLiteral("pending"), QStringLiteral("SKU-1"), day, QStringLiteral("P"));
    // SKU-9 has no handled entry, so no account lists it.
    sentLine(QStringLiteral("not-handled"), QStringLiteral("SKU-9"), day);
    sentLine(QStringLiteral("by-ftp"), QStringLiteral("SKU-2"), day);
    sentLine(QStringLiteral("quoted"), QStringLiteral("SKU-3"), day);

    TfrmExternalProductsreport& r = openReport();
    // The same e-mail with and without an SFTP account are two accounts.
    QStringList accounts;
    for (int i = 0; i < r.AccountEdit->count(); ++i)
        accounts << r.AccountEdit->itemText(i);
    accounts.sort();
    EXPECT_EQ(accounts, (QStringList{QStringLiteral("o'brien@example.com"), kPartner,
                                     QStringLiteral("partner@example.comftpuser")}));
    // No account is chosen when the report opens.
    EXPECT_EQ(r.AccountEdit->currentIndex(), -1);

    struct Case
    {
        QString account;
        QStringList refs;
    };
    const Case cases[] = {
        {kPartner, {QStringLiteral("sent")}},
        {QStringLiteral("partner@example.comftpuser"), {QStringLiteral("by-ftp")}},
        {QStringLiteral("o'brien@example.com"), {QStringLiteral("quoted")}},
    };
    // The days are set once. Each chooseAccount then lists again for the same range.
    setDays(QDate(2026, 3, 1), QDate(2026, 3, 31));
    for (const Case& c : cases) {
        // Failures inside the loop are labelled with the account being checked.
        SCOPED_TRACE(c.account.toStdString());
        ASSERT_TRUE(chooseAccount(c.account));
        EXPECT_EQ(listedRefs(), c.refs);
    }

    // The columns of a listed line.
    ASSERT_TRUE(chooseAccount(kPartner));
    db::Query& list = *r.dbVerstuurd;
    ASSERT_EQ(list.recordCount(), 1);
    // Reads a named column of the single listed row.
    const auto value = [&](const char* field) {
        return list.valueAt(0, list.fieldIndex(QString::fromLatin1(field)));
    };
    EXPECT_EQ(value("product_sku").toString(), QStringLiteral("SKU-1"));
    EXPECT_EQ(value("external_sku").toString(), QStringLiteral("X-SKU-1"));
    EXPECT_EQ(value("product_quantity").toInt(), 4);
    EXPECT_EQ(value("order_item_name").toString(), QStringLiteral("Item SKU-1"));
    // The order date as the local wall clock it was written at.
    EXPECT_EQ(value("order_date").toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
              QStringLiteral("2026-03-10 12:00"));
}

TEST_F(ExternalReportTest, RunsOnlyOnCompleteInputAndKeepsTheLastList)
{
    login();
    handle(QStringLiteral("SKU-1"), kPartner);
    handle(QStringLiteral("SKU-2"), QStringLiteral("other@example.com"));
    sentLine(QStringLiteral("sent"), QStringLiteral("SKU-1"), at(3, 10, 12, 0));

    TfrmExternalProductsreport& r = openReport();
    // Before any input, the query is already open and holds no rows.
    EXPECT_TRUE(r.dbVerstuurd->isOpen());
    EXPECT_EQ(r.dbVerstuurd->recordCount(), 0);
    EXPECT_FALSE(r.btnExport->isEnabled());

    // The account first: nothing runs until both days are set.
    ASSERT_TRUE(chooseAccount(kPartner));
    EXPECT_TRUE(listedRefs().isEmpty());
    r.BeginEdit->pickDate(QDate(2026, 3, 1));
    EXPECT_TRUE(listedRefs().isEmpty());
    EXPECT_FALSE(r.btnExport->isEnabled());
    r.EndEdit->pickDate(QDate(2026, 3, 31));
    EXPECT_EQ(listedRefs(), QStringList{QStringLiteral("sent")});
    EXPECT_TRUE(r.btnExport->isEnabled());

    // Clearing a day turns the export off and leaves the list.
    r.EndEdit->clear();
    EXPECT_FALSE(r.btnExport->isEnabled());
    EXPECT_EQ(listedRefs(), QStringList{QStringLiteral("sent")});

    // An account without sent lines in the range: an empty list and no export.
    r.EndEdit->pickDate(QDate(2026, 3, 31));
    // The full range is set again before switching to an account whose SKU has no sent lines.
    ASSERT_TRUE(chooseAccount(QStringLiteral("other@example.com")));
    EXPECT_TRUE(listedRefs().isEmpty());
    EXPECT_FALSE(r.btnExport->isEnabled());

    // Accounts read again keep the chosen one.
    handle(QStringLiteral("SKU-3"), QStringLiteral("new@example.com"));
    // Initialize reads the accounts again, now three with the new e-mail, and keeps the current
    // choice.
    r.Initialize();
    EXPECT_EQ(r.AccountEdit->count(), 3);
    EXPECT_EQ(r.AccountEdit->currentText(), QStringLiteral("other@example.com"));
}

TEST_F(ExternalReportTest, ExportWritesTheGridWithItsValues)
{
    login();
    handle(QStringLiteral("SKU-1"), kPartner);
    sentLine(QStringLiteral("REF-7"), QStringLiteral("SKU-1"), at(3, 10, 12, 30), QStringLiteral("E"), 12);
    TfrmExternalProductsreport& r = openReport();
    ASSERT_TRUE(chooseAccount(kPartner));
    setDays(QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_TRUE(r.btnExport->isEnabled());

    // The temporary directory and the file in it are removed when the test ends.
    QTemporaryDir dir;
    {
        // The responder lives in its own scope, which ends before the written file is checked.
        DialogResponder responder;
        // The save dialog is recognised by its object name. The handler's return value becomes the
        // dialog's result.
        responder.expect(QStringLiteral("FileSaveDialog"), [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(save.nameFilters(), QStringList{QStringLiteral("Excel workbook (*.xlsx)")});
            auto* name = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(name, nullptr);
            // Without the name field, the dialog is rejected so the export finishes without a
            // file.
            if (!name)
                return int(QDialog::Rejected);
            EXPECT_TRUE(name->text().isEmpty()); // no name proposed
            save.setDirectory(dir.path());
            // The name is typed without an extension. The check below expects sent.xlsx, so .xlsx
            // is added.
            name->setText(QStringLiteral("sent"));
            return int(QDialog::Accepted);
        });
        r.btnExportClick();
    }
    ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("sent.xlsx")});
    XlsxReader sheet(dir.filePath(QStringLiteral("sent.xlsx")));
    ASSERT_TRUE(sheet.isValid()) << sheet.error().toStdString();
    // Row 1 holds the six headers in grid order.
    EXPECT_EQ(sheet.row(1), (QStringList{QStringLiteral("Order Reference"), QStringLiteral("Order date"),
                                         QStringLiteral("Quantity"), QStringLiteral("Product Name"),
                                         QStringLiteral("Product SKU"), QStringLiteral("3rd party SKU")}));
    // One header row plus the single sent line.
    EXPECT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.cell(QStringLiteral("A2")).value, QStringLiteral("REF-7"));
    // The order date and the quantity are stored as numbers, not as text.
    EXPECT_TRUE(sheet.cell(QStringLiteral("B2")).isNumber()); // a date, not its text
    EXPECT_TRUE(sheet.cell(QStringLiteral("C2")).isNumber());
    EXPECT_EQ(sheet.cell(QStringLiteral("C2")).value, QStringLiteral("12"));
    EXPECT_EQ(sheet.cell(QStringLiteral("F2")).value, QStringLiteral("X-SKU-1"));

    // Cancelling writes nothing.
    {
        DialogResponder responder;
        // The dialog is answered with Rejected without any inspection.
        responder.expect(QStringLiteral("FileSaveDialog"), int(QDialog::Rejected));
        r.btnExportClick();
    }
    // Still only the file from the first export.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("sent.xlsx")});
}

} // namespace
