// Shop opening benchmark against a local server. Two regions share 20,000 products, each with a
// picture of about 30 KB: one region with 300 categories, one with 30. For each region the shop is
// opened, and then narrowed by a search, two ways:
//   shop       - the real shop screen: the list without pictures, pictures read for the cards in
//                view, the tree's counts from one grouped statement;
//   as stored  - the list statement as first written (every picture read with the list) and one
//                count statement per category, painted with the same cards.
// Figures: time until the first screen is painted with its pictures, round trips, bytes the server
// sent, and the peak memory the step added. Connection from ZUK_TEST_DB_* (as the tests); the
// scratch database is dropped at the end. It reports figures and never fails on them.
// Arguments: [products] [picture KB] (defaults 20000 and 30).

#include "Builders.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/VirtualTable.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SplashForm.h"
#include "shell/UiContext.h"
#include "shell/WorkTabPage.h"
#include "shell/WorkTabs.h"
#include "shop/TfrmShoppingCart.h"
#include "shop/TfrmShoppingCartCards.h"
#include "shop/core/CategoryTree.h"
#include "shop/core/SelectionStatement.h"
#include "sys/Seams.h"
#include "ui/ModalRunner.h"

#include <QApplication>
#include <QBuffer>
#include <QCache>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <malloc.h>
#include <memory>

using namespace zuk;
using zuk::test::addRegion;
using zuk::test::addUser;
using zuk::test::RegionOptions;
using zuk::test::TestDatabase;

namespace {

constexpr int kLargeTree = 2; // region ids
constexpr int kSmallTree = 3;
constexpr int kPictureVariants = 40;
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

QByteArray jpegOfAbout(int bytes, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage image(180, 224, QImage::Format_RGB32);
    const QColor base = QColor::fromHsv(int(seed * 37 % 360), 120, 220);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(90)) - 45;
            image.setPixel(x, y, qRgb(std::clamp(base.red() + n - y / 4, 0, 255),
                                      std::clamp(base.green() + n, 0, 255),
                                      std::clamp(base.blue() + n + x / 4, 0, 255)));
        }
    // The JPEG quality that comes closest to the size asked for.
    QByteArray best;
    int lo = 5, hi = 100;
    while (lo <= hi) {
        const int q = (lo + hi) / 2;
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "JPEG", q);
        if (best.isEmpty() || std::abs(out.size() - bytes) < std::abs(best.size() - bytes))
            best = out;
        if (out.size() < bytes)
            lo = q + 1;
        else
            hi = q - 1;
    }
    return best;
}

struct CategoryPlan
{
    int tops = 0;
    int subsPerTop = 0;
};

// The region's categories; returns their count. Products link to the leaves, every tenth one to the
// leaf's top-level category as well.
int addCategories(int region, const CategoryPlan& plan)
{
    auto& db = zuk::test::db();
    int made = 0;
    QStringList leaves; // (region, n, category_id, parent_id)
    auto leaf = [&](int category, int parent) {
        leaves << QStringLiteral("(%1, %2, %3, %4)").arg(region).arg(leaves.size()).arg(category).arg(parent);
    };
    for (int t = 0; t < plan.tops; ++t) {
        const int top = zuk::test::addCategory(QStringLiteral("Range %1").arg(t + 1), region);
        ++made;
        if (plan.subsPerTop == 0)
            leaf(top, 0);
        for (int s = 0; s < plan.subsPerTop; ++s) {
            leaf(zuk::test::addCategory(QStringLiteral("Range %1 / line %2").arg(t + 1).arg(s + 1), region,
                                        {.parentId = top}),
                 top);
            ++made;
        }
    }
    const QString links =
        QStringLiteral("INSERT INTO bench_leaf (region, n, category_id, parent_id) VALUES ") + leaves.join(',');
    db.exec(links);
    db.exec(QStringLiteral("INSERT INTO jos_vm_product_category_xref (category_id, product_id, product_list) "
                           "SELECT l.category_id, p.product_id, 1 FROM jos_vm_product p JOIN bench_leaf l "
                           "ON l.region = p.country_id AND l.n = p.product_id % ? WHERE p.country_id = ?"),
            {int(leaves.size()), region});
    db.exec(QStringLiteral("INSERT IGNORE INTO jos_vm_product_category_xref (category_id, product_id, "
                           "product_list) SELECT l.parent_id, p.product_id, 1 FROM jos_vm_product p JOIN "
                           "bench_leaf l ON l.region = p.country_id AND l.n = p.product_id % ? "
                           "WHERE p.country_id = ? AND l.parent_id <> 0 AND p.product_id % 10 = 0"),
            {int(leaves.size()), region});
    return made;
}

void addProducts(int region, int products)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    zuk::test::db().exec(
        QStringLiteral(
            "INSERT INTO jos_vm_product (product_sku, country_id, product_name, product_s_desc, product_desc, "
            "product_in_stock, product_in_reservation, product_publish, active, packaging_unit, location, "
            "ean, cdate, mdate, vendor_id, product_unit, product_url, attribute, custom_attribute) "
            "SELECT CONCAT('SKU-', LPAD(seq, 6, '0')), ?, CONCAT('Article ', seq, ' in ', ELT(1 + seq % "
            "50, %1)), ' ', ' ', IF(seq % 5 = 0, 0, seq % 300), seq % 7, 'Y', 1, 1 + seq % 3, '-', '', "
            "?, ?, 1, 'Piece', '', '', '' FROM seq_1_to_%2")
            .arg(QStringLiteral(
                "'oak','ash','birch','cedar','elm','fir','hazel','larch','maple','pine','rowan','yew',"
                "'alder','aspen','beech','cherry','lime','plane','poplar','willow','walnut','teak','ebony',"
                "'bamboo','cork','jade','amber','coral','pearl','slate','flint','chalk','clay','sand',"
                "'stone','steel','brass','copper','iron','zinc','tin','gold','silver','cobalt','nickel',"
                "'chrome','linen','wool','silk','jute'"))
            .arg(products),
        {region, now, now});
    zuk::test::db().exec(
        QStringLiteral("INSERT INTO jos_vm_product_price (product_id, product_price, product_currency, cdate, "
                       "mdate, shopper_group_id) SELECT product_id, 1 + (product_id % 500) / 10, 'EUR', ?, ?, 5 "
                       "FROM jos_vm_product WHERE country_id = ?"),
        {now, now, region});
}

struct Setup
{
    int categoriesLarge = 0;
    int categoriesSmall = 0;
    qint64 pictureBytes = 0;
};

Setup buildData(int products, int pictureKiB)
{
    auto& db = zuk::test::db();
    Setup s;
    RegionOptions o;
    o.id = kLargeTree;
    addRegion(QStringLiteral("Large range"), o);
    o.id = kSmallTree;
    addRegion(QStringLiteral("Small range"), o);
    db.exec(QStringLiteral("UPDATE jos_zuk_parameters SET popupvraag = ''"));
    addUser(QStringLiteral("bench"), QStringLiteral("bench-pw"), QStringLiteral("Shopper"), kLargeTree);

    db.exec(QStringLiteral("CREATE TABLE bench_leaf (region INT, n INT, category_id INT, parent_id INT, "
                           "PRIMARY KEY (region, n))"));
    db.exec(QStringLiteral("CREATE TABLE bench_picture (n INT PRIMARY KEY, picture MEDIUMBLOB)"));
    addProducts(kLargeTree, products);
    addProducts(kSmallTree, products);
    s.categoriesLarge = addCategories(kLargeTree, {30, 9});
    s.categoriesSmall = addCategories(kSmallTree, {30, 0});

    for (int i = 0; i < kPictureVariants; ++i) {
        const QByteArray jpeg = jpegOfAbout(pictureKiB * 1024, quint32(i + 1));
        s.pictureBytes += jpeg.size();
        db.exec(QStringLiteral("INSERT INTO bench_picture (n, picture) VALUES (?, ?)"), {i, jpeg});
    }
    s.pictureBytes /= kPictureVariants;
    // One picture row per SKU; both regions' product rows share it.
    db.exec(QStringLiteral("INSERT INTO jos_zuk_pictures (sku, picture) SELECT p.product_sku, b.picture FROM "
                           "jos_vm_product p JOIN bench_picture b ON b.n = p.product_id % ? "
                           "WHERE p.country_id = ?"),
            {kPictureVariants, kLargeTree});
    db.exec(QStringLiteral("ANALYZE TABLE jos_vm_product, jos_vm_product_category_xref, jos_zuk_pictures"));
    return s;
}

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
    int run(int products, int pictureKiB);

private:
    Figures openShop(int region);
    Figures searchShop();
    void closeShop();
    Figures openStored(int region);
    Figures searchStored();
    void paintUntilPictures(QWidget& w);

    std::unique_ptr<zuk::test::StartupSandbox> m_sandbox;
    std::unique_ptr<TMainData> m_data;
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<WorkTabs> m_tabs;
    TfrmShoppingCart* m_shop = nullptr;
    QSize m_grid;
    std::unique_ptr<QListView> m_storedView;
    std::unique_ptr<StoredCardModel> m_storedModel;
    std::unique_ptr<ShopCardDelegate> m_storedDelegate;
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

Figures Bench::openShop(int region)
{
    m_form->Region = region;
    return measure(m_data->MyConnection, [&](Figures& f) {
        m_tabs = std::make_unique<WorkTabs>();
        m_tabs->resize(kFrame + QSize(10, 40));
        auto* page = new WorkTabPage(m_tabs.get());
        m_shop = new TfrmShoppingCart(page);
        m_tabs->TabUnique(QStringLiteral("Shop"), QStringLiteral("ShoppingCart"), m_shop, page);
        m_shop->resize(kFrame);
        m_shop->Initialize();
        m_tabs->show();
        paintUntilPictures(*m_tabs);
        f.rows = m_shop->cardModel()->rowCount();
        f.categoryRows = m_data->dbShopCat.recordCount();
        m_grid = m_shop->SelectionGrid->size();
    });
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

Figures Bench::openStored(int region)
{
    return measure(m_data->MyConnection, [&](Figures& f) {
        m_data->dbShoppingCart.refresh();
        db::Query& sel = m_data->dbCartSelection;
        sel.close();
        shop::applySelectionForm(sel, region, {});
        sel.open();
        m_data->dbCategories.setParam(QStringLiteral("region"), region);
        m_data->dbCategories.refresh();
        const QList<shop::ShopCategory> rows = countOnePerCategory(*m_data, 0);
        shop::fillShopCategoryTable(m_data->dbShopCat, rows);

        m_storedModel = std::make_unique<StoredCardModel>(sel);
        m_storedDelegate = std::make_unique<ShopCardDelegate>(currentLook());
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

int Bench::run(int products, int pictureKiB)
{
    std::printf("Shop opening (server %s:%u): preparing %d products in two regions, pictures of about %d KB\n",
                qPrintable(zuk::test::db().address().host), zuk::test::db().address().port, products,
                pictureKiB);
    std::fflush(stdout);
    QElapsedTimer prep;
    prep.start();
    const Setup setup = buildData(products, pictureKiB);
    std::printf("  prepared in %.1f s: pictures of %.1f KB on average, %d and %d categories\n",
                prep.elapsed() / 1000.0, setup.pictureBytes / 1024.0, setup.categoriesLarge,
                setup.categoriesSmall);

    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    ui::setModalResponder([](QDialog& d) {
        std::printf("  unexpected dialog %s answered with Cancel\n", qPrintable(d.objectName()));
        return 0;
    });
    m_sandbox = std::make_unique<zuk::test::StartupSandbox>();
    m_data = std::make_unique<TMainData>();
    {
        zuk::test::LoginScreenDriver driver(
            [](TSplashForm& s) { zuk::test::typeLogin(s, QStringLiteral("bench"), QStringLiteral("bench-pw")); });
        m_form = std::make_unique<TMainForm>(*m_data, m_sandbox->options());
    }
    if (m_form->outcome() != TMainForm::Outcome::LoggedIn) {
        std::fprintf(stderr, "bench_shop: the login did not succeed\n");
        return 1;
    }

    constexpr int runs = 3;
    struct RegionRun
    {
        int region;
        int categories;
    };
    double shopFirst = 0, storedFirst = 0;
    qint64 shopPeak = 0, storedPeak = 0;
    for (const RegionRun r : {RegionRun{kLargeTree, setup.categoriesLarge},
                              RegionRun{kSmallTree, setup.categoriesSmall}}) {
        std::printf("\nRegion with %d products and %d categories; search \"%s\"\n", products, r.categories,
                    qPrintable(kSearchWord));
        QList<Figures> open, search;
        for (int i = 0; i < runs; ++i) {
            open << openShop(r.region);
            search << searchShop();
            closeShop();
        }
        const Figures shopOpen = median(open);
        report("shop: open", shopOpen);
        report("shop: search", median(search));
        open.clear();
        search.clear();
        for (int i = 0; i < runs; ++i) {
            open << openStored(r.region);
            search << searchStored();
            m_storedView.reset();
            m_storedModel.reset();
            m_data->dbCartSelection.close();
        }
        const Figures storedOpen = median(open);
        report("as stored: open", storedOpen);
        report("as stored: search", median(search));
        if (r.region == kLargeTree) {
            shopFirst = shopOpen.ms;
            storedFirst = storedOpen.ms;
            shopPeak = shopOpen.peakKiB;
            storedPeak = storedOpen.peakKiB;
        }
    }
    if (shopFirst > 0 && shopPeak > 0)
        std::printf("\nFirst screen with 300 categories: %.1f%% of the as-stored time, %.1f%% of its peak "
                    "memory\n",
                    100.0 * shopFirst / storedFirst, 100.0 * shopPeak / storedPeak);
    m_form.reset();
    m_data.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = argc > 1 ? std::max(100, atoi(argv[1])) : 20000;
    const int pictureKiB = argc > 2 ? std::max(1, atoi(argv[2])) : 30;
    int rc = 0;
    try {
        Bench bench;
        rc = bench.run(products, pictureKiB);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_shop: %s\n", e.what());
        rc = 1;
    }
    TestDatabase::dropIfCreated();
    return rc;
}
