/*
 * Sets up the stock list tests. SetUp clears the test database and fixes the program seams. login
 * makes the user and runs the real start-up into a main form, and openList puts the list on a page
 * of its own tab host. The other helpers read the shown layout through the grid and its view's
 * model, wait for the search timer, or click a column's funnel with the mouse. TearDown frees the
 * tab host, the main form and the data in that order and resets the seams.
 */
#include "StockListFixture.h"

#include "Waiting.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "sys/Seams.h"
#include "ui/ColumnFilter.h"
#include "ui/Grid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

namespace zuk::test {

void StockListTest::SetUp()
{
    sys::Seams::reset();
    // Ending the program becomes a no-op and the screen size is fixed, so start-up cannot quit the
    // test process and layouts do not depend on the machine.
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    tdb().truncateAll();
}

void StockListTest::login(const QString& edition, const QString& role, int region, const UserOptions& options)
{
    addUser(userName, QStringLiteral("secret123"), role, region, options);
    sandbox = std::make_unique<StartupSandbox>();
    sandbox->setEditionKey(edition);
    const ServerAddress server = tdb().address();
    sandbox->writeEditions(server.host, int(server.port), server.password);
    data = std::make_unique<TMainData>();
    // The driver exists before the main form is built, so it can type the name and password when
    // start-up shows the splash.
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, userName, QStringLiteral("secret123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    tabs = std::make_unique<WorkTabs>();
}

TfrmStockList& StockListTest::openList(QSize size)
{
    // The page is a child of the tab host and the list a child of the page, so resetting tabs in
    // TearDown frees both.
    auto* page = new WorkTabPage(tabs.get());
    list = new TfrmStockList(page);
    tabs->TabUnique(QStringLiteral("StockList"), QStringLiteral("StockList"), list, page);
    list->resize(size);
    // Resized before Initialize, so the list starts at the requested size.
    list->Initialize();
    return *list;
}

void StockListTest::TearDown()
{
    tabs.reset();
    form.reset();
    data.reset();
    sys::Seams::reset();
}

void StockListTest::searched()
{
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(waitForTimeout(*list->Timer1)) << "the search did not run";
}

QStringList StockListTest::skus() const
{
    QStringList out;
    const QAbstractItemModel* m = list->Grid->model();
    // The column is looked up in the shown view's model while the rows are read through the grid's
    // own model, so the SKUs come in the grid's order.
    const int column = list->shownView().model->columnOf(QStringLiteral("product_sku"));
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

bool StockListTest::columnShown(const QString& field) const
{
    const int column = list->shownView().model->columnOf(field);
    return column >= 0 && !list->Grid->isColumnHidden(column);
}

void StockListTest::pickFunnel(const QString& field, const QString& entry)
{
    auto* header = qobject_cast<ui::ColumnFilterHeader*>(list->Grid->horizontalHeader());
    ASSERT_NE(header, nullptr);
    const QPoint funnel = header->funnelRect(list->shownView().model->columnOf(field)).center();
    QTest::mouseMove(header->viewport(), funnel);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, funnel);
    QMenu* values = header->valueList();
    ASSERT_NE(values, nullptr);
    ASSERT_TRUE(values->isVisible());
    QAction* chosen = nullptr;
    // If more than one action has that exact text, the last one is taken.
    for (QAction* a : values->actions())
        if (a->text() == entry)
            chosen = a;
    ASSERT_NE(chosen, nullptr) << entry.toStdString();
    QTest::mouseClick(values, Qt::LeftButton, {}, values->actionGeometry(chosen).center());
}

} // namespace zuk::test
