// Rules of start-up and login that need no server: stored passwords, the command-line switches and
// where the login screen goes.

#include "Builders.h"
#include "shell/ConnectionFailure.h"
#include "shell/Passwords.h"
#include "shell/SplashForm.h"
#include "shell/StartupSwitches.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// MD5 over the text's UTF-8 bytes, as lower-case hexadecimal.
QString md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

TEST(StoredPassword, MatchesOnlyTheExactStoredForm)
{
    const QString salt = QStringLiteral("0123456789abcdef");
    // The stored form: the digest of password plus salt, a colon, then the salt.
    const QString good = md5(QStringLiteral("geheim123") + salt) + ':' + salt;
    const QString salt32 = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString salt40 = salt32 + QStringLiteral("01234567");
    // The match is exact. An added blank, an upper-case digest, a value without a colon and an
    // empty value all fail. A 32-character salt works and a 40-character one never does.
    struct Case
    {
        const char* what;
        QString stored;
        QString typed;
        bool matches;
    } cases[] = {
        {"right password", good, QStringLiteral("geheim123"), true},
        {"wrong password", good, QStringLiteral("geheim12"), false},
        {"blank added", good, QStringLiteral("geheim123 "), false},
        {"upper-case digest", md5(QStringLiteral("geheim123") + salt).toUpper() + ':' + salt,
         QStringLiteral("geheim123"), false},
        {"no colon", md5(QStringLiteral("geheim123")), QStringLiteral("geheim123"), false},
        {"empty stored value", QString(), QString(), false},
        {"salt of 32", md5(QStringLiteral("pw") + salt32) + ':' + salt32, QStringLiteral("pw"), true},
        // Only 32 characters of the salt are read, so a longer stored salt can never be reproduced.
        {"salt of 40, hashed whole", md5(QStringLiteral("pw") + salt40) + ':' + salt40, QStringLiteral("pw"),
         false},
        {"salt of 40, hashed cut", md5(QStringLiteral("pw") + salt32) + ':' + salt40, QStringLiteral("pw"),
         false},
        {"non-ASCII over UTF-8", zuk::test::storedPassword(QStringLiteral("wachtwoordé€"), salt),
         QStringLiteral("wachtwoordé€"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passwordMatches(c.stored, c.typed), c.matches) << c.what;

    // loginSalt returns the 32 characters after the colon, so a 40-character stored salt is cut to
    // salt32.
    EXPECT_EQ(loginSalt(QStringLiteral("abc:") + salt40), salt32);
    // storedPasswordForm builds the same "digest:salt" text that passwordMatches accepts.
    EXPECT_EQ(storedPasswordForm(QStringLiteral("geheim123"), salt), good);
    EXPECT_EQ(storedPasswordForm(QStringLiteral("x"), salt),
              zuk::test::storedPassword(QStringLiteral("x"), salt));
}

TEST(StartupSwitches, OnlyTheFirstWordCountsAndWebIsExact)
{
    // Only the first argument is read. DEBUG and NOUPDATE match in any case, but NOUPDATES does
    // not. WEB matches only in capitals. "WEB NOUPDATE" therefore sets web alone, and "x DEBUG"
    // sets nothing.
    struct Case
    {
        QStringList args;
        bool debug, noUpdate, web;
    } cases[] = {
        {{}, false, false, false},
        {{QStringLiteral("DEBUG")}, true, false, false},
        {{QStringLiteral("debug")}, true, false, false},
        {{QStringLiteral("noupdate")}, false, true, false},
        {{QStringLiteral("NoUpdate")}, false, true, false},
        {{QStringLiteral("NOUPDATES")}, false, false, false},
        {{QStringLiteral("WEB")}, false, false, true},
        {{QStringLiteral("web")}, false, false, false},
        {{QStringLiteral("Web")}, false, false, false},
        {{QStringLiteral("WEB"), QStringLiteral("NOUPDATE")}, false, false, true},
        {{QStringLiteral("x"), QStringLiteral("DEBUG")}, false, false, false},
    };
    for (const Case& c : cases) {
        const StartupSwitches s = startupSwitches(c.args);
        // The joined arguments name the failing case.
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(s.debug, c.debug) << what;
        EXPECT_EQ(s.noUpdate, c.noUpdate) << what;
        EXPECT_EQ(s.web, c.web) << what;
    }
}

TEST(LoginScreenPosition, CentredByDpiNeverAboveTheScreen)
{
    // The expectations fit centring a 600 by 836 area at 96 DPI, scaled by DPI/96. At 1920 by
    // 1080: (1920 − 600)/2 = 660 and (1080 − 836)/2 = 122. At 120 DPI: (1920 − 750)/2 = 585 and
    // (1080 − 1045)/2 = 17.5, rounded to 18. A negative top or left becomes 0, except that WEB on
    // a screen lower than 868 puts the top at 1.
    struct Case
    {
        QSize screen;
        int dpi;
        bool web;
        QPoint at;
    } cases[] = {
        {{1920, 1080}, 96, false, {660, 122}}, {{1920, 1080}, 120, false, {585, 18}},
        {{1920, 1080}, 0, false, {660, 122}}, // DPI not known: 96
        {{1366, 768}, 96, false, {383, 0}},   // the rule gives -34: kept on the screen
        {{1366, 768}, 96, true, {383, 1}},    // "WEB" on a low screen: the top
        {{1920, 900}, 96, true, {660, 32}},   // "WEB" on a screen of 868 or more: the rule
        {{1920, 860}, 96, true, {660, 1}},     {{500, 1000}, 96, false, {0, 82}}, // left never negative
    };
    for (const Case& c : cases)
        EXPECT_EQ(loginScreenPosition(c.screen, c.dpi, c.web), c.at)
            << c.screen.width() << "x" << c.screen.height() << " dpi " << c.dpi << " web " << c.web;
}

// The client library's failures as start-up tells them: the kind decides the advice.
TEST(ConnectionFailure, EachCauseGetsItsOwnAdvice)
{
    using K = ConnectionFailureKind;
    // The same error number can mean different causes. 2002 is Refused, TimedOut or NoRoute by the
    // code in the message's parentheses, and 2013 is TimedOut only at the handshake. A kind of
    // Other gives no advice line.
    struct Case
    {
        int number;
        const char* message;
        K kind;
        const char* advice; // part of the advice line; null: no advice
    } cases[] = {
        {2002, "Can't connect to server on '127.0.0.1' (115)", K::Refused,
         "no database server accepts connections on port 3306"},
        {2003, "Can't connect to MySQL server on 'db' (111)", K::Refused,
         "no database server accepts connections on port 3306"},
        {2005, "Unknown server host 'db.invalid' (-2)", K::UnknownHost, "The server name db is not known"},
        {2013,
         "Lost connection to server at 'handshake: reading initial communication packet', system error: 110",
         K::TimedOut, "did not answer on port 3306 in time"},
        {2002, "Can't connect to server on 'db' (110)", K::TimedOut, "did not answer on port 3306 in time"},
        {2002, "Can't connect to server on 'db' (113)", K::NoRoute, "no network route to db"},
        {1045, "Access denied for user 'shop'@'localhost' (using password: YES)", K::Credentials,
         "turned down the user name, the password or the database"},
        {1049, "Unknown database 'shop'", K::Credentials, "turned down the user name"},
        {2026, "TLS/SSL error: certificate verify failed", K::Other, nullptr},
        {2013, "Lost connection to server during query", K::Other, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(classifyConnectionError(c.number, QString::fromLatin1(c.message)), c.kind);
        // Each case becomes one failed attempt on host db, port 3306, so the server line and the
        // advice name that host and port.
        ConnectionAttempt a{QStringLiteral("db"), 3306, false, c.number, QString::fromLatin1(c.message)};
        const QStringList lines = connectionFailureMessage({a}).split('\n');
        // The edition's lines, the server, its cause, the advice when there is one, and the close.
        ASSERT_EQ(lines.size(), c.advice ? 10 : 9);
        EXPECT_EQ(lines[5], "Server tried: db, port 3306.");
        EXPECT_EQ(lines[6], QStringLiteral("Cause: ") + c.message);
        if (c.advice) {
            EXPECT_TRUE(lines[7].contains(QString::fromLatin1(c.advice))) << lines[7].toStdString();
        }
        EXPECT_EQ(lines.last(), "Application closing.");
    }
}

// A connection that was made and an error after it: the server is named as reached and the error follows.
TEST(ConnectionFailure, AnErrorAfterAConnectionFollowsTheServersTried)
{
    // The first attempt failed with an error number; the second, to port 443, has no error number
    // and no message.
    const QList<ConnectionAttempt> attempts{
        {QStringLiteral("own"), 3306, false, 2005, QStringLiteral("Unknown server host 'own' (-2)")},
        {QStringLiteral("fallback"), 443, true, 0, QString()}};
    // The first server gets its cause and advice, and the second is named as reached. The error
    // passed separately follows all the servers under its own Cause line, then the closing line.
    EXPECT_EQ(connectionFailureMessage(attempts, QStringLiteral("Table 'shop.jos_vm_product' doesn't exist")),
              "Connection can NOT be made.\nPlease check if you have access to the internet first.\n"
              "If you have internet access, outside access to port 3306 is probably closed.\n"
              "Please ask your IT department for help.\n\n"
              "Server tried: own, port 3306.\nCause: Unknown server host 'own' (-2)\n"
              "The server name own is not known on this network. Please check the server name and this "
              "machine's name service.\n\n"
              "Server tried: fallback, port 443.\nThe connection was made.\n\n"
              "Cause: Table 'shop.jos_vm_product' doesn't exist\n\nApplication closing.");
}
