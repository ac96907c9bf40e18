/*
 * Tests the editions settings. The edition key is derived from the program path, and the settings
 * file is found through an environment variable, the program's folders and the XDG configuration
 * folders. In the INI parsing, an edition's section overrides [defaults] and [global] holds
 * file-wide values. Update channels fall back to another edition's row when an edition has none,
 * and malformed input produces errors that name the file and line. The shipped file and the output
 * of the demo-settings script are loaded and checked against each other.
 */
#include "shell/Editions.h"

#include "shell/Definitions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

const QString shipped = QStringLiteral(ZUK_SOURCE_DIR "/config/editions.ini");

// A fixed file name is passed so that MalformedFileNamesTheFileAndLine can check that every error
// message starts with it.
EditionsFile parse(const char* text)
{
    return EditionsFile::parse(QByteArray(text), QStringLiteral("/etc/zuk/editions.ini"));
}

} // namespace

TEST(Editions, KeyIsTheLowerCaseProgramNameCutBeforeExe)
{
    // The key is the lower-cased last path part, cut at the first ".exe" in any case: "a.exe.exe"
    // gives "a" and "vuskshop.exe.bak" gives "vuskshop". Other dots stay, and an empty path gives
    // an empty key.
    const std::pair<const char*, const char*> cases[] = {
        {"QORSHOP.EXE", "qorshop"},
        {"a.exe.exe", "a"},
        {"Kolvandemo", "kolvandemo"},
        {"/opt/x/Jyvshop.exe", "jyvshop"},
        {"./build/demo/kolvandemo", "kolvandemo"},
        {"vuskshop.exe.bak", "vuskshop"},
        {"my.shop", "my.shop"},
        {"", ""},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(editionKeyFromProgram(QString::fromLatin1(path)), QString::fromLatin1(key)) << path;
}

namespace {

// Sets (or, given a null value, removes) an environment variable for one scope.
class ScopedEnv
{
public:
    // The previous value is saved before the change. A null QByteArray means the variable was
    // absent, which is distinct from being set to an empty value.
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_saved(qgetenv(name))
    {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    // Restores the saved value, or unsets the variable if it was absent before.
    ~ScopedEnv() { m_saved.isNull() ? qunsetenv(m_name) : qputenv(m_name, m_saved); }

private:
    const char* m_name;
    QByteArray m_saved;
};

} // namespace

TEST(Editions, SettingsFileIsLookedUpFromTheEnvironmentDownToTheSystemConfiguration)
{
    // The program runs as an edition's link in bin/ to the executable in lib/.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath("bin"), lib = dir.filePath("lib"), user = dir.filePath("config"),
                  site = dir.filePath("site"), vendor = dir.filePath("vendor");
    const QString env = dir.filePath("named.ini"), link = bin + "/editions.ini", exe = lib + "/editions.ini",
                  userFile = user + "/VuskShop/editions.ini", siteFile = site + "/VuskShop/editions.ini",
                  vendorFile = vendor + "/VuskShop/editions.ini";
    // mkpath creates each file's parent folder, so opening a file later only has to create the
    // file itself.
    for (const QString& f : {link, exe, userFile, siteFile, vendorFile}) {
        QDir().mkpath(QFileInfo(f).absolutePath());
        QFile(f).remove();
    }
    ScopedEnv home("XDG_CONFIG_HOME", user.toLocal8Bit());
    // XDG_CONFIG_DIRS is a colon-separated list in which site comes before vendor, so a site file
    // beats a vendor file.
    ScopedEnv dirs("XDG_CONFIG_DIRS", (site + ":" + vendor).toLocal8Bit());
    const QString program = bin + "/kolvandemo";

    // Each row adds one file; the one that wins is the most particular of those that exist.
    const struct
    {
        QString adds;
        QByteArray environment;
        QString expected;
    } cases[] = {
        {{}, {}, vendorFile}, // none: the place an administrator would put it
        {vendorFile, {}, vendorFile},
        {siteFile, {}, siteFile},
        {userFile, {}, userFile},
        {exe, {}, exe},
        {link, {}, link},
        {{}, env.toLocal8Bit(), env}, // named, even before it exists
    };
    for (const auto& c : cases) {
        if (!c.adds.isEmpty()) {
            QFile f(c.adds);
            // Opening for writing creates an empty file, and its existence is all the lookup
            // checks.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // named lasts one iteration, so only the last row sees ZUK_EDITIONS_FILE. That row expects
        // the named path even though nothing was written there.
        ScopedEnv named("ZUK_EDITIONS_FILE", c.environment);
        EXPECT_EQ(editionsFilePath(program, lib), c.expected) << c.adds.toStdString();
    }
    // A folder by that name is no file.
    QFile::remove(link);
    // A folder at the bin path is skipped, so the lib copy wins.
    QDir().mkpath(link);
    ScopedEnv named("ZUK_EDITIONS_FILE", QByteArray());
    EXPECT_EQ(editionsFilePath(program, lib), exe);
    // Without XDG_CONFIG_DIRS the system's folder is /etc/xdg.
    ScopedEnv noDirs("XDG_CONFIG_DIRS", QByteArray());
    // With XDG_CONFIG_DIRS unset and every temporary file gone, the lookup falls back to the
    // /etc/xdg path, which is returned even though no file was created there.
    QDir(dir.path()).removeRecursively();
    EXPECT_EQ(editionsFilePath(program, lib), QStringLiteral("/etc/xdg/VuskShop/editions.ini"));
}

TEST(Editions, ShippedFileHoldsTheEditionsTheProgramKnows)
{
    // EditionsFile::load reads the configuration shipped with the sources, so these checks fail
    // whenever that file loses a row or value the program relies on.
    const EditionsFile file = EditionsFile::load(shipped);
    for (const char* key :
         {"varuzeroze", "zareridozu2", "jyvshop", "qorshop", "vudorovo", "kolvandemo", "kolvanshopdemo"})
        EXPECT_TRUE(file.hasRow(QString::fromLatin1(key))) << key;

    EXPECT_EQ(file.edition(QStringLiteral("zareridozu2")).loginTitle, QStringLiteral("VaruzeRoze 2.0"));
    EXPECT_EQ(file.edition(QStringLiteral("zareridozu2")).loginLogo, LoginLogo::Own);
    EXPECT_EQ(file.edition(QStringLiteral("jyvshop")).loginTitle, QStringLiteral("JYVShop"));
    EXPECT_FALSE(file.edition(QStringLiteral("jyvshop")).connection.debugServer.isEmpty());
    EXPECT_EQ(file.edition(QStringLiteral("qorshop")).loginLogo, LoginLogo::BuiltIn);
    EXPECT_EQ(file.edition(QStringLiteral("vudorovo")).loginLogo, LoginLogo::BuiltIn);
    EXPECT_EQ(file.edition(QStringLiteral("vudorovo")).connection.port, 443);
    EXPECT_FALSE(file.fallbackHost().isEmpty());

    // The demonstration editions keep the built-in look and title.
    const Edition demo = file.edition(QStringLiteral("kolvanshopdemo"));
    // Each of these values is tested as a bool, so each must be empty or unset for this edition.
    EXPECT_FALSE(demo.title || demo.shopFont || demo.ColorGradientStart || demo.Header || demo.loginTitle);

    // Every enciphered password deciphers with the shipped key.
    for (const char* key : {"varuzeroze", "zareridozu2", "jyvshop", "qorshop", "vudorovo", "nosuchedition"}) {
        const auto c = file.edition(QString::fromLatin1(key)).connection;
        if (c.passwordEnciphered) {
            EXPECT_NO_THROW(VigenereDecipherStr(c.password, file.cipherKey())) << key;
        }
    }
}

TEST(Editions, RowValuesOverTheDefaults)
{
    // The sample exercises the parser: a quoted Title keeps its inner spaces, and ';' and '#'
    // start a comment only at the beginning of a line, as the Password value shows.
    const EditionsFile file = parse(R"(
[global]
FallbackHost = fb.example.net
CipherKey = ABC
[defaults]
Server = default.example.net
Database = main
User = u
EncipheredPassword = Xyz
Tls = on
[shop1]
; a comment
# another
Title = "  Shop One  "
ColorGradientStart = 0x00FF0000
ColorBack = -16777194
StyleOdd = 4294967295
Server = one.example.net
Password = plain;#text
Port = 443
[office]
LanServer = 10.1.2.3
PublicServer = office.example.net
OfficePrefix = 10.1.
Logo = builtin:office logo
[bare]
)");
    const Edition one = file.edition(QStringLiteral("shop1"));
    EXPECT_TRUE(one.hasRow);
    EXPECT_EQ(one.title, QStringLiteral("  Shop One  "));
    // Colours accept hex and signed or unsigned 32-bit decimals. -16777194 is the signed form of
    // 0xFF000016, and 4294967295 is all 32 bits set, which reads as -1.
    EXPECT_EQ(one.ColorGradientStart, 0xFF0000);
    EXPECT_EQ(one.ColorBack, ColorValue(0xFF000016));
    EXPECT_EQ(one.Odd, -1);
    // A colour the row does not give stays an empty optional instead of taking a default.
    EXPECT_FALSE(one.ColorGradientStop);
    EXPECT_EQ(one.connection.server, QStringLiteral("one.example.net"));
    // Database and Tls are not in [shop1], so they come from [defaults]. Password replaces the
    // enciphered default and clears passwordEnciphered.
    EXPECT_EQ(one.connection.database, QStringLiteral("main"));
    EXPECT_EQ(one.connection.password, QStringLiteral("plain;#text"));
    EXPECT_FALSE(one.connection.passwordEnciphered);
    EXPECT_EQ(one.connection.port, 443);
    EXPECT_TRUE(one.connection.tls);

    // The network trio replaces the default server; the default password stays.
    const Edition office = file.edition(QStringLiteral("office"));
    // LanServer, PublicServer and OfficePrefix replace the default Server and leave it empty. The
    // port falls back to 3306 because nothing gives one.
    EXPECT_TRUE(office.connection.server.isEmpty());
    EXPECT_TRUE(office.connection.choosesServerByNetwork());
    EXPECT_EQ(office.connection.officePrefix, QStringLiteral("10.1."));
    EXPECT_TRUE(office.connection.passwordEnciphered);
    EXPECT_EQ(office.connection.port, 3306);
    EXPECT_EQ(office.loginLogo, LoginLogo::BuiltIn);
    // "builtin:" is stripped from the Logo value, and the rest, including the space, becomes the
    // name.
    EXPECT_EQ(office.builtInLogo, QStringLiteral("office logo"));

    const Edition none = file.edition(QStringLiteral("unknown"));
    // An unknown key has no row but still gets the [defaults] connection, and its logo is None.
    EXPECT_FALSE(none.hasRow);
    EXPECT_EQ(none.connection.server, QStringLiteral("default.example.net"));
    EXPECT_EQ(none.loginLogo, LoginLogo::None);
    // A section with no lines still counts as a row.
    EXPECT_TRUE(file.hasRow(QStringLiteral("bare")));
    EXPECT_EQ(file.fallbackHost(), QStringLiteral("fb.example.net"));
    EXPECT_EQ(file.cipherKey(), QStringLiteral("ABC"));

    // Written by a Windows editor: byte order mark and CR LF line ends.
    const EditionsFile windows = parse("\xEF\xBB\xBF[shop1]\r\nTitle = One\r\nPort = 3307\r\n");
    EXPECT_EQ(windows.edition(QStringLiteral("shop1")).title, QStringLiteral("One"));
    EXPECT_EQ(windows.edition(QStringLiteral("shop1")).connection.port, 3307);
}

TEST(Editions, UpdateControlFileOfTheEditionOrElseOfTheDefaultClient)
{
    const QString hexKey = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    // The global key is 64 hex digits, which is 32 bytes. qorshop gives its own key in Base64,
    // which must equal the bytes 0 to 31 that counting builds below.
    const EditionsFile file = parse(QStringLiteral(R"(
[global]
UpdatePublicKey = %1
[varuzeroze]
UpdateHost = upd.vz.example.net
[qorshop]
UpdateHost = upd.qor.example.com
UpdatePublicKey = AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=
[logoonly]
Logo = generic
)")
                                        .arg(hexKey)
                                        .toUtf8()
                                        .constData());
    const struct
    {
        const char* key;
        const char* url;
    } cases[] = {
        {"qorshop", "https://upd.qor.example.com/updates/qorshop.INF"},
        {"varuzeroze", "https://upd.vz.example.net/updates/varuzeroze.INF"},
        {"nosuchedition", "https://upd.vz.example.net/updates/varuzeroze.INF"},
        {"logoonly", "https://upd.vz.example.net/updates/varuzeroze.INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file.updateChannel(QString::fromLatin1(c.key)).controlFileUrl, QString::fromLatin1(c.url))
            << c.key;

    QByteArray counting(32, 0);
    for (int i = 0; i < 32; ++i)
        counting[i] = char(i);
    // An edition's own UpdatePublicKey overrides the global one, and the fallback channel uses the
    // global hex key.
    EXPECT_EQ(file.updateChannel(QStringLiteral("qorshop")).publicKey, counting);
    EXPECT_EQ(file.updateChannel(QStringLiteral("nosuchedition")).publicKey,
              QByteArray::fromHex(hexKey.toLatin1()));

    // With no UpdateHost and no key anywhere in the file, the channel's address and key are both
    // empty.
    const EditionsFile bare = parse("[qorshop]\nTitle = Q\n");
    EXPECT_TRUE(bare.updateChannel(QStringLiteral("qorshop")).controlFileUrl.isEmpty());
    EXPECT_TRUE(bare.updateChannel(QStringLiteral("qorshop")).publicKey.isEmpty());
}

TEST(Editions, MalformedFileNamesTheFileAndLine)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"Title = x\n", "line 1: a value before the first section"},
        {"[a]\nTitel = x\n", "line 2: unknown name 'Titel'"},
        {"[a]\n\nColorBack = white\n", "line 3: ColorBack: a colour number"},
        {"[a]\nColorBack = 4294967296\n", "line 2: ColorBack: a colour number"},
        {"[defaults]\nTitle = x\n", "line 2: 'Title' does not belong in [defaults]"},
        {"[global]\nServer = x\n", "line 2: 'Server' does not belong in [global]"},
        {"[a]\nTitle = x\nTitle = y\n", "line 3: 'Title' already given on line 2"},
        {"[a]\n[b]\n[a]\n", "line 3: section [a] already started on line 1"},
        {"[QorShop]\n", "line 1: section [QorShop]: an edition key is written in lower case"},
        {"[a\n", "line 1: a section line ends with ']'"},
        {"[a]\njust text\n", "line 2: 'name = value' or '[section]' is expected"},
        {"[a]\nPort = 70000\n", "line 2: Port: a port number"},
        {"[a]\nTls = maybe\n", "line 2: Tls: on or off is expected"},
        {"[a]\nLogo = picture\n", "line 2: Logo: none, own, generic or builtin:<name> is expected"},
        {"[a]\nUpdatePublicKey = abcd\n", "line 2: UpdatePublicKey: an Ed25519 public key"},
        {"[a]\nPassword = p\nEncipheredPassword = q\n", "line 3: give either Password or EncipheredPassword"},
        {"[a]\nLanServer = l\nPublicServer = p\n",
         "line 3: LanServer, PublicServer and OfficePrefix go together; "
         "OfficePrefix is missing"},
        {"[a]\nServer = s\nLanServer = l\nPublicServer = p\nOfficePrefix = 1.\n",
         "line 2: give either Server or LanServer/PublicServer"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const EditionsFileError& e) {
            // Every message starts with the file name given to parse, followed by a comma.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("/etc/zuk/editions.ini, ")))
                << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.message))) << qPrintable(e.message());
        }
    }
}

TEST(Editions, MissingFileIsAnErrorNamingIt)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("editions.ini"));
    try {
        EditionsFile::load(name);
        ADD_FAILURE();
    } catch (const EditionsFileError& e) {
        // A file that cannot be found is reported with a message that begins with its full name.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The editions settings file ") + name))
            << qPrintable(e.message());
    }
}

TEST(Editions, DemoSettingsPointTheDemoEditionAtTheLocalServer)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("editions.ini"));
    QProcess p;
    // The script takes the output file, host, port, database, user and password. The password's
    // spaces, quote and semicolon check that quoting survives a write and a load.
    p.start(QStringLiteral(ZUK_SOURCE_DIR "/config/write-demo-settings"),
            {out, QStringLiteral("127.0.0.1"), QStringLiteral("33418"), QStringLiteral("kolvandemo"),
             QStringLiteral("zuk"), QStringLiteral(" pa\"ss;word ")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    const EditionsFile demo = EditionsFile::load(out);
    const auto c = demo.edition(QStringLiteral("kolvandemo")).connection;
    EXPECT_EQ(c.server, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(c.port, 33418);
    EXPECT_EQ(c.database, QStringLiteral("kolvandemo"));
    EXPECT_EQ(c.user, QStringLiteral("zuk"));
    EXPECT_EQ(c.password, QStringLiteral(" pa\"ss;word "));
    EXPECT_FALSE(c.passwordEnciphered);
    // The written password is plain and TLS is off, whatever the shipped defaults say.
    EXPECT_FALSE(c.tls);

    // The other editions are as shipped.
    const EditionsFile original = EditionsFile::load(shipped);
    // Only the demo edition is changed. Other editions' servers and titles, and the cipher key,
    // must match the shipped file.
    for (const char* key : {"varuzeroze", "jyvshop", "kolvanshopdemo"}) {
        EXPECT_EQ(demo.edition(QString::fromLatin1(key)).connection.server,
                  original.edition(QString::fromLatin1(key)).connection.server);
        EXPECT_EQ(demo.edition(QString::fromLatin1(key)).title,
                  original.edition(QString::fromLatin1(key)).title);
    }
    EXPECT_EQ(demo.cipherKey(), original.cipherKey());

    QProcess bad;
    // Too few arguments must make the script exit with a non-zero code.
    bad.start(QStringLiteral(ZUK_SOURCE_DIR "/config/write-demo-settings"), {out, QStringLiteral("h")});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_NE(bad.exitCode(), 0);
}
