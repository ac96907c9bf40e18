// "Rename SKU" from the products screen after a real login, answered as a person would: the dialog's
// start, its refusals (the dialog stays open), a rename for one region and for all with the screen
// standing on the new SKU afterwards, Cancel, and the customer edition.

#include "ProductsScreenFixture.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "catalogue/TdlgChangeSKU.h"
#include "catalogue/core/SkuRename.h"
#include "shell/SharedDialogs.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace zuk;
using namespace zuk::test;

namespace {

// The picture stored for SKU-1 in north. Its explicit length of 13 keeps every byte, and later
// checks compare these exact bytes.
const QByteArray kPicture("\xff\xd8\xff\xe0 picture", 13);

class ChangeSkuDialog : public ProductsScreenTest
{
protected:
    void SetUp() override
    {
        ProductsScreenTest::SetUp();
        ProductOptions withPicture;
        withPicture.picture = kPicture;
        // SKU-1 exists in both regions, and TAKEN-1 exists in south only. Each product has a
        // different stock count, so skuIn(region, stock) picks exactly one product.
        addProduct(QStringLiteral("SKU-1"), north, 10, 2.5, withPicture);
        addProduct(QStringLiteral("SKU-1"), south, 7, 2.5);
        addProduct(QStringLiteral("TAKEN-1"), south, 1, 1);
        tdb().exec(QStringLiteral("UPDATE jos_vm_product SET product_s_desc = 'Red box, 12 pieces' "
                                  "WHERE product_sku = 'SKU-1'"));
    }

    void openAs(Login login)
    {
        open(login);
        // The form's hook is pointed at the real dialog function, so the products screen shows the
        // real dialog.
        form->ShowChangeSKUDialog = [](QWidget* owner) { return ShowChangeSKUDialog(owner); };
        screen->Initialize();
        // The tabs are resized and shown before any clicks, so the grid has on-screen cells for
        // clickRow to hit.
        tabs->resize(1270, 720);
        tabs->show();
        settle();
    }
    static Login admin()
    {
        Login l;
        l.role = QStringLiteral("Shop Administrator");
        l.countryId = 0;
        return l;
    }

    void clickRow(const QString& sku)
    {
        // The row comes from the listed SKUs, and the click lands at the centre of that row's
        // first cell. The ASSERTs only end this helper.
        const int row = int(listed().indexOf(sku));
        ASSERT_GE(row, 0) << sku.toStdString();
        ui::Grid* grid = screen->ProductGrid;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 0)).center());
        settle();
        ASSERT_EQ(focused(), sku);
    }
    void clickRename()
    {
        ASSERT_TRUE(screen->btnChangeSKU->isVisible());
        ASSERT_TRUE(screen->btnChangeSKU->isEnabled());
        QTest::mouseClick(screen->btnChangeSKU, Qt::LeftButton);
        settle();
    }

    // This cast relies on the responder handing over the dialog expected as "dlgChangeSKU".
    static TdlgChangeSKU& dialogOf(QDialog& d) { return static_cast<TdlgChangeSKU&>(d); }
    static void type(QLineEdit* edit, const QString& text)
    {
        // Select-all and Delete clear the old text first, so the typed text replaces it as a
        // person would.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Opens the region list from the keyboard, walks to the row and takes it with Return.
    static void chooseRegion(TdlgChangeSKU& dlg, int index)
    {
        // F4 opens the list. Up to ten Down or Up presses move towards the row, and Return takes
        // it and closes the list.
        QTest::keyClick(dlg.RegionEdit, Qt::Key_F4);
        QAbstractItemView* list = dlg.RegionEdit->view();
        ASSERT_TRUE(list->isVisible());
        for (int i = 0; i < 10 && list->currentIndex().row() != index; ++i)
            QTest::keyClick(list, list->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(dlg.RegionEdit->currentIndex(), index);
    }
    static QStringList regionNames(TdlgChangeSKU& dlg)
    {
        QStringList names;
        for (int i = 0; i < dlg.RegionEdit->count(); ++i)
            names << dlg.RegionEdit->itemText(i);
        return names;
    }

    QList<QVariantList> state()
    {
        // This snapshot holds every product's sku and region plus all picture SKUs, so a
        // before/after comparison catches any write.
        QList<QVariantList> rows = tdb().rows(
            QStringLiteral("SELECT product_sku, country_id FROM jos_vm_product ORDER BY product_id"));
        rows += tdb().rows(QStringLiteral("SELECT sku FROM jos_zuk_pictures ORDER BY sku"));
        return rows;
    }
    QString skuIn(int region, int stock)
    {
        // With no matching product, the scalar is an empty QVariant and the result is an empty
        // string.
        return tdb()
            .scalar(QStringLiteral("SELECT product_sku FROM jos_vm_product WHERE country_id = ? AND "
                                   "product_in_stock = ?"),
                    {region, stock})
            .toString();
    }
};

TEST_F(ChangeSkuDialog, RenameForOneRegionThenForAllAndTheScreenFollows)
{
    openAs(admin());
    clickRow(QStringLiteral("SKU-1"));
    {
        DialogResponder answers;
        answers.expect("dlgChangeSKU", [&](QDialog& d) {
            TdlgChangeSKU& dlg = dialogOf(d);
            EXPECT_EQ(dlg.OldSKUEdit->text(), "SKU-1");
            EXPECT_TRUE(dlg.OldSKUEdit->isReadOnly());
            EXPECT_EQ(dlg.cxDBLabel1->text(), "Red box, 12 pieces");
            EXPECT_EQ(dlg.RegionLabel->text(), "Rename for Region / Customer  :");
            EXPECT_TRUE(dlg.AllRegions->isChecked());
            EXPECT_TRUE(dlg.AllRegions->isVisible());
            EXPECT_EQ(regionNames(dlg), QStringList({"North", "South"}));
            EXPECT_EQ(dlg.chosenRegion(), 0);
            EXPECT_EQ(dlg.SKUEdit->maxLength(), 50);
            // The spaces around the typed text are trimmed: the stored SKU becomes "NEW-1".
            type(dlg.SKUEdit, QStringLiteral("  NEW-1 "));
            // Row 1 is South, so chosenRegion() reports the south region id.
            chooseRegion(dlg, 1);
            EXPECT_EQ(dlg.chosenRegion(), south);
            EXPECT_FALSE(dlg.AllRegions->isChecked()) << "choosing a region unticks it";
            EXPECT_EQ(dlg.focusWidget(), dlg.SKUEdit) << "the closed list hands the focus on";
            return DialogResponder::clickButton(d, QStringLiteral("btnRename"));
        });
        clickRename();
    }
    // Only the south product is renamed; north keeps SKU-1.
    EXPECT_EQ(skuIn(south, 7), "NEW-1");
    EXPECT_EQ(skuIn(north, 10), "SKU-1");
    searched();
    EXPECT_EQ(focused(), "NEW-1");
    // North still lists SKU-1, but the screen now stands on the renamed product.
    EXPECT_TRUE(listed().contains("SKU-1"));
    EXPECT_EQ(screen->detailValue(QStringLiteral("ContentSKU")), "NEW-1");

    clickRow(QStringLiteral("SKU-1"));
    {
        DialogResponder answers;
        answers.expect("dlgChangeSKU", [&](QDialog& d) {
            TdlgChangeSKU& dlg = dialogOf(d);
            // A region chosen, then the box ticked again: all regions.
            chooseRegion(dlg, 0);
            QTest::mouseClick(dlg.AllRegions, Qt::LeftButton);
            EXPECT_TRUE(dlg.AllRegions->isChecked());
            type(dlg.SKUEdit, QStringLiteral("ALL-1"));
            return DialogResponder::clickButton(d, QStringLiteral("Rename"));
        });
        clickRename();
    }
    EXPECT_EQ(skuIn(north, 10), "ALL-1");
    EXPECT_EQ(skuIn(south, 7), "NEW-1");
    searched();
    EXPECT_EQ(focused(), "ALL-1");
    EXPECT_FALSE(listed().contains("SKU-1"));
    // The one-region rename left a picture row under NEW-1, and the all-regions rename moved
    // SKU-1's row to ALL-1.
    EXPECT_EQ(tdb().rows("SELECT sku FROM jos_zuk_pictures ORDER BY sku"),
              QList<QVariantList>({{"ALL-1"}, {"NEW-1"}}));
}

TEST_F(ChangeSkuDialog, RefusalsLeaveTheDialogOpenAndCancelWritesNothing)
{
    openAs(admin());
    clickRow(QStringLiteral("SKU-1"));
    const QList<QVariantList> before = state();
    DialogResponder answers;
    answers.expect("dlgChangeSKU", [&](QDialog& d) {
        TdlgChangeSKU& dlg = dialogOf(d);
        // Each refused rename must leave the dialog shown.
        auto rename = [&] {
            DialogResponder::clickButton(d, QStringLiteral("btnRename"));
            EXPECT_TRUE(d.isVisible());
        };
        rename(); // empty
        // The trimmed text equals the old SKU, so the refusal is the "same as before" message.
        type(dlg.SKUEdit, QStringLiteral(" SKU-1  "));
        rename();
        EXPECT_EQ(dlg.SKUEdit->text(), "SKU-1") << "shown trimmed";
        type(dlg.SKUEdit, QStringLiteral("TAKEN-1"));
        rename(); // in some region
        QTest::mouseClick(dlg.AllRegions, Qt::LeftButton);
        EXPECT_FALSE(dlg.AllRegions->isChecked());
        rename(); // no region
        // After the "no region" refusal, the focus moves to the region list.
        EXPECT_EQ(dlg.focusWidget(), dlg.RegionEdit);
        // Row 1 is South, which already holds TAKEN-1, so this rename is refused for that region.
        chooseRegion(dlg, 1);
        rename(); // in that region
        return DialogResponder::clickButton(d, QStringLiteral("btnCancel"));
    });
    // One OK answer is queued for each of the five refusals. They must come in the order the
    // rename attempts above produce them.
    for (int i = 0; i < 5; ++i)
        answers.expect("zuk::TdlgMessage", mrOk);
    clickRename();
    QStringList messages;
    for (const ShownDialog& shown : answers.shown())
        if (shown.className == QLatin1String("zuk::TdlgMessage"))
            messages << shown.texts.join(QLatin1Char(' '));
    EXPECT_EQ(messages, QStringList({"SKU needs to contain at least something",
                                     "SKU is the same as before, consider it done...... ;)",
                                     "That SKU already exists for some Regions",
                                     "Please choose a Region/Customer first",
                                     "That SKU already exists for that Region/Customer"}));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(focused(), "SKU-1");

    // Cancel with a valid new SKU typed: an empty answer.
    answers.expect("dlgChangeSKU", [&](QDialog& d) {
        type(dialogOf(d).SKUEdit, QStringLiteral("NEW-1"));
        return DialogResponder::clickButton(d, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(ShowChangeSKUDialog(screen), QString());
    EXPECT_EQ(state(), before);
}

TEST_F(ChangeSkuDialog, APictureOfTheNewSkuIsKeptWithAPlainMessage)
{
    // NEW-1 has a picture before the rename.
    tdb().exec(QStringLiteral("INSERT INTO jos_zuk_pictures (sku, picture) VALUES ('NEW-1', 'another')"));
    openAs(admin());
    clickRow(QStringLiteral("SKU-1"));
    DialogResponder answers;
    answers.expect("dlgChangeSKU", [&](QDialog& d) {
        type(dialogOf(d).SKUEdit, QStringLiteral("NEW-1"));
        return DialogResponder::clickButton(d, QStringLiteral("btnRename"));
    });
    // The rename also brings up a plain message box, answered with OK.
    answers.expect("QMessageBox", QMessageBox::Ok);
    clickRename();
    // Two dialogs are recorded: the rename dialog first, then the message box whose text is
    // checked.
    ASSERT_EQ(answers.shown().size(), 2);
    EXPECT_TRUE(answers.shown().at(1).texts.contains(
        "Plaatje niet vervangen er bestond al een plaatje voor die SKU"));
    EXPECT_EQ(skuIn(north, 10), "NEW-1");
    // NEW-1 keeps its existing picture, and SKU-1's picture row stays in place.
    EXPECT_EQ(tdb().rows("SELECT sku, picture FROM jos_zuk_pictures ORDER BY sku"),
              QList<QVariantList>({{"NEW-1", QByteArray("another")}, {"SKU-1", kPicture}}));
}

TEST_F(ChangeSkuDialog, TheCustomerEditionAlwaysNamesOneCustomer)
{
    Login login = admin();
    // In this edition the all-regions box is hidden and unticked. The first rename is therefore
    // refused until a customer is chosen, and then only north's product is renamed.
    login.edition = QStringLiteral("qorshop");
    openAs(login);
    clickRow(QStringLiteral("SKU-1"));
    DialogResponder answers;
    answers.expect("dlgChangeSKU", [&](QDialog& d) {
        TdlgChangeSKU& dlg = dialogOf(d);
        EXPECT_FALSE(dlg.AllRegions->isVisible());
        EXPECT_FALSE(dlg.AllRegions->isChecked());
        type(dlg.SKUEdit, QStringLiteral("NEW-1"));
        DialogResponder::clickButton(d, QStringLiteral("btnRename"));
        EXPECT_TRUE(d.isVisible());
        chooseRegion(dlg, 0);
        return DialogResponder::clickButton(d, QStringLiteral("btnRename"));
    });
    answers.expect("zuk::TdlgMessage", mrOk);
    clickRename();
    EXPECT_TRUE(answers.texts().contains("Please choose a Region/Customer first"));
    EXPECT_EQ(skuIn(north, 10), "NEW-1");
    EXPECT_EQ(skuIn(south, 7), "SKU-1");
}

// The dialog on the demonstration data; written only when ZUK_SCREENSHOT_DIR is set.
TEST_F(ChangeSkuDialog, Screenshot)
{
    const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
    // This test builds the window itself on the demonstration data instead of using openAs,
    // logging in as admin.
    tdb().truncateAll();
    for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
        tdb().exec(statement);
    sandbox = std::make_unique<StartupSandbox>();
    data = std::make_unique<TMainData>();
    LoginScreenDriver driver(
        [&](TSplashForm& s) { typeLogin(s, QStringLiteral("admin"), QStringLiteral("admin123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    form->ShowChangeSKUDialog = [](QWidget* owner) { return ShowChangeSKUDialog(owner); };
    tabs = std::make_unique<WorkTabs>();
    // The page's parent is the tabs widget and the screen's parent is the page, so Qt's parent
    // ownership deletes both with tabs.
    auto* page = new WorkTabPage(tabs.get());
    screen = new TfrmProducts(page);
    tabs->TabUnique(QStringLiteral("Products"), QStringLiteral("Products"), screen, page);
    tabs->resize(1280, 800);
    tabs->show();
    screen->Initialize();
    settle();
    // The third listed product is chosen. With fewer than three products, value(2) is empty and
    // clickRow's ASSERT stops the test.
    clickRow(listed().value(2));
    DialogResponder answers;
    answers.expect("dlgChangeSKU", [&](QDialog& d) {
        TdlgChangeSKU& dlg = dialogOf(d);
        type(dlg.SKUEdit, dlg.OldSKUEdit->text() + QStringLiteral("-B"));
        chooseRegion(dlg, 0);
        EXPECT_TRUE(saveScreenshot(d, dir + QStringLiteral("/rename-sku.png"), d.size()));
        // The dialog is answered with mrCancel without clicking a button, so nothing is renamed.
        return mrCancel;
    });
    clickRename();
}

} // namespace
