/*
 * Tests resolveConnection, which turns an edition key, stored ConnectionSettings, a debug switch,
 * the local address and a cipher key into the host, port and password to use. It also tests
 * fallbackTarget, which picks the next host and port to try. office() builds settings with a LAN
 * server, a public server, an office address prefix and an enciphered password, shared by the
 * first two tests.
 */
#include "shell/ConnectionTarget.h"

#include "shell/Definitions.h"

#include <gtest/gtest.h>

using namespace zuk;

namespace {

ConnectionSettings office()
{
    ConnectionSettings s;
    s.lanServer = QStringLiteral("10.1.2.3");
    s.publicServer = QStringLiteral("office.example.net");
    s.officePrefix = QStringLiteral("192.168.40.");
    s.database = QStringLiteral("db");
    s.user = QStringLiteral("u");
    s.password = QStringLiteral("LXFOPV-1");
    s.passwordEnciphered = true;
    return s;
}

} // namespace

TEST(ConnectionTarget, OfficeEditionsPickTheirServerByTheLocalAddress)
{
    // The LAN server is chosen whenever the local address contains the prefix anywhere; otherwise,
    // including an empty address, the public server is chosen.
    const std::pair<const char*, const char*> cases[] = {
        {"192.168.40.17", "10.1.2.3"},
        {"10.192.168.40.1", "10.1.2.3"}, // the prefix anywhere in the address
        {"192.168.4.17", "office.example.net"},
        {"", "office.example.net"},
    };
    for (const auto& [address, host] : cases)
        EXPECT_EQ(resolveConnection(QStringLiteral("varuzeroze"), office(), false,
                                    QString::fromLatin1(address), QStringLiteral("LEMON"))
                      .host,
                  QString::fromLatin1(host))
            << address;
}

TEST(ConnectionTarget, EncipheredPasswordIsDecipheredWithTheCipherKey)
{
    ConnectionSettings s = office();
    const auto t =
        resolveConnection(QStringLiteral("varuzeroze"), s, false, QString(), QStringLiteral("LEMON"));
    EXPECT_EQ(t.password, QStringLiteral("ATTACK-1"));
    EXPECT_EQ(t.database, QStringLiteral("db"));
    // The lower-case cipher key throws VigenereKeyError instead of returning a password.
    EXPECT_THROW(
        resolveConnection(QStringLiteral("varuzeroze"), s, false, QString(), QStringLiteral("lemon")),
        VigenereKeyError);

    // Without the enciphered flag the stored text comes back unchanged and the key is not used, so
    // even the lower-case key gives no error.
    s.passwordEnciphered = false;
    EXPECT_EQ(resolveConnection(QStringLiteral("varuzeroze"), s, false, QString(), QStringLiteral("lemon"))
                  .password,
              QStringLiteral("LXFOPV-1"));
}

TEST(ConnectionTarget, DebugSettingsOnlyInTheirEditionWithTheSwitch)
{
    ConnectionSettings s;
    s.server = QStringLiteral("live.example.org");
    s.user = QStringLiteral("live");
    s.password = QStringLiteral("QQQ");
    s.passwordEnciphered = true;
    s.debugServer = QStringLiteral("test.example.org");
    s.debugUser = QStringLiteral("tester");
    s.debugPassword = QStringLiteral("QQQ"); // taken as stored
    // Debug settings apply only for the debug edition with the switch on; every other row uses the
    // live server and its deciphered password, and all rows expect port 3306.
    const struct
    {
        const char* key;
        bool debugSwitch;
        const char* host;
        const char* password;
    } cases[] = {
        {"jyvshop", true, "test.example.org", "QQQ"},
        {"jyvshop", false, "live.example.org", "PPP"},
        {"qorshop", true, "live.example.org", "PPP"},
    };
    for (const auto& c : cases) {
        const auto t =
            resolveConnection(QString::fromLatin1(c.key), s, c.debugSwitch, QString(), QStringLiteral("B"));
        EXPECT_EQ(t.host, QString::fromLatin1(c.host)) << c.key << c.debugSwitch;
        EXPECT_EQ(t.password, QString::fromLatin1(c.password)) << c.key << c.debugSwitch;
        // debug is set exactly when the debug host was picked.
        EXPECT_EQ(t.debug, QString::fromLatin1(c.host) == QLatin1String("test.example.org"));
        EXPECT_EQ(t.port, 3306);
    }
    // Kept enciphered in the settings, it is deciphered like the other password.
    s.debugPasswordEnciphered = true;
    EXPECT_EQ(resolveConnection(QStringLiteral("jyvshop"), s, true, QString(), QStringLiteral("B")).password,
              QStringLiteral("PPP"));
}

TEST(ConnectionTarget, FallbackRetriesPort3306OrTheFallbackHostOn443)
{
    ConnectionTarget t;
    t.host = QStringLiteral("own.example.net");
    t.port = 3306;
    // From port 3306 the fallback moves to the fallback host on 443.
    auto f = fallbackTarget(t, QStringLiteral("fb.example.net"));
    EXPECT_EQ(f.host, QStringLiteral("fb.example.net"));
    EXPECT_EQ(f.port, 443);

    t.port = 443;
    f = fallbackTarget(t, QStringLiteral("fb.example.net"));
    // From 443 it keeps its own host and goes back to 3306.
    EXPECT_EQ(f.host, QStringLiteral("own.example.net"));
    EXPECT_EQ(f.port, 3306);
}
