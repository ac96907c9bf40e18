// Approving a request after a real login: the new-SKU dialog, the product rows of every ticked
// region with their price rows and category links, the request marked approved, and everything that
// must leave no trace (no region, a cancelled dialog, a refused weight, a request decided elsewhere,
// a SKU taken meanwhile, a session cut at any statement).

#include "RequestScreenFixture.h"
#include "TestConnection.h"
#include "catalogue/ProductRequestGrid.h"
#include "catalogue/TdlgNewSKU.h"
#include "shell/Conventions.h"
#include "sys/Seams.h"
#include "ui/ThemedButton.h"

#include <QLineEdit>
#include <QListWidget>

using namespace zuk;
using namespace zuk::test;
using catalogue::RequestRow;

namespace {

// The fixed clock makes cdate and mdate comparable with toUnixLocalAsUtc(kNow).
const QDateTime kNow(QDate(2026, 12, 16), QTime(14, 30, 0));

class RequestApprovalTest : public RequestScreenTest
{
protected:
    void SetUp() override
    {
        RequestScreenTest::SetUp();
        // Every clock read through the seam returns kNow.
        sys::Seams::setClock([] { return kNow; });
        // The request asks for "Pens" (Benelux' category); Germany has it second, after "Office".
        pens = tdb().scalar("SELECT category_id FROM jos_vm_category WHERE category_name = 'Pens'").toInt();
        germanOffice = addCategory(QStringLiteral("Office"), germany);
        germanPens = addCategory(QStringLiteral("Pens"), germany);
        // Without a WHERE clause, every parameters row starts at 42.
        tdb().exec("UPDATE jos_zuk_parameters SET NextSKU = 42");
    }

    // Logs in as Manager, then opens the requests dataset.
    void loginManager()
    {
        login(QStringLiteral("Manager"));
        data->dbProductRequests.open();
    }
    // Adds a request by the other user and sets its category to Benelux' "Pens". The status
    // defaults to "R".
    int request(const QString& status = QStringLiteral("R"))
    {
        const int id = addRequest(status, otherUser, QStringLiteral("1,11"));
        tdb().exec("UPDATE jos_zuk_productrequests SET category_id = ? WHERE id = ?", {pens, id});
        return id;
    }
    // Reads NextSKU from the parameters row of the logged-in session.
    int counter()
    {
        return tdb()
            .scalar("SELECT NextSKU FROM jos_zuk_parameters WHERE ID = ?", {data->dbParameters.value("ID")})
            .toInt();
    }
    qint64 productRows(const QString& sku = QStringLiteral("K00042"))
    {
        return tdb().scalar("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = ?", {sku}).toLongLong();
    }
    // Everything an approval writes besides the request and the counter.
    qint64 writtenRows()
    {
        return tdb()
            .scalar("SELECT (SELECT COUNT(*) FROM jos_vm_product) + (SELECT COUNT(*) FROM "
                    "jos_vm_product_price) + (SELECT COUNT(*) FROM jos_vm_product_category_xref) + "
                    "(SELECT COUNT(*) FROM jos_zuk_pictures)")
            .toLongLong();
    }
    // The new-SKU dialog: checks the proposal, types the SKU (empty: keeps it) and creates it.
    void acceptSku(const QString& proposal, const QString& typed = QString(),
                   std::function<void()> before = {})
    {
        // An empty proposal skips the check. before runs after Create is clicked and before the
        // approval writes, which lets a test change the database at that point.
        answers->expect("dlgNewSKU", [=](QDialog& d) {
            auto& dialog = static_cast<TdlgNewSKU&>(d);
            if (!proposal.isEmpty()) {
                EXPECT_EQ(dialog.SKUEdit->text(), proposal);
            }
            if (!typed.isEmpty())
                dialog.SKUEdit->setText(typed);
            dialog.btnCreate->click();
            if (before)
                before();
            // Returns the dialog's own result after the click.
            return dialog.result();
        });
    }
    // Approve, Deny and Cancel Request must all be shown or all hidden. Hold stays visible either
    // way.
    void expectButtons(TdlgProductRequestEdit& e, bool shown)
    {
        for (ui::ThemedButton* b : {e.btnAprove, e.btnDeny, e.btnCancelRequest})
            EXPECT_EQ(b->isVisibleTo(&e), shown) << b->objectName().toStdString();
        EXPECT_TRUE(e.btnHold->isVisibleTo(&e));
    }

    int pens = 0;
    int germanOffice = 0;
    int germanPens = 0;
};

TEST_F(RequestApprovalTest, ApprovalCreatesTheProductInEveryTickedRegionAndApprovesTheRequest)
{
    loginManager();
    const int id = request();
    const qint64 now = toUnixLocalAsUtc(kNow);
    edit(id, [&](TdlgProductRequestEdit& e) {
        // Both regions come ticked from the request.
        EXPECT_EQ(tickedNames(e), (QStringList{"Benelux", "Germany"}));
        // Unsaved edits: the product takes them, the request only its comment.
        e.setRowValue(RequestRow::ProductName, QStringLiteral("Bamboo Pen XL"));
        // The comma and spaces are accepted: the product stores 15.5000, while the request keeps
        // its old weight of 15.
        e.setRowValue(RequestRow::Weight, QStringLiteral(" 15,5 "));
        e.setRowValue(RequestRow::Comment, QStringLiteral("Approved, see K00042"));
        acceptSku("K00042");
        answers->expect("dlgMessage", mrOk);
        e.btnAprove->click();
        EXPECT_EQ(e.result(), mrOk);
        EXPECT_EQ(e.EditGrid->focusedRow(), RequestRow::Comment);
    });
    EXPECT_EQ(answers->shown().last().texts, QStringList{"Product(s) have been created."});
    // The counter stays at 42, the number that was free and is now used.
    EXPECT_EQ(counter(), 42);

    const QString columns =
        "product_sku, country_id, cdate, mdate, product_in_stock, vendor_id, product_publish, "
        "product_s_desc, product_desc, product_weight, product_url, product_available_date, "
        "product_special, product_discount_id, ship_code_id, product_name, attribute, custom_attribute, "
        "product_unit, ean, product_weight_uom, product_packaging, product_lwh_uom, location, hs_code, "
        "vrijveld1, vrijveld2, vrijveld3, vrijveld4, vrijveld5, vrijveld6, vrijveld7, vrijveld8, "
        "adminveld1, adminveld2, adminveld3, adminveld4, adminveld5, product_thumb_image, "
        "product_full_image, active, packaging_unit, minimum_stock, product_in_reservation";
    // One expected product row shared by both regions. Index 1, the country, is filled in per
    // region below. Null columns are written as "NULL".
    const QStringList common{"K00042",
                             "",
                             QString::number(now),
                             QString::number(now),
                             "0",
                             "1",
                             "Y",
                             "Bamboo barrel",
                             " ",
                             "15.5000",
                             "",
                             "0",
                             "N",
                             "0",
                             "0",
                             "Bamboo Pen XL",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "1",
                             "0",
                             "-",
                             "96081010",
                             "0.8500",
                             "PIECE",
                             "500",
                             "8",
                             "40x30x20",
                             "20000",
                             "300",
                             "120x80x150",
                             "Acme Supplies",
                             "1000",
                             "China",
                             "4 weeks",
                             "2 weeks",
                             "NULL",
                             "NULL",
                             "1",
                             "1",
                             "NULL",
                             "0"};
    struct Region
    {
        int id;
        int category;
    };
    // Germany must be linked to its "Pens" by name, although "Office" comes first there.
    const QList<Region> regions{{benelux, pens}, {germany, germanPens}};
    // Rows are ordered by id, so Benelux comes before Germany.
    const auto products = tdb().rows("SELECT product_id, country_id FROM jos_vm_product WHERE product_sku "
                                     "= 'K00042' ORDER BY product_id");
    ASSERT_EQ(products.size(), 2);
    for (int i = 0; i < regions.size(); ++i) {
        SCOPED_TRACE(i);
        const int product = products[i][0].toInt();
        QStringList expected = common;
        expected[1] = QString::number(regions[i].id);
        const auto row =
            tdb().rows(QString("SELECT %1 FROM jos_vm_product WHERE product_id = ?").arg(columns), {product});
        ASSERT_EQ(row.size(), 1);
        QStringList got;
        for (const QVariant& v : row.first())
            got << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        EXPECT_EQ(got, expected);
        const auto price = tdb().rows(
            "SELECT product_price, product_currency, product_price_vdate, product_price_edate, cdate, mdate, "
            "shopper_group_id, price_quantity_start, price_quantity_end FROM jos_vm_product_price WHERE "
            "product_id = ?",
            {product});
        ASSERT_EQ(price.size(), 1);
        QStringList priceRow;
        for (const QVariant& v : price.first())
            priceRow << v.toString();
        // The price row has fixed currency, zero dates, shopper group 5 and a zero quantity range,
        // all stamped with now.
        EXPECT_EQ(priceRow, (QStringList{"0.8500", "EUR", "0", "0", QString::number(now),
                                         QString::number(now), "5", "0", "0"}));
        const auto links = tdb().rows(
            "SELECT category_id, product_list FROM jos_vm_product_category_xref WHERE product_id = ?",
            {product});
        ASSERT_EQ(links.size(), 1);
        EXPECT_EQ(links.first()[0].toInt(), regions[i].category);
        EXPECT_EQ(links.first()[1].toInt(), 1);
    }
    // No picture was asked for, so none is written.
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_pictures").toInt(), 0);
    // The request is approved with the SKU, mailsend 0 and the handling user. It takes only the
    // edited comment and keeps its stored name and weight.
    EXPECT_EQ(
        stored(id, "request_status, product_sku, mailsend, request_handledby, request_comment, "
                   "product_name, product_weight"),
        (QStringList{"A", "K00042", "0", QString::number(user), "Approved, see K00042", "Bamboo Pen", "15"}));
}

TEST_F(RequestApprovalTest, RegionsWithoutTheCategoryNameAreLinkedToTheirFirstOrToNoneAndNamed)
{
    // France has no categories at all.
    const int frenchNothing = france;
    const int italy = addRegion(QStringLiteral("Italy"), RegionOptions{});
    const int italianFirst = addCategory(QStringLiteral("Stationery"), italy);
    // Italy's "pens" differs in case, so Italy falls back to its first category, "Stationery".
    addCategory(QStringLiteral("pens"), italy); // not the exact name
    tdb().exec("UPDATE jos_zuk_parameters SET NextSKU = 42");
    loginManager();
    const int id = request();
    edit(id, [&](TdlgProductRequestEdit& e) {
        tick(e, "Benelux", false);
        tick(e, "Germany", false);
        tick(e, "France");
        tick(e, "Italy");
        acceptSku("K00042");
        answers->expect("dlgMessage", mrOk);
        // Two messages are expected: one for the creation and one naming the regions that lack the
        // category name.
        answers->expect("dlgMessage", mrOk);
        e.btnAprove->click();
        EXPECT_EQ(e.result(), mrOk);
    });
    const QStringList said = answers->texts();
    ASSERT_GE(said.size(), 2);
    EXPECT_EQ(said.at(said.size() - 2), "Product(s) have been created.");
    EXPECT_TRUE(said.last().contains("Italy")) << said.last().toStdString();
    EXPECT_TRUE(said.last().contains("France")) << said.last().toStdString();
    // The LEFT JOIN keeps France's row, which has no link, and shows its category as null.
    const auto links = tdb().rows("SELECT p.country_id, x.category_id FROM jos_vm_product p LEFT JOIN "
                                  "jos_vm_product_category_xref x ON x.product_id = p.product_id WHERE "
                                  "p.product_sku = 'K00042' ORDER BY p.product_id");
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0][0].toInt(), frenchNothing);
    EXPECT_TRUE(links[0][1].isNull());
    EXPECT_EQ(links[1][0].toInt(), italy);
    EXPECT_EQ(links[1][1].toInt(), italianFirst);
    EXPECT_EQ(stored(id, "request_status")[0], "A");
}

TEST_F(RequestApprovalTest, NothingIsWrittenWithoutARegionOrWhenTheDialogIsCancelled)
{
    // K00042 is taken, so the proposal becomes K00043.
    addProduct(QStringLiteral("K00042"), benelux, 0, 1); // the numbering steps past it
    loginManager();
    const int id = request();
    const qint64 before = writtenRows();
    edit(id, [&](TdlgProductRequestEdit& e) {
        tick(e, "Benelux", false);
        tick(e, "Germany", false);
        // With no region ticked, Approve only shows a message and the counter is not advanced.
        answers->expect("dlgMessage", mrOk);
        e.btnAprove->click();
        EXPECT_EQ(counter(), 42); // not numbered
        tick(e, "Germany");
        // Cancelling the SKU dialog writes nothing and leaves the edit dialog open with its
        // buttons.
        answers->expect("dlgNewSKU", [](QDialog& d) {
            EXPECT_EQ(static_cast<TdlgNewSKU&>(d).SKUEdit->text(), "K00043");
            return DialogResponder::clickButton(d, "btnCancel");
        });
        e.btnAprove->click();
        EXPECT_TRUE(e.isVisible());
        expectButtons(e, true);
        e.done(mrCancel);
    });
    EXPECT_EQ(answers->shown().at(1).texts,
              QStringList{"Please select at least one region for this new product."});
    // The counter holds the proposal 43 that the dialog showed, although nothing was created.
    EXPECT_EQ(counter(), 43); // stays on the proposal
    EXPECT_EQ(writtenRows(), before);
    EXPECT_EQ(stored(id, "request_status, product_sku")[0], "R");
    // The request keeps status R and its SKU T.B.D.
    EXPECT_EQ(stored(id, "request_status, product_sku")[1], "T.B.D.");
}

TEST_F(RequestApprovalTest, AWeightThatIsNoNumberRefusesBeforeNumbering)
{
    loginManager();
    const int id = request();
    const qint64 before = writtenRows();
    edit(id, [&](TdlgProductRequestEdit& e) {
        // "250 g" is no number, so Approve refuses with a message that names the grid row, before
        // any numbering.
        e.setRowValue(RequestRow::Weight, QStringLiteral("250 g"));
        answers->expect("dlgMessage", mrOk);
        e.btnAprove->click();
        EXPECT_TRUE(e.isVisible());
        expectButtons(e, true);
        // Corrected in the grid, the next press approves.
        e.setRowValue(RequestRow::Weight, QStringLiteral("0,25"));
        acceptSku("K00042");
        answers->expect("dlgMessage", mrOk);
        e.btnAprove->click();
        EXPECT_EQ(e.result(), mrOk);
    });
    EXPECT_TRUE(answers->shown().at(1).texts.join(" ").contains("\"Weight (in grams)*\""));
    // Two regions times a product, a price and a link row gives 6. No picture is written.
    EXPECT_EQ(writtenRows(), before + 2 * 3);
    EXPECT_EQ(tdb()
                  .scalar("SELECT MIN(product_weight) FROM jos_vm_product WHERE product_sku = 'K00042'")
                  .toString(),
              "0.2500");
}

TEST_F(RequestApprovalTest, ARequestDecidedElsewhereIsRefusedBeforeNumbering)
{
    addProduct(QStringLiteral("K00042"), benelux, 0, 1);
    loginManager();
    const int id = request();
    edit(id, [&](TdlgProductRequestEdit& e) {
        // The request is decided in the database while the dialog is open.
        tdb().exec("UPDATE jos_zuk_productrequests SET request_status = 'D' WHERE id = ?", {id});
        answers->expect("dlgMessage", mrOk);
        e.btnAprove->click();
        // The dialog closes with mrCancel after the message.
        EXPECT_EQ(e.result(), mrCancel);
    });
    EXPECT_EQ(answers->shown().at(1).texts, QStringList{QString::fromLatin1(catalogue::StatusMovedMessage)});
    // K00042 is taken, yet the counter stays at 42, which shows no numbering happened.
    EXPECT_EQ(counter(), 42);
    EXPECT_EQ(stored(id, "request_status")[0], "D");
}

TEST_F(RequestApprovalTest, ASkuTakenMeanwhileWritesNothing)
{
    loginManager();
    const int id = request();
    edit(id, [&](TdlgProductRequestEdit& e) {
        // Accepted by the dialog, then created on another workstation before the approval writes.
        acceptSku("K00042", QStringLiteral("NEW-1"),
                  [&] { addProduct(QStringLiteral("NEW-1"), france, 0, 1); });
        answers->expect("dlgMessage", mrOk);
        e.btnAprove->click();
        EXPECT_TRUE(e.isVisible());
        expectButtons(e, true);
        e.done(mrCancel);
    });
    // The message names the taken SKU. Only France's row exists, and the request is unchanged.
    EXPECT_TRUE(answers->texts().last().contains("NEW-1"));
    EXPECT_EQ(productRows("NEW-1"), 1);
    EXPECT_EQ(stored(id, "request_status, product_sku"), (QStringList{"R", "T.B.D."}));
}

TEST_F(RequestApprovalTest, ARegionRemovedMeanwhileWritesNothing)
{
    loginManager();
    const int id = request();
    const qint64 before = writtenRows();
    edit(id, [&](TdlgProductRequestEdit& e) {
        // Germany is ticked after Benelux: Benelux' rows must go again too.
        tdb().exec("DELETE FROM jos_country WHERE country_id = ?", {germany});
        acceptSku("K00042");
        answers->expect("dlgMessage", mrOk);
        e.btnAprove->click();
        EXPECT_TRUE(e.isVisible());
        expectButtons(e, true);
        e.done(mrCancel);
    });
    EXPECT_EQ(answers->texts().last(), "Country could not be found, please contact support.");
    // No product, price, link or picture row stays behind.
    EXPECT_EQ(writtenRows(), before);
    EXPECT_EQ(stored(id, "request_status")[0], "R");
}

TEST_F(RequestApprovalTest, ASessionCutAtAnyStatementLeavesAllOrNothing)
{
    loginManager();
    db::Connection& connection = data->MyConnection;
    // A clean run first, to count the statements of the transaction.
    int statements = 0;
    bool inTransaction = false;
    // Counts the statements after START TRANSACTION up to and including COMMIT. The increment runs
    // before the COMMIT check, so COMMIT itself is counted.
    connection.setStatementObserver([&](const QString& s) {
        if (s.startsWith(QLatin1String("START TRANSACTION")))
            inTransaction = true;
        else if (inTransaction)
            ++statements;
        if (s == QLatin1String("COMMIT"))
            inTransaction = false;
    });
    const int first = request();
    edit(first, [&](TdlgProductRequestEdit& e) {
        acceptSku("K00042");
        answers->expect("dlgMessage", mrOk);
        e.btnAprove->click();
        EXPECT_EQ(e.result(), mrOk);
    });
    // The cut loop is only meaningful if the transaction has several statements.
    ASSERT_GT(statements, 5);

    // Each round kills the session at a different statement, from the first up to COMMIT.
    for (int cut = 1; cut <= statements; ++cut) {
        SCOPED_TRACE(cut);
        // The lost-connection count is reset for each round.
        data->ConnectionLost = 0;
        const int id = request();
        // A fresh SKU for each round, typed into the dialog. The proposal is not checked because
        // the counter moves between rounds.
        const QString sku = QStringLiteral("CUT-%1").arg(cut);
        int seen = 0;
        bool counting = false;
        connection.setStatementObserver([&](const QString& s) {
            if (s.startsWith(QLatin1String("START TRANSACTION"))) {
                counting = true;
                return;
            }
            // Counting stops at the kill, so each round cuts the session once.
            if (counting && ++seen == cut) {
                counting = false;
                killSession(connection.serverThreadId());
            }
        });
        bool approved = false;
        edit(id, [&](TdlgProductRequestEdit& e) {
            acceptSku(QString(), sku);
            answers->expect("dlgMessage", mrOk);
            e.btnAprove->click();
            approved = e.result() == mrOk;
            if (!approved) {
                EXPECT_TRUE(e.isVisible());
                expectButtons(e, true);
                e.done(mrCancel);
            }
        });
        const QString status = stored(id, "request_status")[0];
        // Either the whole approval landed (status A and both rows) or none of it did.
        if (approved) {
            EXPECT_EQ(status, "A");
            EXPECT_EQ(productRows(sku), 2);
        } else {
            EXPECT_EQ(status, "R");
            EXPECT_EQ(productRows(sku), 0);
            // A failed round must leave no price row or category link without its product.
            EXPECT_EQ(tdb()
                          .scalar("SELECT COUNT(*) FROM jos_vm_product_price pp LEFT JOIN jos_vm_product p "
                                  "ON p.product_id = pp.product_id WHERE p.product_id IS NULL")
                          .toInt(),
                      0);
            EXPECT_EQ(
                tdb()
                    .scalar("SELECT COUNT(*) FROM jos_vm_product_category_xref x LEFT JOIN "
                            "jos_vm_product p ON p.product_id = x.product_id WHERE p.product_id IS NULL")
                    .toInt(),
                0);
        }
    }
    // The observer captures loop-local variables by reference. Clearing it keeps later statements
    // on this connection from calling a lambda whose variables are gone.
    connection.setStatementObserver({});
}

} // namespace
