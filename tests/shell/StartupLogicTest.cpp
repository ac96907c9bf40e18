// Rules of start-up and login that need no server: stored passwords, the command-line switches and
// where the login screen goes.

#include "Builders.h"
#include "shell/Passwords.h"
#include "shell/SplashForm.h"
#include "shell/StartupSwitches.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

QString md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

TEST(StoredPassword, MatchesOnlyTheExactStoredForm)
{
    const QString salt = QStringLiteral("0123456789abcdef");
    const QString good = md5(QStringLiteral("geheim123") + salt) + ':' + salt;
    const QString salt32 = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString salt40 = salt32 + QStringLiteral("01234567");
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

    EXPECT_EQ(loginSalt(QStringLiteral("abc:") + salt40), salt32);
    EXPECT_EQ(storedPasswordForm(QStringLiteral("geheim123"), salt), good);
    EXPECT_EQ(storedPasswordForm(QStringLiteral("x"), salt),
              zuk::test::storedPassword(QStringLiteral("x"), salt));
}

TEST(StartupSwitches, OnlyTheFirstWordCountsAndWebIsExact)
{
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
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(s.debug, c.debug) << what;
        EXPECT_EQ(s.noUpdate, c.noUpdate) << what;
        EXPECT_EQ(s.web, c.web) << what;
    }
}

TEST(LoginScreenPosition, CentredByDpiNeverAboveTheScreen)
{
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
