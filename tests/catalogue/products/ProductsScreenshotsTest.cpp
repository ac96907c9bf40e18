// Screenshots of the products screen on the demonstration data; written only when
// ZUK_SCREENSHOT_DIR is set.

#include "ProductsScreenFixture.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "sys/Seams.h"
#include "ui/Grid.h"

using namespace zuk;
using namespace zuk::test;

namespace {

class ProductsScreenshots : public ProductsScreenTest
{
protected:
    void SetUp() override
    {
        // Every seam is reset first so that hooks set by earlier tests do not carry over. The
        // end-program hook is then replaced with one that does nothing, so a call to end the
        // program returns to the test instead of ending the run. The screen size is pinned to the
        // size of the saved image.
        sys::Seams::reset();
        sys::Seams::setEndProgram([](int) {});
        sys::Seams::setScreenSize([] { return QSize(1280, 800); });
        dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
        // The shots show only the demonstration data: every table is emptied, then demo.sql runs
        // one statement at a time.
        tdb().truncateAll();
        for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
            tdb().exec(statement);
    }
    void shoot(const QString& userName, const QString& password, const QString& file, int row)
    {
        // close() tears down what an earlier call opened, so each of the two shots in one test
        // logs in from a fresh start. The driver's callback types the given name and password into
        // the splash form while the main form is built. The assert ends the shot if that login did
        // not succeed.
        close();
        sandbox = std::make_unique<StartupSandbox>();
        data = std::make_unique<TMainData>();
        LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, userName, password); });
        form = std::make_unique<TMainForm>(*data, sandbox->options());
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
        tabs = std::make_unique<WorkTabs>();
        auto* page = new WorkTabPage(tabs.get());
        screen = new TfrmProducts(page);
        tabs->TabUnique(QStringLiteral("Products"), QStringLiteral("Products"), screen, page);
        screen->resize(1280, 800);
        screen->Initialize();
        settle();
        screen->ProductGrid->selectRow(row);
        screen->ProductGrid->scrollToTop(); // as the list opens, whichever row is focused
        settle();
        // Both the grid and the data set's current row must still be on the chosen row after the
        // scroll. Example: row 2 for admin, even though the view shows the top of the list.
        EXPECT_EQ(screen->ProductGrid->currentIndex().row(), row);
        EXPECT_EQ(data->dbMiniProduct.currentRow(), row);
        EXPECT_TRUE(saveScreenshot(*screen, dir + "/" + file, QSize(1280, 800)));
    }
    QString dir;
};

TEST_F(ProductsScreenshots, StaffAndShopper)
{
    shoot(QStringLiteral("admin"), QStringLiteral("admin123"), QStringLiteral("products-admin-1280x800.png"),
          2);
    shoot(QStringLiteral("shopper"), QStringLiteral("shopper123"),
          QStringLiteral("products-shopper-1280x800.png"), 0);
}

} // namespace
