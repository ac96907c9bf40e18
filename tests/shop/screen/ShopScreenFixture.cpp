/*
 * Builds the shop under test from a real start-up. SetUp resets the seams, empties the test
 * database and adds the Benelux region. login then adds the user and the subclass rows, logs in
 * through the splash form, and makes a tab host whose address and quick-list screens are stubs.
 * openShop puts a new shop on a page of that host, so a test calls login before openShop. The
 * remaining helpers read userselection on the program's own connection and the cart table through
 * the test database, or change a quantity.
 */
#include "ShopScreenFixture.h"

#include "Waiting.h"
#include "db/Command.h"
#include "db/Field.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "sys/Seams.h"

#include <QCoreApplication>
#include <QListView>

namespace zuk::test {

namespace {

// Stands in for a screen the shop opens, and notes that it was asked for.
class OpenedFrame : public TfrmZUKFrame
{
public:
    using TfrmZUKFrame::TfrmZUKFrame;
    // An empty Initialize lets the tab host finish opening the stub without it doing any work.
    void Initialize() {}
};

} // namespace

void ShopScreenTest::SetUp()
{
    sys::Seams::reset();
    // A no-op end-of-program hook, so a path that would end the program leaves the test run going.
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    // Every test starts from empty tables, so the region added next has no rows but its own.
    tdb().truncateAll();
    region = addRegion(QStringLiteral("Benelux"));
}

void ShopScreenTest::login(const QString& role, const QString& opties, int categoryId)
{
    UserOptions o;
    o.opties = opties;
    o.categoryId = categoryId;
    // The user is added before addRows, so an override can already use both region and user, as
    // ShopInTwoRegions does.
    user = addUser(userName, QStringLiteral("secret123"), role, region, o);
    addRows();
    sandbox = std::make_unique<StartupSandbox>();
    data = std::make_unique<TMainData>();
    // The driver types the name and password into the splash form that TMainForm's constructor
    // shows, so the form comes up already logged in.
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, userName, QStringLiteral("secret123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    zuk::session().setScope(region);
    tabs = std::make_unique<WorkTabs>();
    for (const char* screen : {"TfrmAddresses", "TfrmQuickLists"}) {
        const QString name = QString::fromLatin1(screen);
        // Each factory notes the screen's name in opened and returns a stub frame rather than the
        // real screen.
        tabs->setFrameFactory(name, {[this, name](QWidget* page) -> TfrmZUKFrame* {
                                         opened << name;
                                         return new OpenedFrame(page);
                                     },
                                     [](TfrmZUKFrame&) {}});
    }
}

TfrmShoppingCart& ShopScreenTest::openShop(int screenWidth, QSize frame)
{
    // The screen keeps a 16:10 shape: a width of 1280 gives a height of 800.
    sys::Seams::setScreenSize([screenWidth] { return QSize(screenWidth, screenWidth * 10 / 16); });
    auto* page = new WorkTabPage(tabs.get());
    shop = new TfrmShoppingCart(page);
    tabs->TabUnique(QStringLiteral("Shop"), QStringLiteral("ShoppingCart"), shop, page);
    tabs->resize(frame + QSize(10, 40)); // the window holds the frame, as the main window's tabs do
    shop->resize(frame);
    shop->Initialize();
    // The tree follows the first painted cards.
    if (shop->region()) {
        EXPECT_TRUE(waitUntil([this] { return !shop->CategoryView->isHidden(); })) << "no tree was built";
    }
    return *shop;
}

void ShopScreenTest::closeShop()
{
    // Resetting the host deletes the shop with it, so the raw pointer is cleared and must not be
    // used afterwards.
    tabs.reset(); // the pages and their frames go with the host
    shop = nullptr;
}

void ShopScreenTest::TearDown()
{
    // Teardown goes in the reverse order of login: the dialog guard, then the tab host with its
    // shop, then the form, then the data.
    unexpected.reset();
    tabs.reset();
    form.reset();
    data.reset();
    sys::Seams::reset();
}

void ShopScreenTest::settle()
{
    if (shop) {
        EXPECT_TRUE(waitForTimeout(*shop->TimerCategoryFocus)) << "the focus report did not run";
        EXPECT_TRUE(waitForTimeout(*shop->TimerSlowSearch)) << "the search did not run";
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

qint64 ShopScreenTest::selected(const QString& sku)
{
    db::Query q(data->MyConnection);
    q.setSQL(QStringLiteral("SELECT quantity FROM userselection WHERE sku = :sku"));
    q.setParam(QStringLiteral("sku"), sku);
    q.open();
    // -1 means there is no userselection row at all, which a test can tell apart from a stored 0.
    return q.isEmpty() ? -1 : q.field(QStringLiteral("quantity")).asInt64();
}

void ShopScreenTest::select(const QString& sku, qint64 quantity)
{
    // Goes through the typed-value handler, so rounding, stock limits and their messages apply as
    // if the user had typed the number.
    shop->SelectionViewQuantityPropertiesValidate(cardRow(sku), QString::number(quantity));
}

void ShopScreenTest::store(const QString& sku, qint64 quantity)
{
    db::Command cmd(data->MyConnection);
    // Bypasses the quantity rules, marks the pick as made in the fixture's region, and then has
    // the shop recount.
    cmd.setSQL(QStringLiteral("UPDATE userselection SET quantity = :q, picked_in = :region WHERE sku = :sku"));
    cmd.execute({{QStringLiteral("q"), quantity}, {QStringLiteral("region"), region}, {QStringLiteral("sku"), sku}});
    shop->CalculateQuantities(false);
}

std::pair<qint64, double> ShopScreenTest::cartLine(const QString& sku)
{
    const auto rows = tdb().rows(
        QStringLiteral("SELECT quantity, line_price FROM jos_zuk_shoppingcart WHERE user_id = ? AND sku = ?"),
        {user, sku});
    // (-1, -1) means the cart has no line for this SKU.
    if (rows.isEmpty())
        return {-1, -1};
    return {rows[0][0].toLongLong(), rows[0][1].toDouble()};
}

qint64 ShopScreenTest::cartLines()
{
    return tdb()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_shoppingcart WHERE user_id = ?"), {user})
        .toLongLong();
}

int ShopScreenTest::cardRow(const QString& sku)
{
    const QStringList skus = cardSkus();
    // -1 when the SKU has no card; rows the model has not fetched yet are not searched.
    return static_cast<int>(skus.indexOf(sku));
}

QStringList ShopScreenTest::cardSkus()
{
    QStringList out;
    ShopCardModel* m = shop->cardModel();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r).data(ShopCardModel::SkuRole).toString();
    return out;
}

} // namespace zuk::test
