// The edition's connection on the test server: the fall-back between ports and hosts, the silent
// reconnections and the question after them, and the selection table that every new session gets.

#include "Builders.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "db/Field.h"
#include "shell/EditionConnection.h"
#include "shell/MainData.h"
#include "sys/Seams.h"

#include <QMessageBox>
#include <gtest/gtest.h>
#include <optional>

using namespace zuk;
namespace {
zuk::test::TestDatabase& tdb()
{
    return zuk::test::db();
}
} // namespace

namespace {

// Ports nothing listens on.
constexpr int Closed1 = 1;
constexpr int Closed2 = 2;

EditionConnectionRequest request(int editionPort, int usualPort, int fallbackPort)
{
    EditionConnectionRequest r;
    r.editionKey = QStringLiteral("kolvandemo");
    r.settings = zuk::test::testServerConnection();
    r.settings.port = editionPort;
    r.fallbackHost = QStringLiteral("127.0.0.1");
    r.cipherKey = QStringLiteral("KOLVANZUKSHOPEN");
    r.usualPort = usualPort;
    r.fallbackPort = fallbackPort;
    return r;
}

db::Error lost()
{
    return db::Error(2013, QStringLiteral("HY000"), QStringLiteral("Lost connection to server during query"));
}

} // namespace

TEST(EditionConnection, FallsBackBetweenPortsAndHostsSilently)
{
    const int server = int(tdb().address().port);
    struct Case
    {
        const char* what;
        EditionConnectionRequest request;
        bool open;
        QString host;
        int port;
    } cases[] = {
        {"own server answers", request(server, 3306, Closed2), true, "127.0.0.1", server},
        // An edition on the usual port that gets no answer goes to the fall-back host on the fall-back port.
        {"fall-back host",
         [&] {
             auto r = request(Closed1, Closed1, server);
             r.settings.server =
                 QStringLiteral("127.0.0.2"); // another address of this machine, nothing on it
             return r;
         }(),
         true, "127.0.0.1", server},
        // An edition on the fall-back port that fails retries its own server on the usual port.
        {"own server on the usual port",
         [&] {
             auto r = request(Closed1, server, Closed1);
             r.fallbackHost = QStringLiteral("fallback.invalid");
             return r;
         }(),
         true, "127.0.0.1", server},
        {"nothing answers", request(Closed1, 3306, Closed2), false, "127.0.0.1", Closed2},
        {"wrong password everywhere",
         [&] {
             auto r = request(server, Closed2, server);
             r.settings.password = QStringLiteral("not-the-password");
             return r;
         }(),
         false, "127.0.0.1", Closed2},
    };
    for (Case& c : cases) {
        TMainData data;
        EditionConnectionResult result;
        EXPECT_NO_THROW(result = connectForEdition(data.MyConnection, c.request)) << c.what;
        EXPECT_EQ(result.open, c.open) << c.what;
        EXPECT_EQ(data.MyConnection.isOpen(), c.open) << c.what;
        EXPECT_EQ(data.MyConnection.settings().host, c.host) << c.what;
        EXPECT_EQ(int(data.MyConnection.settings().port), c.port) << c.what;
    }
}

TEST(EditionConnection, BadCipherKeyEndsTheFirstAttemptSilently)
{
    auto r = request(int(tdb().address().port), 3306, Closed2);
    r.settings.passwordEnciphered = true;
    r.cipherKey = QStringLiteral("lower");
    TMainData data;
    EditionConnectionResult result;
    EXPECT_NO_THROW(result = connectForEdition(data.MyConnection, r));
    EXPECT_FALSE(result.open);
    EXPECT_TRUE(result.fellBack);
    // What was set before the password stays for the fall-back; the password was never set.
    const db::ConnectionSettings s = data.MyConnection.settings();
    EXPECT_EQ(s.database, r.settings.database);
    EXPECT_EQ(s.user, r.settings.user);
    EXPECT_TRUE(s.password.isEmpty());
    EXPECT_EQ(s.host, r.fallbackHost);
    EXPECT_EQ(int(s.port), Closed2);
}

class ReconnectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sys::Seams::reset();
        sys::Seams::setEndProgram([this](int code) { ended = code; });
    }
    void TearDown() override { sys::Seams::reset(); }

    std::optional<int> ended;
};

TEST_F(ReconnectTest, TwentySilentReconnectionsThenTheQuestion)
{
    TMainData data;
    zuk::test::DialogResponder responder;
    for (int i = 1; i <= TMainData::SilentReconnects; ++i) {
        EXPECT_EQ(data.MyConnectionConnectionLost(lost()), db::LostAction::ReconnectExecute);
        EXPECT_EQ(data.ConnectionLost, i);
    }
    EXPECT_TRUE(responder.shown().isEmpty());

    // The 21st asks; Yes starts the count again.
    responder.expect(QString(), QMessageBox::Yes);
    EXPECT_EQ(data.MyConnectionConnectionLost(lost()), db::LostAction::ReconnectExecute);
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("Connection failed. Try to connect?")});
    EXPECT_EQ(data.ConnectionLost, 0);
    EXPECT_FALSE(ended);

    // An activation in between resets the count, as the main window does.
    for (int i = 0; i < 10; ++i)
        data.MyConnectionConnectionLost(lost());
    data.ConnectionLost = 0;
    for (int i = 0; i < TMainData::SilentReconnects; ++i)
        data.MyConnectionConnectionLost(lost());
    EXPECT_EQ(responder.shown().size(), 1);

    // No: the statement raises and the program ends with exit code 0.
    responder.expect(QString(), QMessageBox::No);
    EXPECT_EQ(data.MyConnectionConnectionLost(lost()), db::LostAction::Raise);
    EXPECT_EQ(ended, 0);
}

TEST_F(ReconnectTest, SelectionTableAtStartAndAgainAfterAReconnection)
{
    tdb().truncateAll();
    const int north = zuk::test::addRegion(QStringLiteral("North"));
    const int south = zuk::test::addRegion(QStringLiteral("South"));
    zuk::test::addProduct(QStringLiteral("A-1"), north, 5, 1.0);
    zuk::test::addProduct(QStringLiteral("A-1"), south, 9, 1.0);
    zuk::test::addProduct(QStringLiteral("D-4"), north, 7, 2.0);
    zuk::test::ProductOptions inactive;
    inactive.active = false;
    zuk::test::addProduct(QStringLiteral("B-2"), north, 3, 1.0, inactive);
    zuk::test::ProductOptions unpublished;
    unpublished.published = false;
    zuk::test::addProduct(QStringLiteral("C-3"), north, 3, 1.0, unpublished);

    TMainData data;
    ASSERT_TRUE(connectForEdition(data.MyConnection, request(int(tdb().address().port), 3306, Closed2)).open);
    data.PrepareSelectionTable();

    const auto selection = [&] {
        QStringList rows;
        data.dbUserSelection.close();
        data.dbUserSelection.open();
        for (data.dbUserSelection.first(); !data.dbUserSelection.eof(); data.dbUserSelection.next())
            rows << data.dbUserSelection.field(QStringLiteral("sku")).asString() + '=' +
                        data.dbUserSelection.field(QStringLiteral("quantity")).asString();
        rows.sort();
        return rows;
    };
    const QStringList expected{QStringLiteral("A-1=0"), QStringLiteral("D-4=0")};
    EXPECT_EQ(selection(), expected);

    // A quantity the shop set is gone with the session; the new session's table starts at 0 again.
    data.MySQLCMD.setSQL(QStringLiteral("UPDATE userselection SET quantity = 4 WHERE sku = 'D-4'"));
    data.MySQLCMD.execute();
    const quint64 session = data.MyConnection.serverThreadId();
    tdb().exec(QStringLiteral("KILL ?"), {session});

    EXPECT_EQ(selection(), expected);
    EXPECT_NE(data.MyConnection.serverThreadId(), session);
    EXPECT_EQ(data.ConnectionLost, 1);
    data.qryTotalQuantityUSerSelection.close();
    data.qryTotalQuantityUSerSelection.open();
    EXPECT_EQ(data.qryTotalQuantityUSerSelection.field(QStringLiteral("Total")).asInt(), 0);

    // The keep-alive goes through the same silent reconnection.
    tdb().exec(QStringLiteral("KILL ?"), {data.MyConnection.serverThreadId()});
    EXPECT_NO_THROW(data.KeepAlive());
    EXPECT_EQ(data.ConnectionLost, 2);
    EXPECT_EQ(selection(), expected);
    EXPECT_FALSE(ended);
}
