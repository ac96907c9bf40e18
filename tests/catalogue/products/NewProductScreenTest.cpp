// "New Product" on the products screen: the dialog as it opens per edition and role, its refusals,
// one press over several regions in one transaction, duplicates, and the product editor that
// follows and takes back exactly what the press wrote when it is closed without saving.

#include "ProductsScreenFixture.h"
#include "Screenshot.h"
#include "TestConnection.h"
#include "catalogue/TdlgChangeSKU.h"
#include "catalogue/TdlgNewProduct.h"
#include "catalogue/TdlgProductEdit.h"
#include "catalogue/core/NewProductCreation.h"
#include "catalogue/core/ProductPicture.h"
#include "db/Connection.h"
#include "shell/Conventions.h"
#include "shell/SharedDialogs.h"
#include "sys/Seams.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTest>
#include <QToolTip>
#include <thread>

using namespace zuk;
using namespace zuk::test;

namespace {

const QDateTime kNow(QDate(2026, 7, 1), QTime(9, 30, 0));

class NewProduct : public ProductsScreenTest
{
protected:
    // Calls the base SetUp before anything else, then pins the clock. Every timestamp the press
    // writes therefore equals kNow, which the cdate checks depend on.
    void SetUp() override
    {
        ProductsScreenTest::SetUp();
        sys::Seams::setClock([] { return kNow; });
        // East sorts first by name, so the tests expect the dialog to list "East", "North",
        // "South". East is also the one region ticked by default, so indices 0, 1 and 2 of
        // setTicked mean East, North and South.
        east = addRegion(QStringLiteral("East"));
        // Each region gets "Later" with listOrder 5, added before "First" with listOrder 1.
        // Insertion order therefore can't decide which category a new product is linked to.
        for (int r : {north, south, east}) {
            CategoryOptions later;
            later.listOrder = 5;
            addCategory(QStringLiteral("Later"), r, later);
            CategoryOptions first;
            first.listOrder = 1;
            // firstCategory keeps the id of each region's "First".
            // ThreeRegionsInOnePressThenTheEditor expects every new row to be linked to exactly
            // that category.
            firstCategory[r] = addCategory(QStringLiteral("First"), r, first);
        }
        ProductOptions o;
        o.name = QStringLiteral("Blue cup");
        // A 40x30 solid blue image is encoded by catalogue::jpegData. Its bytes are kept in
        // cupPicture so the duplicate test can compare the copied picture byte for byte.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        cupPicture = catalogue::jpegData(picture);
        o.picture = cupPicture;
        // 12.3456 is the price that ADuplicateCopiesTheCurrentProduct expects to find, as
        // "12.3456", on each copied price row.
        cup = addProduct(QStringLiteral("CUP-1"), north, 5, 12.3456, o);
        // Fills columns that ProductOptions does not cover. The duplicate test expects vrijveld3
        // '' to come out as NULL in the copy and ean '871' to come out empty. hs_code NULL is
        // expected to read as text "".
        tdb().exec(QStringLiteral(
                       "UPDATE jos_vm_product SET product_weight = 1.2345, product_length = 10.5, "
                       "product_s_desc = 'Short', product_desc = 'Long', location = 'A-1', ean = '871', "
                       "minimum_stock = 3, packaging_unit = 6, hs_code = NULL, vrijveld2 = 'red', "
                       "vrijveld3 = '', adminveld1 = 'Supplier', product_unit = 'Piece' WHERE product_id = ?"),
                   {cup});
    }
    // Opens the screen as the given login and points the form's ShowNewProductDialog hook at the
    // real dialog. Pressing New then shows an actual TdlgNewProduct for DialogResponder to answer,
    // and settle() lets queued work finish before the caller checks anything.
    TfrmProducts& openAs(Login login)
    {
        TfrmProducts& s = open(login);
        form->ShowNewProductDialog = [](QWidget* owner, bool duplicate, TMainForm::NewProductWritten* w) {
            return ShowNewProductDialog(owner, duplicate, w);
        };
        s.Initialize(); // as the screen opens once the hook is there
        settle();
        return s;
    }
    // The static_cast is unchecked, so it must only be used on a dialog answered under
    // "dlgNewProduct".
    static TdlgNewProduct& dialog(QDialog& d) { return static_cast<TdlgNewProduct&>(d); }
    // Selects all and deletes before typing, so an earlier value never prefixes the new one; an
    // empty text just clears the field. Key clicks go through the widget's own key handling, so
    // maxLength and any input handlers apply as they would for a user.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Returns clickButton's result, so the function itself can serve as a DialogResponder answer,
    // as the session-cut test uses it.
    static int saveEditor(QDialog& d) { return DialogResponder::clickButton(d, QStringLiteral("Save")); }
    // Rows as text, whatever types the server sent.
    static QList<QStringList> texts(const QList<QVariantList>& rows)
    {
        QList<QStringList> out;
        for (const QVariantList& r : rows) {
            QStringList t;
            // Comparing cell text means a price is checked as, for example, "1.5000", whatever
            // QVariant type carries it.
            for (const QVariant& v : r)
                t << v.toString();
            out << t;
        }
        return out;
    }
    qint64 count(const QString& sql, const QVariantList& values = {})
    {
        // Reads the first column of the first row as a qint64. It is mostly used for COUNT(*), and
        // once to read a single category_id.
        return tdb().scalar(sql, values).toLongLong();
    }
    void clickListRow(const QString& sku)
    {
        // listed() holds the list's SKUs in display order. ASSERT_GE returns only from this helper
        // when the SKU is absent, so the calling test still runs on.
        const int row = static_cast<int>(listed().indexOf(sku));
        ASSERT_GE(row, 0);
        QAbstractItemView* view = screen->ProductGrid;
        // Clicks the centre of column 0 of that row in the viewport, as a user would. The screen's
        // own current-row handling runs instead of a direct index change.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
        settle();
    }
    // Writes nothing unless ZUK_SCREENSHOT_DIR is set. Runs without it only skip the screenshot.
    void shoot(QWidget& w, const QString& file)
    {
        const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(saveScreenshot(w, dir + "/" + file, w.size()));
        }
    }

    // Region id added in SetUp; cup is CUP-1's product id in North, and cupPicture holds the JPEG
    // bytes stored for it.
    int east = 0;
    int cup = 0;
    QByteArray cupPicture;
    // Maps a region id to the id of its "First" category.
    QHash<int, int> firstCategory;
};

TEST_F(NewProduct, OpensWithTheRegionsAndTicksPublishForManagers)
{
    struct Case
    {
        QString role;
        bool publish;
    };
    // The padded, lower-case " manager " is expected to tick Publish just as a manager would. The
    // employee role must leave it unticked.
    for (const Case& c : {Case{QStringLiteral(" manager "), true}, Case{QStringLiteral("QOR Employee"), false}}) {
        SCOPED_TRACE(c.role.toStdString());
        openAs(Login{c.role, QStringLiteral("0100000000"), 0});
        ASSERT_TRUE(screen->btnNew->isEnabled());
        DialogResponder answers;
        answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
            TdlgNewProduct& n = dialog(d);
            // The fixed size matches the 360x693 named in the screenshot files.
            EXPECT_EQ(n.size(), QSize(360, 693));
            EXPECT_EQ(n.regionItems(), QStringList({"East", "North", "South"}));
            EXPECT_EQ(n.tickedItems(), QStringList({"East"}));
            EXPECT_TRUE(n.SKUEdit->text().isEmpty());
            // The 50-character limit here is the one the paste and typing tests run into.
            EXPECT_EQ(n.SKUEdit->maxLength(), 50);
            EXPECT_EQ(n.cxCheckBox1->isChecked(), c.publish);
            EXPECT_FALSE(n.chkDuplicate->isChecked());
            // Makes the label's mnemonic move focus to the SKU field.
            EXPECT_EQ(n.cxLabel2->buddy(), n.SKUEdit);
            return DialogResponder::clickButton(d, QStringLiteral("Cancel"));
        });
        screen->btnNew->click();
        EXPECT_EQ(answers.pending(), 0);
    }
    // Only CUP-1 is left, so Cancel wrote no product in either role.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")), 1);
}

TEST_F(NewProduct, RefusalsKeepTheDialogOpenAndWriteNothing)
{
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    ProductOptions inactive;
    inactive.active = false;
    // OLD-1 is inactive in South, so it is absent from the list, yet it must still block a press
    // once South is ticked.
    addProduct(QStringLiteral("OLD-1"), south, 0, 1, inactive); // not in the list of active products
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
        TdlgNewProduct& n = dialog(d);
        // "  ab " trims to the two characters "ab", below the minimum of 3. CUP-1 exists only in
        // North while only East is ticked, yet it is still refused.
        const QList<QPair<QString, QString>> refused = {
            {QStringLiteral("  ab "), QStringLiteral("minimum length = 3")},
            {QStringLiteral("CUP-1"), QStringLiteral("SKU already exists...")}};
        for (const auto& [sku, reason] : refused) {
            type(n.SKUEdit, sku);
            DialogResponder::clickButton(d, QStringLiteral("Create"));
            EXPECT_TRUE(n.lblReason->isVisibleTo(&n)) << sku.toStdString();
            EXPECT_EQ(n.lblReason->text(), reason);
            // After each refusal the field shows the trimmed SKU, not what was typed.
            EXPECT_EQ(n.SKUEdit->text(), sku.trimmed());
        }
        // Another letter case is another SKU for the list; nothing ticked is refused.
        type(n.SKUEdit, QStringLiteral("cup-1"));
        // Index 0 is East, the only default tick, so after this no region is ticked and the region
        // message is the one expected.
        n.setTicked(0, false);
        DialogResponder::clickButton(d, QStringLiteral("Create"));
        EXPECT_EQ(n.lblReason->text(), QString::fromLatin1(catalogue::ChooseRegionMessage));
        // A row of the SKU in a ticked region, even inactive, stops the whole press.
        type(n.SKUEdit, QStringLiteral("OLD-1"));
        n.setTicked(1, true); // North
        n.setTicked(2, true); // South
        DialogResponder::clickButton(d, QStringLiteral("Create"));
        EXPECT_EQ(n.lblReason->text(), QStringLiteral("SKU already exists..."));
        // Both buttons are enabled again after a refusal, so the user can correct and press again.
        EXPECT_TRUE(n.cxButton1->isEnabled());
        EXPECT_TRUE(n.cxButton2->isEnabled());
        EXPECT_EQ(d.result(), 0) << "still open";
        return DialogResponder::clickButton(d, QStringLiteral("Cancel"));
    });
    screen->btnNew->click();
    EXPECT_EQ(answers.pending(), 0);
    // Two products and two price rows are the ones the fixture and OLD-1 put there, and there are
    // no category links. None of the refused presses wrote anything.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_price")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_category_xref")), 0);
}

TEST_F(NewProduct, APastedSkuLongerThanItsFieldIsRefusedNeverCut)
{
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    struct Case
    {
        QString before;
        bool selectAll;
        QString pasted;
        QString after; // empty: refused, the field as it was
    };
    const QString long80(80, QLatin1Char('L'));
    // Cases in order: 80 characters into an empty field are refused. 45 + 6 = 51 is refused, and
    // 45 + 5 = 50 is accepted. With all 45 selected, 50 pasted characters replace them and fit,
    // because selected text is not counted.
    const QList<Case> cases = {
        {QString(), false, long80, QString()},                                       // the 80 characters
        {QString(45, QLatin1Char('a')), false, QStringLiteral("bbbbbb"), QString()}, // 51 together
        {QString(45, QLatin1Char('a')), false, QStringLiteral("bbbbb"),
         QString(45, QLatin1Char('a')) + "bbbbb"},
        {QString(45, QLatin1Char('a')), true, QString(50, QLatin1Char('c')), QString(50, QLatin1Char('c'))},
    };
    DialogResponder answers;
    QStringList messages;
    answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
        TdlgNewProduct& n = dialog(d);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.pasted.size());
            type(n.SKUEdit, c.before);
            if (c.selectAll)
                n.SKUEdit->selectAll();
            QGuiApplication::clipboard()->setText(c.pasted);
            // A refused paste must show one message box, answered with Ok. An accepted paste must
            // show none, which pending() confirms afterwards.
            if (c.after.isEmpty())
                answers.expect(QStringLiteral("QMessageBox"), QMessageBox::Ok);
            QTest::keyClick(n.SKUEdit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(n.SKUEdit->text(), c.after.isEmpty() ? c.before : c.after);
            EXPECT_EQ(answers.pending(), 0);
        }
        // The refused SKU is not created cut either: Create with the long one refused is never reached.
        type(n.SKUEdit, QString());
        QGuiApplication::clipboard()->setText(long80);
        answers.expect(QStringLiteral("QMessageBox"), QMessageBox::Ok);
        // Shift+Insert is the second paste key and is refused the same way. The field stays empty,
        // so there is no cut-down SKU for Create to use.
        QTest::keyClick(n.SKUEdit, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_TRUE(n.SKUEdit->text().isEmpty());
        return DialogResponder::clickButton(d, QStringLiteral("Cancel"));
    });
    screen->btnNew->click();
    EXPECT_EQ(answers.pending(), 0);
    for (const ShownDialog& shown : answers.shown())
        if (shown.className == QLatin1String("QMessageBox"))
            messages << shown.texts.join(QLatin1Char(' '));
    // Three boxes are expected: the 80-character case, the 51-character case and the Shift+Insert
    // one. Each names the field and its limit of 50.
    ASSERT_EQ(messages.size(), 3);
    for (const QString& m : messages) {
        EXPECT_TRUE(m.contains(QStringLiteral("\"Product SKU\""))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("at most 50"))) << m.toStdString();
    }
    EXPECT_TRUE(messages[0].contains(QStringLiteral("80 characters"))) << messages[0].toStdString();
    // No SKU starting with LLL exists, so the long value never reached the database in a shortened
    // form.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku LIKE 'LLL%'")), 0);
}

// Typing past the width stops at the width, and the field says why, beside it and without a box.
TEST_F(NewProduct, ATypedSkuThatReachesItsWidthSaysWhy)
{
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    DialogResponder answers;
    QString note;
    answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
        TdlgNewProduct& n = dialog(d);
        type(n.SKUEdit, QString());
        n.SKUEdit->setFocus();
        // Clears any tooltip left from earlier, so the first check reads only what this field
        // shows.
        QToolTip::hideText();
        // Fifty characters fill the field exactly; the 30 T's that follow are dropped by
        // maxLength.
        QTest::keyClicks(n.SKUEdit, QString(50, QLatin1Char('S')));
        EXPECT_TRUE(QToolTip::text().isEmpty()) << "nothing to say while the SKU fits";
        QTest::keyClicks(n.SKUEdit, QString(30, QLatin1Char('T')));
        EXPECT_EQ(n.SKUEdit->text(), QString(50, QLatin1Char('S')));
        // The tooltip text is captured before it is hidden, so it can be checked after the dialog
        // closes.
        note = QToolTip::text();
        QToolTip::hideText();
        return DialogResponder::clickButton(d, QStringLiteral("Cancel"));
    });
    screen->btnNew->click();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(note, "\"Product SKU\" holds at most 50 characters: its column in the database is no wider.");
    // No box was shown for it.
    for (const ShownDialog& shown : answers.shown())
        EXPECT_NE(shown.className, QLatin1String("QMessageBox"));
}

TEST_F(NewProduct, ThreeRegionsInOnePressThenTheEditor)
{
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
        TdlgNewProduct& n = dialog(d);
        // The spaces are trimmed, so the editor and the database see "abc".
        type(n.SKUEdit, QStringLiteral(" abc "));
        n.setTicked(1, true);
        n.setTicked(2, true);
        // Unticking Publish makes every new row's product_publish 'N'.
        n.cxCheckBox1->setChecked(false);
        shoot(n, QStringLiteral("new-product-regions-360x693.png"));
        return DialogResponder::clickButton(d, QStringLiteral("Create"));
    });
    answers.expect(QStringLiteral("dlgProductEdit"), [&](QDialog& d) {
        auto& e = static_cast<TdlgProductEdit&>(d);
        EXPECT_EQ(e.cxLabel1->text(), QStringLiteral("New product"));
        EXPECT_EQ(e.GridSKU->text(), QStringLiteral("abc"));
        type(e.GridProductName, QStringLiteral("Green cup"));
        return saveEditor(d);
    });
    screen->btnNew->click();
    EXPECT_EQ(answers.pending(), 0);

    // kNow converted by toUnixLocalAsUtc, compared with cdate on both the product and the price
    // rows.
    const qint64 now = toUnixLocalAsUtc(kNow);
    const auto rows = tdb().rows(
        QStringLiteral("SELECT product_id, country_id, product_thumb_image, product_full_image, attribute, "
                       "custom_attribute, product_publish, cdate, mdate, product_name, location, "
                       "product_s_desc, product_packaging, product_in_stock, active FROM jos_vm_product "
                       "WHERE product_sku = 'abc' ORDER BY country_id"));
    // One row per ticked region: East by default, plus North and South.
    ASSERT_EQ(rows.size(), 3);
    for (const QVariantList& r : rows) {
        SCOPED_TRACE(r[1].toInt());
        // Each thumbnail name is a 36-character UUID plus ".jpg". All three rows share the same
        // thumb and the same full image name, and the two names differ.
        EXPECT_TRUE(r[2].toString().endsWith(QLatin1String(".jpg")));
        EXPECT_EQ(r[2].toString().size(), 36 + 4) << "a UUID with its dashes";
        EXPECT_EQ(r[2], rows[0][2]);
        EXPECT_EQ(r[3], rows[0][3]);
        EXPECT_NE(r[2], r[3]);
        // toString is "" for NULL as well, so these two checks accept either an empty or a NULL
        // attribute.
        EXPECT_EQ(r[4].toString(), QString());
        EXPECT_EQ(r[5].toString(), QString());
        EXPECT_EQ(r[6].toString(), QStringLiteral("N"));
        EXPECT_EQ(r[7].toLongLong(), now);
        EXPECT_EQ(r[9].toString(), QStringLiteral("Green cup")) << "the editor saved into every row";
        // Values the press writes by default on each row: location "-", short description " ",
        // packaging 1, stock 0 and active 1.
        EXPECT_EQ(r[10].toString(), QStringLiteral("-"));
        EXPECT_EQ(r[11].toString(), QStringLiteral(" "));
        EXPECT_EQ(r[12].toInt(), 1);
        EXPECT_EQ(r[13].toInt(), 0);
        EXPECT_EQ(r[14].toInt(), 1);
        // count() returns the one category_id linked with product_list = 1, which must be the
        // region's "First", the lower listOrder.
        EXPECT_EQ(count(QStringLiteral("SELECT category_id FROM jos_vm_product_category_xref WHERE "
                                       "product_id = ? AND product_list = 1"),
                        {r[0]}),
                  firstCategory[r[1].toInt()]);
        const auto price = tdb().rows(
            QStringLiteral("SELECT product_price, product_currency, shopper_group_id, cdate FROM "
                           "jos_vm_product_price WHERE product_id = ?"),
            {r[0]});
        ASSERT_EQ(price.size(), 1);
        EXPECT_EQ(price[0][0].toDouble(), 0);
        EXPECT_EQ(price[0][1].toString(), QStringLiteral("EUR"));
        // Each product gets exactly one price row: 0 in EUR, shopper group 5, with cdate equal to
        // now.
        EXPECT_EQ(price[0][2].toInt(), 5);
        EXPECT_EQ(price[0][3].toLongLong(), now);
    }
    EXPECT_FALSE(tdb().scalar(QStringLiteral("SELECT picture FROM jos_zuk_pictures WHERE sku = 'abc'"))
                     .toByteArray()
                     .isEmpty())
        << "the placeholder as JPEG";
    // After saving, the screen focuses the new SKU and its data set holds the three rows.
    EXPECT_EQ(focused(), QStringLiteral("abc"));
    EXPECT_EQ(data->dbFullProduct.recordCount(), 3);
}

TEST_F(NewProduct, ADuplicateCopiesTheCurrentProduct)
{
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    clickListRow(QStringLiteral("CUP-1"));
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
        TdlgNewProduct& n = dialog(d);
        type(n.SKUEdit, QStringLiteral("CUP-2"));
        // Index 2 is South, and East is already ticked, so the copy lands in two regions.
        n.setTicked(2, true); // East and South
        n.chkDuplicate->setChecked(true);
        return DialogResponder::clickButton(d, QStringLiteral("Create"));
    });
    // What the press wrote, looked at before the editor saves its own values.
    answers.expect(QStringLiteral("dlgProductEdit"), [&](QDialog& d) {
        struct Column
        {
            const char* name;
            QVariant expected; // invalid: NULL
        };
        // Checks use toString, so "" accepts an empty value or NULL, and only an invalid QVariant
        // demands NULL. product_publish "Y" follows the default tick, and product_in_stock is 0,
        // not the source's stock.
        const QList<Column> columns = {{"product_name", "Blue cup"},  {"product_s_desc", "Short"},
                                       {"product_desc", "Long"},      {"product_weight", "1.2345"},
                                       {"product_length", "10.5000"}, {"location", "A-1"},
                                       {"minimum_stock", 3},          {"packaging_unit", 6},
                                       {"hs_code", ""},               {"vrijveld2", "red"},
                                       {"vrijveld3", QVariant()},     {"adminveld1", "Supplier"},
                                       {"product_unit", "Piece"},     {"ean", ""},
                                       {"product_packaging", 1},      {"product_publish", "Y"},
                                       {"product_in_stock", 0}};
        // Both regions are checked, so the copy is not written in only one of them.
        for (int region : {south, east}) {
            for (const Column& c : columns) {
                const QVariant v = tdb().scalar(
                    QStringLiteral("SELECT %1 FROM jos_vm_product WHERE product_sku = 'CUP-2' AND country_id = ?")
                        .arg(QLatin1String(c.name)),
                    {region});
                if (!c.expected.isValid())
                    EXPECT_TRUE(v.isNull()) << c.name;
                else
                    EXPECT_EQ(v.toString(), c.expected.toString()) << c.name << " in " << region;
            }
            // The price comes from the current product's price row, 12.3456.
            EXPECT_EQ(tdb()
                          .scalar(QStringLiteral("SELECT pp.product_price FROM jos_vm_product_price pp JOIN "
                                                 "jos_vm_product p ON p.product_id = pp.product_id WHERE "
                                                 "p.product_sku = 'CUP-2' AND p.country_id = ?"),
                                  {region})
                          .toString(),
                      QStringLiteral("12.3456"));
        }
        return saveEditor(d);
    });
    screen->btnNew->click();
    EXPECT_EQ(answers.pending(), 0);
    // The copied picture bytes equal what SetUp stored for CUP-1.
    EXPECT_EQ(tdb().scalar(QStringLiteral("SELECT picture FROM jos_zuk_pictures WHERE sku = 'CUP-2'")).toByteArray(),
              cupPicture)
        << "the current product's picture, unchanged";
}

TEST_F(NewProduct, ClosedWithoutSavingTakesBackOnlyWhatThePressWrote)
{
    // A picture row the SKU kept without product rows (a rename that left it behind).
    tdb().exec(QStringLiteral("INSERT INTO jos_zuk_pictures (sku, picture) VALUES ('NEW-1', 'old picture')"));
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
        TdlgNewProduct& n = dialog(d);
        type(n.SKUEdit, QStringLiteral("NEW-1"));
        n.setTicked(1, true); // East and North
        return DialogResponder::clickButton(d, QStringLiteral("Create"));
    });
    // Rejects the editor and returns the dialog's result, which stands for closing without saving.
    answers.expect(QStringLiteral("dlgProductEdit"), [](QDialog& d) {
        d.reject();
        return d.result();
    });
    screen->btnNew->click();
    EXPECT_EQ(answers.pending(), 0);
    // No NEW-1 product row is left in either region.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'NEW-1'")), 0);
    // The LEFT JOIN finds price rows whose product no longer exists; none may remain.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_price pp LEFT JOIN jos_vm_product p "
                                   "ON p.product_id = pp.product_id WHERE p.product_id IS NULL")),
              0);
    // No category links at all, since the fixture added none before the press.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_category_xref")), 0);
    // The picture row inserted before the press keeps its bytes, so undoing the press does not
    // delete a row it did not write.
    EXPECT_EQ(tdb().scalar(QStringLiteral("SELECT picture FROM jos_zuk_pictures WHERE sku = 'NEW-1'")).toByteArray(),
              QByteArray("old picture"))
        << "the picture row was there before";
    // The list no longer shows NEW-1 after the undo.
    EXPECT_FALSE(listed().contains(QStringLiteral("NEW-1")));
}

TEST_F(NewProduct, ASessionCutMidPressLeavesNothingAndTheDialogUsable)
{
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
        TdlgNewProduct& n = dialog(d);
        type(n.SKUEdit, QStringLiteral("CUT-1"));
        n.setTicked(1, true);
        n.setTicked(2, true);
        // The hook runs before each region with its index. At index 2, the third of the ticked
        // regions, it ends the data connection's server session, so the press fails partway
        // through.
        n.beforeRegion = [&](int i) {
            if (i == 2)
                killSession(data->MyConnection.serverThreadId());
        };
        DialogResponder::clickButton(d, QStringLiteral("Create"));
        EXPECT_EQ(d.result(), 0);
        // Neither product rows nor a picture row survive the failed press: all of it is undone
        // together.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'CUT-1'")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_pictures WHERE sku = 'CUT-1'")), 0);
        EXPECT_TRUE(n.cxButton1->isEnabled());
        EXPECT_TRUE(n.cxButton2->isEnabled());
        // With the hook cleared, the second press runs through. It must write all three rows and
        // the picture, so the cut session cannot leave the connection unusable.
        n.beforeRegion = nullptr;
        return DialogResponder::clickButton(d, QStringLiteral("Create"));
    });
    // The failure message is answered second, after the dialog handler starts; shown()[1] below is
    // that box.
    answers.expect(QStringLiteral("dlgMessage"), mrOk);
    answers.expect(QStringLiteral("dlgProductEdit"), saveEditor);
    screen->btnNew->click();
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_GE(answers.shown().size(), 2);
    EXPECT_TRUE(answers.shown()[1].texts.join(' ').contains(QLatin1String("nothing was written")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'CUT-1'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_pictures WHERE sku = 'CUT-1'")), 1);
}

TEST_F(NewProduct, SecondClientEditionProposesTheNextFreeSkuAndTicksTheTenthRegion)
{
    // Eight more regions on top of the three from SetUp make eleven.
    for (int i = 1; i <= 8; ++i)
        addRegion(QStringLiteral("Zone %1").arg(i)); // eleven regions
    // NextSKU says 42, but K00042 already exists in South, so the proposal skips to K00043.
    tdb().exec(QStringLiteral("UPDATE jos_zuk_parameters SET NextSKU = 42"));
    addProduct(QStringLiteral("K00042"), south, 0, 0);
    Login login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0};
    login.edition = QStringLiteral("zareridozu2");
    openAs(login);
    // Two rounds show that a cancelled dialog leaves NextSKU at 43, and that the next opening
    // proposes the same K00043.
    for (int round = 0; round < 2; ++round) {
        DialogResponder answers;
        answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
            TdlgNewProduct& n = dialog(d);
            EXPECT_EQ(n.SKUEdit->text(), QStringLiteral("K00043"));
            EXPECT_EQ(n.regionItems().size(), 11);
            // Only the tenth listed region, index 9, is ticked.
            EXPECT_EQ(n.tickedItems(), QStringList({n.regionItems()[9]}));
            if (round == 0)
                shoot(n, QStringLiteral("new-product-proposed-sku-360x693.png"));
            return DialogResponder::clickButton(d, QStringLiteral("Cancel"));
        });
        screen->btnNew->click();
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_parameters WHERE NextSKU = 43")), 1)
            << "the free number itself";
    }
}

TEST_F(NewProduct, CustomerEditionOffersTheChosenCustomerOrTheUsersCustomers)
{
    Login login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0};
    login.edition = QStringLiteral("qorshop");
    for (const QString& chosen : {QStringLiteral("South"), QStringLiteral("Multiple Customers")}) {
        SCOPED_TRACE(chosen.toStdString());
        openAs(login);
        {
            // Changes the combo without emitting its signals, adding the entry first if the combo
            // lacks it. Only the dialog then reads the choice.
            QSignalBlocker quiet(form->RegionSelected);
            if (form->RegionSelected->findText(chosen) < 0)
                form->RegionSelected->addItem(chosen);
            form->RegionSelected->setCurrentText(chosen);
        }
        DialogResponder answers;
        answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
            TdlgNewProduct& n = dialog(d);
            // Choosing South offers only South; choosing "Multiple Customers" offers every region.
            // Exactly one is ticked in both cases.
            EXPECT_EQ(n.regionItems(), chosen == QLatin1String("South")
                                           ? QStringList({"South"})
                                           : QStringList({"East", "North", "South"}));
            EXPECT_EQ(n.tickedItems().size(), 1);
            return DialogResponder::clickButton(d, QStringLiteral("Cancel"));
        });
        screen->btnNew->click();
        EXPECT_EQ(answers.pending(), 0);
    }
}

TEST_F(NewProduct, EditOpensTheEditorOnTheFocusedProduct)
{
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    ASSERT_TRUE(screen->btnEdit->isEnabled());
    clickListRow(QStringLiteral("CUP-1"));
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgProductEdit"), [](QDialog& d) {
        auto& e = static_cast<TdlgProductEdit&>(d);
        // The title and SKU show that Edit opens on the clicked product, not on a new one.
        EXPECT_EQ(e.cxLabel1->text(), QStringLiteral("Edit Current selected Product"));
        EXPECT_EQ(e.GridSKU->text(), QStringLiteral("CUP-1"));
        return DialogResponder::clickButton(d, QStringLiteral("Cancel"));
    });
    screen->btnEdit->click();
    EXPECT_EQ(answers.pending(), 0);
}

TEST_F(NewProduct, AReopenedScreenWorksOnActiveRowsAgain)
{
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    // Switches the list to include inactive products, which sets the query's active parameter to
    // false.
    screen->btnNoLongerUsed->click();
    EXPECT_EQ(data->dbFullProduct.param(QStringLiteral("active")).toBool(), false);
    // Initializing again returns to active rows: the button text and the active parameter are both
    // restored.
    screen->Initialize();
    settle();
    EXPECT_EQ(screen->btnNoLongerUsed->text(), QStringLiteral("Include InActive Products"));
    EXPECT_EQ(data->dbFullProduct.param(QStringLiteral("active")).toBool(), true);
}

TEST_F(NewProduct, ASkuThatExistsInAnyRegionIsRefusedWhateverTheListShows)
{
    ProductOptions elsewhere;
    elsewhere.name = QStringLiteral("South's mug");
    const int abc = addProduct(QStringLiteral("ABC-9"), south, 4, 3, elsewhere);
    ProductOptions inactive;
    inactive.active = false;
    inactive.picture = QByteArray("old picture");
    const int old = addProduct(QStringLiteral("OLD-1"), east, 0, 9.99, inactive);
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    // The list carries a search while a category is shown: neither SKU is in it.
    search(QStringLiteral("CUP"));
    screen->CategoryEdit->setCurrentText(QStringLiteral("First"));
    searched();
    ASSERT_FALSE(listed().contains(QStringLiteral("ABC-9")));

    DialogResponder answers;
    answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
        TdlgNewProduct& n = dialog(d);
        // Only North is ticked, while ABC-9 lives in South and OLD-1 in East, so each refusal
        // comes from another region's row.
        n.setTicked(0, false);
        n.setTicked(1, true); // North only
        for (const QString& sku :
             {QStringLiteral("ABC-9"), QStringLiteral("OLD-1"), QStringLiteral("old-1 ")}) {
            type(n.SKUEdit, sku);
            DialogResponder::clickButton(d, QStringLiteral("Create"));
            EXPECT_EQ(n.lblReason->text(), QStringLiteral("SKU already exists...")) << sku.toStdString();
            EXPECT_EQ(d.result(), 0) << "still open";
        }
        return DialogResponder::clickButton(d, QStringLiteral("Cancel"));
    });
    screen->btnNew->click();
    EXPECT_EQ(answers.pending(), 0);
    // The refused presses left both existing rows as they were. "Product OLD-1" is the name the
    // fixture gives a product without a name option.
    EXPECT_EQ(
        texts(tdb().rows(QStringLiteral("SELECT product_id, product_sku, country_id, product_name FROM "
                                        "jos_vm_product WHERE product_id IN (?, ?) ORDER BY product_id"),
                         {abc, old})),
        (QList<QStringList>{{QString::number(abc), "ABC-9", QString::number(south), "South's mug"},
                            {QString::number(old), "OLD-1", QString::number(east), "Product OLD-1"}}));
    // Three products in all: CUP-1, ABC-9 and OLD-1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")), 3);
    // OLD-1's price is still 9.99, shown by the server as "9.9900".
    EXPECT_EQ(
        tdb()
            .scalar(QStringLiteral("SELECT product_price FROM jos_vm_product_price WHERE product_id = ?"),
                    {old})
            .toString(),
        QStringLiteral("9.9900"));
}

// Four threads call createNewProduct directly, each on its own db::Connection, so the presses
// really overlap on the server.
TEST_F(NewProduct, TwoWorkstationsCreatingOneSkuAtOnceMakeItOnce)
{
    constexpr int kClients = 4;
    std::vector<catalogue::NewProductResult> results(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] {
            db::Connection c(dbSettings());
            c.open();
            catalogue::NewProductRequest press;
            press.actingRole = QStringLiteral("Manager");
            // Odd threads use "RACE-1" and even ones "race-1". The test expects both to count as
            // the same SKU.
            press.sku = i % 2 ? QStringLiteral("RACE-1") : QStringLiteral("race-1"); // one SKU to the column
            press.regions = {north, south};
            press.thumbImage = QStringLiteral("thumb-%1.jpg").arg(i);
            press.fullImage = QStringLiteral("full-%1.jpg").arg(i);
            // Any fixed now will do, since no timestamp is checked here.
            press.now = 1;
            results[i] = catalogue::createNewProduct(c, press);
        });
    for (std::thread& t : clients)
        t.join();
    int created = 0;
    for (const catalogue::NewProductResult& r : results) {
        if (r.outcome == catalogue::NewProductResult::Outcome::Created)
            ++created;
        else
            EXPECT_EQ(r.outcome, catalogue::NewProductResult::Outcome::AlreadyThere);
    }
    // Exactly one press creates the product and every other one reports AlreadyThere.
    EXPECT_EQ(created, 1);
    // Two rows, North and South, sharing one thumbnail name, so every row came from the single
    // winning press.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'RACE-1'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT product_thumb_image) FROM jos_vm_product WHERE "
                                   "product_sku = 'RACE-1'")),
              1);
}

TEST_F(NewProduct, ADuplicateCopiesTheProductFocusedWhenPressedAndTheScreenShowsTheNewOne)
{
    ProductOptions mug;
    mug.name = QStringLiteral("Green mug");
    addProduct(QStringLiteral("MUG-0004"), south, 2, 4.5, mug);
    // A second product that must not be the copy's source. The "Green mug" name in the editor
    // shows which product was copied.
    addProduct(QStringLiteral("AAA-SRC"), north, 2, 1, {});
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    search(QStringLiteral("MUG"));
    clickListRow(QStringLiteral("MUG-0004"));
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
        TdlgNewProduct& n = dialog(d);
        type(n.SKUEdit, QStringLiteral("MUG-0005"));
        n.chkDuplicate->setChecked(true);
        searched(); // the emptied search has run
        return DialogResponder::clickButton(d, QStringLiteral("Create"));
    });
    answers.expect(QStringLiteral("dlgProductEdit"), [&](QDialog& d) {
        auto& e = static_cast<TdlgProductEdit&>(d);
        EXPECT_EQ(e.GridSKU->text(), QStringLiteral("MUG-0005"));
        // The editor starts from the copied name, before anything is typed.
        EXPECT_EQ(e.GridProductName->text(), QStringLiteral("Green mug"));
        return saveEditor(d);
    });
    screen->btnNew->click();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(
        tdb()
            .scalar(QStringLiteral("SELECT product_name FROM jos_vm_product WHERE product_sku = 'MUG-0005'"))
            .toString(),
        QStringLiteral("Green mug"));
    // After saving, the search field is empty, the list focuses the new SKU and the data set is
    // positioned on it.
    EXPECT_TRUE(screen->SearchEdit->text().isEmpty());
    EXPECT_EQ(focused(), QStringLiteral("MUG-0005"));
    EXPECT_EQ(data->dbFullProduct.value(QStringLiteral("product_sku")).toString(),
              QStringLiteral("MUG-0005"));
}

TEST_F(NewProduct, WhileInactiveProductsAreShownTheEditorOpensOnTheNewProduct)
{
    openAs(Login{QStringLiteral("Manager"), QStringLiteral("0100000000"), 0});
    // Switches to inactive products before the press, and waits for that search to finish.
    screen->btnNoLongerUsed->click();
    searched();
    ASSERT_EQ(data->dbFullProduct.param(QStringLiteral("active")).toBool(), false);
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgNewProduct"), [&](QDialog& d) {
        type(dialog(d).SKUEdit, QStringLiteral("NEW-7"));
        return DialogResponder::clickButton(d, QStringLiteral("Create"));
    });
    answers.expect(QStringLiteral("dlgProductEdit"), [&](QDialog& d) {
        auto& e = static_cast<TdlgProductEdit&>(d);
        EXPECT_EQ(e.GridSKU->text(), QStringLiteral("NEW-7"));
        e.GridProductName->setText(QStringLiteral("Named"));
        // 1.5 is saved as the only price and reads back as "1.5000". Only East is ticked, so
        // exactly one row is expected.
        e.GridPrice->setValue(1.5);
        return saveEditor(d);
    });
    screen->btnNew->click();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(texts(tdb().rows(QStringLiteral("SELECT p.product_name, pp.product_price FROM jos_vm_product p "
                                              "JOIN jos_vm_product_price pp ON pp.product_id = p.product_id "
                                              "WHERE p.product_sku = 'NEW-7'"))),
              (QList<QStringList>{{"Named", "1.5000"}}));
    // The button text shows the screen is back on active products after the save.
    EXPECT_EQ(screen->btnNoLongerUsed->text(), QStringLiteral("Include InActive Products"));
    EXPECT_EQ(focused(), QStringLiteral("NEW-7"));
}

TEST_F(NewProduct, RenameWithACategoryChosenThenEditSavesNameAndPriceOnTheRenamedRows)
{
    // Links CUP-1 in North to "First", so it appears once that category is chosen.
    tdb().exec(
        QStringLiteral("INSERT INTO jos_vm_product_category_xref (category_id, product_id, product_list) "
                       "VALUES (?, ?, 1)"),
        {firstCategory[north], cup});
    // A second CUP-1 row in South, so the rename and the edit must both reach two rows.
    const int cupSouth = addProduct(QStringLiteral("CUP-1"), south, 1, 12.3456, {});
    openAs(Login{QStringLiteral("Shop Administrator"), QStringLiteral("0100000000"), 0});
    // Installs the real rename dialog and re-runs Initialize, as openAs does for the new-product
    // dialog.
    form->ShowChangeSKUDialog = [](QWidget* owner) { return ShowChangeSKUDialog(owner); };
    screen->Initialize();
    settle();
    screen->CategoryEdit->setCurrentText(QStringLiteral("First"));
    searched();
    clickListRow(QStringLiteral("CUP-1"));
    DialogResponder answers;
    answers.expect(QStringLiteral("dlgChangeSKU"), [&](QDialog& d) {
        auto& c = static_cast<TdlgChangeSKU&>(d);
        type(c.SKUEdit, QStringLiteral("CUP-100"));
        return DialogResponder::clickButton(d, QStringLiteral("Rename"));
    });
    screen->btnChangeSKU->click();
    EXPECT_EQ(answers.pending(), 0);
    // The list focus, the data set and the detail panel all show the new SKU straight after the
    // rename.
    EXPECT_EQ(focused(), QStringLiteral("CUP-100"));
    EXPECT_EQ(data->dbFullProduct.value(QStringLiteral("product_sku")).toString(), QStringLiteral("CUP-100"));
    EXPECT_EQ(screen->detailValue(QStringLiteral("ContentSKU")), QStringLiteral("CUP-100"));

    answers.expect(QStringLiteral("dlgProductEdit"), [&](QDialog& d) {
        auto& e = static_cast<TdlgProductEdit&>(d);
        EXPECT_EQ(e.GridSKU->text(), QStringLiteral("CUP-100"));
        e.GridProductName->setText(QStringLiteral("Renamed cup"));
        e.GridPrice->setValue(2.25);
        return saveEditor(d);
    });
    screen->btnEdit->click();
    EXPECT_EQ(answers.pending(), 0);
    // Both product ids now carry CUP-100 with the new name and the price 2.25, shown as "2.2500".
    EXPECT_EQ(
        texts(tdb().rows(QStringLiteral("SELECT p.product_id, p.product_sku, p.product_name, "
                                        "pp.product_price FROM jos_vm_product p JOIN jos_vm_product_price "
                                        "pp ON pp.product_id = p.product_id ORDER BY p.product_id"))),
        (QList<QStringList>{{QString::number(cup), "CUP-100", "Renamed cup", "2.2500"},
                            {QString::number(cupSouth), "CUP-100", "Renamed cup", "2.2500"}}));
    // The category's list shows what was saved, on the same product.
    EXPECT_EQ(focused(), QStringLiteral("CUP-100"));
    // Column 1 of the current row shows the saved name, and the category filter stays on "First".
    EXPECT_EQ(screen->ProductGrid->currentIndex().siblingAtColumn(1).data().toString(),
              QStringLiteral("Renamed cup"));
    EXPECT_EQ(screen->CategoryEdit->currentText(), QStringLiteral("First"));
}

} // namespace
