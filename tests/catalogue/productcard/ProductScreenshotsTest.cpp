// Screenshots of the product card, the products chooser and the product editor on the
// demonstration data; written only when
// ZUK_SCREENSHOT_DIR is set.

#include "ProductCardFixture.h"
#include "Screenshot.h"
#include "catalogue/TdlgProductDetail.h"
#include "catalogue/TdlgProductEdit.h"
#include "catalogue/TdlgProductOptions.h"
#include "sys/Seams.h"

using namespace zuk;
using namespace zuk::test;

namespace {

// Each screenshot is taken by a responder answer while its dialog is shown, then the dialog is
// closed with a fixed result.
class ProductScreenshots : public ProductDialogTest
{
protected:
    void SetUp() override
    {
        ProductDialogTest::SetUp();
        dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        // Without the folder every test here is skipped, so normal runs write no files.
        if (dir.isEmpty())
            GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
    }
    // The file is named inside the folder and the picture is the dialog's full size; the answer
    // then closes the dialog.
    std::function<int(QDialog&)> shoot(const QString& name, int result)
    {
        return [this, name, result](QDialog& d) {
            EXPECT_TRUE(saveScreenshot(d, dir + "/" + name, d.size()));
            return result;
        };
    }
    QString dir;
};

TEST_F(ProductScreenshots, CardChooserAndEditor)
{
    loginDemo(QStringLiteral("admin"), QStringLiteral("admin123"));
    // The first product by SKU in country 1 whose picture row holds a picture.
    const QVariant withPicture = tdb().scalar(
        "SELECT p.product_id FROM jos_vm_product p JOIN jos_zuk_pictures pic ON pic.sku = p.product_sku "
        "WHERE p.country_id = 1 AND pic.picture IS NOT NULL ORDER BY p.product_sku LIMIT 1");
    // One with no picture row at all; the demonstration data may have none, so its shot is
    // optional.
    const QVariant without = tdb().scalar(
        "SELECT p.product_id FROM jos_vm_product p LEFT JOIN jos_zuk_pictures pic ON pic.sku = "
        "p.product_sku WHERE p.country_id = 1 AND pic.sku IS NULL ORDER BY p.product_sku LIMIT 1");
    ASSERT_FALSE(withPicture.isNull());
    {
        DialogResponder answers;
        answers.expect("dlgProductDetail", shoot("product-card.png", 1));
        if (!without.isNull())
            answers.expect("dlgProductDetail", shoot("product-card-no-picture.png", 1));
        // The chooser is answered with 4.
        answers.expect("dlgProductOptions", shoot("product-card-chooser.png", 4));
        // Responses are used in the order queued, matching the order of these calls.
        ShowProductDetailDialog(form.get(), withPicture.toString());
        if (!without.isNull())
            ShowProductDetailDialog(form.get(), without.toString());
        ShowProductOptionsDialog(form.get());
    }
    const QString sku =
        tdb().scalar("SELECT product_sku FROM jos_vm_product WHERE product_id = ?", {withPicture}).toString();
    // Reopened like the editor tests' detail query, on the pictured product's active rows.
    db::Query& d = data->dbFullProduct;
    d.close();
    d.setParam(QStringLiteral("sku"), sku);
    d.setParam(QStringLiteral("active"), true);
    d.open();
    DialogResponder answers;
    // The editor is closed with 2, not by Save, so nothing is written.
    answers.expect("dlgProductEdit", shoot("product-edit.png", 2));
    ShowProductEditDialog(form.get(), false);
}

} // namespace
