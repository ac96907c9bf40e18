// Checkout brought forward again after the person chose another address in the address book: it
// shows, and ships to, the address chosen last, with the cart's value as it now stands.

#include "CheckoutScreenFixture.h"
#include "Screenshot.h"
#include "TestDatabase.h"
#include "Waiting.h"
#include "db/Field.h"
#include "db/PrepareAhead.h"
#include "db/Query.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shop/TfrmAddresses.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace zuk;
using zuk::test::CheckoutScreen;
using zuk::test::DialogResponder;

namespace {

// Clicks the row of the address book's grid whose "Company" reads company.
void clickCompany(TfrmAddresses& book, const QString& company)
{
    QAbstractItemModel* m = book.Grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, 0).data().toString() != company)
            continue;
        book.Grid->scrollTo(m->index(r, 0));
        QTest::mouseClick(book.Grid->viewport(), Qt::LeftButton, {},
                          book.Grid->visualRect(m->index(r, 0)).center());
        QApplication::processEvents();
        return;
    }
    ADD_FAILURE() << "no address of " << company.toStdString();
}

void click(QPushButton* b)
{
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
}

} // namespace

TEST_F(CheckoutScreen, BroughtForwardAgainItShowsAndShipsToTheAddressChosenLast)
{
    tabs->registerFrame<TfrmAddresses>(QStringLiteral("TfrmAddresses"));
    fillCart({{"CHK-A", 2}});
    zuk::test::db().exec("UPDATE jos_vm_user_info SET sendercomment = 'From Greenfield' "
                         "WHERE company = 'Greenfield Stores'");
    MainData->dbShoppingCart.setParam(QStringLiteral("user"), ShopperId);
    MainData->dbShoppingCart.open();

    auto* book = dynamic_cast<TfrmAddresses*>(tabs->openScreen(QStringLiteral("TfrmAddresses")));
    ASSERT_NE(book, nullptr);
    QApplication::processEvents();
    clickCompany(*book, QStringLiteral("Blue Harbor Retail"));
    click(book->btnCheckOut);
    auto* checkout = dynamic_cast<TfrmCheckOut*>(tabs->activeFrame());
    ASSERT_NE(checkout, nullptr);
    EXPECT_EQ(checkout->company->text(), "Blue Harbor Retail");
    const QString firstTotal = checkout->lblValue->text();

    // Back to the address book as the menu does it; another address, and the cart grew meanwhile.
    fillCart({{"CHK-A", 2}, {"CHK-B", 4}});
    MainData->dbShoppingCart.refresh();
    ASSERT_EQ(tabs->openScreen(QStringLiteral("TfrmAddresses")), book);
    clickCompany(*book, QStringLiteral("Greenfield Stores"));
    click(book->btnCheckOut);
    ASSERT_EQ(tabs->activeFrame(), checkout);
    EXPECT_EQ(checkout->company->text(), "Greenfield Stores");
    EXPECT_EQ(checkout->city->text(), "Antwerpen");
    EXPECT_EQ(checkout->lblContact->text(), "Bram  Peeters");
    EXPECT_EQ(checkout->SenderComment->toPlainText(), "From Greenfield");
    EXPECT_NE(checkout->lblValue->text(), firstTotal);
    EXPECT_EQ(checkout->lblValue->text(),
              QStringLiteral("Total value : ") +
                  zuk::session().formats().locale.toCurrencyString(15.0, QStringLiteral("€"), 2));
    if (const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(zuk::test::saveScreenshot(*MainForm, dir + "/checkout-after-address-change.png",
                                              QSize(1280, 800)));
    }

    DialogResponder answers;
    answers.expect("dlgMessage", mrOk);
    click(checkout->btnShip);
    ASSERT_EQ(answers.pending(), 0);
    const qint64 id = lastOrderId();
    EXPECT_EQ(zuk::test::db()
                  .scalar("SELECT company FROM jos_vm_order_user_info WHERE order_id = ? AND address_type = 'ST'",
                          {id})
                  .toString(),
              "Greenfield Stores");
}

namespace {

int serverPrepares()
{
    db::Query q(MainData->MyConnection);
    q.setSQL(QStringLiteral("SELECT VARIABLE_VALUE AS n FROM information_schema.SESSION_STATUS WHERE "
                            "VARIABLE_NAME = 'COM_STMT_PREPARE'"));
    q.open();
    return q.field(QStringLiteral("n")).asInt();
}

} // namespace

// Opening checkout asks for its order's statements on idle time, not while the person waits for the
// screen; once they are prepared, the order prepares none of them.
TEST_F(CheckoutScreen, OpeningPreparesTheOrderOnIdleTimeAndTheOrderPreparesNothing)
{
    (void)serverPrepares(); // kept by the session from here on
    TfrmCheckOut& s = checkoutOf({{"CHK-A", 1}, {"CHK-B", 1}}, "st-1-1");
    EXPECT_GT(db::waitingToPrepare(MainData->MyConnection), 0);
    ASSERT_TRUE(zuk::test::waitUntil([] { return db::waitingToPrepare(MainData->MyConnection) == 0; }));
    const int before = serverPrepares();
    DialogResponder answers;
    answers.expect("dlgMessage", mrOk);
    s.btnShip->click();
    ASSERT_EQ(answers.pending(), 0);
    EXPECT_EQ(serverPrepares(), before);
}
