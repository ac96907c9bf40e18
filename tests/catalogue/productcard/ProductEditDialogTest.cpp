// The product editor against a logged-in main window: Save writes every region row of the SKU and
// every price row in one go (or nothing), numbers are converted for their columns, a loaded picture
// is stored at once at 300 pixels high, and a new product closed without saving is removed again.

#include "OtherWorkstation.h"
#include "ProductCardFixture.h"
#include "catalogue/TdlgProductEdit.h"
#include "catalogue/core/ProductActivation.h"
#include "catalogue/core/ProductEditStore.h"
#include "catalogue/core/ProductPicture.h"
#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/RegionProductCreation.h"
#include "catalogue/core/SkuRename.h"
#include "shell/Conventions.h"
#include "shell/SharedDialogs.h"
#include "sys/Seams.h"
#include "ui/ThemedButton.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <optional>

using namespace zuk;
using namespace zuk::test;

namespace {

// The fixed time the clock seam returns in every test, so anything the code under test stamps with
// the current time is the same on every run.
const QDateTime kNow(QDate(2026, 3, 14), QTime(15, 9, 26));

// Fixture of the editor tests: MUG-1 is active in three regions and inactive in a fourth, and
// CAP-1 is a second SKU in the first region that every save must leave alone.
class ProductEdit : public ProductDialogTest
{
protected:
    // Runs inside the base fixture's setup; region is the base fixture's own region, and second,
    // third and fourth are added here in that order.
    void addRows() override
    {
        second = addRegion(QStringLiteral("Germany"));
        third = addRegion(QStringLiteral("France"));
        fourth = addRegion(QStringLiteral("Italy"));
        // ids keeps the three active MUG-1 product ids in region order, so ids[0] is the first
        // region's row.
        for (int r : {region, second, third})
            ids << addProduct("MUG-1", r, 10, 4.25, {.name = QStringLiteral("Mug")});
        inactive = addProduct("MUG-1", fourth, 0, 4.25, {.name = QStringLiteral("Old mug"), .active = false});
        other = addProduct("CAP-1", region, 3, 9, {.name = QStringLiteral("Cap")});
        // Every product row gets a stored length and minimum stock for the editor to show, and
        // mdate 1, so a test can tell whether a save touched mdate.
        tdb().exec("UPDATE jos_vm_product SET product_length = 12.5, minimum_stock = 4, mdate = 1");
        // Price rows get mdate 1 too; the first test checks that a saved price keeps it.
        tdb().exec("UPDATE jos_vm_product_price SET mdate = 1");
    }
    void SetUp() override
    {
        // The base setup runs first, and the clock is installed only after it.
        ProductDialogTest::SetUp();
        sys::Seams::setClock([] { return kNow; });
    }

    // Leaves the detail query as the list's focus would: closed, given the SKU and the active
    // flag, and reopened. The editor takes the rows it shows from this query.
    void pointDetail(const QString& sku, bool active = true)
    {
        // A reference, so the main window's own query is the one that is reopened.
        db::Query& d = data->dbFullProduct;
        d.close();
        d.setParam(QStringLiteral("sku"), sku);
        d.setParam(QStringLiteral("active"), active);
        d.open();
    }
    // Shows the editor and lets the answer act on it; returns what the answer returned.
    void edit(const std::function<int(TdlgProductEdit&)>& answer, bool newProduct = false,
              DialogResponder* more = nullptr, const QList<qint64>& newRows = {})
    {
        // One responder at a time: the newest one answers.
        std::optional<DialogResponder> own;
        // Without a responder from the caller, the editor gets one of its own. A caller that
        // passes one can add its own expectations to it, such as a message box after Save, and
        // checks pending itself.
        if (!more)
            own.emplace();
        // All expectations are queued on the chosen responder, so the editor's answer can register
        // more expectations on the same object.
        DialogResponder& answers = more ? *more : *own;
        answers.expect("dlgProductEdit",
                       [&](QDialog& d) { return answer(static_cast<TdlgProductEdit&>(d)); });
        // newRows stands for the rows a new-product press wrote; the new-product test passes them
        // so the editor can remove them again.
        ShowProductEditDialog(form.get(), newProduct, newRows);
        // Only this function's own responder is checked here; a caller's responder may still be
        // waiting when this returns.
        if (!more) {
            EXPECT_EQ(answers.pending(), 0);
        }
    }
    // Rows come back ordered by region, so a test can index them; the tests take the last row as
    // the fourth region's inactive row.
    QList<QVariantList> productRows(const QString& columns, const QString& sku = QStringLiteral("MUG-1"))
    {
        // columns is pasted into the SQL text, so callers pass a literal column list; only the SKU
        // is bound.
        return tdb().rows(
            "SELECT " + columns + " FROM jos_vm_product WHERE product_sku = ? ORDER BY country_id", {sku});
    }
    // Joins each price row to its product row, so every MUG-1 row, the inactive one included,
    // gives one price in region order.
    QList<QVariantList> prices(const QString& sku = QStringLiteral("MUG-1"))
    {
        return tdb().rows(
            "SELECT pp.product_price, pp.mdate FROM jos_vm_product_price pp JOIN jos_vm_product p "
            "ON p.product_id = pp.product_id WHERE p.product_sku = ? ORDER BY p.country_id",
            {sku});
    }

    // Product and region ids that addRows sets, kept for the tests to use.
    int second = 0, third = 0, fourth = 0, inactive = 0, other = 0;
    QList<int> ids;
};

TEST_F(ProductEdit, SaveWritesEveryRegionRowAndEveryPriceRowOfTheSku)
{
    login();
    pointDetail("MUG-1");
    // In the active view only the three active rows are in the detail query; the inactive row is
    // left out.
    ASSERT_EQ(data->dbFullProduct.recordCount(), 3);
    edit([](TdlgProductEdit& e) {
        EXPECT_EQ(e.cxLabel1->text(), "Edit Current selected Product");
        EXPECT_EQ(e.GridSKU->text(), "MUG-1");
        EXPECT_TRUE(e.GridSKU->isReadOnly());
        EXPECT_EQ(e.GridLength->text(), "12.5"); // the stored 12.5000 as typed
        EXPECT_EQ(e.GridMinimumStock->text(), "4");
        e.GridProductName->setText("Enamel mug");
        // Four decimals go in, and they come back below as the string "1234.5678", matching the
        // four decimals of the price column.
        e.GridPrice->setValue(1234.5678);
        e.GridPackagingUnit->setValue(6);
        e.GridHSCode->setText("6912.00");
        e.GridLength->setText("10,25"); // a comma reads as the point
        e.GridWidth->setText("");       // empty: NULL
        e.GridHeight->setText("8");
        e.GridLWHUOM->setText("cm");
        e.GridWeight->setText("0.35");
        e.GridWeightUOM->setText("kg");
        e.GridUnit->setText("Piece");
        e.GridEanCode->setText("8712345678906");
        e.GridMinimumStock->setText(""); // empty: NULL
        e.GridLocation->setText("A-01-02");
        e.GridExtraVeld[5]->setText("White");
        e.GridAdminVeld[1]->setText("Supplier X");
        e.cxMemo1->setPlainText("White enamel, 350 ml");
        return DialogResponder::clickButton(e, "Save");
    });
    // The columns match the editor fields filled above, in that order; r[0] is the region and is
    // used only for the trace.
    const auto rows =
        productRows("country_id, product_name, packaging_unit, hs_code, product_length, product_width, "
                    "product_height, product_lwh_uom, product_weight, product_weight_uom, product_unit, "
                    "ean, minimum_stock, location, vrijveld6, adminveld2, product_s_desc, mdate");
    // Three active rows plus the inactive one.
    ASSERT_EQ(rows.size(), 4);
    // Only the rows that were shown take the edited values.
    for (int i = 0; i < 3; ++i) {
        const QVariantList& r = rows[i];
        SCOPED_TRACE(r[0].toInt());
        EXPECT_EQ(r[1].toString(), "Enamel mug");
        EXPECT_EQ(r[2].toInt(), 6);
        EXPECT_EQ(r[3].toString(), "6912.00");
        EXPECT_DOUBLE_EQ(r[4].toDouble(), 10.25);
        EXPECT_TRUE(r[5].isNull());
        EXPECT_DOUBLE_EQ(r[6].toDouble(), 8);
        EXPECT_EQ(r[7].toString(), "cm");
        EXPECT_DOUBLE_EQ(r[8].toDouble(), 0.35);
        EXPECT_EQ(r[9].toString(), "kg");
        EXPECT_EQ(r[10].toString(), "Piece");
        EXPECT_EQ(r[11].toString(), "8712345678906");
        EXPECT_TRUE(r[12].isNull());
        EXPECT_EQ(r[13].toString(), "A-01-02");
        EXPECT_EQ(r[14].toString(), "White");
        EXPECT_EQ(r[15].toString(), "Supplier X");
        EXPECT_EQ(r[16].toString(), "White enamel, 350 ml");
        // The save writes every value but leaves mdate at the 1 that addRows set.
        EXPECT_EQ(r[17].toLongLong(), 1) << "mdate is not changed";
    }
    // The inactive row is not among the rows shown; it keeps its values but gets the price.
    EXPECT_EQ(rows[3][1].toString(), "Old mug");
    // The inactive row's mdate is also still 1.
    EXPECT_EQ(rows[3][17].toLongLong(), 1);
    // Every price row of the SKU, the inactive row's included, now holds the new price, and mdate
    // stays 1 there too.
    for (const QVariantList& p : prices()) {
        EXPECT_EQ(p[0].toString(), "1234.5678");
        EXPECT_EQ(p[1].toLongLong(), 1);
    }
    // Another SKU is untouched; the detail rows show what was saved.
    EXPECT_EQ(productRows("product_name", "CAP-1")[0][0].toString(), "Cap");
    // The untouched CAP-1 price is read back with four decimals: the 9 that addProduct wrote comes
    // out as "9.0000".
    EXPECT_EQ(prices("CAP-1")[0][0].toString(), "9.0000");
    // The main window's detail query shows the saved name, so it was read again after Save.
    EXPECT_EQ(data->dbFullProduct.value(QStringLiteral("product_name")).toString(), "Enamel mug");
}

// The inactive view works the other way round: only the inactive row is shown and renamed, but the
// price still goes to all four rows.
TEST_F(ProductEdit, InTheInactiveViewSaveWritesOnlyTheInactiveRowsButThePriceEverywhere)
{
    login();
    pointDetail("MUG-1", false);
    // Only the fourth region's inactive row is in the detail query when active is false.
    ASSERT_EQ(data->dbFullProduct.recordCount(), 1);
    edit([](TdlgProductEdit& e) {
        EXPECT_EQ(e.GridProductName->text(), "Old mug");
        e.GridProductName->setText("Retired mug");
        e.GridPrice->setValue(3);
        return DialogResponder::clickButton(e, "Save");
    });
    QStringList names;
    for (const QVariantList& r : productRows("product_name"))
        names << r[0].toString();
    // Rows are in region order, so the renamed inactive row comes last.
    EXPECT_EQ(names, (QStringList{"Mug", "Mug", "Mug", "Retired mug"}));
    for (const QVariantList& p : prices())
        EXPECT_EQ(p[0].toString(), "3.0000");
}

// Another workstation changes the product between the details' reading and the press of Edit, or
// while the editor is open: the editor opens on what the database holds then, writes the rows it
// opened by their ids, and writes nothing but tells when they are no longer those rows.
TEST_F(ProductEdit, AnotherWorkstationsChangeBeforeEditOrBeforeSaveIsFoundAgain)
{
    // The expected text when the rows have moved on; each case decides whether it must appear
    // among the texts the responder saw.
    const QString changed = QString::fromLatin1(catalogue::ChangedMeanwhileMessage);
    // Renamed by the project's own rename, everywhere or in the second region only.
    const auto renamed = [this](bool everywhere) {
        // The change runs later on the other workstation's connection, not on the main window's.
        return [this, everywhere](db::Connection& c) {
            // Region 0 means every region; otherwise only the second region's row is renamed.
            const catalogue::SkuRenameRequest r{QStringLiteral("MUG-1"), QStringLiteral("MUG-9"), everywhere,
                                                everywhere ? 0 : second};
            const catalogue::SkuRenameUser admin{QStringLiteral("Shop Administrator"), {0, "0", {}}};
            // If the rename did not happen, the case would test nothing, so it must succeed.
            ASSERT_TRUE(catalogue::renameSku(c, admin, r).renamed());
        };
    };
    struct Case
    {
        const char* name;
        bool whileOpen; // the change comes while the editor is open (else before Edit is pressed)
        std::function<void(db::Connection&)> change;
        bool opens;           // the editor opens
        QStringList mug1Names; // MUG-1 rows afterwards, by region
        QString mug9Price;     // the price of a MUG-9 row afterwards, if any
    };
    // Traced per case. Renamed everywhere before Edit: no MUG-1 rows are left, so the editor never
    // opens, the message shows and MUG-9 keeps 4.2500. Renamed in the second region: the editor
    // opens on the first and third rows and saves both, and the inactive row keeps "Old mug".
    // Renamed while open: Save writes nothing and MUG-1 has no rows. Spain added while open: Save
    // writes nothing and five MUG-1 rows stay "Mug".
    const QList<Case> cases = {
        {"renamed everywhere before Edit", false, renamed(true), false, {}, "4.2500"},
        {"renamed in another region before Edit", false, renamed(false), true,
         {"Enamel mug", "Enamel mug", "Old mug"}, "4.2500"},
        {"renamed while open", true, renamed(true), true, {}, "4.2500"},
        {"made in one more region while open", true,
         [this](db::Connection& c) {
             // Copies ids[0] into a new Spain region. That row is not among the rows the editor
             // opened, so the save must notice it and stop.
             ASSERT_EQ(catalogue::createInRegion(c, QStringLiteral("Manager"), QStringLiteral("MUG-1"), ids[0],
                                                 addRegion(QStringLiteral("Spain")), 1)
                           .outcome,
                       catalogue::RegionProductResult::Outcome::Created);
         },
         true, {"Mug", "Mug", "Mug", "Old mug", "Mug"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly built database and main window, because the earlier case
        // renamed or added rows.
        TearDown();
        SetUp();
        login();
        pointDetail("MUG-1"); // the details as the list's focus read them
        OtherWorkstation other;
        const Case& run = c;
        DialogResponder answers;
        bool opened = false;
        // A change before Edit runs before the editor reads the database, between the detail
        // query's reading and the press.
        if (!run.whileOpen)
            other.run(run.change);
        if (run.opens) {
            // Registered only when the editor is expected to open; otherwise the responder would
            // be waiting on a dialog that never comes.
            answers.expect("dlgProductEdit", [&](QDialog& d) {
                opened = true;
                auto& e = static_cast<TdlgProductEdit&>(d);
                // Here the change lands after the editor has read its rows but before Save.
                if (run.whileOpen)
                    other.run(run.change);
                e.GridProductName->setText("Enamel mug");
                e.GridPrice->setValue(2.5);
                return DialogResponder::clickButton(e, "Save");
            });
            // After Save, the changed-meanwhile message is expected as well as the editor.
            if (run.whileOpen)
                answers.expect("", QDialog::Accepted);
        } else {
            // The editor does not open, and the message comes in its place.
            answers.expect("", QDialog::Accepted);
        }
        // The returned flag is false exactly when the changed-meanwhile message was shown.
        const bool stands = ShowProductEditDialog(form.get(), false);
        EXPECT_EQ(opened, run.opens);
        EXPECT_EQ(stands, !answers.texts().contains(changed));
        // The message appears when the editor did not open or when the change came while it was
        // open; in the second-region case the save goes through.
        EXPECT_EQ(answers.texts().contains(changed), !run.opens || run.whileOpen) << answers.texts().join('|').toStdString();
        QStringList names;
        for (const QVariantList& r : productRows("product_name"))
            names << r[0].toString();
        EXPECT_EQ(names, run.mug1Names);
        for (const QVariantList& p : prices("MUG-9"))
            EXPECT_EQ(p[0].toString(), run.mug9Price);
        // A save lands only when the editor opened on rows that did not change before Save.
        const bool saved = run.opens && !run.whileOpen;
        for (const QVariantList& p : prices("MUG-1"))
            EXPECT_EQ(p[0].toString(), saved ? "2.5000" : "4.2500");
        // Nothing of another product moved.
        EXPECT_EQ(productRows("product_name", "CAP-1")[0][0].toString(), "Cap");
    }
}

// Each core write entry point checks the role itself, whatever the dialog shows, and throws
// ProductEditRefused for roles that may not edit.
TEST_F(ProductEdit, CoreWritesRefuseARoleThatMayNotEditProducts)
{
    login();
    catalogue::ProductEditValues v;
    v.name = QStringLiteral("Changed");
    v.price = QStringLiteral("1");
    catalogue::ProductEditRows rows;
    // One shown and priced row is enough to reach the role check.
    rows.shown = {ids[0]};
    rows.priced = {ids[0]};
    // The empty role is refused too.
    for (const char* role : {"Viewer", "Warehouse Admin", "Region Manager", "Shopper", ""}) {
        SCOPED_TRACE(role);
        const QString r = QString::fromLatin1(role);
        EXPECT_THROW(catalogue::saveProductEdit(data->MyConnection, r, rows, v),
                     catalogue::ProductEditRefused);
        EXPECT_THROW(catalogue::storePicture(data->MyConnection, r, "MUG-1", "jpeg"),
                     catalogue::ProductEditRefused);
        EXPECT_THROW(catalogue::clearPicture(data->MyConnection, r, "MUG-1"), catalogue::ProductEditRefused);
        EXPECT_THROW(catalogue::setProductPublished(data->MyConnection, r, ids[0], "MUG-1", false),
                     catalogue::ProductEditRefused);
    }
    // After all the refusals the name, the published flag and the picture table are as addRows
    // left them.
    EXPECT_EQ(productRows("product_name")[0][0].toString(), "Mug");
    EXPECT_EQ(productRows("product_publish")[0][0].toString(), "Y");
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_pictures").toInt(), 0);
    // A role name with a trailing space still passes, and the same values now save.
    catalogue::saveProductEdit(data->MyConnection, QStringLiteral("Manager "), rows, v);
    EXPECT_EQ(productRows("product_name")[0][0].toString(), "Changed");
}

TEST_F(ProductEdit, AFailingPriceUpdateLeavesEveryRowAsItWasAndTheEditorOpen)
{
    login();
    pointDetail("MUG-1");
    // The trigger makes every price update fail. The product rows were already changed in the same
    // save, so only a rollback keeps the name at "Mug".
    tdb().exec("CREATE TRIGGER test_refuse_price BEFORE UPDATE ON jos_vm_product_price FOR EACH ROW "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    DialogResponder answers;
    int result = -1;
    edit(
        [&](TdlgProductEdit& e) {
            e.GridProductName->setText("Changed");
            e.GridPrice->setValue(99);
            // Registered before Save, on the caller's responder, so the failure message is
            // answered while the editor is still open.
            answers.expect("dlgMessage", 1);
            result = DialogResponder::clickButton(e, "Save");
            // This is the editor's result after Save; 0 means it was not closed.
            return result;
        },
        false, &answers);
    // Removed before the assertions, so later steps and later tests can update prices again.
    tdb().exec("DROP TRIGGER test_refuse_price");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(result, 0); // the editor stayed open
    EXPECT_TRUE(answers.texts().contains(
        "The product could not be saved; nothing was saved. The database did not accept the change."))
        << answers.texts().join('|').toStdString();
    // No row, the inactive one included, took the new name.
    for (const QVariantList& r : productRows("product_name, mdate"))
        EXPECT_NE(r[0].toString(), "Changed");
    for (const QVariantList& p : prices())
        EXPECT_EQ(p[0].toString(), "4.2500");
}

TEST_F(ProductEdit, EditorsStopAtTheirColumnsWidthsAndNumbersThatDoNotConvertAreRefused)
{
    login();
    pointDetail("MUG-1");
    edit([](TdlgProductEdit& e) {
        // The field limits match the widths of their columns.
        EXPECT_EQ(e.GridProductName->maxLength(), 64);
        EXPECT_EQ(e.GridLWHUOM->maxLength(), 32);
        EXPECT_EQ(e.GridExtraVeld[0]->maxLength(), 255);
        EXPECT_EQ(e.GridPackagingUnit->minimum(), 1);
        // Eight whole digits and four decimals.
        EXPECT_DOUBLE_EQ(e.GridPrice->maximum(), 99999999.9999);
        // Typing is held to what the column holds: six digits before the point, four after.
        const struct
        {
            const char* text;
            bool accepted;
        } typed[] = {
            {"123456.1234", true}, {"1234567", false}, {"1.12345", false}, {"12a", false}, {"-3", true}};
        for (const auto& t : typed) {
            QString s = QString::fromLatin1(t.text);
            int pos = 0;
            // Only Invalid counts as refused, so a state that is still being typed passes here.
            EXPECT_EQ(e.GridLength->validator()->validate(s, pos) != QValidator::Invalid, t.accepted)
                << t.text;
        }
        // Closed with 2 rather than by Save, so nothing is written.
        return 2;
    });

    // A half-typed number is not written: the user is told and nothing changes.
    DialogResponder answers;
    edit(
        [&](TdlgProductEdit& e) {
            e.GridProductName->setText("Changed");
            // A lone minus passes the validator while typing but is no number, so Save stops with
            // a message naming the field.
            e.GridWeight->setText("-");
            answers.expect("dlgMessage", 1);
            return DialogResponder::clickButton(e, "Save");
        },
        false, &answers);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(answers.texts().contains("Please enter a number for Weight."))
        << answers.texts().join('|').toStdString();
    EXPECT_EQ(productRows("product_name")[0][0].toString(), "Mug");
}

TEST_F(ProductEdit, FreeRowsFollowTheirOwnSettings)
{
    // An empty setting hides its free row, a caption is trimmed, and a set admin setting shows its
    // row; no other free row is expected to show here.
    tdb().exec("UPDATE jos_zuk_parameters SET Vrijveld1 = '', Vrijveld6 = ' Colour ', AdminVeld3 = 'Buyer'");
    login();
    pointDetail("MUG-1");
    edit([](TdlgProductEdit& e) {
        QStringList shown;
        // The extra rows come first, then the admin rows, so the shown list keeps that order;
        // index 5 of the extra rows belongs to Vrijveld6.
        for (QLineEdit* row : e.GridExtraVeld + e.GridAdminVeld)
            if (e.rowShown(row))
                shown << row->objectName() + "=" + e.rowCaption(row);
        EXPECT_EQ(shown, (QStringList{"GridExtraVeld6=Colour", "GridAdminVeld3=Buyer"}));
        return 2;
    });
}

// Adds picture files, written to a temporary folder, and reads back what is stored in the picture
// table.
class ProductPicture : public ProductEdit
{
protected:
    // The fill is half transparent, so the source has an alpha channel that the stored JPEG cannot
    // keep.
    QString pictureFile(int width, int height, const char* format = "png")
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(QColor(200, 40, 40, 128));
        // The file name carries the size and format, so each size gets its own file.
        const QString path = files.filePath(QStringLiteral("p%1x%2.%3").arg(width).arg(height).arg(format));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // Loads the file through the editor's button, the file dialog answered with it.
    void load(TdlgProductEdit& e, const QString& path, DialogResponder& answers, bool refused = false)
    {
        // The file dialog is told apart by its object name.
        answers.expect("OpenPictureDialoog", [path](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            // Typed into the file name box, as a user may.
            auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(name, nullptr);
            if (name)
                name->setText(path);
            // The typed path alone must select the file.
            EXPECT_EQ(files.selectedFiles(), QStringList{path});
            return int(QDialog::Accepted);
        });
        // A refused file also brings a message box, answered with 1.
        if (refused)
            answers.expect("dlgMessage", 1);
        // This button opens the file dialog; the picture is stored while the editor is still open.
        e.cxButton3->click();
    }
    QImage stored(const QString& sku = QStringLiteral("MUG-1"))
    {
        // The picture is read straight from the table by SKU.
        const QByteArray bytes =
            tdb().scalar("SELECT picture FROM jos_zuk_pictures WHERE sku = ?", {sku}).toByteArray();
        // Stored pictures begin with the JPEG start bytes.
        EXPECT_TRUE(bytes.startsWith("\xff\xd8")) << "not JPEG data";
        return QImage::fromData(bytes, "JPEG");
    }
    QTemporaryDir files;
};

TEST_F(ProductPicture, ALoadedPictureIsStoredAtOnceThreeHundredPixelsHigh)
{
    login();
    pointDetail("MUG-1");
    const struct
    {
        int width, height;
        QSize expected;
    } cases[] = {{1000, 600, {500, 300}}, {1000, 700, {428, 300}}, {150, 100, {450, 300}}};
    for (const auto& c : cases) {
        DialogResponder answers;
        edit(
            [&](TdlgProductEdit& e) {
                load(e, pictureFile(c.width, c.height), answers);
                EXPECT_TRUE(e.Plaatje->isVisible());
                EXPECT_FALSE(e.NoProduct->isVisible());
                return 2; // cancelled: the picture stays stored
            },
            false, &answers);
        EXPECT_EQ(answers.pending(), 0);
        // Cancelling did not undo the load.
        EXPECT_EQ(stored().size(), c.expected) << c.width << "x" << c.height;
    }
    // Three loads leave one picture row for the SKU, so each replaced the last.
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_pictures").toInt(), 1);
    // The main window's picture query was read again and sits on MUG-1.
    EXPECT_EQ(data->dbPictures.value(QStringLiteral("sku")).toString(), "MUG-1");

    // A file that is no picture changes nothing.
    const QString junk = files.filePath("junk.jpg");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    DialogResponder answers;
    edit(
        [&](TdlgProductEdit& e) {
            load(e, junk, answers, true);
            return 2;
        },
        false, &answers);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(
        answers.texts().contains("That file could not be read as a picture; the picture was not changed."));
    // Still the 450x300 of the last case.
    EXPECT_EQ(stored().size(), QSize(450, 300));

    // Deleting it from the picture box's menu is stored at once too.
    edit([](TdlgProductEdit& e) {
        // Same effect as the picture box's delete menu entry.
        e.PlaatjeDelete();
        EXPECT_FALSE(e.Plaatje->isVisible());
        EXPECT_TRUE(e.NoProduct->isVisible());
        return 2;
    });
    // The deletion is stored even though the editor was then cancelled.
    EXPECT_TRUE(tdb().scalar("SELECT picture FROM jos_zuk_pictures WHERE sku = 'MUG-1'").isNull());
}

TEST_F(ProductPicture, ASkuLongerThanThePictureColumnIsToldAndNothingIsStored)
{
    login();
    // A SKU may have 64 characters, its picture row's SKU only 50.
    for (const int length : {50, 51, 64}) {
        const QString sku = QString(length, QLatin1Char('S'));
        addProduct(sku, region, 1, 1, {.name = QStringLiteral("Long")});
        pointDetail(sku);
        DialogResponder answers;
        edit(
            [&](TdlgProductEdit& e) {
                // A refusal, and so a message, is expected only past 50.
                load(e, pictureFile(400, 300), answers, length > 50);
                return 2;
            },
            false, &answers);
        EXPECT_EQ(answers.pending(), 0) << length;
        const int rows = tdb().scalar("SELECT COUNT(*) FROM jos_zuk_pictures WHERE sku = ?", {sku}).toInt();
        if (length <= 50) {
            EXPECT_EQ(rows, 1);
            // A 400x300 source is already 300 high and is stored as it is.
            EXPECT_EQ(stored(sku).size(), QSize(400, 300));
        } else {
            // Nothing is stored for a SKU that is too long, and the user is told.
            EXPECT_EQ(rows, 0) << length;
            EXPECT_TRUE(answers.texts().contains(QString::fromLatin1(catalogue::PictureSkuTooLongMessage)))
                << answers.texts().join('|').toStdString();
        }
    }
}

TEST_F(ProductPicture, ANewProductClosedWithoutSavingIsRemovedAgainWithItsPicture)
{
    login();
    // The rows the new-product press wrote, and one of the SKU from before that it did not.
    const QList<qint64> pressed = {addProduct("NEW-1", second, 0, 0), addProduct("NEW-1", region, 0, 0)};
    // Inactive and from before the press, so it must survive the close.
    const int before = addProduct("NEW-1", third, 0, 0, {.active = false});
    pointDetail("NEW-1");
    DialogResponder answers;
    edit(
        [&](TdlgProductEdit& e) {
            EXPECT_EQ(e.cxLabel1->text(), "New product");
            EXPECT_FALSE(e.cxButton2->isVisible()); // no Cancel
            // Its picture row is there while the editor is open, so a picture can be loaded.
            EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_pictures WHERE sku = 'NEW-1'").toInt(), 1);
            EXPECT_TRUE(e.NoProduct->isVisible());
            load(e, pictureFile(400, 300), answers);
            e.reject(); // closed otherwise than by Save
            return e.result();
        },
        true, &answers, pressed);
    EXPECT_EQ(answers.pending(), 0);
    const auto left = productRows("product_id", "NEW-1");
    // Only the row from before is left.
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0][0].toInt(), before);
    // The picture row the editor made and loaded stays, because the remaining row has the same
    // SKU.
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_pictures WHERE sku = 'NEW-1'").toInt(), 1)
        << "the editor made it, but the row that stays shows it";
    // No price row is left without a product row.
    EXPECT_EQ(tdb()
                  .scalar("SELECT COUNT(*) FROM jos_vm_product_price pp LEFT JOIN jos_vm_product p ON "
                          "p.product_id = pp.product_id WHERE p.product_id IS NULL")
                  .toInt(),
              0);                                   // their price rows went with them
    // The MUG-1 rows are untouched.
    EXPECT_EQ(productRows("product_id").size(), 4); // other SKUs untouched

    // Saved, it stays, with an empty picture row.
    addProduct("NEW-2", region, 0, 0);
    pointDetail("NEW-2");
    // Opened as new without press rows and saved, so the row stays.
    edit([](TdlgProductEdit& e) { return DialogResponder::clickButton(e, "Save"); }, true);
    EXPECT_EQ(productRows("product_id", "NEW-2").size(), 1);
    // A saved new product keeps a picture row with a NULL picture.
    EXPECT_TRUE(tdb().scalar("SELECT picture FROM jos_zuk_pictures WHERE sku = 'NEW-2'").isNull());
}

// This login chooses the second client edition.
TEST_F(ProductPicture, SecondClientEditionGivesAnExistingProductWithoutPictureItsPlaceholder)
{
    login(QStringLiteral("Manager"), QStringLiteral("0100000000"), QStringLiteral("zareridozu2"));
    pointDetail("CAP-1");
    edit([](TdlgProductEdit& e) {
        EXPECT_TRUE(e.Plaatje->isVisible());
        // The placeholder is stored on opening, so even a cancelled editor leaves it.
        return 2; // even when cancelled
    });
    const QImage placeholder = stored("CAP-1");
    // The stored placeholder has the size of the main window's placeholder image.
    EXPECT_EQ(placeholder.size(), form->KolvanNoProduct.size());
}

} // namespace
