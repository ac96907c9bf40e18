// Requests written to and read from the database: a new request and its attachments, saves and
// decisions guarded by the status the editor saw, the rights checked again on writing, and the
// list's search.

#include "Builders.h"
#include "TestConnection.h"
#include "catalogue/core/ProductRequestList.h"
#include "catalogue/core/ProductRequestStore.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <gtest/gtest.h>

using namespace zuk::catalogue;
using namespace zuk::test;

namespace {

// Each test starts with empty tables and its own connection. The store writes through conn, while
// fixture() reads and patches rows by a separate path.
class RequestStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().truncateAll();
        conn = std::make_unique<db::Connection>(dbSettings());
        conn->open();
        store = std::make_unique<ProductRequestStore>(*conn);
    }

    RequestValues filled(const QString& name = QStringLiteral("Bamboo Pen"))
    {
        // Every mandatory row gets "m-" plus its column name; the supplier column, for example,
        // becomes "m-supplier", as the load test checks. Name, price, quantity and comment are
        // then set over those values.
        RequestValues v = newRequestValues(requester, QDate(2026, 12, 16));
        for (RequestRow row : mandatoryRows())
            v[row] = QStringLiteral("m-") + rowInfo(row).column;
        v[RequestRow::ProductName] = name;
        v[RequestRow::Price] = 0.85;
        v[RequestRow::QuantityOrdered] = QStringLiteral("5000");
        v[RequestRow::Comment] = QStringLiteral("first");
        return v;
    }

    int stored(const QString& status, const QString& name = QStringLiteral("Stored"))
    {
        // The row is first inserted as new and then forced to the given status with mailsend = 1.
        // A later mailsend of 0 can then only come from the store.
        const int id = store->insert(filled(name), QStringLiteral("10"), {});
        fixture().exec(QStringLiteral("UPDATE jos_zuk_productrequests SET request_status = ?, mailsend = 1 "
                                      "WHERE id = ?"),
                       {status, id});
        return id;
    }

    // The columns as text, NULL as "NULL".
    QStringList row(int id, const QString& columns)
    {
        const auto rows = fixture().rows(
            QStringLiteral("SELECT %1 FROM jos_zuk_productrequests WHERE id = ?").arg(columns), {id});
        QStringList out;
        // An unknown id gives no row, so the list comes back empty rather than throwing.
        for (const QVariant& v : rows.isEmpty() ? QVariantList{} : rows.first())
            out << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        return out;
    }

    const int requester = 42;
    const int decider = 8;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<ProductRequestStore> store;
};

TEST_F(RequestStoreTest, NewRequestIsStoredAsSubmittedAndReadsBack)
{
    // The PDF is 9 header bytes plus 300000 others. The picture holds 70000 bytes of i*7, which
    // wraps through every byte value including zero, so any change to the bytes shows in the
    // comparisons.
    const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(300000, 'x');
    QByteArray picture(70000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7);
    Attachments a;
    a.pdf = pdf;
    a.image = picture;
    // joinRegions({10, 40}) gives "10,40", the value the regions column is expected to hold.
    const int id = store->insert(filled(), joinRegions({10, 40}), a);
    ASSERT_GT(id, 0);

    // The expected row shows what insert adds itself: sku "T.B.D.", status R, unit PIECE, mailsend
    // 0 and no handler. The price reads back with four decimals, so 0.85 becomes "0.8500".
    EXPECT_EQ(
        row(id, "product_sku, request_status, product_unit, request_user, request_date, regions, mailsend, "
                "request_handledby, quantity_ordered, product_price"),
        (QStringList{"T.B.D.", "R", "PIECE", "42", "2026-12-16", "10,40", "0", "NULL", "5000", "0.8500"}));
    const std::optional<StoredRequest> back = store->load(id);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->hasPdf);
    EXPECT_EQ(back->pdf, pdf);
    EXPECT_EQ(back->image, picture);
    EXPECT_EQ(back->regions, "10,40");
    EXPECT_EQ(rowText(back->values, RequestRow::ProductName), "Bamboo Pen");
    EXPECT_EQ(rowText(back->values, RequestRow::Supplier), "m-supplier");
    EXPECT_EQ(back->values.value(RequestRow::RequestID).toInt(), id);
    EXPECT_EQ(back->values.value(RequestRow::RequestDate).toDate(), QDate(2026, 12, 16));
    EXPECT_DOUBLE_EQ(back->values.value(RequestRow::Price).toDouble(), 0.85);

    // Without attachments: no PDF, no picture.
    const int bare = store->insert(filled(QStringLiteral("Bare")), QStringLiteral("10"), {});
    EXPECT_FALSE(store->load(bare)->hasPdf);
    EXPECT_TRUE(store->load(bare)->image.isEmpty());
    // An id with no row loads as an empty optional.
    EXPECT_FALSE(store->load(99999));
}

TEST_F(RequestStoreTest, SaveWritesRowsAndPutsAHeldRequestBack)
{
    struct Case
    {
        const char* role;
        const char* before;
        const char* after;
        // The expected mailsend after the save; stored() always sets it to 1 first.
        int mailsend; // stored as 1 before
    };
    // A held request saved by its requester or a Manager goes back to R with mailsend cleared. A D
    // or R request keeps its status and mailsend stays 1.
    for (const Case& c : {Case{"Shopper Requests", "H", "R", 0}, Case{"Manager", "H", "R", 0},
                          Case{"Shop Administrator", "D", "D", 1}, Case{"QOR Management", "R", "R", 1}}) {
        SCOPED_TRACE(std::string(c.role) + " " + c.before);
        const int id = stored(c.before);
        RequestValues v = store->load(id)->values;
        v[RequestRow::Supplier] = QStringLiteral("New Supplier");
        v[RequestRow::Price] = 1.2345;
        // The third argument is the status the editor saw. The store compares it with the row, as
        // the stale-status test shows.
        ASSERT_EQ(store->save(c.role, id, c.before, v, QStringLiteral("20"), {}),
                  ProductRequestStore::Outcome::Written);
        EXPECT_EQ(row(id, "supplier, product_price, regions, request_status, mailsend"),
                  (QStringList{"New Supplier", "1.2345", "20", c.after, QString::number(c.mailsend)}));
    }
}

TEST_F(RequestStoreTest, SaveKeepsThePdfUnlessANewOneIsChosen)
{
    Attachments a;
    a.pdf = QByteArray("%PDF-old");
    const int id = store->insert(filled(), QStringLiteral("10"), a);
    const RequestValues v = store->load(id)->values;
    // Empty attachments keep the stored PDF. Only a new PDF replaces it.
    store->save("Manager", id, "R", v, QStringLiteral("10"), {});
    EXPECT_EQ(store->load(id)->pdf, QByteArray("%PDF-old"));
    Attachments next;
    next.pdf = QByteArray("%PDF-new");
    store->save("Manager", id, "R", v, QStringLiteral("10"), next);
    EXPECT_EQ(store->load(id)->pdf, QByteArray("%PDF-new"));
}

TEST_F(RequestStoreTest, WritesAreRefusedToRolesWithoutTheRight)
{
    const int held = stored("H");
    const int pending = stored("R");
    const RequestValues v = store->load(held)->values;
    // Each refused call throws before writing. The checks below show that status, mailsend and
    // handler are unchanged.
    EXPECT_THROW(store->save("Viewer", held, "H", v, "10", {}), ProductRequestError);
    EXPECT_THROW(store->save("Shopper Requests", pending, "R", v, "10", {}), ProductRequestError);
    EXPECT_THROW(store->decide("Shopper Requests", pending, "R", RequestAction::Deny, requester, "no", {}),
                 ProductRequestError);
    EXPECT_THROW(store->decide("Region Manager", pending, "R", RequestAction::Cancel, 3, "no", {}),
                 ProductRequestError);
    EXPECT_EQ(row(held, "request_status, mailsend"), (QStringList{"H", "1"}));
    EXPECT_EQ(row(pending, "request_status, mailsend, request_handledby"), (QStringList{"R", "1", "NULL"}));
}

TEST_F(RequestStoreTest, DecisionWritesExactlyItsColumns)
{
    struct Case
    {
        RequestAction action;
        const char* before;
        const char* after;
    };
    // Deny turns R into D, Cancel turns H into C, and Hold turns R into H. Hold on a request
    // already held is still reported as Written.
    for (const Case& c : {Case{RequestAction::Deny, "R", "D"}, Case{RequestAction::Cancel, "H", "C"},
                          Case{RequestAction::Hold, "R", "H"}, Case{RequestAction::Hold, "H", "H"}}) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        const int id = stored(c.before);
        ASSERT_EQ(store->decide("Manager", id, c.before, c.action, decider, "Needs a sample", {}),
                  ProductRequestStore::Outcome::Written);
        // The decision sets status, handler (decider 8), mailsend 0 and comment. Supplier and sku
        // keep the values from insert.
        EXPECT_EQ(
            row(id, "request_status, request_handledby, mailsend, request_comment, supplier, product_sku"),
            (QStringList{c.after, "8", "0", "Needs a sample", "m-supplier", "T.B.D."}));
    }
    // A picture loaded before the decision goes with it; a PDF does not.
    const int id = stored("R");
    Attachments a;
    a.image = QByteArray("jpeg-bytes");
    a.pdf = QByteArray("%PDF");
    // The decision gets both a picture and a PDF, but only the picture reaches the row.
    store->decide("Shop Administrator", id, "R", RequestAction::Deny, decider, "no", a);
    EXPECT_EQ(store->load(id)->image, QByteArray("jpeg-bytes"));
    EXPECT_FALSE(store->load(id)->hasPdf);
}

TEST_F(RequestStoreTest, SecondDeciderWithAStaleStatusChangesNothing)
{
    const int id = stored("R");
    // Two deciders opened the request while it was pending; the first denies it.
    ASSERT_EQ(store->decide("Manager", id, "R", RequestAction::Deny, decider, "Denied first", {}),
              ProductRequestStore::Outcome::Written);
    // A second connection plays another client with its own store on the same row.
    db::Connection other(dbSettings());
    other.open();
    ProductRequestStore second(other);
    // The second decider still passes "R", but the row is D now, so the call reports StatusMoved
    // and writes nothing.
    EXPECT_EQ(second.decide("QOR Management", id, "R", RequestAction::Cancel, 9, "Cancel later", {}),
              ProductRequestStore::Outcome::StatusMoved);
    // The requester's save of a request seen on hold would reopen it: refused as well.
    fixture().exec("UPDATE jos_zuk_productrequests SET request_status = 'H' WHERE id = ?", {id});
    const RequestValues v = store->load(id)->values;
    second.decide("Manager", id, "H", RequestAction::Deny, 9, "Denied while on hold", {});
    EXPECT_EQ(store->save("Shopper Requests", id, "H", v, "10", {}),
              ProductRequestStore::Outcome::StatusMoved);
    EXPECT_EQ(row(id, "request_status, request_comment, request_handledby"),
              (QStringList{"D", "Denied while on hold", "9"}));
    // A decision on an id with no row reports Gone instead of throwing.
    EXPECT_EQ(store->decide("Manager", 99999, "R", RequestAction::Deny, decider, "x", {}),
              ProductRequestStore::Outcome::Gone);
}

TEST_F(RequestStoreTest, ServerRefusalLeavesTheRequestAsItWas)
{
    const int id = stored("H");
    RequestValues v = store->load(id)->values;
    v[RequestRow::Specifications] = QString(70000, QLatin1Char('s')); // more than the column holds
    v[RequestRow::Supplier] = QStringLiteral("changed");
    // The server refuses the long text, and the supplier change in the same save is not kept
    // either. The row stays held with mailsend 1.
    EXPECT_THROW(store->save("Manager", id, "H", v, "10", {}), ProductRequestError);
    EXPECT_EQ(row(id, "request_status, supplier, mailsend"), (QStringList{"H", "m-supplier", "1"}));
}

TEST_F(RequestStoreTest, ListSearchMatchesAsTypedAndKeepsTheOwnRequestsRule)
{
    const int other = 77;
    // Rows are inserted directly with only four columns, so the request date and other columns are
    // left to the table.
    auto add = [&](const char* sku, const char* name, int user, const char* status = "R") {
        fixture().exec("INSERT INTO jos_zuk_productrequests (product_sku, product_name, request_user, "
                       "request_status) VALUES (?, ?, ?, ?)",
                       {sku, name, user, status});
        return static_cast<int>(fixture().lastInsertId());
    };
    const int pen = add("T.B.D.", "Bamboo Pen", requester);
    const int percent = add("PCT-1", "Discount 50% off", requester);
    const int quote = add("Q-1", "Captain's Mug", other);
    const int under = add("A_B", "Underscore kit", other);
    const int plainAb = add("AXB", "Lookalike", requester);
    // Status T is excluded by the list's where clause, so "Bamboo Hidden" never appears, even for
    // the "T.B.D" search.
    add("T.B.D.", "Bamboo Hidden", requester, "T");

    db::Query list(*conn);
    list.setSQL("select id, product_sku,product_name, request_user, request_date, request_status from "
                "jos_zuk_productrequests where request_status <> 'T' order by id DESC");
    // The query is opened on the first call only; later cases just set a new filter. Results come
    // in id DESC order, so each expected list runs newest first.
    auto ids = [&](const QString& role, const QString& search) {
        const db::Condition c = requestListCondition(role, requester, search);
        list.setFilterSQL(c.sql, c.values);
        if (!list.isOpen())
            list.open();
        QList<int> out;
        for (list.first(); !list.eof(); list.next())
            out << list.value("id").toInt();
        return out;
    };
    struct Case
    {
        const char* role;
        const char* search;
        QList<int> expected;
    };
    // Search characters match as typed: "%" finds only the row with a percent sign, and "A_B"
    // finds A_B but not AXB. Shopper Requests sees only the requester's own rows (pen, percent,
    // plainAb), so searches that match only the other user's rows give nothing. The empty search
    // is repeated last to show that an earlier filter leaves no trace.
    const QList<Case> cases{
        {"Manager", "", {plainAb, under, quote, percent, pen}},
        {"Region Manager", "bamboo", {pen}},
        {"Manager", "T.B.D", {pen}},
        {"Manager", "50%", {percent}},
        {"Manager", "%", {percent}},
        {"Manager", "A_B", {under}},
        {"Manager", "'s M", {quote}},
        {"Shopper Requests", "", {plainAb, percent, pen}},
        {"Shopper Requests", "A_B", {}},
        {"Shopper Requests", "'s", {}},
        {"Shopper Requests", "Bamboo", {pen}},
        {"Shopper Requests", "", {plainAb, percent, pen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " '" + c.search + "'");
        EXPECT_EQ(ids(c.role, c.search), c.expected);
    }
}

} // namespace
