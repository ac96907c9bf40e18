/*
 * Runs each categories-screen test against a real start-up. SetUp clears the tables, adds the two
 * regions and installs the responder that fails on dialogs a test did not expect. login adds the
 * user and the derived test's rows, then builds the main window through the splash login. open
 * puts the screen on the fixture's own tab host; the helpers after that act on screen, so they
 * need open first.
 */
#include "CategoriesScreenFixture.h"

#include "shell/WorkTabPage.h"
#include "sys/Seams.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace zuk::test {

void CategoriesScreenTest::SetUp()
{
    sys::Seams::reset();
    // Ends are recorded rather than carried out, so a test can check that none was asked for.
    sys::Seams::setEndProgram([this](int code) { exitCodes << code; });
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    tdb().truncateAll();
    benelux = addRegion(QStringLiteral("Benelux"));
    germany = addRegion(QStringLiteral("Germany"));
    unexpected = std::make_unique<DialogResponder>();
}

void CategoriesScreenTest::login(const QString& role, int countryId, const UserOptions& options)
{
    addUser(userName, QStringLiteral("secret123"), role, countryId, options);
    // Runs after the user exists and before the main window is built, so the data loaded at
    // start-up already holds these rows.
    addRows();
    sandbox = std::make_unique<StartupSandbox>();
    data = std::make_unique<TMainData>();
    // The driver is in place before the form is made, because the outcome is read straight after
    // construction; the assertion stops the test if it did not log in.
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, userName, QStringLiteral("secret123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    // A tab host apart from the main window's PageControl, so the screen is opened without the
    // main window's tabs.
    tabs = std::make_unique<WorkTabs>();
}

TfrmCategories& CategoriesScreenTest::open()
{
    // As the main window's opener does: a tab, the panel in the look's gradient, Initialize.
    tabs->registerFrame<TfrmCategories>(QStringLiteral("TfrmCategories"));
    screen = static_cast<TfrmCategories*>(tabs->openScreen(QStringLiteral("TfrmCategories")));
    screen->resize(1270, 700);
    settle();
    if (screen->Timer1->isActive())
        screen->Timer1Timer(); // the tree follows the first product now, not during a later step
    return *screen;
}

void CategoriesScreenTest::chooseScope(const QString& name)
{
    form->RegionSelected->setCurrentText(name);
    // The handler is called by hand after the text is set, as the user's choice would call it.
    form->RegionSelectedChange();
}

void CategoriesScreenTest::chooseRegion(const QString& name)
{
    const int at = screen->RegionEdit->findText(name);
    // An ASSERT in a helper leaves only the helper; the test goes on, marked failed.
    ASSERT_GE(at, 0) << name.toStdString();
    screen->RegionEdit->setCurrentIndex(at);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
    // emitted here.
    emit screen->RegionEdit->activated(at);
    settle();
    if (screen->Timer1->isActive())
        screen->Timer1Timer();
}

void CategoriesScreenTest::TearDown()
{
    unexpected.reset();
    tabs.reset();
    form.reset();
    data.reset();
    sys::Seams::reset();
}

void CategoriesScreenTest::settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QStringList CategoriesScreenTest::productSkus()
{
    QStringList out;
    QAbstractItemModel* m = screen->ProductView->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    return out;
}

void CategoriesScreenTest::selectProducts(const QStringList& skus)
{
    QAbstractItemModel* m = screen->ProductView->model();
    QItemSelectionModel* sel = screen->ProductView->selectionModel();
    sel->clearSelection();
    const QStringList all = productSkus();
    for (int i = 0; i < skus.size(); ++i) {
        const int row = static_cast<int>(all.indexOf(skus[i]));
        ASSERT_GE(row, 0) << skus[i].toStdString();
        const QModelIndex index = m->index(row, 0);
        // Only the first is made current and the rest are added to the selection, so for {TSH-1,
        // CAP-1} the current row stays TSH-1.
        if (i == 0)
            sel->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        else
            sel->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The tree follows 250 ms after the last change; the timer is run at once rather than waited for.
    EXPECT_TRUE(screen->Timer1->isActive());
    screen->Timer1Timer();
}

void CategoriesScreenTest::clickCategory(int categoryId, bool add)
{
    auto* model = static_cast<QStandardItemModel*>(screen->CategoryView->model());
    // Searches the whole tree for the node whose UserRole + 1 holds the id, keeping the first hit.
    const QModelIndexList found = model->match(model->index(0, 0), Qt::UserRole + 1, categoryId, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << categoryId;
    QItemSelectionModel* sel = screen->CategoryView->selectionModel();
    const auto flags =
        (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) | QItemSelectionModel::Rows;
    sel->setCurrentIndex(found.first(), flags);
    // Setting the selection does not emit clicked, so the screen's reaction to a click runs only
    // through this emit.
    emit screen->CategoryView->clicked(found.first());
}

QList<int> CategoriesScreenTest::links(int productId)
{
    QList<int> out;
    for (const QVariantList& r : tdb().rows(
             "SELECT category_id FROM jos_vm_product_category_xref WHERE product_id = ? ORDER BY category_id",
             {productId}))
        out << r[0].toInt();
    return out;
}

QStringList CategoriesScreenTest::treeNames()
{
    QStringList out;
    QAbstractItemModel* m = screen->CategoryView->model();
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            const QModelIndex i = m->index(r, 0, parent);
            out << QString(depth * 2, QLatin1Char(' ')) + i.data().toString();
            walk(i, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return out;
}

} // namespace zuk::test
