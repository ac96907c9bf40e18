/*
 * Test fixture helpers for the ranking screen. SetUp resets the seams, stubs program exit and
 * screen size, and empties the test database; login or loginDemo then starts the real main window
 * against that database, and openRanking puts the ranking on a new page of its own tab host. The
 * reading and input helpers act on the ranking's grid and combo boxes the way a user would, so
 * they need openRanking to have run first. closeAll drops the widgets, form and data in a fixed
 * order, and TearDown calls it before resetting the seams again.
 */
#include "RankingFixture.h"

#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "sys/Seams.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>

namespace zuk::test {

void RankingTest::SetUp()
{
    sys::Seams::reset();
    // Program end only sets ended instead of leaving the test process, so tests can check that
    // nothing asked for an exit.
    sys::Seams::setEndProgram([this](int) { ended = true; });
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    tdb().truncateAll();
}

void RankingTest::TearDown()
{
    closeAll();
    sys::Seams::reset();
}

void RankingTest::closeAll()
{
    // ranking is only cleared, not deleted: its parent is the page created in openRanking, which
    // is a child of tabs, so resetting tabs is what frees it.
    ranking = nullptr;
    tabs.reset();
    form.reset();
    data.reset();
}

void RankingTest::login(const QString& role, int region, const UserOptions& options)
{
    // The user is added before start-up so that the login typed below finds it; role, region and
    // options come straight from the test.
    addUser(userName, QStringLiteral("secret123"), role, region, options);
    sandbox = std::make_unique<StartupSandbox>();
    sandbox->setEditionKey(QStringLiteral("kolvandemo"));
    const ServerAddress server = tdb().address();
    sandbox->writeEditions(server.host, int(server.port), server.password);
    data = std::make_unique<TMainData>();
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, userName, QStringLiteral("secret123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    tabs = std::make_unique<WorkTabs>();
}

void RankingTest::loginDemo(const QString& name)
{
    sandbox = std::make_unique<StartupSandbox>();
    sandbox->setEditionKey(QStringLiteral("kolvandemo"));
    const ServerAddress server = tdb().address();
    sandbox->writeEditions(server.host, int(server.port), server.password);
    data = std::make_unique<TMainData>();
    // Demonstration users are not added here; they must already exist in the loaded data, and
    // their password is the name plus 123.
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, name, name + QStringLiteral("123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    tabs = std::make_unique<WorkTabs>();
}

TfrmTop10& RankingTest::openRanking(QSize size)
{
    auto* page = new WorkTabPage(tabs.get());
    ranking = new TfrmTop10(page);
    tabs->TabUnique(QStringLiteral("Top10"), QStringLiteral("Top 10 Products"), ranking, page);
    // The tab host is made 10 by 40 pixels larger than the screen, e.g. a 1270x700 screen gives a
    // 1280x740 host.
    tabs->resize(size + QSize(10, 40));
    tabs->show();
    ranking->resize(size);
    ranking->Initialize();
    // Queued events are processed after Initialize, so the work of showing and initialising has
    // run before the caller reads the grid.
    QCoreApplication::processEvents();
    return *ranking;
}

qint64 RankingTest::addOrder(int region, const QList<Line>& lines)
{
    // An order without lines gets cdate 0; otherwise the order takes the first line's cdate for
    // both its cdate and its mdate.
    const qint64 cdate = lines.isEmpty() ? 0 : lines.first().cdate;
    tdb().exec("INSERT INTO jos_vm_orders (user_id, order_status, country_id, cdate, mdate) VALUES (1, 'S', ?, ?, ?)",
               {region, cdate, cdate});
    const qint64 id = tdb().lastInsertId();
    for (const Line& l : lines)
        tdb().exec("INSERT INTO jos_vm_order_item (order_id, order_item_sku, order_item_name, product_quantity, "
                   "product_item_price, order_status, cdate, mdate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {id, l.sku, l.name.isEmpty() ? "Product " + l.sku : l.name, l.quantity, l.price, l.status,
                    l.cdate, l.cdate});
    return id;
}

QStringList RankingTest::skus() const
{
    QStringList out;
    const QAbstractItemModel* m = ranking->Top10View->model();
    // The SKU column is looked up by field name, not by position, so the helper does not depend on
    // the column order.
    const int column = ranking->columnOf(QStringLiteral("order_item_sku"));
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

QString RankingTest::shown(int row, const QString& field) const
{
    return ranking->Top10View->model()->index(row, ranking->columnOf(field)).data().toString();
}

void RankingTest::clickRow(int row)
{
    ui::Grid* grid = ranking->Top10View;
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    // The row is scrolled into view first, so that the centre of its first cell lies inside the
    // viewport when the click lands there.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void RankingTest::pick(QComboBox* box, const QString& text)
{
    box->setFocus();
    const int target = box->findText(text, Qt::MatchExactly);
    // A text that is not in the box stops the helper with a failure naming that text.
    ASSERT_GE(target, 0) << text.toStdString();
    // As many presses as the entries are apart: each one is a choice the screen answers.
    const int steps = target - box->currentIndex();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
}

void RankingTest::type(QComboBox* box, const QString& text)
{
    QLineEdit* edit = box->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Ctrl+A then Delete clears the current text, so the typed text replaces it instead of being
    // appended to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QStringList RankingTest::entries(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace zuk::test
