// The SKU side tables screen, logged in for real: which tables it offers, editing rows in place
// with capped and converted values, the order type's logo and colour, and composite products.

#include "CategoriesScreenFixture.h"
#include "ui/EditableGridModel.h"
#include "catalogue/TfrmProducts.h"
#include "catalogue/TfrmSKUConversion.h"
#include "Waiting.h"
#include "catalogue/core/SkuSideTables.h"
#include "shell/WorkTabPage.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace zuk;
using namespace zuk::test;

namespace {

// Fixture that seeds three products plus rows in each SKU side table before login. It opens the
// SKU conversion screen as a tab and keeps a raw pointer to it, which a test clears once it closes
// that tab itself.
class SkuTablesScreen : public CategoriesScreenTest
{
protected:
    // Two external-supplier rows: MUG-1 has codes (W, 8) that map to captions, and PEN-1 has codes
    // (Q, Z) that the lookup lacks and shows empty. One conversion row, one order-type row, and a
    // composite SET-1 made of two MUG-1 complete the tables.
    void addRows() override
    {
        addProduct("SET-1", benelux, 1, 1, {.name = "Gift set"});
        addProduct("MUG-1", benelux, 1, 1, {.name = "Mug"});
        addProduct("PEN-1", benelux, 1, 1, {.name = "Pen"});
        tdb().exec(
            "INSERT INTO jos_zuk_handledexternal (product_sku, email, export, sftp, frequentie) VALUES "
            "('MUG-1', 'a@example.com', 'W', 'acct', '8'), ('PEN-1', 'b@example.com', 'Q', '', 'Z')");
        tdb().exec(
            "INSERT INTO jos_zuk_skuconversie (OrigSKU, NewSKU, Shipper) VALUES ('OLD-1', 'MUG-1', 'Post')");
        tdb().exec(
            "INSERT INTO jos_zuk_ewstamberlix (product_sku, tamberlix_sku) VALUES ('Standard', 'STD')");
        tdb().exec("INSERT INTO jos_zuk_bom (BOMSKU, SKU, Count) VALUES ('SET-1', 'MUG-1', 2)");
    }
    void TearDown() override
    {
        // The pointer is cleared before the base teardown, so the fixture stops naming the screen
        // once teardown starts.
        screenSku = nullptr;
        CategoriesScreenTest::TearDown();
    }
    TfrmSKUConversion& openSku()
    {
        // Opened only when it is closed, so a second call does not reopen a dataset that is
        // already open.
        if (!data->dbTamberLixSKU.isOpen())
            data->dbTamberLixSKU.open(); // the opener's step
        // Registered under its class name so openScreen can build it by that name; a later
        // openScreen with the same name brings the existing tab forward.
        tabs->registerFrame<TfrmSKUConversion>(QStringLiteral("TfrmSKUConversion"));
        screenSku = static_cast<TfrmSKUConversion*>(tabs->openScreen(QStringLiteral("TfrmSKUConversion")));
        screenSku->resize(1270, 700);
        return *screenSku;
    }
    QAbstractItemModel* model(ui::Grid* g) { return g->model(); }
    // Reads the display text through the model, so it sees captions the model derives (code W
    // shown as TORKA), not the stored code.
    QString cell(ui::Grid* g, int row, int column)
    {
        return g->model()->index(row, column).data().toString();
    }
    // Goes through setData with EditRole, the path the grid's editor uses. It returns false when
    // the model refuses the value, as it does for overlong text, out-of-range counts and columns
    // that are not typed.
    bool edit(ui::Grid* g, int row, int column, const QVariant& value)
    {
        return g->model()->setData(g->model()->index(row, column), value, Qt::EditRole);
    }
    // Asks the tab bar whether the tab is offered, because every page but the current one is a
    // hidden widget even when its tab is shown.
    bool tabShown(QWidget* page)
    {
        return screenSku->PageControlConversion->isTabVisible(
            screenSku->PageControlConversion->indexOf(page));
    }
    TfrmSKUConversion* screenSku = nullptr;
};

// After login the screen opens on the external-supplier tab with all four tabs offered. Column 5
// (export code) and column 7 (frequency code) show captions, and the composite list shows the
// product name beside the composite SKU.
TEST_F(SkuTablesScreen, OpensOnTheExternalSupplierWithCodesAsCaptions)
{
    login();
    openSku();
    EXPECT_EQ(screenSku->PageControlConversion->currentWidget(), screenSku->TabExternal);
    for (QWidget* page : {screenSku->TabSKUConversie, screenSku->TabOrderType, screenSku->TabExternal,
                          screenSku->TabSamengesteld})
        EXPECT_TRUE(tabShown(page));
    ui::Grid* g = screenSku->GridExternal;
    ASSERT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(cell(g, 0, 5), "TORKA");
    EXPECT_EQ(cell(g, 0, 7), "Dagelijks 08:00");
    EXPECT_EQ(cell(g, 1, 5), ""); // a code outside the table shows empty
    EXPECT_EQ(cell(g, 1, 7), "");
    EXPECT_EQ(g->model()->headerData(5, Qt::Horizontal).toString(), "Type");
    EXPECT_EQ(cell(screenSku->BomView, 0, 1), "Gift set");
}

// The three tables are missing only while the screen opens and are renamed back straight after, so
// the checks show what the screen decided at open time. The conversion tab stays offered but with
// its grid and buttons hidden; the external and composite tabs are dropped.
TEST_F(SkuTablesScreen, TablesTheDatabaseLacksAreNotOffered)
{
    login();
    tdb().exec("RENAME TABLE jos_zuk_handledexternal TO gone_external, jos_zuk_bom TO gone_bom, "
               "jos_zuk_skuconversie TO gone_conversion");
    openSku();
    tdb().exec("RENAME TABLE gone_external TO jos_zuk_handledexternal, gone_bom TO jos_zuk_bom, "
               "gone_conversion TO jos_zuk_skuconversie");
    EXPECT_FALSE(tabShown(screenSku->TabExternal));
    EXPECT_FALSE(tabShown(screenSku->TabSamengesteld));
    EXPECT_TRUE(tabShown(screenSku->TabSKUConversie));
    EXPECT_TRUE(screenSku->ConversieView->isHidden());
    EXPECT_TRUE(screenSku->btnConversieAdd->isHidden());
    EXPECT_TRUE(screenSku->btnConversieSave->isHidden());
    EXPECT_TRUE(tabShown(screenSku->TabOrderType));
}

// Add writes an empty row to the database at once (the count goes from 2 to 3) and makes it
// current. The grid then fills its cells and the save button writes them.
TEST_F(SkuTablesScreen, AddExternalStoresAnEmptyRowThenTheGridFillsIt)
{
    login();
    openSku();
    screenSku->btnAddExternalClick();
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_handledexternal").toInt(), 3);
    ui::Grid* g = screenSku->GridExternal;
    const int r = screenSku->dbSKUExternal.currentRow();
    // The new row comes after the two seeded rows, at index 2.
    ASSERT_EQ(r, 2);
    EXPECT_TRUE(edit(g, r, 0, "SET-1"));
    EXPECT_TRUE(edit(g, r, 5, "E"));
    EXPECT_TRUE(edit(g, r, 7, "U"));
    {
        // The responder accepts the refusal dialog and records its text, so the message can be
        // checked without a modal dialog blocking the test.
        DialogResponder told;
        told.expect("", QDialog::Accepted);
        EXPECT_FALSE(edit(g, r, 0, QString(65, 'x'))); // wider than the column: refused, nothing cut
        EXPECT_TRUE(told.texts().join(' ').contains("'SKU' is too long")) << told.texts().join(' ').toStdString();
    }
    // The cell shows the caption XLSX for the code E typed into column 5, while the database
    // receives E itself.
    EXPECT_EQ(cell(g, r, 5), "XLSX");
    screenSku->btnSaveExternalClick();
    const QList<QVariantList> rows = tdb().rows("SELECT product_sku, export, frequentie, email, sftp FROM "
                                                "jos_zuk_handledexternal ORDER BY id DESC LIMIT 1");
    // Email and sftp were never typed and are written as empty strings, not NULL.
    EXPECT_EQ(rows[0], (QVariantList{"SET-1", "E", "U", "", ""}));

    screenSku->btnRemoveExternalClick(); // no question
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_handledexternal").toInt(), 2);
}

// An edit to a conversion row stays in the grid until the row is left. Adding a row leaves it and
// writes Courier; the save button writes the new row. Delete removes the row made current at index
// 0.
TEST_F(SkuTablesScreen, ConversionRowsAreWrittenWhenTheRowIsLeftOrSaved)
{
    login();
    openSku();
    ui::Grid* g = screenSku->ConversieView;
    EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), "Oginele sku c.q. DisActie");
    EXPECT_TRUE(edit(g, 0, 2, "Courier"));
    EXPECT_EQ(tdb().scalar("SELECT Shipper FROM jos_zuk_skuconversie").toString(), "Post"); // not yet
    screenSku->btnConversieAddClick();                                                      // leaves the row
    EXPECT_EQ(tdb().scalar("SELECT Shipper FROM jos_zuk_skuconversie").toString(), "Courier");
    // The added row becomes current, so its index is taken from the dataset rather than assumed.
    const int r = screenSku->dbSKUConversie.currentRow();
    EXPECT_TRUE(edit(g, r, 0, "SAMPLE"));
    EXPECT_TRUE(edit(g, r, 1, "PEN-1"));
    screenSku->btnConversieSaveClick();
    EXPECT_EQ(tdb().rows("SELECT OrigSKU, NewSKU FROM jos_zuk_skuconversie ORDER BY id"),
              (QList<QVariantList>{{"OLD-1", "MUG-1"}, {"SAMPLE", "PEN-1"}}));
    // Making row 0 current tells the delete button which row to remove.
    g->setCurrentIndex(g->model()->index(0, 0));
    screenSku->btnConversieDeleteClick();
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_skuconversie").toInt(), 1);
}

// Moving the grid's current index to another row writes the row that was left, and closing the tab
// with Fk5Execute writes the pending edit on the current row.
TEST_F(SkuTablesScreen, LeavingARowInTheGridOrClosingTheTabWritesIt)
{
    login();
    tdb().exec(
        "INSERT INTO jos_zuk_skuconversie (OrigSKU, NewSKU, Shipper) VALUES ('OLD-2', 'PEN-1', 'Post')");
    openSku();
    ui::Grid* g = screenSku->ConversieView;
    // The OrigSKU keys are read from the grid, so the lookups below do not depend on which seeded
    // row sorts first.
    const QString first = cell(g, 0, 0);
    const QString second = cell(g, 1, 0);
    // The column name is pasted into the SQL text and the OrigSKU is bound as a parameter.
    auto stored = [](const char* column, const QString& orig) {
        return tdb()
            .scalar(QStringLiteral("SELECT %1 FROM jos_zuk_skuconversie WHERE OrigSKU = ?").arg(column),
                    {orig})
            .toString();
    };
    EXPECT_TRUE(edit(g, 0, 1, "SET-1"));
    g->setCurrentIndex(g->model()->index(1, 0)); // the user moves to the next line
    EXPECT_EQ(stored("NewSKU", first), "SET-1");
    EXPECT_TRUE(edit(g, 1, 2, "Courier"));
    // The edit on row 1 is not written yet because the row has not been left.
    EXPECT_EQ(stored("Shipper", second), "Post");
    tabs->Fk5Execute();
    // Closing the tab removes the screen, so the fixture's pointer is dropped here.
    screenSku = nullptr;
    EXPECT_EQ(stored("Shipper", second), "Courier");
}

// The order-type row's logo and button colour reach the database at once, with no save step. A
// file that is not a picture is refused and leaves the column NULL, and clearing the logo sets it
// back to NULL.
TEST_F(SkuTablesScreen, OrderTypeLogoAndColourAreWrittenAtOnce)
{
    login();
    openSku();
    // A 40x20 blue PNG and a plain text file are written to a temporary directory, so both a
    // loadable and an unloadable file exist.
    QTemporaryDir dir;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString png = dir.filePath("logo.png");
    ASSERT_TRUE(picture.save(png));
    const QString text = dir.filePath("notes.txt");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    auto stored = [](const char* column) {
        return tdb().scalar(QStringLiteral("SELECT %1 FROM jos_zuk_ewstamberlix").arg(column));
    };
    EXPECT_FALSE(screenSku->LogoLoad(text));
    EXPECT_TRUE(stored("confirmationimage").isNull());
    EXPECT_TRUE(screenSku->LogoLoad(png));
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored("confirmationimage").toByteArray(), f.readAll());
    // The logo column shows the text (Logo), not the image bytes.
    EXPECT_EQ(cell(screenSku->GridView, 0, 2), "(Logo)");
    screenSku->LogoClear();
    EXPECT_TRUE(stored("confirmationimage").isNull());

    struct Case
    {
        QString colour;
        QVariant stored;
    };
    // The tab host is shown and the tab is clicked with the mouse, so the colour field gets real
    // key events in a visible, focused widget.
    tabs->show();
    QTabBar* pages = screenSku->PageControlConversion->tabBar();
    QTest::mouseClick(
        pages, Qt::LeftButton, {},
        pages->tabRect(screenSku->PageControlConversion->indexOf(screenSku->TabOrderType)).center());
    ASSERT_EQ(screenSku->PageControlConversion->currentWidget(), screenSku->TabOrderType);
    // Names and hex digits are taken, and kept as #rrggbb.
    const Case cases[] = {
        {"#2980b9", "#2980b9"},   {"orange", "#ffa500"},
        {"no colour", "#ffa500"}, {"#12345678901234567", "#ffa500"},
        {" Navy ", "#000080"},    {"#ABC", "#aabbcc"},
        {"", QVariant()},
    };
    // Each case clears the field, types the text and presses Return; the stored value and the
    // field's text must both match. Text that is not taken (no colour, 17 hex digits) keeps the
    // #ffa500 left by orange, so the order of the cases matters. " Navy " is trimmed to #000080,
    // #ABC doubles each digit to #aabbcc, and empty stores NULL.
    for (const Case& c : cases) {
        screenSku->KleurKnop->setFocus();
        screenSku->KleurKnop->selectAll();
        QTest::keyClick(screenSku->KleurKnop, Qt::Key_Backspace);
        QTest::keyClicks(screenSku->KleurKnop, c.colour);
        QTest::keyClick(screenSku->KleurKnop, Qt::Key_Return);
        EXPECT_EQ(stored("emailknopkleur"), c.stored) << c.colour.toStdString();
        EXPECT_EQ(screenSku->KleurKnop->text(), c.stored.toString()) << c.colour.toStdString();
    }
}

// Adding a composite that already exists shows kCompositeExists and writes nothing. Add part puts
// the chosen part under the composite current on the left, with the count from AantalEdit. A new
// composite is written with its first part, and counts are edited in place. Removing the last part
// removes the composite, and the search filters the list by product name.
TEST_F(SkuTablesScreen, CompositeProductsAndTheirParts)
{
    login();
    openSku();
    // findText returns -1 for a missing SKU and setCurrentIndex(-1) clears the box, so the
    // assertion stops a test that names a SKU the chooser lacks.
    auto choose = [](QComboBox* box, const QString& sku) {
        box->setCurrentIndex(box->findText(sku));
        ASSERT_GE(box->currentIndex(), 0) << sku.toStdString();
    };
    // An existing composite: the message, nothing written.
    choose(screenSku->SamengesteldEdit, "SET-1");
    choose(screenSku->OnderDeelEdit, "PEN-1");
    {
        DialogResponder r;
        r.expect("", QMessageBox::Ok);
        screenSku->btnAddCompositeClick();
        EXPECT_EQ(r.texts(), QStringList({catalogue::kCompositeExists}));
    }
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_bom").toInt(), 1);

    // A part for the composite on the left; then a new composite with its first part.
    screenSku->AantalEdit->setValue(3);
    // The count 3 set just above is used both for this part and for the new composite's first
    // part; both rows hold 3 below.
    screenSku->btnAddPartClick();
    EXPECT_EQ(screenSku->BomPartsView->model()->rowCount(), 2);
    choose(screenSku->SamengesteldEdit, "MUG-1");
    choose(screenSku->OnderDeelEdit, "PEN-1");
    screenSku->btnAddCompositeClick();
    EXPECT_EQ(tdb().rows("SELECT BOMSKU, SKU, Count FROM jos_zuk_bom ORDER BY id"),
              (QList<QVariantList>{{"SET-1", "MUG-1", 2}, {"SET-1", "PEN-1", 3}, {"MUG-1", "PEN-1", 3}}));
    // The new composite becomes current in the composite list, so the parts grid shows only its
    // one part.
    EXPECT_EQ(screenSku->QryBom.value("BOMSKU").toString(), "MUG-1");
    EXPECT_EQ(screenSku->BomPartsView->model()->rowCount(), 1);

    // Counts are edited in place, at least 1.
    ui::Grid* parts = screenSku->BomPartsView;
    {
        DialogResponder told;
        told.expect("", QDialog::Accepted);
        EXPECT_FALSE(edit(parts, 0, 2, "0"));
        EXPECT_TRUE(told.texts().join(' ').contains("out of range")) << told.texts().join(' ').toStdString();
    }
    EXPECT_FALSE(edit(parts, 0, 0, "OTHER")); // the SKUs are chosen, not typed
    EXPECT_TRUE(edit(parts, 0, 2, "5"));
    // The edited count stays in the dataset until post writes it.
    screenSku->QryBomParts.post();
    EXPECT_EQ(tdb().scalar("SELECT Count FROM jos_zuk_bom WHERE BOMSKU = 'MUG-1'").toInt(), 5);

    // Its last part removed, the composition is gone.
    screenSku->btnRemovePartClick();
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_bom WHERE BOMSKU = 'MUG-1'").toInt(), 0);
    // Only SET-1 is left in the composite list.
    EXPECT_EQ(screenSku->BomView->model()->rowCount(), 1);

    screenSku->ZoekFilter->setText("gift");
    // The timer slot is called directly instead of waiting for it. "gift" matches "Gift set"
    // regardless of case, and text with no match empties the list.
    screenSku->ZoekFilterTimer();
    EXPECT_EQ(cell(screenSku->BomView, 0, 0), "SET-1");
    screenSku->ZoekFilter->setText("nothing like it");
    screenSku->ZoekFilterTimer();
    EXPECT_EQ(screenSku->BomView->model()->rowCount(), 0);
}

// The products screen's search re-reads its own list; the SKU tables' choosers keep what the person
// picked in them, so "add part" adds that part and no other.
TEST_F(SkuTablesScreen, AnotherScreensSearchLeavesTheChosenPartAsChosen)
{
    // Added after the fixture's rows, so the products search for "CAP" has exactly one match.
    addProduct("CAP-7", benelux, 1, 1, {.name = "Cap"});
    login();
    openSku();
    tabs->registerFrame<TfrmProducts>(QStringLiteral("TfrmProducts"));
    auto* products = static_cast<TfrmProducts*>(tabs->openScreen(QStringLiteral("TfrmProducts")));
    ASSERT_NE(products, nullptr);

    tabs->openScreen(QStringLiteral("TfrmSKUConversion")); // brought forward again
    screenSku->PageControlConversion->setCurrentWidget(screenSku->TabSamengesteld);
    // Locating SET-1 makes it the composite that add part uses.
    ASSERT_TRUE(screenSku->QryBom.locate("BOMSKU", "SET-1"));
    QComboBox* part = screenSku->OnderDeelEdit;
    part->setFocus();
    part->setCurrentIndex(part->findText("PEN-1"));
    ASSERT_EQ(part->currentText(), "PEN-1");

    tabs->openScreen(QStringLiteral("TfrmProducts"));
    products->SearchEdit->setFocus();
    QTest::keyClicks(products->SearchEdit, "CAP");
    // Waits for the products screen's search timer to fire, so its list has been re-read before
    // the test switches back.
    ASSERT_TRUE(waitForTimeout(*products->Timer1));
    ASSERT_EQ(products->ProductGrid->model()->rowCount(), 1);

    tabs->openScreen(QStringLiteral("TfrmSKUConversion"));
    EXPECT_EQ(part->currentText(), "PEN-1");
    // A real mouse click, so any focus change it causes happens as in use. Only PEN-1 may be added
    // next to the seeded MUG-1.
    QTest::mouseClick(screenSku->btnAddPart, Qt::LeftButton);
    EXPECT_EQ(tdb().rows("SELECT BOMSKU, SKU FROM jos_zuk_bom ORDER BY id"),
              (QList<QVariantList>{{"SET-1", "MUG-1"}, {"SET-1", "PEN-1"}}));
}

} // namespace

// A row the database refuses is kept in the grid for correction, with the reason, whether the
// person saves it or closes the tab; corrected, it is written.
enum class Leave { SaveButton, CloseTab };

// The SKU tables fixture, run with each way of leaving the row: the save button or closing the
// tab.
class RefusedSkuRow : public SkuTablesScreen, public ::testing::WithParamInterface<Leave>
{
};

// A trigger refuses any update that sets NewSKU to Nobody. Leaving the row then shows a single
// general message and keeps the tab, the page and the dataset in edit with the typed value, while
// the database is unchanged. Corrected to PEN-1 and left again, the row is written, and for
// CloseTab the tab closes.
TEST_P(RefusedSkuRow, IsKeptForCorrectionWithAMessage)
{
    login();
    // Dropped first, so creating it does not fail if an earlier run left it behind.
    tdb().exec("DROP TRIGGER IF EXISTS refuse_shipper");
    tdb().exec("CREATE TRIGGER refuse_shipper BEFORE UPDATE ON jos_zuk_skuconversie FOR EACH ROW "
               "IF NEW.NewSKU = 'Nobody' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
               "'no such SKU'; END IF");
    openSku();
    screenSku->PageControlConversion->setCurrentWidget(screenSku->TabSKUConversie);
    // The window is sized, shown, activated and settled, so the mouse click on the save button
    // reaches a live window.
    tabs->resize(1270, 700);
    tabs->show();
    QApplication::setActiveWindow(tabs.get());
    settle();
    ui::Grid* g = screenSku->ConversieView;
    // The value goes in as the grid's editor puts it (the other cases here do the same).
    auto typeShipper = [&](const QString& text) { ASSERT_TRUE(edit(g, 0, 1, text)); };
    auto leaveRow = [&] {
        if (GetParam() == Leave::SaveButton)
            QTest::mouseClick(screenSku->btnConversieSave, Qt::LeftButton);
        else
            tabs->Fk5Execute();
    };
    typeShipper(QStringLiteral("Nobody"));
    {
        DialogResponder r;
        r.expect(QString(), QDialog::Accepted);
        leaveRow();
        // The refusal produces exactly one dialog.
        ASSERT_EQ(r.shown().size(), 1);
        const QString said = r.texts().join(' ');
        EXPECT_TRUE(said.contains("The row could not be saved.")) << said.toStdString();
        // The trigger's own words go to the diagnostics, not to the person.
        EXPECT_TRUE(said.contains("The database did not accept the change.")) << said.toStdString();
        EXPECT_FALSE(said.contains("no such SKU")) << said.toStdString();
    }
    ASSERT_EQ(tabs->count(), 1); // the tab stays open
    EXPECT_EQ(screenSku->PageControlConversion->currentWidget(), screenSku->TabSKUConversie);
    // The dataset stays in Edit, so the refused value can still be corrected in place.
    EXPECT_EQ(screenSku->dbSKUConversie.state(), db::Dataset::State::Edit);
    EXPECT_EQ(cell(g, 0, 1), "Nobody");
    EXPECT_EQ(tdb().scalar("SELECT NewSKU FROM jos_zuk_skuconversie").toString(), "MUG-1");

    typeShipper(QStringLiteral("PEN-1"));
    leaveRow();
    if (GetParam() == Leave::CloseTab) {
        EXPECT_EQ(tabs->count(), 0);
        screenSku = nullptr;
    }
    EXPECT_EQ(tdb().scalar("SELECT NewSKU FROM jos_zuk_skuconversie").toString(), "PEN-1");
    // Dropped at the end, so it does not refuse updates in later tests.
    tdb().exec("DROP TRIGGER refuse_shipper");
}

// Runs the refusal test once for each way of leaving the row.
INSTANTIATE_TEST_SUITE_P(SavedOrClosed, RefusedSkuRow, ::testing::Values(Leave::SaveButton, Leave::CloseTab));
