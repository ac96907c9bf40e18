/*
 * Finds, reads and checks the editions settings file, then answers per edition key.
 * editionsFilePath chooses the file, load reads it, and parse checks each line against knownKeys
 * before validate checks the rules that span several lines. edition() then lays an edition's
 * section over [defaults]. updateChannel builds the update source from the edition's section,
 * falling back to another edition's section and the [global] key.
 */
#include "shell/Editions.h"

#include "shell/Codes.h"
#include "shell/Conventions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace zuk {

QString editionKeyFromProgram(const QString& programPath)
{
    // The name is lowered first, so "Shop.EXE" gives "shop". The cut is made at the first ".exe"
    // anywhere in the name, so "a.exe.bak" gives "a".
    QString name = QFileInfo(programPath).fileName().toLower();
    const qsizetype cut = name.indexOf(QLatin1String(".exe"));
    if (cut >= 0)
        name.truncate(cut);
    return name;
}

QString updateControlFileUrl(const QString& host, const QString& key)
{
    // The key goes into the path as given, which is lower case when it comes from
    // editionKeyFromProgram.
    return QStringLiteral("https://") + host + QStringLiteral("/updates/") + key + QStringLiteral(".INF");
}

// The folder of the program as started; a bare name was found through PATH.
static QString startedFolder(const QString& programPath)
{
    if (programPath.isEmpty())
        return {};
    // A path without '/' was started by name alone, so it is looked up on PATH; when it is not
    // found, no folder is returned.
    if (!programPath.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(programPath);
        return found.isEmpty() ? QString() : QFileInfo(found).absolutePath();
    }
    return QFileInfo(programPath).absolutePath();
}

QStringList programFolders(const QString& programPath, const QString& executableDir)
{
    // The started folder comes before the executable's folder. Empty and repeated folders are
    // dropped, so the list holds at most two entries and may be empty.
    QStringList folders;
    for (const QString& dir : {startedFolder(programPath), executableDir}) {
        if (!dir.isEmpty() && !folders.contains(dir))
            folders << dir;
    }
    return folders;
}

namespace {

// $XDG_CONFIG_HOME first, then each of $XDG_CONFIG_DIRS in its order (else /etc/xdg).
QStringList configFolders()
{
    QStringList folders;
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as are relative entries of XDG_CONFIG_DIRS.
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::home().filePath(QStringLiteral(".config"));
    folders << home;
    const QStringList system =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : system) {
        if (!QDir::isRelativePath(dir))
            folders << dir;
    }
    // /etc/xdg is added only when no usable system folder remains. The list therefore always has
    // at least two entries, which lets editionsFilePath call last().
    if (folders.size() == 1)
        folders << QStringLiteral("/etc/xdg");
    return folders;
}

} // namespace

QString editionsFilePath(const QString& programPath, const QString& executableDir)
{
    // The override is returned as it is, without checking that the file exists.
    const QString overridden = qEnvironmentVariable("ZUK_EDITIONS_FILE");
    if (!overridden.isEmpty())
        return overridden;
    const QString name = QStringLiteral("editions.ini");
    QStringList candidates;
    for (const QString& dir : programFolders(programPath, executableDir))
        candidates << QDir(dir).filePath(name);
    const QStringList config = configFolders();
    for (const QString& dir : config)
        candidates << QDir(dir).filePath(QStringLiteral("VuskShop/") + name);
    // The first existing file wins: the program folders first, then the user's config folder, then
    // the system config folders.
    for (const QString& candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // With no file anywhere, the path in the last system config folder is returned, so the read
    // error in load names that place.
    return QDir(config.last()).filePath(QStringLiteral("VuskShop/") + name);
}

EditionsFileError::EditionsFileError(const QString& message) : std::runtime_error(message.toStdString()) {}

/* The editions settings file.

   Plain INI text, UTF-8. Blank lines and lines starting with ';' or '#' are ignored. Sections:

   [global]    FallbackHost    database host tried on port 443 when the first attempt fails
               CipherKey       key of the enciphered passwords (15 letters A to Z)
               UpdatePublicKey Ed25519 key of the update packages, 64 hex digits or base64; may be empty
   [defaults]  connection keys (below) for an edition that gives none of its own
   [<key>]     one section per edition key (lower case, as the program's file name gives it)

   Edition keys (each optional):
     Title, TitleFontSize              title label of the main window (default "Kolvan Shop")
     LoginTitle, LoginTitleFontSize    login screen title (default derived from the key)
     Logo                              none | own | generic | builtin:<picture name>
     ShopFont                          font name of the whole user interface
     UpdateHost                        the control file is https://<host>/updates/<key>.INF
     UpdatePublicKey                   as in [global], for this edition's packages
     ColorGradientStart ColorGradientStop ColorSplash ColorStatusStart ColorStatusStop
     ColorWarningGradientStart ColorWarningGradientStop ColorButton ColorButtonHot ColorButtonText
     ColorButtonHotText ColorButtonBack ColorBack     the look colours
     StyleHeader StyleBackGround StyleOdd StyleEven StyleSelectie   the grid style colours
   Connection keys (edition sections and [defaults]):
     Server | LanServer + PublicServer + OfficePrefix   one server, or the choice by local address
     Database, User
     Password | EncipheredPassword      plain, or enciphered with CipherKey
     Port (default 3306), Tls (on/off, default off), TlsCaFile
     DebugServer, DebugUser, DebugPassword | DebugEncipheredPassword
                                             taken with the DEBUG switch in the edition that has them
   An edition section that gives any of Server/LanServer/PublicServer/OfficePrefix replaces all four
   of [defaults]; likewise Password/EncipheredPassword.

   Values: the text after '=', without surrounding blanks; put it in double quotes to keep blanks.
   Colours are TColor integers (low byte red: 0x00BBGGRR), decimal or 0x-hexadecimal.
   An unknown section or key, a repeated one, or a value of the wrong form is an error that names
   the file and the line. */

namespace {

// Each kind selects one value check in problemWith.
enum class Kind
{
    Text,
    Size,
    Port,
    Color,
    Switch,
    Logo,
    PublicKey,
};

// Bit flags: KeyInfo::scopes ORs together the sections a key may appear in, and parse tests it
// against the scope of the current section.
enum Scope
{
    InEdition = 1,
    InDefaults = 2,
    InGlobal = 4,
};

struct KeyInfo
{
    Kind kind;
    int scopes;
};

const QHash<QString, KeyInfo>& knownKeys()
{
    // Built once, on the first call. A key listed here passes parse even when edition() never
    // reads it.
    static const QHash<QString, KeyInfo> keys = [] {
        QHash<QString, KeyInfo> k;
        for (const char* name : {"Title", "LoginTitle", "ShopFont", "UpdateHost"})
            k.insert(QLatin1String(name), {Kind::Text, InEdition});
        for (const char* name : {"TitleFontSize", "LoginTitleFontSize"})
            k.insert(QLatin1String(name), {Kind::Size, InEdition});
        k.insert(QStringLiteral("Logo"), {Kind::Logo, InEdition});
        k.insert(QStringLiteral("UpdatePublicKey"), {Kind::PublicKey, InEdition | InGlobal});
        for (const char* name :
             {"ColorGradientStart", "ColorGradientStop", "ColorSplash", "ColorStatusStart", "ColorStatusStop",
              "ColorWarningGradientStart", "ColorWarningGradientStop", "ColorButton", "ColorButtonHot",
              "ColorButtonText", "ColorButtonHotText", "ColorButtonBack", "ColorBack", "StyleHeader",
              "StyleBackGround", "StyleOdd", "StyleEven", "StyleSelectie"})
            k.insert(QLatin1String(name), {Kind::Color, InEdition});
        for (const char* name :
             {"Server", "LanServer", "PublicServer", "OfficePrefix", "Database", "User", "Password",
              "EncipheredPassword", "TlsCaFile", "DebugServer", "DebugUser", "DebugPassword",
              "DebugEncipheredPassword"})
            k.insert(QLatin1String(name), {Kind::Text, InEdition | InDefaults});
        k.insert(QStringLiteral("Port"), {Kind::Port, InEdition | InDefaults});
        k.insert(QStringLiteral("Tls"), {Kind::Switch, InEdition | InDefaults});
        k.insert(QStringLiteral("FallbackHost"), {Kind::Text, InGlobal});
        k.insert(QStringLiteral("CipherKey"), {Kind::Text, InGlobal});
        return k;
    }();
    return keys;
}

// Giving any member of one of these groups in an edition section drops the whole group from
// [defaults] in edition().
const QStringList serverGroup{QStringLiteral("Server"), QStringLiteral("LanServer"),
                              QStringLiteral("PublicServer"), QStringLiteral("OfficePrefix")};
const QStringList passwordGroup{QStringLiteral("Password"), QStringLiteral("EncipheredPassword")};

std::optional<qint64> parseWhole(const QString& text)
{
    bool ok = false;
    qint64 v = 0;
    // "0x1F" and "31" both give 31, but "1F" fails. A bare "0x" leaves nothing to read and fails
    // too.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = text.mid(2).toLongLong(&ok, 16);
    else
        v = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<ColorValue> parseColor(const QString& text)
{
    const auto v = parseWhole(text);
    // Both signed and unsigned 32-bit spellings pass: -1 and 0xFFFFFFFF give the same bit pattern.
    if (!v || *v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return ColorValue(quint32(*v)); // the bit pattern, as a 32-bit TColor
}

std::optional<bool> parseSwitch(const QString& text)
{
    // The words are matched without regard to case: "ON" and "Yes" both give true.
    const QString t = text.toLower();
    if (t == QLatin1String("on") || t == QLatin1String("true") || t == QLatin1String("yes") ||
        t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("off") || t == QLatin1String("false") || t == QLatin1String("no") ||
        t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<QByteArray> parsePublicKey(const QString& text)
{
    // An empty text is accepted as an empty key. The optional still holds a value, so problemWith
    // lets it pass.
    if (text.isEmpty())
        return QByteArray();
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    // 64 hex digits decode to exactly 32 bytes. Any other text must be strict base64 of exactly 32
    // bytes.
    if (hex.match(text).hasMatch())
        return QByteArray::fromHex(text.toLatin1());
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == 32)
        return decoded.decoded;
    return std::nullopt;
}

bool parseLogo(const QString& text, LoginLogo* kind, QString* builtIn)
{
    // Only the keyword is compared in lower case. The built-in name keeps its original case, and
    // "builtin:" with nothing after it is rejected. The outputs are written only on success.
    const QString t = text.toLower();
    if (t == QLatin1String("none"))
        *kind = LoginLogo::None;
    else if (t == QLatin1String("own"))
        *kind = LoginLogo::Own;
    else if (t == QLatin1String("generic"))
        *kind = LoginLogo::Generic;
    else if (t.startsWith(QLatin1String("builtin:")) && text.size() > 8)
        *kind = LoginLogo::BuiltIn, *builtIn = text.mid(8);
    else
        return false;
    return true;
}

// Why a value does not fit its key; empty when it does.
QString problemWith(const KeyInfo& info, const QString& value)
{
    // These ranges are what let edition() dereference the parse results without checking them
    // again.
    switch (info.kind) {
    // Any text passes, including an empty one.
    case Kind::Text:
        return {};
    case Kind::Size: {
        const auto v = parseWhole(value);
        return v && *v >= 1 && *v <= 200 ? QString()
                                         : QStringLiteral("a font size from 1 to 200 is expected");
    }
    case Kind::Port: {
        const auto v = parseWhole(value);
        return v && *v >= 1 && *v <= 65535 ? QString()
                                           : QStringLiteral("a port number from 1 to 65535 is expected");
    }
    case Kind::Color:
        return parseColor(value)
                   ? QString()
                   : QStringLiteral("a colour number (decimal or 0x-hexadecimal, 32 bits) is expected");
    case Kind::Switch:
        return parseSwitch(value) ? QString() : QStringLiteral("on or off is expected");
    case Kind::Logo: {
        LoginLogo l;
        QString b;
        return parseLogo(value, &l, &b) ? QString()
                                        : QStringLiteral("none, own, generic or builtin:<name> is expected");
    }
    case Kind::PublicKey:
        return parsePublicKey(value) ? QString()
                                     : QStringLiteral("an Ed25519 public key (64 hex digits or base64 of 32 "
                                                      "bytes) or nothing is expected");
    }
    return {};
}

QString located(const QString& fileName, int line, const QString& problem)
{
    return QStringLiteral("%1, line %2: %3").arg(QDir::toNativeSeparators(fileName)).arg(line).arg(problem);
}

} // namespace

EditionsFile EditionsFile::load(const QString& fileName)
{
    QFile file(fileName);
    // An unreadable file throws here; a readable one is read whole and passed to parse.
    if (!file.open(QIODevice::ReadOnly))
        throw EditionsFileError(QStringLiteral("The editions settings file %1 cannot be read: %2")
                                    .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return parse(file.readAll(), fileName);
}

// A single pass over the lines. current, section and scope describe the section being filled, and
// scope 0 means no section has started yet.
EditionsFile EditionsFile::parse(const QByteArray& text, const QString& fileName)
{
    EditionsFile result;
    // Section names must be lower case letters, digits, '_', '.' or '-'.
    static const QRegularExpression sectionName(QStringLiteral("^[a-z0-9_.-]+$"));
    QHash<QString, int> sectionLines;
    QString current;
    Section* section = nullptr;
    int scope = 0;
    QString content = QString::fromUtf8(text);
    // Without this step the first line would start with the mark and fail to parse.
    if (content.startsWith(QChar(0xFEFF))) // a byte order mark, as some editors write
        content.remove(0, 1);
    // Only '\n' splits lines; the '\r' of CRLF endings is at or below U+0020, so trimmed removes
    // it.
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString line = trimmed(lines[i]);
        // Comments are recognised only at the start of a line; a ';' after a value stays part of
        // that value.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                throw EditionsFileError(
                    located(fileName, lineNo, QStringLiteral("a section line ends with ']'")));
            // Blanks inside the brackets are dropped, so "[ shop ]" names the section "shop".
            current = trimmed(line.mid(1, line.size() - 2));
            if (!sectionName.match(current).hasMatch())
                throw EditionsFileError(located(
                    fileName, lineNo,
                    QStringLiteral("section [%1]: an edition key is written in lower case, without blanks")
                        .arg(current)));
            // The error also gives the line where the section first started.
            if (sectionLines.contains(current))
                throw EditionsFileError(located(fileName, lineNo,
                                                QStringLiteral("section [%1] already started on line %2")
                                                    .arg(current)
                                                    .arg(sectionLines[current])));
            sectionLines.insert(current, lineNo);
            if (current == QLatin1String("global")) {
                // [global] has no Section: its values go straight into the result's fields below.
                section = nullptr;
                scope = InGlobal;
            } else if (current == QLatin1String("defaults")) {
                section = &result.m_defaults;
                scope = InDefaults;
            } else {
                // operator[] creates the section right away, so a section with no keys still gives
                // hasRow in edition().
                section = &result.m_sections[current];
                scope = InEdition;
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq is -1 when the line has no '=', and 0 when the name in front of it is empty.
        if (eq <= 0)
            throw EditionsFileError(
                located(fileName, lineNo, QStringLiteral("'name = value' or '[section]' is expected")));
        if (scope == 0)
            throw EditionsFileError(
                located(fileName, lineNo, QStringLiteral("a value before the first section")));
        const QString name = trimmed(line.left(eq));
        QString value = trimmed(line.mid(eq + 1));
        // The quotes are removed only when they stand at both ends, keeping the blanks inside; a
        // lone '"' stays as it is.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        const auto known = knownKeys().constFind(name);
        if (known == knownKeys().constEnd())
            throw EditionsFileError(located(fileName, lineNo, QStringLiteral("unknown name '%1'").arg(name)));
        if (!(known->scopes & scope))
            throw EditionsFileError(
                located(fileName, lineNo, QStringLiteral("'%1' does not belong in [%2]").arg(name, current)));
        const QString problem = problemWith(*known, value);
        if (!problem.isEmpty())
            throw EditionsFileError(located(fileName, lineNo, QStringLiteral("%1: %2").arg(name, problem)));
        // Only FallbackHost, CipherKey and UpdatePublicKey may appear in [global], so the last
        // branch is UpdatePublicKey. problemWith has already accepted its value, so the
        // dereference holds.
        if (scope == InGlobal) {
            if (name == QLatin1String("FallbackHost"))
                result.m_fallbackHost = value;
            else if (name == QLatin1String("CipherKey"))
                result.m_cipherKey = value;
            else
                result.m_globalUpdateKey = *parsePublicKey(value);
            continue;
        }
        // section is not null here because scope is InDefaults or InEdition.
        if (section->contains(name))
            throw EditionsFileError(located(
                fileName, lineNo,
                QStringLiteral("'%1' already given on line %2").arg(name).arg(section->value(name).line)));
        // The line is kept so that validate and later errors can point at it.
        section->insert(name, {value, lineNo});
    }
    // Runs after every line has been read, so the checks see complete sections.
    result.validate(fileName);
    return result;
}

// The rules that span several lines of one section.
void EditionsFile::validate(const QString& fileName)
{
    auto check = [&](const Section& s) {
        const auto pw = s.constFind(QStringLiteral("EncipheredPassword"));
        // The error points at the EncipheredPassword line.
        if (pw != s.constEnd() && s.contains(QStringLiteral("Password")))
            throw EditionsFileError(located(
                fileName, pw->line, QStringLiteral("give either Password or EncipheredPassword, not both")));
        const auto debugPw = s.constFind(QStringLiteral("DebugEncipheredPassword"));
        if (debugPw != s.constEnd() && s.contains(QStringLiteral("DebugPassword")))
            throw EditionsFileError(located(fileName, debugPw->line,
                                            QStringLiteral("give either DebugPassword or DebugEncipheredPassword, "
                                                           "not both")));
        const auto lan = s.constFind(QStringLiteral("LanServer"));
        // Any one of the three network keys requires all three.
        const bool anyNetwork = lan != s.constEnd() || s.contains(QStringLiteral("PublicServer")) ||
                                s.contains(QStringLiteral("OfficePrefix"));
        if (anyNetwork) {
            // The error points at the latest of the three lines given.
            const int line = std::max({s.value(QStringLiteral("LanServer")).line,
                                       s.value(QStringLiteral("PublicServer")).line,
                                       s.value(QStringLiteral("OfficePrefix")).line});
            for (const char* needed : {"LanServer", "PublicServer", "OfficePrefix"}) {
                // A key that is given with an empty value counts as missing.
                if (s.value(QLatin1String(needed)).value.isEmpty())
                    throw EditionsFileError(located(
                        fileName, line,
                        QStringLiteral("LanServer, PublicServer and OfficePrefix go together; %1 is missing")
                            .arg(QLatin1String(needed))));
            }
            if (s.contains(QStringLiteral("Server")))
                throw EditionsFileError(
                    located(fileName, s.value(QStringLiteral("Server")).line,
                            QStringLiteral("give either Server or LanServer/PublicServer, not both")));
        }
    };
    // Each section is checked on its own. Because edition() replaces the server and password
    // groups whole, merging an edition over [defaults] never mixes Server with LanServer, or
    // Password with EncipheredPassword.
    check(m_defaults);
    for (const auto& s : std::as_const(m_sections))
        check(s);
}

Edition EditionsFile::edition(const QString& key) const
{
    Edition e;
    e.key = key;
    const auto own = m_sections.constFind(key);
    e.hasRow = own != m_sections.constEnd();

    // Starts from [defaults]. A key with no section at all gets only the defaults, and hasRow
    // stays false.
    Section merged = m_defaults;
    if (e.hasRow) {
        // For example, if [defaults] gives Server and the edition gives the three network keys,
        // Server is dropped, so the edition chooses its server by network.
        for (const QStringList* group : {&serverGroup, &passwordGroup}) {
            if (std::any_of(group->begin(), group->end(),
                            [&](const QString& n) { return own->contains(n); })) {
                for (const auto& n : *group)
                    merged.remove(n);
            }
        }
        // The edition's own keys then replace or add to the defaults one key at a time.
        for (auto it = own->constBegin(); it != own->constEnd(); ++it)
            merged.insert(it.key(), it.value());
    }
    // Absent gives nullopt; a key given with an empty value gives an empty string.
    auto text = [&](const char* name) -> std::optional<QString> {
        const auto it = merged.constFind(QLatin1String(name));
        return it == merged.constEnd() ? std::nullopt : std::optional<QString>(it->value);
    };
    auto whole = [&](const char* name) -> std::optional<int> {
        const auto t = text(name);
        // Size and Port values passed the range check in parse, so parseWhole cannot fail here and
        // the value fits in an int.
        return t ? std::optional<int>(int(*parseWhole(*t))) : std::nullopt;
    };
    auto color = [&](const char* name) -> std::optional<ColorValue> {
        const auto t = text(name);
        return t ? parseColor(*t) : std::nullopt;
    };

    e.title = text("Title");
    e.titleFontSize = whole("TitleFontSize");
    e.loginTitle = text("LoginTitle");
    e.loginTitleFontSize = whole("LoginTitleFontSize");
    e.shopFont = text("ShopFont");
    // Without a Logo key, loginLogo keeps its default of None.
    if (const auto logo = text("Logo"))
        parseLogo(*logo, &e.loginLogo, &e.builtInLogo);

    e.ColorGradientStart = color("ColorGradientStart");
    e.ColorGradientStop = color("ColorGradientStop");
    e.ColorSplash = color("ColorSplash");
    e.ColorStatusStart = color("ColorStatusStart");
    e.ColorStatusStop = color("ColorStatusStop");
    e.ColorWarningGradientStart = color("ColorWarningGradientStart");
    e.ColorWarningGradientStop = color("ColorWarningGradientStop");
    e.ColorButton = color("ColorButton");
    e.ColorButtonHot = color("ColorButtonHot");
    e.ColorButtonText = color("ColorButtonText");
    e.ColorButtonHotText = color("ColorButtonHotText");
    e.ColorButtonBack = color("ColorButtonBack");
    e.ColorBack = color("ColorBack");
    e.Header = color("StyleHeader");
    e.BackGround = color("StyleBackGround");
    e.Odd = color("StyleOdd");
    e.Even = color("StyleEven");
    e.Selectie = color("StyleSelectie");

    ConnectionSettings& c = e.connection;
    c.server = text("Server").value_or(QString());
    c.lanServer = text("LanServer").value_or(QString());
    c.publicServer = text("PublicServer").value_or(QString());
    c.officePrefix = text("OfficePrefix").value_or(QString());
    c.database = text("Database").value_or(QString());
    c.user = text("User").value_or(QString());
    // An enciphered password is taken as stored and marked, so it is deciphered only when the
    // connection is resolved.
    if (const auto enciphered = text("EncipheredPassword")) {
        c.password = *enciphered;
        c.passwordEnciphered = true;
    } else {
        c.password = text("Password").value_or(QString());
    }
    c.port = whole("Port").value_or(3306);
    // text("Tls") is read twice; parse has already accepted the value, so parseSwitch yields a
    // value.
    c.tls = text("Tls") ? *parseSwitch(*text("Tls")) : false;
    c.tlsCaFile = text("TlsCaFile").value_or(QString());
    c.debugServer = text("DebugServer").value_or(QString());
    c.debugUser = text("DebugUser").value_or(QString());
    if (const auto enciphered = text("DebugEncipheredPassword")) {
        c.debugPassword = *enciphered;
        c.debugPasswordEnciphered = true;
    } else {
        c.debugPassword = text("DebugPassword").value_or(QString());
    }
    return e;
}

// A section counts as a channel only when its UpdateHost is not empty.
UpdateChannel EditionsFile::updateChannel(const QString& key) const
{
    auto channelOf = [&](const QString& k) -> std::optional<UpdateChannel> {
        const auto s = m_sections.constFind(k);
        if (s == m_sections.constEnd() || s->value(QStringLiteral("UpdateHost")).value.isEmpty())
            return std::nullopt;
        UpdateChannel ch;
        // The URL names the section's own key k, so on the fall-back below it points at the other
        // edition's control file.
        ch.controlFileUrl = updateControlFileUrl(s->value(QStringLiteral("UpdateHost")).value, k);
        const auto ownKey = s->constFind(QStringLiteral("UpdatePublicKey"));
        // An edition's own UpdatePublicKey, even an empty one, replaces the [global] key.
        ch.publicKey = ownKey != s->constEnd() ? *parsePublicKey(ownKey->value) : m_globalUpdateKey;
        return ch;
    };
    // An edition without its own update host follows the default client's edition.
    if (auto own = channelOf(key))
        return *own;
    // When the EditionKey::Varuzeroze section has no update host either, an empty channel is
    // returned: no URL and no key.
    return channelOf(QString(EditionKey::Varuzeroze)).value_or(UpdateChannel{});
}

} // namespace zuk
