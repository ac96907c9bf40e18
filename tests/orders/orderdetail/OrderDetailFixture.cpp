/*
 * Drives the order-detail screen through the real login and widgets, the way a person would. SetUp
 * swaps the program's end and screen size for seams and empties the database. login adds a user,
 * points the startup sandbox at the test database and logs in through the splash form. openScreen
 * places the screen in a work tab and initialises it. The click and choose helpers use mouse and
 * keys, and listed, inboundRows and footer read the grid back for assertions. login must run
 * before openScreen, because openScreen uses the tabs that login creates.
 */
#include "OrderDetailFixture.h"

#include "Waiting.h"
#include "db/Command.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "sys/Seams.h"
#include "orders/GridFooter.h"
#include "ui/Grid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

namespace zuk::test {

void OrderDetailTest::SetUp()
{
    sys::Seams::reset();
    // Records each exit code instead of ending the test process.
    sys::Seams::setEndProgram([this](int code) { exitCodes << code; });
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    tdb().truncateAll();
}

void OrderDetailTest::login(const QString& role, int region, const UserOptions& options)
{
    addUser(userName, QStringLiteral("secret123"), role, region, options);
    sandbox = std::make_unique<StartupSandbox>();
    const ServerAddress server = tdb().address();
    // Writes the test database's host, port and password into the sandbox, so the login reaches
    // that server.
    sandbox->writeEditions(server.host, int(server.port), server.password);
    data = std::make_unique<TMainData>();
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, userName, QStringLiteral("secret123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    // from_unixtime shows the time columns as they are stored only in a UTC session.
    db::Command pin(data->MyConnection);
    pin.setSQL(QStringLiteral("SET time_zone = '+00:00'"));
    pin.execute();
    tabs = std::make_unique<WorkTabs>();
}

TfrmProductOrderDetail& OrderDetailTest::openScreen(QSize size)
{
    // The tabs own the page, and the screen is a child of the page; TabUnique registers both under
    // one name.
    auto* page = new WorkTabPage(tabs.get());
    screen = new TfrmProductOrderDetail(page);
    tabs->TabUnique(QStringLiteral("ProductOrderDetail"), QStringLiteral("ProductOrderDetail"), screen, page);
    tabs->resize(size + QSize(0, 40));
    tabs->show();
    tabs->activateWindow();
    QApplication::processEvents();
    screen->Initialize();
    QApplication::processEvents();
    return *screen;
}

void OrderDetailTest::TearDown()
{
    // Closes an open SKU list before the tabs and the screen are destroyed.
    if (screen && screen->SKUEdit->view()->isVisible())
        screen->SKUEdit->hidePopup();
    tabs.reset();
    form.reset();
    data.reset();
    sys::Seams::reset();
}

void OrderDetailTest::click(QAbstractButton* button)
{
    // A failure here returns only from click, and its message names the button.
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    closeSkuList(); // an open list would take the click
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

namespace {

// Clicks the row of the open list of a box whose text in the box's column is the given one.
void clickListRow(QComboBox* box, const QString& text)
{
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible()) << "the list of " << box->objectName().toStdString() << " is not open";
    // Looks for the first row whose display text in the box's model column equals the text
    // exactly, starting at row 0.
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, box->modelColumn()), Qt::DisplayRole, text, 1,
                             Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    view->scrollTo(found.first());
    // A list takes no click within a double-click's time of opening: the person clicks again.
    const bool taken = waitUntil([&] {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found.first()).center());
        return !view->isVisible();
    });
    ASSERT_TRUE(taken) << "the list of " << box->objectName().toStdString() << " took no click";
    QApplication::processEvents();
}

} // namespace

void OrderDetailTest::closeSkuList()
{
    QApplication::processEvents(); // the list drops down after the entering
    if (screen->SKUEdit->view()->isVisible())
        QTest::keyClick(screen->SKUEdit->view(), Qt::Key_Escape);
    QApplication::processEvents();
}

void OrderDetailTest::chooseSku(const QString& sku)
{
    closeSkuList();
    // Entering the box empties it and drops its list down.
    screen->Grid->setFocus();
    QTest::mouseClick(screen->SKUEdit, Qt::LeftButton);
    QApplication::processEvents();
    // F4 opens the list when the click did not.
    if (!screen->SKUEdit->view()->isVisible())
        QTest::keyClick(screen->SKUEdit, Qt::Key_F4);
    clickListRow(screen->SKUEdit, sku);
}

void OrderDetailTest::chooseRegion(const QString& name)
{
    closeSkuList();
    QTest::mouseClick(screen->RegionBox, Qt::LeftButton);
    QApplication::processEvents();
    clickListRow(screen->RegionBox, name);
}

QList<int> OrderDetailTest::listed() const
{
    QList<int> ids;
    const QAbstractItemModel* m = screen->Grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        ids << m->index(r, 0).data(Qt::EditRole).toInt();
    return ids;
}

QStringList OrderDetailTest::inboundRows() const
{
    QStringList rows;
    const QAbstractItemModel* m = screen->Grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(m->index(r, 0).data().toString(), m->index(r, 4).data().toString(),
                         m->index(r, 2).data().toString());
    return rows;
}

QString OrderDetailTest::footer() const
{
    // The footer text shown under the product_quantity column, found by name so column order does
    // not matter.
    return screen->GridFooterBar->text(screen->OrderDetailModel->columnOf(QStringLiteral("product_quantity")));
}

} // namespace zuk::test
