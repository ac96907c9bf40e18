// Screenshots of the stock list on the demonstration data; written only when ZUK_SCREENSHOT_DIR is set.

#include "Screenshot.h"
#include "SqlFile.h"
#include "StockListFixture.h"
#include "sys/Seams.h"
#include "ui/ColumnFilter.h"
#include "ui/Grid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace zuk;
using namespace zuk::test;

namespace {

class StockListScreenshots : public StockListTest
{
protected:
    void SetUp() override
    {
        StockListTest::SetUp();
        dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "ZUK_SCREENSHOT_DIR not set";
        for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
            tdb().exec(statement);
    }
    // Logs in a demonstration user (password: the name + "123") in the edition.
    void loginDemo(const QString& edition, const QString& name)
    {
        sandbox = std::make_unique<StartupSandbox>();
        sandbox->setEditionKey(edition);
        const ServerAddress server = tdb().address();
        sandbox->writeEditions(server.host, int(server.port), server.password);
        data = std::make_unique<TMainData>();
        LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, name, name + QStringLiteral("123")); });
        form = std::make_unique<TMainForm>(*data, sandbox->options());
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
        tabs = std::make_unique<WorkTabs>();
    }
    void shoot(const QString& name)
    {
        list->Timer1Timer();
        // Out of its page, so that the page's layout does not size it.
        std::unique_ptr<TfrmStockList> own(list);
        list->setParent(nullptr);
        list->Grid->setCurrentIndex(list->Grid->model()->index(1, 0));
        EXPECT_TRUE(saveScreenshot(*list, dir + "/" + name, QSize(1280, 800)));
        list = nullptr;
    }
    // The list as Save to PDF writes it, its first page as poppler renders it.
    void printedPage(const QString& name)
    {
        list->Timer1Timer();
        QTemporaryDir out;
        DialogResponder responder;
        responder.expect("PdfSaveDialog", DialogResponder::saveAs(out.path(), "page"));
        list->btnSavePDFClick();
        EXPECT_TRUE(savePdfPage(out.filePath("page.pdf"), dir + "/" + name, 80));
    }
    QString dir;
};

TEST_F(StockListScreenshots, PerSkuAndPerRegion)
{
    loginDemo("kolvandemo", "manager");
    openList(QSize(1280, 800));
    printedPage("stocklist-printed-page.png");
    shoot("stocklist-1280x800.png");

    // Filtered by the funnel of "Stock" (filled), the pointer on "Product Name" (its funnel shows).
    openList(QSize(1280, 800));
    list->Timer1Timer();
    auto* proxy = qobject_cast<ui::ColumnFilterProxy*>(list->Grid->model());
    ASSERT_NE(proxy, nullptr);
    proxy->setColumnFilter(list->shownView().model->columnOf(QStringLiteral("stock")), QStringLiteral("0"));
    QHeaderView* header = list->Grid->horizontalHeader();
    const int name = list->shownView().model->columnOf(QStringLiteral("name"));
    list->resize(1280, 800);
    QTest::mouseMove(header->viewport(),
                     QPoint(header->sectionViewportPosition(name) + 20, header->height() / 2));
    shoot("stocklist-filtered-1280x800.png");

    tabs.reset();
    form.reset();
    data.reset();
    loginDemo("varuzeroze", "manager");
    DialogResponder responder; // the demonstration regions have no columns in that view
    for (int i = 0; i < 2; ++i)
        responder.expect("", int(QMessageBox::Ok));
    openList(QSize(1280, 800));
    list->RegionTimerTimer();
    shoot("stocklist-regions-1280x800.png");
}

} // namespace
