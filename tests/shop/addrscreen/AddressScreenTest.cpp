// The address book on a tab: what it lists for a role and region, its search and "Next", the delete
// questions and the buttons per role and edition.

#include "AddrScreenFixture.h"
#include "shell/Session.h"
#include "ui/ThemedButton.h"

#include <QLineEdit>

using namespace zuk;
using zuk::test::AddrScreenFixture;
using zuk::test::DialogResponder;

namespace {

// Changing the text starts a 500 ms timer; the test runs its handler directly and checks that it
// stops the timer. For an empty search the box is first set to other text, so that clearing it is
// a change that starts the timer.
void runSearch(TfrmAddresses& book, const QString& text)
{
    if (text.isEmpty())
        book.SearchEdit->setText(QStringLiteral("something"));
    book.SearchEdit->setText(text);
    EXPECT_TRUE(book.TimerSlowSearch->isActive());
    EXPECT_EQ(book.TimerSlowSearch->interval(), 500);
    book.TimerSlowSearchTimer();
    EXPECT_FALSE(book.TimerSlowSearch->isActive());
}

} // namespace

// For the two own-rows roles, each user sees their own north and south addresses. They see neither
// their depot address, stored under the negated region id, nor another user's row.
TEST_F(AddrScreenFixture, OwnRowsRolesSeeOnlyTheirOwnAddressesOfEveryRegion)
{
    const int other = zuk::test::addUser(QStringLiteral("other"), QStringLiteral("secret12"),
                                         QStringLiteral("Shopper"), north);
    const int warehouse = zuk::test::addRegion(QStringLiteral("Depot"), {.externalStock = true});
    for (const QString& role : {QStringLiteral("Limited Shopper"), QStringLiteral("Shopper NoStock")}) {
        SCOPED_TRACE(role.toStdString());
        tdb().exec(QStringLiteral("DELETE FROM jos_vm_user_info"));
        const QString name =
            role == QLatin1String("Limited Shopper") ? QStringLiteral("lim") : QStringLiteral("nos");
        // Users outlive each test's cleanup, so the login is only added when it is missing.
        if (tdb()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_users WHERE username = ?"), {name})
                .toInt() == 0)
            zuk::test::addUser(name, QStringLiteral("secret12"), role, north);
        logInAs(name);
        zuk::test::addAddress(userId(), north, QStringLiteral("ST"), named(QStringLiteral("Own North")));
        zuk::test::addAddress(userId(), south, QStringLiteral("ST"), named(QStringLiteral("Own South")));
        zuk::test::addAddress(userId(), -warehouse, QStringLiteral("ST"), named(QStringLiteral("Own Depot")));
        zuk::test::addAddress(other, north, QStringLiteral("ST"), named(QStringLiteral("Other North")));
        TfrmAddresses& book = openBook();
        EXPECT_EQ(listed(), (QStringList{"Own North", "Own South"}));
        // The search narrows the own rows; it never widens them to other users'.
        runSearch(book, QStringLiteral("North"));
        EXPECT_EQ(listed(), QStringList{"Own North"});
    }

    // Any other role lists the whole region, of every user.
    logInAs(QStringLiteral("other"));
    openBook();
    // Only north rows appear; the loop user's south and depot rows are not listed for this role.
    EXPECT_EQ(listed(), (QStringList{"Other North", "Own North"}));
}

TEST_F(AddrScreenFixture, AWarehouseAddressIsNeverListedForItsRegion)
{
    const int warehouse = zuk::test::addRegion(QStringLiteral("Depot"), {.externalStock = true});
    // Even with the scope on the warehouse region, the address under its negated id is left out;
    // only the row under the plain id is listed.
    zuk::session().setScope(warehouse);
    zuk::test::addAddress(admin, -warehouse, QStringLiteral("ST"), named(QStringLiteral("Depot Address")));
    zuk::test::addAddress(admin, warehouse, QStringLiteral("ST"), named(QStringLiteral("Store")));
    openBook();
    EXPECT_EQ(listed(), QStringList{"Store"});
}

TEST_F(AddrScreenFixture, SearchNarrowsTheListAndDecidesNext)
{
    zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QStringLiteral("Alpha 50% Off")));
    zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QStringLiteral("Alpha 500")));
    zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QStringLiteral("Beta")));
    auto o = named(QStringLiteral("Gamma"));
    o.city = QStringLiteral("Zwolle");
    zuk::test::addAddress(admin, north, QStringLiteral("ST"), o);

    struct Case
    {
        int cartLines;
        QString text;
        QStringList listed;
        bool nextEnabled;
    };
    // After a search, Next is enabled only when exactly one row is listed and the cart has lines.
    // Two Alpha rows, no rows, the empty cart and the full list of four all leave it off. A
    // 301-character search lists nothing.
    const Case cases[] = {
        {2, QStringLiteral("50%"), {"Alpha 50% Off"}, true}, // the wildcard is a plain character
        {2, QStringLiteral("Alpha"), {"Alpha 50% Off", "Alpha 500"}, false},
        {2, QStringLiteral("zwol"), {"Gamma"}, true}, // city, without regard to case
        {2, QStringLiteral("nothing like it"), {}, false},
        {0, QStringLiteral("Beta"), {"Beta"}, false}, // an empty cart never enables it
        {2, QString(), {"Alpha 50% Off", "Alpha 500", "Beta", "Gamma"}, false},
        {2, QString(301, QLatin1Char('x')), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        setCart(c.cartLines);
        TfrmAddresses& book = openBook();
        // The Next button shows only when the cart has lines, and it starts disabled.
        EXPECT_EQ(book.btnCheckOut->isVisibleTo(&book), c.cartLines > 0);
        EXPECT_FALSE(book.btnCheckOut->isEnabled());
        runSearch(book, c.text);
        EXPECT_EQ(listed(), c.listed);
        EXPECT_EQ(book.btnCheckOut->isEnabled(), c.nextEnabled);
        // A row click enables it whatever the cart holds.
        if (!c.listed.isEmpty()) {
            // Clicking row 0 enables Next even when the cart is empty and the button is hidden.
            book.GridDBTableView1CellClick(0);
            EXPECT_TRUE(book.btnCheckOut->isEnabled());
        }
    }
}

TEST_F(AddrScreenFixture, PriorAndNextMoveTheChosenRowAndNextOpensCheckout)
{
    zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QStringLiteral("A")));
    zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QStringLiteral("B")));
    setCart(1);
    TfrmAddresses& book = openBook();
    // cxButton2 moves the shared list to the next row, B, and the label follows; cxButton1 then
    // moves it back to A.
    book.cxButton2->click();
    EXPECT_EQ(MainData->dbAddress.value(QStringLiteral("company")).toString(), "B");
    EXPECT_EQ(book.lblCompany->text(), "B");
    EXPECT_TRUE(book.btnCheckOut->isEnabled());
    book.cxButton1->click();
    EXPECT_EQ(book.lblCompany->text(), "A");
    // Next opens the checkout tab, whose title contains Overview.
    book.btnCheckOut->click();
    EXPECT_TRUE(tabs->titles().join(QLatin1Char('|')).contains(QStringLiteral("Overview")))
        << tabs->titles().join(QLatin1Char('|')).toStdString();
    // Checkout reads the shared list's current row.
    EXPECT_EQ(MainData->dbAddress.value(QStringLiteral("company")).toString(), "A");
}

TEST_F(AddrScreenFixture, DeleteAsksFirstAndNoKeepsTheRow)
{
    const QString a =
        zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QStringLiteral("Acme")));
    const QString empty = zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QString()));
    const QString none =
        zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QStringLiteral("Zulu")));
    // Zulu's company is set to NULL, which gets a different question from the empty company of the
    // second row.
    tdb().exec(QStringLiteral("UPDATE jos_vm_user_info SET company = NULL WHERE user_info_id = ?"), {none});

    struct Case
    {
        QString id;
        QString question;
    };
    // An empty company still uses the "for" wording, leaving a blank before the question mark;
    // only NULL uses the other wording.
    const Case cases[] = {
        {a, QStringLiteral("Are you sure you want to delete the address for Acme ?")},
        {empty, QStringLiteral("Are you sure you want to delete the address for  ?")},
        {none, QStringLiteral("Are you sure you want to delete this address without a contact name ?")},
    };
    TfrmAddresses& book = openBook();
    for (const Case& c : cases) {
        // Each case first moves the shared list onto its row, because the question names the
        // current row's company.
        ASSERT_TRUE(MainData->dbAddress.locate(QStringLiteral("user_info_id"), c.id));
        {
            DialogResponder responder;
            // No keeps the row; the second round answers Yes, and the row is gone.
            responder.expect(QStringLiteral("dlgYesNo"), mrNo);
            book.cxButton3->click();
            EXPECT_TRUE(responder.texts().contains(c.question)) << responder.texts().join('|').toStdString();
        }
        EXPECT_EQ(tdb().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info WHERE user_info_id = ?"),
                               {c.id}),
                  1);
        {
            DialogResponder responder;
            responder.expect(QStringLiteral("dlgYesNo"), mrYes);
            book.cxButton3->click();
        }
        EXPECT_EQ(tdb().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info WHERE user_info_id = ?"),
                               {c.id}),
                  0);
    }
}

TEST_F(AddrScreenFixture, ButtonsFollowRoleEditionAndScreen)
{
    struct Case
    {
        QString role;
        QString edition;
        int cartLines;
        int screenHeight;
        bool moveVisible, moveEnabled, copyVisible, commentVisible, extraNext;
    };
    // Move stock shows for the four staff roles here but is enabled only in the first two rows,
    // and copy shows only for the administrator. The comment memo hides and the extra Next shows
    // only for the Shopper on the 700-pixel screen. The extra Next is enabled in every case.
    const Case cases[] = {
        {"Shop Administrator", "kolvanshopdemo", 1, 1080, true, true, true, true, false},
        {"QOR Employee", "zareridozu2", 1, 1080, true, true, false, true, false},
        {"Manager", "kolvandemo", 1, 1080, true, false, false, true, false},
        {"QOR Management", "kolvanshopdemo", 0, 1080, true, false, false, true, false},
        {"Shopper", "varuzeroze", 1, 700, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role.toStdString());
        // The role is changed in the database and ada logged in again, so the session reads the
        // new role.
        tdb().exec(QStringLiteral("UPDATE jos_users SET `Function` = ? WHERE id = ?"), {c.role, admin});
        logInAs(QStringLiteral("ada"));
        form->Programma->setText(c.edition);
        setCart(c.cartLines);
        sys::Seams::setScreenSize([h = c.screenHeight] { return QSize(1280, h); });
        TfrmAddresses& book = openBook();
        EXPECT_EQ(book.btnMoveStock->isVisibleTo(&book), c.moveVisible);
        EXPECT_EQ(book.btnMoveStock->isEnabled(), c.moveEnabled);
        EXPECT_EQ(book.btnCopyAddress->isVisibleTo(&book), c.copyVisible);
        EXPECT_EQ(book.cxDBMemo1->isVisibleTo(&book), c.commentVisible);
        EXPECT_EQ(book.btnCheckoutExtra->isVisibleTo(&book), c.extraNext);
        EXPECT_TRUE(book.btnCheckoutExtra->isEnabled());
    }
    // The role and the screen size are put back, as the suite's user and seams outlive this test.
    tdb().exec(QStringLiteral("UPDATE jos_users SET `Function` = 'Shop Administrator' WHERE id = ?"),
               {admin});
    sys::Seams::setScreenSize([] { return QSize(1920, 1080); });
}
