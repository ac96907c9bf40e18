/*
 * Tests of the product ranking screen against the test database. They cover which order lines each
 * period and region bring into the grid, how shipped lines are counted and summed, and how the
 * region box follows the user's rights and the main window's scope. Further tests check how the
 * order box stacks sort keys, how a renamed region and the product picture are handled, and what
 * the Excel mail carries. Each test adds the regions Alpha, Beta and Gamma, fixes the clock at
 * Opened, adds orders with addOrder, logs in and opens the screen. It then drives the screen with
 * the fixture's pick, type and clickRow helpers and reads the grid through skus and shown.
 */
#include "RankingFixture.h"
#include "XlsxReader.h"
#include "report/ReportFiles.h"
#include "shell/Conventions.h"
#include "sys/Seams.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <optional>

using namespace zuk;
using namespace zuk::test;

namespace {

// The moment the tests open the screen: local time, as the clock seam gives it.
const QDateTime Opened(QDate(2026, 12, 14), QTime(15, 30, 7));

// Gives the seconds that the cdate columns hold for a local time, computed by toUnixLocalAsUtc, so
// the orders' times match the way the screen compares them.
qint64 at(const QDateTime& local)
{
    return toUnixLocalAsUtc(local);
}

class RankingScreen : public RankingTest
{
protected:
    void SetUp() override
    {
        RankingTest::SetUp();
        // Every test sees the same opening time, so each period's boundaries are fixed.
        sys::Seams::setClock([] { return Opened; });
        alpha = addRegion("Alpha");
        beta = addRegion("Beta");
        gamma = addRegion("Gamma");
    }
    // Options for a user of several regions; list holds the region ids separated by commas, as in
    // the test that uses it.
    UserOptions several(const QString& list)
    {
        UserOptions o;
        o.moreCountry = list;
        return o;
    }
    // Yesterday at noon: in every period.
    const qint64 recent = at(Opened.addDays(-1));
    // Ids returned by addRegion; tests that describe regions as 1 to 3 map those numbers onto
    // these ids.
    int alpha = 0, beta = 0, gamma = 0;
};

TEST_F(RankingScreen, EachPeriodStartsAtMidnightAndEndsAtTheOpening)
{
    const struct
    {
        const char* item;
        int days;
    } periods[] = {{"Last 30 days", 30}, {"Last 90 days", 90}, {"Last year", 365}};
    // For each period, one order falls a second before the first midnight and one falls exactly on
    // it. Example: for 30 days the start is 14 November 2026 00:00 local, so OUT-30 is one second
    // earlier and IN-30 is on the start.
    for (const auto& p : periods) {
        const qint64 start = at(QDateTime(Opened.date().addDays(-p.days), QTime(0, 0)));
        addOrder(alpha, {{.sku = QStringLiteral("OUT-%1").arg(p.days), .cdate = start - 1},
                         {.sku = QStringLiteral("IN-%1").arg(p.days), .cdate = start}});
    }
    // LAST is a second before the opening and LATER a second after it, so the end of the period is
    // tested too; LATER belongs in no period.
    addOrder(alpha, {{.sku = "LAST", .cdate = at(Opened) - 1}, {.sku = "LATER", .cdate = at(Opened) + 1}});
    login("QOR Management", 0);
    openRanking();
    EXPECT_EQ(ranking->PeriodEdit->currentText(), QStringLiteral("Last 30 days"));

    const QStringList all{"IN-30", "IN-90", "IN-365", "OUT-30", "OUT-90", "OUT-365", "LAST", "LATER"};
    const auto listed = [&] {
        QStringList out;
        for (const QString& s : skus())
            out << s;
        return out;
    };
    // Last 90 days also holds OUT-30, since a second before the 30-day start is well inside 90
    // days. The last entry goes back to 30 days to check that the list narrows again.
    const struct
    {
        const char* item;
        QStringList in;
    } expected[] = {
        {"Last 30 days", {"IN-30", "LAST"}},
        {"Last 90 days", {"IN-30", "IN-90", "OUT-30", "LAST"}},
        {"Last year", {"IN-30", "IN-90", "IN-365", "OUT-30", "OUT-90", "LAST"}},
        {"Last 30 days", {"IN-30", "LAST"}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.item);
        // The clock moves on; the period still ends when the screen was opened.
        sys::Seams::setClock([] { return Opened.addSecs(3600); });
        pick(ranking->PeriodEdit, QString::fromLatin1(e.item));
        const QStringList got = listed();
        // Presence and absence are checked for each SKU, so the grid's order does not matter here.
        for (const QString& sku : all)
            EXPECT_EQ(got.contains(sku), e.in.contains(sku)) << sku.toStdString();
    }
}

TEST_F(RankingScreen, OnlyShippedLinesCountOnePerLineWithTheirQuantityAndValue)
{
    // Every order gets order status S from addOrder, so only the line status varies. The lines
    // with status P, X, R or E, including the MUG lines of quantity 100, must not count.
    addOrder(alpha, {{.sku = "MUG", .quantity = 3, .price = 2.5, .name = "Mug blue", .cdate = recent},
                     {.sku = "PEN", .quantity = 1, .price = 1.0, .status = "P", .cdate = recent}});
    addOrder(beta, {{.sku = "MUG", .quantity = 4, .price = 3.0, .name = "Mug red", .cdate = recent}});
    for (const char* status : {"P", "X", "R", "E"})
        addOrder(alpha, {{.sku = "MUG", .quantity = 100, .price = 9, .status = status, .cdate = recent},
                         {.sku = QStringLiteral("ONLY-%1").arg(status), .status = status, .cdate = recent}});
    login("QOR Management", 0);
    openRanking();
    ASSERT_EQ(skus(), QStringList{"MUG"});
    // Two shipped MUG lines give orders 2 and quantity 3 + 4 = 7; the quantity is expected with a
    // leading space, exactly as the screen shows it.
    EXPECT_EQ(shown(0, "orders"), QStringLiteral("2"));
    EXPECT_EQ(shown(0, "quantity"), QStringLiteral(" 7"));
    EXPECT_EQ(shown(0, "total"), QStringLiteral("€ 19.50")); // 3 x 2.50 + 4 x 3.00
    EXPECT_EQ(shown(0, "name"), QStringLiteral("Mug red"));
    EXPECT_EQ(ranking->Top10View->model()->headerData(ranking->columnOf("quantity"), Qt::Horizontal).toString(),
              QStringLiteral("quantity"));

    // A period without shipped lines gives an empty list.
    tdb().exec("UPDATE jos_vm_order_item SET cdate = 0");
    // Picking another period makes the screen read the list again, now from lines that are all out
    // of range.
    pick(ranking->PeriodEdit, "Last year");
    EXPECT_TRUE(skus().isEmpty());
}

TEST_F(RankingScreen, TheRegionBoxFollowsTheUserAndTheScope)
{
    addOrder(alpha, {{.sku = "A-1", .cdate = recent}});
    addOrder(beta, {{.sku = "B-1", .cdate = recent}});
    addOrder(gamma, {{.sku = "G-1", .cdate = recent}});
    // moreCountry and region use 1 to 3 for Alpha to Gamma and are translated through ids before
    // login. Region 0 and -1 pass through unchanged, and a moreCountry of "0" is kept as it is.
    const struct
    {
        const char* what;
        const char* role;
        int region; // -1 or 0, or 1-3 for alpha-gamma
        const char* moreCountry;
        const char* scope; // picked in the main window's chooser first, or nullptr
        QStringList entries;
        QString shownEntry;
        QStringList listed;
    } cases[] = {
        {"all regions", "QOR Management", 0, "0", nullptr, {"All Regions", "Alpha", "Beta", "Gamma"},
         "All Regions", {"A-1", "B-1", "G-1"}},
        {"several regions at login (scope dataset empty)", "Manager", -1, "1,3", nullptr,
         {"Multiple Regions", "Alpha", "Gamma"}, "Multiple Regions", {"A-1", "G-1"}},
        {"several regions, scope of several", "Manager", -1, "1,3", "Multiple Regions",
         {"Multiple Regions", "Alpha", "Gamma"}, "Multiple Regions", {"A-1", "G-1"}},
        {"one region", "Shopper", 2, "0", nullptr, {"Beta"}, "Beta", {"B-1"}},
        // One region left by the scope: only names, and the list is the region the box names.
        {"all regions, scope of one", "QOR Management", 0, "0", "Beta", {"Alpha", "Beta", "Gamma"}, "Beta",
         {"B-1"}},
        {"several regions, scope of one", "Manager", -1, "1,3", "Gamma", {"Alpha", "Gamma"}, "Gamma", {"G-1"}},
    };
    const int ids[] = {0, alpha, beta, gamma};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Users are deleted before each case, so the addUser inside login starts from an empty
        // user table.
        tdb().exec("DELETE FROM jos_users");
        UserOptions o;
        QString more = QString::fromLatin1(c.moreCountry);
        if (more != "0") {
            QStringList parts;
            for (const QString& n : more.split(','))
                parts << QString::number(ids[n.toInt()]);
            more = parts.join(',');
        }
        o.moreCountry = more;
        login(QString::fromLatin1(c.role), c.region > 0 ? ids[c.region] : c.region, o);
        if (c.scope) {
            // Picking is a change: from the first entry, another one first.
            if (form->RegionSelected->currentText() == QLatin1String(c.scope))
                pick(form->RegionSelected, form->RegionSelected->itemText(1));
            pick(form->RegionSelected, QString::fromLatin1(c.scope));
        }
        const QString countryFilter = data->dbCountry.filterSQL();
        openRanking();
        EXPECT_EQ(entries(ranking->RegionBox), c.entries);
        EXPECT_EQ(ranking->RegionBox->currentText(), c.shownEntry);
        QStringList listed = skus();
        listed.sort();
        EXPECT_EQ(listed, c.listed);
        // The shared region dataset stays as the scope left it.
        EXPECT_EQ(data->dbCountry.filterSQL(), countryFilter);
        // Each case closes everything, so the next one starts with a new main window and a new
        // screen.
        closeAll();
    }
}

TEST_F(RankingScreen, AChosenRegionNarrowsTheListAndMultipleRegionsMeansTheUsersOwn)
{
    addOrder(alpha, {{.sku = "A-1", .cdate = recent}});
    addOrder(beta, {{.sku = "B-1", .cdate = recent}});
    addOrder(gamma, {{.sku = "G-1", .cdate = recent}});
    // The user has Alpha and Gamma only. Choosing Gamma sets Region to Gamma's id and lists G-1;
    // Multiple Regions sets Region to -1 and lists the user's regions, never Beta's B-1.
    login("Manager", -1, several(QStringLiteral("%1,%2").arg(alpha).arg(gamma)));
    openRanking();
    pick(ranking->PeriodEdit, "Last 90 days");
    pick(ranking->RegionBox, "Gamma");
    EXPECT_EQ(ranking->Region, gamma);
    EXPECT_EQ(skus(), QStringList{"G-1"});
    pick(ranking->RegionBox, "Multiple Regions");
    EXPECT_EQ(ranking->Region, -1);
    QStringList listed = skus();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"A-1", "G-1"}));
    // Changing the region leaves the chosen period as it was.
    EXPECT_EQ(ranking->PeriodEdit->currentText(), QStringLiteral("Last 90 days"));
}

TEST_F(RankingScreen, OrderByPutsTheChosenColumnFirstAndKeepsTheEarlierOnesBehind)
{
    // Values: B and C tie at 12.00 (C with more lines); A is the most valuable; names reverse the SKUs.
    addOrder(alpha, {{.sku = "A", .quantity = 1, .price = 30, .name = "zeta", .cdate = recent}});
    // B has quantity 6 and value 12, C has two lines with quantity 4 and value 12, D has quantity
    // 2 and value 2, and A has quantity 1 and value 30. By quantity this gives B, C, D, A.
    addOrder(alpha, {{.sku = "B", .quantity = 6, .price = 2, .name = "eta", .cdate = recent}});
    addOrder(alpha, {{.sku = "C", .quantity = 2, .price = 3, .name = "beta", .cdate = recent}});
    addOrder(alpha, {{.sku = "C", .quantity = 2, .price = 3, .name = "beta", .cdate = recent}});
    addOrder(alpha, {{.sku = "D", .quantity = 2, .price = 1, .name = "alpha", .cdate = recent}});
    login("QOR Management", 0);
    openRanking();
    EXPECT_EQ(ranking->OrderEdit->currentText(), QStringLiteral("Quantity sold"));
    // At opening the box shows the text Quantity sold while no item is selected (index -1).
    EXPECT_EQ(ranking->OrderEdit->currentIndex(), -1);
    EXPECT_EQ(skus(), (QStringList{"B", "C", "D", "A"})); // the statement's order: quantity

    // Typing the exact text of an item acts as choosing it; C comes first because it has two
    // orders.
    type(ranking->OrderEdit, "Number of Orders");
    EXPECT_EQ(skus().first(), QStringLiteral("C"));
    type(ranking->OrderEdit, "Value sold");
    // Sorted by value: A has 30, then C and B tie at 12 with C's two lines first, then D has 2.
    EXPECT_EQ(skus(), (QStringList{"A", "C", "B", "D"})); // equal values: more lines first
    // After a re-sort, the current row is the first one, and the focused SKU follows it.
    EXPECT_EQ(ranking->Top10View->currentIndex().row(), 0);
    EXPECT_EQ(ranking->focusedSku(), QStringLiteral("A"));

    // A text that is no item changes nothing.
    clickRow(2);
    type(ranking->OrderEdit, "Colour");
    EXPECT_EQ(skus(), (QStringList{"A", "C", "B", "D"}));
    // Row 2 is B; since the text Colour changed nothing, B stays focused.
    EXPECT_EQ(ranking->focusedSku(), QStringLiteral("B"));

    pick(ranking->OrderEdit, "Product Name");
    // By name ascending: alpha (D), beta (C), eta (B), zeta (A).
    EXPECT_EQ(skus(), (QStringList{"D", "C", "B", "A"}));
    pick(ranking->OrderEdit, "SKU");
    EXPECT_EQ(skus(), (QStringList{"A", "B", "C", "D"}));
    // Chosen again, a column moves to the front; the keys behind it stay.
    pick(ranking->OrderEdit, "Number of Orders");
    // C leads with two orders; A, B and D, which tie at one order, keep the SKU order from the
    // previous key.
    EXPECT_EQ(skus(), (QStringList{"C", "A", "B", "D"}));

    // The keys stay when the list is read again.
    pick(ranking->PeriodEdit, "Last year");
    // Reading the list again for another period keeps the stacked keys, so C, A, B, D returns.
    EXPECT_EQ(skus(), (QStringList{"C", "A", "B", "D"}));
}

TEST_F(RankingScreen, ARegionRenamedWhileOpenIsReportedAndThePreviousChoiceStays)
{
    addOrder(alpha, {{.sku = "A-1", .cdate = recent}});
    addOrder(beta, {{.sku = "B-1", .cdate = recent}});
    login("QOR Management", 0);
    openRanking();
    pick(ranking->RegionBox, "Alpha");
    ASSERT_EQ(ranking->Region, alpha);
    // Beta is renamed in the database after the box was filled, so the box still shows the old
    // name.
    tdb().exec("UPDATE jos_country SET country_name = 'Beta North' WHERE country_id = ?", {beta});

    DialogResponder responder;
    responder.expect("", int(QDialog::Accepted));
    pick(ranking->RegionBox, "Beta");
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_TRUE(responder.texts().contains("Selected Country not found, please contact support"));
    // ended and the requested exit code together show that the missing region does not end the
    // program.
    EXPECT_FALSE(ended);
    EXPECT_FALSE(sys::requestedExitCode().has_value());
    EXPECT_EQ(ranking->Region, alpha);
    EXPECT_EQ(ranking->RegionBox->currentText(), QStringLiteral("Alpha"));
    // The box is filled again from the database, so it now lists Beta North in place of Beta.
    EXPECT_EQ(entries(ranking->RegionBox), (QStringList{"All Regions", "Alpha", "Beta North", "Gamma"}));
    EXPECT_EQ(skus(), QStringList{"A-1"});

    // The new name works.
    pick(ranking->RegionBox, "Beta North");
    EXPECT_EQ(skus(), QStringList{"B-1"});
}

TEST_F(RankingScreen, ThePictureFollowsTheFocusAndOpensTheCardOfAPublishedActiveRow)
{
    // An 8x8 red image saved as JPEG is the picture data for two products.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    image.save(&buffer, "JPG");
    ProductOptions withPicture;
    withPicture.picture = jpeg;
    // LMP-1 is active and has a picture; its product id is kept to compare with the card request.
    const int lamp = addProduct("LMP-1", alpha, 3, 9.0, withPicture);
    ProductOptions gone;
    gone.active = false;
    gone.picture = jpeg;
    // OLD-1 is inactive but has a picture; NOPIC gets no product row at all.
    addProduct("OLD-1", alpha, 0, 9.0, gone);
    addOrder(alpha, {{.sku = "LMP-1", .quantity = 5, .cdate = recent}});
    addOrder(alpha, {{.sku = "OLD-1", .quantity = 3, .cdate = recent}});
    addOrder(alpha, {{.sku = "NOPIC", .quantity = 1, .cdate = recent}});
    login("QOR Management", 0);
    QStringList asked;
    // The card opener is replaced so the test can record which product ids are asked for and check
    // that the ranking is the owner.
    form->ShowProductDetailDialog = [&](QWidget* owner, const QString& productId) {
        EXPECT_EQ(owner, ranking);
        asked << productId;
    };
    openRanking();
    // The rows follow the default quantity order: 5, 3, 1.
    ASSERT_EQ(skus(), (QStringList{"LMP-1", "OLD-1", "NOPIC"}));
    // The first row is focused at opening.
    EXPECT_EQ(ranking->focusedSku(), QStringLiteral("LMP-1"));
    EXPECT_FALSE(ranking->cxDBImage1->pixmap().isNull());
    QTest::mouseClick(ranking->cxDBImage1, Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QString::number(lamp)});

    // No longer active: its picture shows, but there is no card to open.
    clickRow(1);
    EXPECT_EQ(ranking->focusedSku(), QStringLiteral("OLD-1"));
    EXPECT_FALSE(ranking->cxDBImage1->pixmap().isNull());
    QTest::mouseClick(ranking->cxDBImage1, Qt::LeftButton);
    EXPECT_EQ(asked.size(), 1);

    clickRow(2);
    // NOPIC has no product row, so no picture is shown for it.
    EXPECT_TRUE(ranking->cxDBImage1->pixmap().isNull());
}

TEST_F(RankingScreen, TheMailCarriesTheChoicesInItsNameAndSubject)
{
    addOrder(alpha, {{.sku = "MUG", .quantity = 1200, .price = 2.5, .cdate = recent}});
    login("QOR Management", 0);
    openRanking();
    std::optional<sys::MailMessage> sent;
    std::optional<XlsxReader> sheet;
    bool mailStarts = true;
    // The mail seam records the message and opens the attachment as a spreadsheet while the file
    // still exists. Its return value tells the screen whether the mail program started.
    sys::Seams::setComposeMail([&](const sys::MailMessage& m) {
        sent = m;
        if (!m.attachments.isEmpty() && QFile::exists(m.attachments.first()))
            sheet.emplace(m.attachments.first());
        return mailStarts;
    });
    QTest::mouseClick(ranking->btnExportExcel, Qt::LeftButton);
    ASSERT_TRUE(sent);
    const QString name = QStringLiteral("Product Ranking Report - Quantity sold - Last 30 days - All Regions");
    // The subject is the name followed directly by the opening time, with no separator. The time
    // 14 December 2026 15:30:07 gives 14-12-2026 153007.
    EXPECT_EQ(sent->subject, name + QStringLiteral("14-12-2026 153007"));
    EXPECT_EQ(sent->body, QStringLiteral("Please find attached your Excel Ranking report.\n"));
    ASSERT_EQ(sent->attachments.size(), 1);
    EXPECT_EQ(sent->attachments.first(), report::temporaryFolder() + name + QStringLiteral(".xlsx"));
    ASSERT_TRUE(sheet && sheet->isValid());
    EXPECT_EQ(sheet->row(1), (QStringList{"SKU", "Product Name", "# of orders", "quantity", "Value"}));
    // D2 holds the quantity 1200 as the text the grid shows, not as a number.
    EXPECT_TRUE(sheet->cell("D2").isText()); // the texts the grid shows
    EXPECT_EQ(sheet->cell("D2").value, shown(0, "quantity"));
    EXPECT_TRUE(ranking->btnExportExcel->isEnabled());

    // A typed order text with path characters stays inside the folder.
    type(ranking->OrderEdit, "../x");
    sent.reset();
    QTest::mouseClick(ranking->btnExportExcel, Qt::LeftButton);
    ASSERT_TRUE(sent);
    // The slash in ../x becomes an underscore in the file name, so the file stays in the temporary
    // folder.
    EXPECT_EQ(sent->attachments.first(),
              report::temporaryFolder() +
                  QStringLiteral("Product Ranking Report - .._x - Last 30 days - All Regions.xlsx"));

    // A mail program that does not start is told in the message dialog; the file goes.
    mailStarts = false;
    DialogResponder responder;
    responder.expect("dlgMessage", 1);
    // The failed start is reported in the dialog, not by an exception thrown out of the click.
    EXPECT_NO_THROW(QTest::mouseClick(ranking->btnExportExcel, Qt::LeftButton));
    EXPECT_TRUE(responder.texts().join(' ').contains("could not be handed to the mail program"))
        << responder.texts().join(' ').toStdString();
    EXPECT_TRUE(ranking->btnExportExcel->isEnabled());
    // sent holds the failed message, and the file it names no longer exists afterwards.
    EXPECT_FALSE(QFile::exists(sent->attachments.first()));
}

} // namespace
