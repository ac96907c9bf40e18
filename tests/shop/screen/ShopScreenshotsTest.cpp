// Screenshots of the shop and the quick lists screen on the demonstration data; written only when
// ZUK_SCREENSHOT_DIR is set.

#include "Screenshot.h"
#include "ShopScreenFixture.h"
#include "SqlFile.h"
#include "shell/Session.h"
#include "shell/WorkTabPage.h"
#include "shop/TfrmQuickLists.h"
#include "sys/Seams.h"

#include <QLineEdit>

using namespace zuk;
using namespace zuk::test;

namespace {

// Fixture for the shop screenshots: it logs in as the demonstration shopper on a freshly loaded
// demo database, then opens the shop and the quick lists screen inside its WorkTabs.
class ShopScreenshots : public ShopScreenTest
{
protected:
    // The end-program seam is given a lambda that ignores its code. The test skips before the
    // database is touched when no output directory is set.
    void SetUp() override
    {
        sys::Seams::reset();
        sys::Seams::setEndProgram([](int) {});
        dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
        // The tables are emptied and demo.sql is replayed one statement at a time, so the shopper
        // login below finds its user and the shop has products and pictures.
        tdb().truncateAll();
        for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
            tdb().exec(statement);
        region = 1;
        tdb().exec("UPDATE jos_zuk_parameters SET popupvraag = ''"); // no keep-items question here
        userName = QStringLiteral("shopper");
        sandbox = std::make_unique<StartupSandbox>();
        data = std::make_unique<TMainData>();
        // The driver is built before the main form, whose construction runs the login, as the
        // outcome check right after it shows. Its lambda types the demo shopper's name and
        // password into the splash form.
        LoginScreenDriver driver(
            [&](TSplashForm& s) { typeLogin(s, userName, QStringLiteral("shopper123")); });
        form = std::make_unique<TMainForm>(*data, sandbox->options());
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
        // The user id is read from the current row of qryUsers as the login left it.
        user = data->qryUsers.value(QStringLiteral("id")).toInt();
        zuk::session().setScope(region);
        tabs = std::make_unique<WorkTabs>();
    }
    // Opens the shop at the given screen width and focuses the first subcategory. It clicks the
    // quantity control of rows 0 and 2, then writes the PNG twice under the same name, so the
    // second capture, taken after the pictures are loaded, replaces the first.
    void shoot(int screenWidth, QSize size, const QString& name)
    {
        openShop(screenWidth, size);
        shop->show();
        settle();
        // A category, a few typed quantities, and the cart with lines.
        QAbstractItemModel* m = shop->CategoryView->model();
        // The index is the first child of the first top-level row, and its UserRole + 1 data is
        // used as the category id.
        const QModelIndex first = m->index(0, 0, m->index(0, 0));
        shop->focusCategory(first.data(Qt::UserRole + 1).toInt());
        settle();
        for (int row : {0, 2})
            if (row < shop->cardModel()->rowCount())
                shop->SelectionViewQuantityPropertiesButtonClick(row, 0, QStringLiteral("0"));
        // The first paint asks for the pictures in view; the second shows them.
        EXPECT_TRUE(saveScreenshot(*shop, dir + "/" + name, size));
        shop->cardModel()->loadPendingPictures();
        EXPECT_GT(shop->cardModel()->picturesRead(), 0);
        EXPECT_TRUE(saveScreenshot(*shop, dir + "/" + name, size));
    }
    QString dir;
};

// The compact shot needs fresh WorkTabs after closeShop.
TEST_F(ShopScreenshots, ShopAndQuickLists)
{
    shoot(1280, QSize(1280, 800), QStringLiteral("shop-1280x800.png"));
    closeShop();
    tabs = std::make_unique<WorkTabs>();
    shoot(1024, QSize(1024, 700), QStringLiteral("shop-compact-1024x700.png"));

    auto* page = new WorkTabPage(tabs.get());
    auto* lists = new TfrmQuickLists(page);
    tabs->TabUnique(QStringLiteral("Quicklists"), QStringLiteral("QuickLists"), lists, page);
    lists->Initialize();
    // The quick lists dataset is moved to its first record before the capture.
    data->dbQuickLists.first();
    EXPECT_TRUE(saveScreenshot(*lists, dir + "/quicklists-1280x800.png", QSize(1280, 800)));
}

} // namespace
