// The new-SKU dialog's checks, and the request written to its spreadsheet, read back from the
// sheet's XML: labels, values and their types, the widths, the picture's anchor and size, and the
// file names.

#include "RequestScreenFixture.h"
#include "XlsxReader.h"
#include "catalogue/TdlgNewSKU.h"
#include "catalogue/core/RequestSpreadsheet.h"
#include "report/ReportError.h"
#include "shell/Conventions.h"
#include "ui/ThemedButton.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>

#include <sys/stat.h>

using namespace zuk;
using namespace zuk::test;
using catalogue::RequestRow;

namespace {

class RequestExportTest : public RequestScreenTest
{
protected:
    // A JPEG of 120 by 80 pixels that declares 300 dots per inch.
    QString writeJpeg()
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        const QString path = files.filePath(QStringLiteral("pen.jpg"));
        image.save(path, "JPEG", 90);
        return path;
    }
    static QString xml(const XlsxReader& sheet, const char* part)
    {
        return QString::fromUtf8(sheet.part(QString::fromLatin1(part)));
    }
};

// Each case types an SKU into the dialog that ShowNewSKUDialog opens with K00001 proposed, then
// clicks Create. P-100 is active in Benelux and XY is inactive in Germany, so the existence check
// also covers inactive products and other regions.
TEST_F(RequestExportTest, NewSkuDialogChecksExistenceBeforeLength)
{
    addProduct(QStringLiteral("P-100"), benelux, 0, 1);
    ProductOptions inactive;
    inactive.active = false;
    addProduct(QStringLiteral("XY"), germany, 0, 1, inactive);
    login(QStringLiteral("Manager"));
    struct Case
    {
        const char* typed;
        const char* message; // empty: accepted
        const char* result;
    };
    // 'XY' is both too short and taken, so the in-use message shows existence is checked first. '
    // K00099 ' shows that the accepted code comes back trimmed.
    const Case cases[] = {
        {"P-100", SkuInUseMessage, ""},
        {"ab", SkuLengthMessage, ""},
        {"XY", SkuInUseMessage, ""}, // two characters, but it exists: that is what is said
        {" K00099 ", "", "K00099"},
        {"p-100", SkuInUseMessage, ""}, // the column's collation ignores letter case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const qsizetype before = answers->shown().size();
        answers->expect("dlgNewSKU", [&](QDialog& d) {
            auto& dialog = static_cast<TdlgNewSKU&>(d);
            EXPECT_EQ(dialog.size(), QSize(417, 223));
            EXPECT_EQ(dialog.SKUEdit->text(), "K00001");
            dialog.SKUEdit->setText(QString::fromLatin1(c.typed));
            // The message expectation is registered before the click because the message box comes
            // up while click() runs. An accepted code registers none.
            if (*c.message)
                answers->expect("dlgMessage", mrOk);
            dialog.btnCreate->click();
            if (*c.message) {
                EXPECT_TRUE(dialog.isVisible()); // stays open
                // A refused code leaves the dialog open with its field already trimmed, so
                // trimming happens before the checks.
                EXPECT_EQ(dialog.SKUEdit->text(), zuk::trimmed(QString::fromLatin1(c.typed)));
                // Cancelling makes ShowNewSKUDialog return an empty string, which is the expected
                // result of every refused case.
                return DialogResponder::clickButton(d, "cancel");
            }
            return dialog.result();
        });
        EXPECT_EQ(ShowNewSKUDialog(form.get(), QStringLiteral("K00001")), QString::fromLatin1(c.result));
        if (*c.message) {
            // A refused case adds two dialogs, the SKU dialog and its message, and the last one
            // carries the expected text.
            ASSERT_EQ(answers->shown().size(), before + 2);
            EXPECT_EQ(answers->shown().last().texts, QStringList{QString::fromLatin1(c.message)});
        }
    }
}

TEST_F(RequestExportTest, ExportWritesTheRowsAndThePictureAtItsOwnSize)
{
    login(QStringLiteral("Manager"));
    // The '/..' in the name tests the proposed file name. The other stored values are fixed by
    // addRequest and reappear in the cells table below.
    const int id = addRequest("R", otherUser, "1", QStringLiteral("Bamboo Pen/../Eco"));
    QTemporaryDir out;
    edit(id, [&](TdlgProductRequestEdit& e) {
        ASSERT_TRUE(e.btnExport->isVisibleTo(&e));
        e.loadPictureFile(writeJpeg());
        // This row is set but not stored, where the stored value is 'Bamboo barrel'. Finding it in
        // the sheet shows the export uses the editor's current rows.
        e.setRowValue(RequestRow::Specifications, QStringLiteral("Unsaved contents"));
        answers->expect("FileSaveDialog1", [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(save.nameFilters(), QStringList{"Excel workbook (*.xlsx)"});
            EXPECT_EQ(save.labelText(QFileDialog::Accept), "Export");
            auto* name = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(name, nullptr);
            if (!name)
                return int(QDialog::Rejected);
            // Slashes are replaced and the dots kept. The FileNames test checks the same rule on
            // proposedSheetName.
            EXPECT_EQ(name->text(), "Bamboo Pen_.._Eco.xlsx");
            save.setDirectory(out.path());
            // The typed name has no extension, so the file is expected as report.xlsx.
            name->setText(QStringLiteral("report"));
            return int(QDialog::Accepted);
        });
        answers->expect("dlgMessage", mrOk);
        e.btnExport->click();
        // Ending the dialog lets edit() return, because the success message was already answered
        // during the click.
        e.done(mrCancel);
    });
    const QString written = QDir(out.path()).filePath(QStringLiteral("report.xlsx"));
    EXPECT_EQ(answers->texts().last(), written + " has been created");
    ASSERT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"report.xlsx"});

    XlsxReader sheet(written);
    ASSERT_TRUE(sheet.isValid()) << sheet.error().toStdString();
    EXPECT_TRUE(xml(sheet, "xl/workbook.xml").contains("name=\"Product Request\""));
    struct Cell
    {
        const char* label;
        const char* value; // nullptr: empty
        bool number;
    };
    const Cell cells[] = {
        {"Product_SKU", nullptr, false},
        {"Product_Name", "Bamboo Pen/../Eco", false},
        {"HS_code", "96081010", false},
        {"Product_weight", "15", false},
        {"Price", "0.85", true},
        {"Minimum order quantity", "1000", false},
        {"Country of Production", "China", false},
        {"Supplier & Contact details", "Acme Supplies", false},
        {"Total ordered quantity", "5000", true},
        {"Production Time", "4 weeks", false},
        {"Delivery Time", "2 weeks", false},
        {"Product Unit", "PIECE", false},
        {"Size Cardboard box", "40x30x20", false},
        {"Quantity per Cardboard box", "500", false},
        {"Weight per Cardboard box", "8", false},
        {"Quantity per pallet", "20000", false},
        {"Size Pallet", "120x80x150", false},
        {"Weight Pallet", "300", false},
        {"Specifications/Content/Details", "Unsaved contents", false},
    };
    // Sheet row r + 1 holds cells[r]: the label in column A and the value in column B, in the
    // order of the table.
    EXPECT_EQ(sheet.rowCount(), 19);
    for (int r = 0; r < 19; ++r) {
        SCOPED_TRACE(r + 1);
        const XlsxCell a = sheet.cell(QStringLiteral("A%1").arg(r + 1));
        EXPECT_TRUE(a.isText());
        EXPECT_EQ(a.value, cells[r].label);
        const QString b = QStringLiteral("B%1").arg(r + 1);
        if (!cells[r].value) {
            // An empty value writes no B cell at all. Product_SKU is expected this way even though
            // the stored SKU is 'T.B.D.'.
            EXPECT_FALSE(sheet.hasCell(b));
            continue;
        }
        EXPECT_EQ(sheet.cell(b).value, cells[r].value);
        // Only the price and the ordered quantity are numeric cells. Number-like texts such as the
        // weight '15' stay text.
        EXPECT_EQ(sheet.cell(b).isNumber(), cells[r].number);
        EXPECT_EQ(sheet.cell(b).isText(), !cells[r].number);
    }
    const QString sheetXml = xml(sheet, "xl/worksheets/sheet1.xml");
    // Each pattern requires the whole width followed by a decimal point, so any fractional part
    // after 30 or 100 passes.
    EXPECT_TRUE(sheetXml.contains(QRegularExpression("<col min=\"1\" max=\"1\" width=\"30\\.")));
    EXPECT_TRUE(sheetXml.contains(QRegularExpression("<col min=\"2\" max=\"2\" width=\"100\\.")));
    EXPECT_TRUE(sheetXml.contains(QRegularExpression("<row r=\"19\"[^>]* ht=\"30\" customHeight=\"1\"")));
    // At C1, as large as its 120 by 80 pixels (9525 EMU each) whatever its declared resolution.
    const QString drawing = xml(sheet, "xl/drawings/drawing1.xml");
    // Drawing anchors count from zero, so column 2 and row 0 put the picture's top-left corner at
    // C1.
    EXPECT_TRUE(
        drawing.contains("<xdr:from><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row>"))
        << drawing.toStdString();
    // 120 × 9525 = 1143000 and 80 × 9525 = 762000, so the 300 dpi declared in the JPEG does not
    // shrink the picture.
    EXPECT_TRUE(drawing.contains("cx=\"1143000\" cy=\"762000\"")) << drawing.toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("PICTURE.JPG")));
}

// Calls writeRequestSheet directly with an empty picture, then checks the failure path and the
// modes of new and replaced files.
TEST_F(RequestExportTest, WithoutAPictureTheSheetHasNoImage)
{
    catalogue::RequestValues rows;
    rows[RequestRow::SKU] = QStringLiteral("K00042");
    rows[RequestRow::Price] = 2.5;
    // An empty string counts as no value, so row 9, the ordered quantity, gets no B cell.
    rows[RequestRow::QuantityOrdered] = QString();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("plain.xlsx"));
    catalogue::writeRequestSheet(path, rows, QByteArray());
    XlsxReader sheet(path);
    ASSERT_TRUE(sheet.isValid()) << sheet.error().toStdString();
    EXPECT_EQ(sheet.cell("B1").value, "K00042");
    EXPECT_EQ(sheet.cell("B5").value, "2.5");
    EXPECT_FALSE(sheet.hasCell("B9")); // no ordered quantity
    EXPECT_TRUE(sheet.part("xl/drawings/drawing1.xml").isEmpty());

    // A file that cannot be written is reported and leaves nothing behind.
    const QString nowhere = out.filePath(QStringLiteral("missing/plain.xlsx"));
    EXPECT_THROW(catalogue::writeRequestSheet(nowhere, rows, QByteArray()), report::ReportError);
    // QDir::Hidden is included so that a leftover dot-file would also be counted.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain.xlsx"});

    // Colleagues on a shared folder can open it: the person's normal mode, or the replaced file's.
    const mode_t mask = ::umask(022);
    const QString fresh = out.filePath(QStringLiteral("fresh.xlsx"));
    catalogue::writeRequestSheet(fresh, rows, QByteArray());
    // Qt's permission flags use one hex digit per class: owner, user, group, other. Masking with
    // 0x0777 drops the owner digit and leaves a value that reads like an octal mode.
    EXPECT_EQ(QFileInfo(fresh).permissions() & 0x0777, QFileDevice::Permissions(0x0644));
    // This makes the existing file group-writable. After it is replaced the same 0664 is expected,
    // so replacing keeps the old mode instead of applying the umask.
    QFile::setPermissions(path, QFileDevice::Permissions(0x6664));
    catalogue::writeRequestSheet(path, rows, QByteArray());
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0777, QFileDevice::Permissions(0x0664));
    ::umask(mask);
}

// sheetFileName adds .xlsx unless the name already ends in it, in any letter case, and keeps
// directories. proposedSheetName turns '/' and tab into '_' and keeps dots and spaces.
TEST_F(RequestExportTest, FileNames)
{
    const QList<QPair<QString, QString>> chosen{
        {"report", "report.xlsx"},
        {"a.XLSX", "a.XLSX"},
        {"a.xls", "a.xls.xlsx"},
        {"/tmp/x.xlsx", "/tmp/x.xlsx"},
    };
    for (const auto& [typed, written] : chosen)
        EXPECT_EQ(catalogue::sheetFileName(typed), written) << typed.toStdString();
    EXPECT_EQ(catalogue::proposedSheetName("../up/and away"), ".._up_and away.xlsx");
    EXPECT_EQ(catalogue::proposedSheetName("tab\there"), "tab_here.xlsx");
}

} // namespace
