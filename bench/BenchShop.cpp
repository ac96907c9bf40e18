// Shop opening benchmark against a local server: the demonstration data with a generated catalogue of
// 2,000, 20,000 and 100,000 products in the demonstration's Benelux region (300 generated categories,
// 20,000 orders; bench/large-data.sql). For each size the demonstration's shopper opens the shop for
// the region, and then narrows it by a search:
//   shop             - the real shop screen: the list without pictures (a category test with EXISTS)
//                      read in pages by its key as the cards scroll into view, pictures read for the
//                      cards in view, the tree's counts from one grouped statement once the first
//                      cards are painted (the first screen, then the tree built);
// and the same reads painted with the same cards on a plain view, three ways:
//   list by the keys - the statements of the shop screen;
//   former list      - the list statement joined with the category links and folded with DISTINCT
//                      (without pictures), the categories and the cart total each read twice;
//   as stored      - the list statement as first written (every picture read with the list) and one
//                    count statement per category, painted with the same cards.
// Figures: time until the first screen is painted with its pictures, round trips, bytes the server
// sent, and the peak memory the step added; and whether the shop lists the same rows as the former
// statement. Connection from ZUK_TEST_DB_* (as the tests); the scratch database is dropped at the end.
// It reports figures and never fails on them. Argument: [products,...] (default 2000,20000,100000).

#include "Builders.h"
#include "ClientRun.h"
#include "LargeData.h"
#include "LoadAverage.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "db/Field.h"
#include "db/PrepareAhead.h"
#include "db/Query.h"
#include "db/VirtualTable.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/UiContext.h"
#include "shell/WorkTabPage.h"
#include "shell/WorkTabs.h"
#include "shop/ShopPreparation.h"
#include "shop/TfrmShoppingCart.h"
#include "shop/TfrmShoppingCartCards.h"
#include "shop/core/CategoryCounts.h"
#include "shop/core/CategoryTree.h"
#include "shop/core/SelectionStatement.h"
#include "shop/core/ShoppingCart.h"
#include "sys/Seams.h"
#include "ui/ModalRunner.h"

#include <QApplication>
#include <QCache>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <malloc.h>
#include <memory>

using namespace zuk;
using zuk::test::TestDatabase;

namespace {

const QString kSearchWord = QStringLiteral("walnut");
const QSize kFrame(1270, 700);

// ---- process memory ----

qint64 statusKiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the current size.
void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// ---- figures ----

struct Figures
{
    double ms = 0;
    double firstMs = 0; // the shop: cards with their pictures on the screen, before the tree
    quint64 firstTrips = 0; // round trips until then
    quint64 roundTrips = 0;
    qint64 bytesIn = 0; // what the server sent
    qint64 peakKiB = 0; // above the size at the start of the step
    int rows = 0;
    int categoryRows = 0;
};

qint64 bytesSent(db::Connection& c)
{
    db::Query q(c);
    q.setSQL(QStringLiteral("SHOW SESSION STATUS LIKE 'Bytes_sent'"));
    q.open();
    return q.field(1).asInt64();
}

// Measures one step on the data module's connection.
Figures measure(db::Connection& c, const std::function<void(Figures&)>& step)
{
    Figures f;
    const qint64 bytesBefore = bytesSent(c);
    const qint64 probe = bytesSent(c) - bytesBefore; // what one status read itself costs
    resetPeak();
    const qint64 rssBefore = statusKiB("VmRSS:");
    c.resetRoundTrips();
    const qint64 bytesStart = bytesSent(c);
    c.resetRoundTrips();
    QElapsedTimer t;
    t.start();
    step(f);
    f.ms = t.nsecsElapsed() / 1e6;
    f.roundTrips = c.roundTrips();
    f.peakKiB = statusKiB("VmHWM:") - rssBefore;
    f.bytesIn = bytesSent(c) - bytesStart - probe;
    return f;
}

Figures median(QList<Figures> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.ms < b.ms; });
    Figures m = runs.at(runs.size() / 2);
    for (const Figures& r : runs)
        m.peakKiB = std::max(m.peakKiB, r.peakKiB);
    return m;
}

void report(const char* what, const Figures& f)
{
    std::printf("  %-26s %9.1f ms  %5llu round trips  %9.1f MiB in  %8.1f MiB peak  %6d cards  %4d tree rows\n",
                what, f.ms, static_cast<unsigned long long>(f.roundTrips), f.bytesIn / 1048576.0,
                f.peakKiB / 1024.0, f.rows, f.categoryRows);
    std::fflush(stdout);
}

// ---- data ----

constexpr int kRegion = 1; // where the generated products are

// The normal form of the list as it was before it used the keys: the links joined, DISTINCT folding
// the products linked to several categories.
const QString kFormerSelection = QStringLiteral(
    "SELECT distinct jos_vm_product.product_id, product_sku, product_name, product_in_stock, "
    "product_in_reservation, quantity, picture, product_price, packaging_unit from jos_vm_product\n"
    "join userselection on(jos_vm_product.product_sku=userselection.sku) \n"
    "join jos_vm_product_category_xref on(jos_vm_product.product_id=jos_vm_product_category_xref.product_id)\n"
    "left join jos_vm_product_price on (jos_vm_product.product_id=jos_vm_product_price.product_id)\n"
    "left join jos_zuk_pictures on (jos_vm_product.product_sku=jos_zuk_pictures.sku)\n"
    "where product_publish = 'Y' and country_id = :region\n"
    "order by product_sku");

// ---- the as-stored way ----

// The cards over a selection that holds its pictures, decoded when a card is painted, as a card view
// over a picture column does it.
class StoredCardModel : public QAbstractListModel
{
public:
    explicit StoredCardModel(db::Dataset& selection) : m_selection(selection), m_pictures(1500)
    {
        connect(&m_selection, &db::Dataset::reset, this, [this] {
            beginResetModel();
            m_pictures.clear();
            endResetModel();
        });
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() || !m_selection.isOpen() ? 0 : m_selection.recordCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const int row = index.row();
        auto cell = [&](const char* name) {
            return m_selection.valueAt(row, m_selection.fieldIndex(QString::fromLatin1(name)));
        };
        switch (role) {
        case Qt::DisplayRole:
        case ShopCardModel::NameRole:
            return cell("product_name");
        case ShopCardModel::SkuRole:
            return cell("product_sku");
        case ShopCardModel::StockRole:
            return cell("product_in_stock").toLongLong();
        case ShopCardModel::ReservationRole:
            return cell("product_in_reservation").toLongLong();
        case ShopCardModel::PriceRole:
            return cell("product_price");
        case ShopCardModel::PackagingRole:
            return cell("packaging_unit").toLongLong();
        case ShopCardModel::ProductIdRole:
            return cell("product_id");
        case ShopCardModel::QuantityRole:
            return cell("quantity").toLongLong();
        case ShopCardModel::PictureRole: {
            if (QPixmap* p = m_pictures.object(row))
                return *p;
            const QImage image = QImage::fromData(cell("picture").toByteArray());
            auto* p = new QPixmap(
                image.isNull() ? QPixmap()
                               : QPixmap::fromImage(image.scaled(90, 112, Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation)));
            m_pictures.insert(row, p);
            return *p;
        }
        default:
            return {};
        }
    }

private:
    db::Dataset& m_selection;
    mutable QCache<int, QPixmap> m_pictures;
};

// Category counts as first written: one statement per category of the region.
QList<shop::ShopCategory> countOnePerCategory(TMainData& data, int userCategory)
{
    QList<shop::ShopCategory> rows{{userCategory, 0, shop::kShowAllProducts, 0}};
    qint64 sum = 0;
    db::Query& cats = data.dbCategories;
    for (cats.first(); !cats.eof(); cats.next()) {
        const int id = cats.field(QStringLiteral("category_id")).asInt();
        const int parent = cats.field(QStringLiteral("parent_id")).asInt();
        if (userCategory != 0 && id != userCategory)
            continue;
        data.dbQuery.close();
        data.dbQuery.setSQL(
            QStringLiteral("SELECT COUNT(category_id) as resultaat from jos_vm_product_category_xref join "
                           "jos_vm_product on "
                           "(jos_vm_product_category_xref.product_id=jos_vm_product.product_id) where "
                           "product_publish='Y' and category_id = ") +
            QString::number(id) + QStringLiteral(" and active=1"));
        data.dbQuery.open();
        const qint64 n = data.dbQuery.field(QStringLiteral("resultaat")).asInt64();
        if (n == 0)
            continue;
        rows.append({id, parent, cats.field(QStringLiteral("category_name")).asString(), n});
        if (parent == 0)
            sum += n;
    }
    rows[0].items = sum;
    return rows;
}

// ---- the run ----

class Bench
{
public:
    int run(const QList<int>& sizes);

private:
    Figures openShop();
    Figures searchShop();
    // The tree's count statement on its own, median of three: the program's, the client's.
    QPair<double, double> countStatementFigures();
    void closeShop();
    enum class Way
    {
        Keys,     // the list statement of today without pictures, the grouped counts
        Former,   // the list joined with the links and folded with DISTINCT, categories and total twice
        AsStored, // every picture in the list, one count per category
    };
    // The list and the tree read one of these ways, painted with the same cards on a plain view.
    Figures openStored(Way way);
    Figures searchStored();
    void paintUntilPictures(QWidget& w);
    // The product ids the former statement lists, in order.
    QList<qint64> formerRows();

    std::unique_ptr<zuk::test::StartupSandbox> m_sandbox;
    std::unique_ptr<TMainData> m_data;
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<WorkTabs> m_tabs;
    TfrmShoppingCart* m_shop = nullptr;
    QSize m_grid{560, 600};
    std::unique_ptr<QListView> m_storedView;
    std::unique_ptr<StoredCardModel> m_storedModel;
    std::unique_ptr<ShopCardPainter> m_storedDelegate;
};

void Bench::paintUntilPictures(QWidget& w)
{
    // The first paint asks for the pictures in view; they are read on the next turn of the event
    // loop and painted by the second.
    (void)w.grab();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    (void)w.grab();
}

Figures Bench::openShop()
{
    zuk::session().setScope(kRegion);
    return measure(m_data->MyConnection, [&](Figures& f) {
        QElapsedTimer t;
        t.start();
        m_tabs = std::make_unique<WorkTabs>();
        m_tabs->resize(kFrame + QSize(10, 40));
        auto* page = new WorkTabPage(m_tabs.get());
        m_shop = new TfrmShoppingCart(page);
        m_tabs->TabUnique(QStringLiteral("Shop"), QStringLiteral("ShoppingCart"), m_shop, page);
        m_shop->resize(kFrame);
        m_shop->Initialize();
        m_tabs->show();
        // The paint, the pictures it asked for, the paint with them; the tree's counts come after.
        (void)m_tabs->grab();
        m_shop->cardModel()->loadPendingPictures();
        (void)m_tabs->grab();
        f.firstMs = t.nsecsElapsed() / 1e6;
        f.firstTrips = m_data->MyConnection.roundTrips();
        while (m_shop->CategoryView->isHidden())
            QCoreApplication::processEvents();
        (void)m_tabs->grab();
        f.rows = m_shop->cardModel()->rowCount();
        f.categoryRows = m_data->dbShopCat.recordCount();
        m_grid = m_shop->SelectionGrid->size();
    });
}

QPair<double, double> Bench::countStatementFigures()
{
    QList<double> program, client;
    QString text = shop::productCountsSQL(false);
    text.replace(QStringLiteral(":region"), QString::number(kRegion));
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        (void)shop::countProductsPerCategory(m_data->MyConnection, kRegion, false);
        program << t.nsecsElapsed() / 1e6;
        client << bench::clientRunMs(text);
    }
    std::sort(program.begin(), program.end());
    std::sort(client.begin(), client.end());
    return {program.at(1), client.at(1)};
}

Figures Bench::searchShop()
{
    return measure(m_data->MyConnection, [&](Figures& f) {
        m_shop->SearchEdit->setText(kSearchWord);
        m_shop->TimerSlowSearch->stop();
        m_shop->TimerSlowSearchTimer();
        paintUntilPictures(*m_tabs);
        f.rows = m_shop->cardModel()->rowCount();
    });
}

void Bench::closeShop()
{
    m_tabs.reset();
    m_shop = nullptr;
    m_data->dbCartSelection.close();
}

Figures Bench::openStored(Way way)
{
    const bool asStored = way == Way::AsStored;
    return measure(m_data->MyConnection, [&](Figures& f) {
        m_data->dbShoppingCart.refresh();
        shop::ShoppingCart cart(m_data->MyConnection, m_data->qryUsers.field(QStringLiteral("id")).asInt());
        (void)cart.total();
        if (way == Way::Former)
            (void)cart.total();
        db::Query& sel = m_data->dbCartSelection;
        sel.close();
        sel.setFilterSQL(QString());
        if (way == Way::Keys) {
            shop::applySelectionForm(sel, kRegion, {});
            sel.setSQL(selectionWithoutPictures(sel.sql()));
        } else {
            sel.setSQL(asStored ? kFormerSelection : selectionWithoutPictures(kFormerSelection));
        }
        sel.setParam(QStringLiteral("region"), kRegion);
        sel.open();
        m_data->dbCategories.setParam(QStringLiteral("region"), kRegion);
        m_data->dbCategories.refresh();
        const QList<shop::ShopCategory> rows =
            asStored              ? countOnePerCategory(*m_data, 0)
            : way == Way::Former  ? shop::loadShopCategories(m_data->MyConnection, kRegion, 0, false)
                                  : shop::buildShopCategories(
                                       shop::regionCategoriesFrom(m_data->dbCategories),
                                       shop::countProductsPerCategory(m_data->MyConnection, kRegion, false), 0);
        shop::fillShopCategoryTable(m_data->dbShopCat, rows);

        m_storedModel = std::make_unique<StoredCardModel>(sel);
        m_storedDelegate = std::make_unique<ShopCardPainter>(currentLook());
        CardItems items = m_storedDelegate->items();
        items.cardWidth = m_grid.width() - 20;
        m_storedDelegate->setItems(items);
        m_storedView = std::make_unique<QListView>();
        m_storedView->setUniformItemSizes(true);
        m_storedView->setModel(m_storedModel.get());
        m_storedView->setItemDelegate(m_storedDelegate.get());
        m_storedView->resize(m_grid);
        m_storedView->show();
        (void)m_storedView->grab();
        f.rows = m_storedModel->rowCount();
        f.categoryRows = m_data->dbShopCat.recordCount();
    });
}

Figures Bench::searchStored()
{
    return measure(m_data->MyConnection, [&](Figures& f) {
        const db::Condition c = shop::selectionFilter({kSearchWord, 0, false}, {});
        m_data->dbCartSelection.setFilterSQL(c.sql, c.values);
        (void)m_storedView->grab();
        f.rows = m_storedModel->rowCount();
    });
}

QList<qint64> Bench::formerRows()
{
    db::Query q(m_data->MyConnection);
    q.setSQL(selectionWithoutPictures(kFormerSelection));
    q.setParam(QStringLiteral("region"), kRegion);
    q.open();
    QList<qint64> ids;
    for (int r = 0; r < q.recordCount(); ++r)
        ids << q.valueAt(r, 0).toLongLong();
    return ids;
}

int Bench::run(const QList<int>& sizes)
{
    std::printf("Shop opening (server %s:%u), the demonstration's shopper in Benelux; median of three\n",
                qPrintable(zuk::test::db().address().host), zuk::test::db().address().port);
    std::fflush(stdout);
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    ui::setModalResponder([](QDialog& d) {
        std::printf("  unexpected dialog %s answered with Cancel\n", qPrintable(d.objectName()));
        return 0;
    });
    QList<QPair<int, double>> firstScreens; // products, ms
    QList<double> treesBuilt;               // ms, in the same order
    QList<double> treesAfterPaint;          // ms from the first paint to the tree with its counts
    QList<QPair<double, double>> countFigures; // the count statement alone: the program, the client
    for (const int products : sizes) {
        const double seconds = bench::loadLargeData({products, 300, 20000});
        std::printf("\n%d generated products, 300 categories, 20,000 orders (loaded in %.1f s); search \"%s\"\n",
                    products, seconds, qPrintable(kSearchWord));
        std::fflush(stdout);
        m_sandbox = std::make_unique<zuk::test::StartupSandbox>();
        m_data = std::make_unique<TMainData>();
        {
            zuk::test::LoginScreenDriver driver([](TSplashForm& s) {
                zuk::test::typeLogin(s, QStringLiteral("shopper"), QStringLiteral("shopper123"));
            });
            m_form = std::make_unique<TMainForm>(*m_data, m_sandbox->options());
        }
        if (m_form->outcome() != TMainForm::Outcome::LoggedIn) {
            std::fprintf(stderr, "bench_shop: the login did not succeed\n");
            return 1;
        }
        {
            // What the program does once logged in, while the person looks at the main window.
            QElapsedTimer idle;
            idle.start();
            prepareShopWhenIdle();
            const int asked = db::waitingToPrepare(m_data->MyConnection);
            while (db::waitingToPrepare(m_data->MyConnection) > 0 && idle.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::printf("  after the login: %d statements of the shop prepared on idle time in %.1f ms (no "
                        "one waits for them)\n",
                        asked, idle.nsecsElapsed() / 1e6);
        }
        constexpr int runs = 3;
        QList<Figures> open, search;
        QList<qint64> shown;
        for (int i = 0; i < runs; ++i) {
            open << openShop();
            search << searchShop();
            if (i == 0) {
                m_shop->SearchEdit->setText(QString());
                m_shop->TimerSlowSearchTimer();
                db::Dataset& sel = m_data->dbCartSelection;
                sel.fetchAll(); // the cards read in pages: every page, as scrolling to the end would
                for (int r = 0; r < sel.recordCount(); ++r)
                    shown << sel.valueAt(r, sel.fieldIndex(QStringLiteral("product_id"))).toLongLong();
            }
            closeShop();
        }
        const Figures opened = median(open);
        report("shop: open, tree built", opened);
        std::printf("  %-26s first open of the session %llu, later opens %llu and %llu: %s\n",
                    "round trips to first cards", static_cast<unsigned long long>(open.at(0).firstTrips),
                    static_cast<unsigned long long>(open.at(1).firstTrips),
                    static_cast<unsigned long long>(open.at(2).firstTrips),
                    open.at(0).firstTrips <= open.at(1).firstTrips ? "the same, goal met" : "more, goal NOT met");
        QList<double> after;
        for (const Figures& f : open)
            after << f.ms - f.firstMs;
        std::sort(after.begin(), after.end());
        treesAfterPaint.append(after.at(after.size() / 2));
        countFigures.append(countStatementFigures());
        std::sort(open.begin(), open.end(),
                  [](const Figures& a, const Figures& b) { return a.firstMs < b.firstMs; });
        const double firstMs = open.at(open.size() / 2).firstMs;
        std::printf("  %-26s %9.1f ms\n", "shop: first cards painted", firstMs);
        firstScreens.append({products, firstMs});
        treesBuilt.append(opened.ms);
        report("shop: search", median(search));
        for (const Way way : {Way::Keys, Way::Former, Way::AsStored}) {
            if (way == Way::AsStored && products > 20000) {
                std::printf("  as stored: left out above 20,000 products (every picture and a count per "
                            "category take minutes)\n");
                continue;
            }
            open.clear();
            search.clear();
            for (int i = 0; i < runs; ++i) {
                open << openStored(way);
                search << searchStored();
                m_storedView.reset();
                m_storedModel.reset();
                m_data->dbCartSelection.close();
            }
            const char* name = way == Way::Keys ? "list by the keys" : way == Way::Former ? "former list" : "as stored";
            report(qPrintable(QString::fromLatin1(name) + QStringLiteral(": open")), median(open));
            report(qPrintable(QString::fromLatin1(name) + QStringLiteral(": search")), median(search));
        }
        std::printf("  the shop lists the same %lld rows as the former statement: %s\n",
                    static_cast<long long>(shown.size()), shown == formerRows() ? "yes" : "NO");
        m_form.reset();
        m_data.reset();
        m_sandbox.reset();
    }
    // The goals: at 100,000 products at most 200 ms, and within 1.5 x of the smallest catalogue.
    std::printf("\nFirst screen of the shop against its goals (machine load %s); the tree with its counts "
                "follows it:\n",
                qPrintable(bench::loadAverage()));
    const double clientStart = bench::clientStartMs();
    for (int i = 0; i < firstScreens.size(); ++i) {
        const auto& [products, ms] = firstScreens.at(i);
        const double ratio = firstScreens.front().second > 0 ? ms / firstScreens.front().second : 0;
        std::printf("  %7d products %8.1f ms (tree built at %.1f ms)", products, ms, treesBuilt.at(i));
        if (products >= 100000)
            std::printf("   goal <= 200 ms: %s", ms <= 200 ? "met" : "NOT met");
        if (products != firstScreens.front().first)
            std::printf("   %.2f x the %d-product figure, goal <= 1.5 x: %s", ratio,
                        firstScreens.front().first, ratio <= 1.5 ? "met" : "NOT met");
        std::printf("\n    the tree with its counts %.1f ms after the first paint", treesAfterPaint.at(i));
        if (products >= 100000)
            std::printf(", goal <= 200 ms: %s", treesAfterPaint.at(i) <= 200 ? "met" : "NOT met");
        std::printf("; the count statement alone %.1f ms, the command-line client %.1f ms (%.1f ms of it its "
                    "own start-up)",
                    countFigures.at(i).first, countFigures.at(i).second, clientStart);
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<int> sizes = bench::productCounts(argc > 1 ? argv[1] : nullptr, {2000, 20000, 100000});
    int rc = 0;
    try {
        Bench bench;
        rc = bench.run(sizes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_shop: %s\n", e.what());
        rc = 1;
    }
    TestDatabase::dropIfCreated();
    return rc;
}
