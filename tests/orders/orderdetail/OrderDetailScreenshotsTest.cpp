// Screenshots of the order history on the demonstration data; written only when ZUK_SCREENSHOT_DIR is set.

#include "OrderDetailFixture.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "shell/SplashForm.h"
#include "ui/ThemedButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTemporaryDir>

using namespace zuk;
using namespace zuk::test;

namespace {

class OrderDetailScreenshots : public OrderDetailTest
{
protected:
    void SetUp() override
    {
        OrderDetailTest::SetUp();
        dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        // Skipping here, before demo.sql is loaded, means a run without a screenshot folder never
        // executes the demonstration script against the test database.
        if (dir.isEmpty())
            GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
        // Each statement of the demonstration script is run separately, in the script's order,
        // after the base fixture's own setup.
        for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
            tdb().exec(statement);
    }
    void loginDemo(const QString& name)
    {
        sandbox = std::make_unique<StartupSandbox>();
        const ServerAddress server = tdb().address();
        sandbox->writeEditions(server.host, int(server.port), server.password);
        data = std::make_unique<TMainData>();
        // The driver is created before the form is built, so the typed login is in place when
        // start-up asks for it; a demonstration password is the name followed by 123.
        LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, name, name + QStringLiteral("123")); });
        form = std::make_unique<TMainForm>(*data, sandbox->options());
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
        tabs = std::make_unique<WorkTabs>();
    }
    void shoot(const QString& name)
    {
        closeSkuList();
        EXPECT_TRUE(saveScreenshot(*screen, dir + "/" + name, QSize(1280, 800)));
    }
    // The report as Save to PDF writes it, its first page as poppler renders it.
    void printedPage(const QString& name)
    {
        // The temporary folder and the PDF in it are removed when out goes out of scope at the end
        // of this method; only the rendered page image is kept in dir.
        QTemporaryDir out;
        DialogResponder responder;
        // The responder has to be primed before the click because the save dialog opens during it;
        // it answers with a save into the temporary folder under the name page.
        responder.expect("PdfSaveDialog", DialogResponder::saveAs(out.path(), "page"));
        click(screen->btnSavePDF);
        EXPECT_TRUE(savePdfPage(out.filePath("page.pdf"), dir + "/" + name, 80));
    }
    QString dir;
};

// Captures the order lines for this year, then the printed first page, then the inbound list after
// a SKU has been chosen.
TEST_F(OrderDetailScreenshots, OrderLinesAndInbound)
{
    loginDemo("manager");
    openScreen(QSize(1280, 800));
    click(screen->btnThisYear);
    shoot("product-order-detail-1280x800.png");
    printedPage("product-order-detail-printed-page.png");
    chooseSku(screen->shownSku()); // the inbound list of that SKU only
    click(screen->btnInbound);
    shoot("product-order-detail-inbound-1280x800.png");
}

} // namespace
